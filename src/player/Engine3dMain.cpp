/*
 * Sets up the 3D player. init stores the display and engine settings and reads the texture memory
 * size; start then builds the engine, the scene list and the per-scene times, and applies a series
 * of per-scene setting files from the config folder. start relies on the size, mode and
 * scenePlayer values that init stores. Every setting file is read as a stream of words cut into
 * fixed-size records, and readRecords hands each complete record to a callback. The long loops
 * over the scene list call StopSignal::obey on every turn.
 */
#include "Engine3dMain.h"

#include "Engine3d.h"
#include "LwsLoader.h"
#include "Parse.h"
#include "PrintableName.h"
#include "SGI.h"
#include "Scene3d.h"
#include "StopSignal.h"
#include "UnreadableSetting.h"
#include "StringInput.h"
#include "System.h"

#include <cstdio>

namespace {

const char* const configFolder = "data/Config/";

int toInt(String const& word)
{
    // A word with no string reads as 0, so the parser is never given a null.
    return word.getString() ? Parse::stringToInt(word.getString()) : 0;
}

float toFloat(String const& word)
{
    return word.getString() ? Parse::stringToFloat(word.getString()) : 0.0f;
}

// The next record of n words. False when the text ends before the record is
// complete, which includes a last word with no character after it.
bool readRecord(StringInput& in, String* words, int n)
{
    for (int i = 0; i < n; ++i) {
        // The status is tested before each word, so a record cut short ends the read and its
        // partial words are never applied.
        if (in.getScanWordStatus() == 0)
            return false;
        words[i] = String(in.scanWord());
    }
    return in.getScanWordStatus() != 0;
}

String configFile(const char* name)
{
    String path(configFolder);
    path += name;
    return path;
}

}  // namespace

int Engine3dMain::readRecords(int words, String const& path, std::function<void(String*)> const& apply)
{
    StringInput in;
    // A file that fails to read is reported but does not stop anything; reading then goes on from
    // in as it stands.
    if (in.readFile(path) == 0)
        UnreadableSetting::sayAfterRead(path.getString(), "the run goes on without it");
    return readRecords(words, in, apply);
}

int Engine3dMain::readRecords(int words, StringInput& in, std::function<void(String*)> const& apply)
{
    // The words of every record land in this one array, each record overwriting the last, so a
    // callback must copy whatever it keeps. A words count outside 1..maxRecordWords returns 0
    // before anything is read.
    String record[maxRecordWords];
    if (words < 1 || words > maxRecordWords)
        return 0;
    int count = 0;
    while (readRecord(in, record, words)) {
        apply(record);
        ++count;
    }
    return count;
}

int Engine3dMain::readSceneList()
{
    // The list is read at most once: later calls return the first read's status, even a failed
    // one, because sceneNames is created before the read.
    if (sceneNames)
        return sceneListStatus;
    sceneNames = new StringLinkedList();
    StringInput in;
    sceneListStatus = in.readFile(String("data/scene.txt"));
    readRecords(1, in, [&](String* words) { sceneNames->addLast(words[0]); });
    return sceneListStatus;
}

int Engine3dMain::scenesRead()
{
    int read = 0;
    // Returns 0 while the engine is not created yet.
    for (int i = 0; engine && i < sceneCount(); ++i) {
        // Each loop over a scene list of many thousand names takes seconds:
        // a stop is obeyed in every turn.
        StopSignal::obey();
        Scene3d* scene = engine->getScene(sceneNames->getString(i));
        // A scene counts only when it exists, has a loader, and that loader's status is Read.
        if (scene && scene->getLwsLoader() && scene->getLwsLoader()->getStatus() == LwsLoader::Read)
            ++read;
    }
    return read;
}

Engine3dMain::~Engine3dMain()
{
    delete sceneNames;
    delete sceneReady;
    delete sceneTimes;
    delete sceneTimes2;
    delete engine;
}

void Engine3dMain::init(int width_, int height_, int depth_, int repeat_, int depthBuffer, int lightOption,
                        int backFaceCull, bool openGL_, int mipMap_, int showFps_, int scenePlayer_)
{
    width = width_;
    height = height_;
    openGL = openGL_;
    mipMap = mipMap_;
    repeat = repeat_;
    showFps = showFps_;
    depth = depth_;
    scenePlayer = scenePlayer_;

    Engine3dSettings* settings = Engine3d::getInstance();
    settings->backFaceCull = backFaceCull;
    settings->lightOption = lightOption;
    settings->openGLMode = openGL ? 1 : 0;
    settings->mipMap = mipMap;
    // Default of 5, replaced by the second word of each record in textureMemory.txt, so the last
    // record wins.
    settings->textureMemory = 5;
    settings->frameDepth = depth;
    settings->depthBuffer = depthBuffer;

    readRecords(2, String("data/textureMemory.txt"),
                     [&](String* words) { settings->textureMemory = toInt(words[1]); });
}

void Engine3dMain::start()
{
    sceneTimes = new ObjectLinkedList<FloatElement>();
    sceneTimes2 = new ObjectLinkedList<FloatElement>();
    engine = new Engine3d(width, height, false);
    // The engine is created in both modes; with scenePlayer 0 no scene file is read, and an empty
    // list leaves sceneNames non-null for later use.
    if (scenePlayer == 0) {
        if (!sceneNames)
            sceneNames = new StringLinkedList();
        return;
    }

    readSceneList();
    for (int i = 0; i < sceneCount(); ++i) {
        StopSignal::obey();
        String name = sceneNames->getString(i);
        // Every scene starts at 50 in both time lists, keyed by name; scenetimesync.txt below
        // changes only the first list, and only for names already in it.
        sceneTimes->addLast(new FloatElement(50.0f), name);
        sceneTimes2->addLast(new FloatElement(50.0f), name);
    }
    System::println(configFolder);

    readRecords(2, configFile("scenetimesync.txt"), [&](String* words) {
        System::println(words[0].getString());
        System::println(words[1].getString());
        if (FloatElement* time = sceneTimes->getObjectByName(words[0]))
            time->value = toFloat(words[1]);
    });

    int const count = sceneCount();
    for (int i = 0; i < count; ++i) {
        StopSignal::obey();
        String name = sceneNames->getString(i);
        // The scene name is passed as both name arguments, together with the scene's position in
        // the list.
        engine->addSceneSoftware(name, name, i);
    }
    sceneReady = new IntArrayList(count);

    if (!openGL) {
        String const scaleFile = configFile("sceneScaleResolution.txt");
        readRecords(3, scaleFile, [&](String* words) {
            int const w = toInt(words[1]);
            int const h = toInt(words[2]);
            // Example: the record intro 0 240 is rejected, and that scene keeps the frame size.
            if (w < 1 || h < 1 || w > largestSize || h > largestSize) {
                // Such a scene would present nothing (or never its first frame).
                std::fprintf(stderr, "%s: \"%s %d %d\" ignored, a size is 1 to %d; the scene is drawn unscaled\n",
                             scaleFile.getString(), PrintableName::of(words[0].getString()).c_str(), w, h,
                             largestSize);
                return;
            }
            engine->setSceneScaleResolution(words[0], w, h);
        });
    }

    readRecords(1, String("data/mipmap.txt"), [&](String* words) {
        if (!engine->textureList)
            return;
        String path("data/texturer/");
        // A word tex names data/texturer/tex.rgb; a name missing from the texture list, or no list
        // at all, changes nothing.
        path += words[0].getString() ? words[0].getString() : "";
        path += ".rgb";
        if (SGI* texture = engine->textureList->getObjectByName(path))
            texture->removeMipMap();
    });

    {
        // Only the first record counts; it applies to every scene.
        StringInput in;
        String const path = configFile("sceneDefaultLightOptionType.txt");
        if (in.readFile(path) == 0)
            UnreadableSetting::sayAfterRead(path.getString(), "the run goes on without it");
        String words[2];
        if (readRecord(in, words, 2)) {
            // The first record's option goes to every listed scene; the per-scene file read next
            // is applied afterwards, so it can override this default.
            for (int i = 0; i < count; ++i) {
                StopSignal::obey();
                engine->setSceneLightOptionType(sceneNames->getString(i), toInt(words[1]));
            }
        }
    }
    readRecords(2, configFile("sceneLightOptionType.txt"),
                     [&](String* w) { engine->setSceneLightOptionType(w[0], toInt(w[1])); });
    readRecords(3, configFile("sceneObjectLightOptionType.txt"),
                     [&](String* w) { engine->setLightOptionType(w[0], w[1], toInt(w[2])); });
    readRecords(3, configFile("scenePrecision.txt"),
                     [&](String* w) { engine->setPrecisionTMap(w[0], w[1], toInt(w[2])); });
    readRecords(2, configFile("scenetransparent.txt"),
                     [&](String* w) { engine->setTransparent(w[0], w[1], w[1], true); });
    // Nine words: a scene, a texture name or none, five integers and two floats. none selects
    // setFire with the frame size; any other name selects setFireTexture.
    readRecords(9, configFile("scenefiretexture.txt"), [&](String* w) {
        // The second float is part of the record but sets nothing.
        if (w[1] == "none")
            engine->setFire(w[0], toInt(w[2]), toInt(w[3]), toInt(w[4]), toInt(w[5]), toInt(w[6]), toFloat(w[7]),
                            width, height);
        else
            engine->setFireTexture(w[0], w[1], toInt(w[2]), toInt(w[3]), toInt(w[4]), toInt(w[5]), toInt(w[6]),
                                   toFloat(w[7]));
    });
    readRecords(2, configFile("scenebackfacecull.txt"),
                     [&](String* w) { engine->setBackFaceCull(w[0], w[1], w[1], true); });
    readRecords(1, configFile("sceneTwisted2D.txt"), [&](String* w) {
        // Scene names the engine does not know are skipped without a message.
        if (Scene3d* scene = engine->getScene(w[0]))
            scene->twisted = 1;
    });
    readRecords(1, configFile("sceneScroller2D.txt"), [&](String* w) {
        if (Scene3d* scene = engine->getScene(w[0]))
            scene->scroller = 1;
    });
}
