// The reader record, its word source, the side files and the keyword loop.
#include "LwsLoader.h"
#include "LwsWords.h"

#include "EngineObject3d.h"
#include "FileTools.h"
#include "LwoLoader.h"
#include "SGI.h"
#include "ScreenHandler.h"
#include "M.h"
#include "Object3d.h"
#include "SplineOrLinearHandler.h"
#include "UnwritableCacheFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace LwsWords;

namespace {

constexpr char endMarker[] = "SceneEnd...";

}  // namespace

LwsLoader::LwsLoader(Scene3d* scene, ObjectLinkedList<SGI>* firstImages, ObjectLinkedList<SGI>* secondImages,
                     ScreenHandler* screenHandler, ObjectArrayList<Object3d>* groups,
                     ObjectLinkedList<LwoLoader>* cache)
    : firstImages(firstImages), secondImages(secondImages), groups(groups), screenHandler(screenHandler),
      cache(cache), scene(scene)
{
    loader.useLists(cache, firstImages, secondImages, screenHandler);
}

LwsLoader::~LwsLoader()
{
    delete scanner;
}

// ---- word source -------------------------------------------------------

void LwsLoader::expectRecord(char tag)
{
    if (!replaying)
        return;
    if (cacheCursor >= cacheTags.size() || cacheTags[cacheCursor] != tag)
        cacheDamaged = true;
    ++cacheCursor;
}

// The end marker stands where the text's words ended: a scan that meets it,
// of whatever kind, finds nothing and ends the words, as a scan past the
// text's last word does; so does every scan after it.
bool LwsLoader::wordsEnded()
{
    if (!replaying || cacheCursor + 1 < cacheTags.size())
        return false;
    if (cacheCursor + 1 == cacheTags.size()) {
        scanner->scanWord();  // the marker
        ++cacheCursor;
    }
    return true;
}

String LwsLoader::word()
{
    if (wordsEnded())
        return String();
    expectRecord(Binary::TagString);
    return String(scanner->scanWord());
}

String LwsLoader::wordB()
{
    if (wordsEnded())
        return String();
    expectRecord(Binary::TagString);
    return String(scanner->scanWordB());
}

int LwsLoader::integer()
{
    if (wordsEnded())
        return 0;
    expectRecord(Binary::TagInt);
    return scanner->scanInt();
}

float LwsLoader::real()
{
    if (wordsEnded())
        return 0.0f;
    expectRecord(Binary::TagFloat);
    return scanner->scanFloat();
}

// A damaged cache reads as ended, so the entry in progress stops.
bool LwsLoader::more()
{
    return !cacheDamaged && scanner->getScanWordStatus() != 0;
}

// Separators left (the line feed that ends a file) hold no word, nor does the
// cache's end marker.
long LwsLoader::wordsLeft() const
{
    if (replaying) {
        const size_t words = cacheTags.empty() ? 0 : cacheTags.size() - 1;
        return static_cast<long>(words - std::min(cacheCursor, words));
    }
    char const* text = scanner->getInternBuffer();
    const int size = scanner->getInternBufferSize();
    int at = std::max(0, scanner->position() - 1);
    while (text && at < size && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    // A word takes at least one character and one separator.
    const long chars = text ? static_cast<long>(size) - at : 0;
    return chars > 0 ? (chars + 1) / 2 : 0;
}

// ---- reading a scene ---------------------------------------------------

void LwsLoader::read(String& fileName)
{
    read(fileName.getString());
}

void LwsLoader::readMemory(char const* bytes, int size, bool asTokenCache)
{
    memory = asTokenCache ? Memory::Cache : Memory::Text;
    memoryBytes.assign(bytes ? bytes : "", bytes && size > 0 ? static_cast<size_t>(size) : 0);
    char name[] = "(memory)";
    read(name);
    memory = Memory::None;
    memoryBytes.clear();
}

void LwsLoader::serveFromMemory(std::string const& fileName, char const* bytes, int size)
{
    servedName = fileName;
    servedBytes.assign(bytes ? bytes : "", bytes && size > 0 && !fileName.empty() ? static_cast<size_t>(size) : 0);
}

int LwsLoader::fuzzOne(unsigned char const* data, size_t size)
{
    const int length = static_cast<int>(std::min<size_t>(size, 1 << 20));
    int built = 0;
    for (bool asCache : {false, true}) {
        ObjectLinkedList<SGI> images, textures;
        ObjectArrayList<Object3d> sceneGroups;
        ScreenHandler screen;
        {
            // No mesh cache: objects stay null items, so no object file is
            // looked for on the disk (the object reader has targets of its own).
            LwsLoader loader(nullptr, &images, &textures, &screen, &sceneGroups, nullptr);
            loader.readMemory(reinterpret_cast<char const*>(data), length, asCache);
        }
        built += sceneGroups.size;
    }
    return built;
}

void LwsLoader::resetForRead()
{
    objectMotionName = "(unnamed)";
    boneMotionName = "(unnamed)";
    importParentName = String();
    importObjectName = String();
    parentSeen = 0;
    importMode = 0;
    status = Read;
    source = Source::None;
    sourceName.clear();
    copyHeld = false;
    noSourceReason.clear();
    replaying = false;
    cacheDamaged = false;
    cacheTags.clear();
    cacheCursor = 0;
    cacheOut.clear();
    sceneText.clear();
    delete scanner;
    scanner = new StringInput();
    scanner->dontDefragMemory(2000);
    // As the token cache takes it: a first read from the text must play
    // what the cache will.
    scanner->setLastWordCounts(true);
    scanner->setTempString(recordWords);
}

void LwsLoader::fail(char const* fileName, Status why, char const* reason)
{
    status = why;
    std::fprintf(stderr, "Scene not loaded: %s: %s\n", FileTools::refusedName(fileName).c_str(), reason);
}

void LwsLoader::read(char* fileName)
{
    const std::string name = fileName ? fileName : "";
    if (memory == Memory::None && !servedName.empty() && name == servedName) {
        memory = Memory::Text;
        memoryBytes = servedBytes;
        read(fileName);
        memory = Memory::None;
        memoryBytes.clear();
        return;
    }
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? std::string() : name.substr(0, dot);

    // What a damaged cache may have changed before it was found out.
    const int groupCount = groups ? groups->size : 0;
    const int firstFrame = PreviewFirstFrame, lastFrame = PreviewLastFrame;
    const float rate = FramesPerSecond;
    const bool rateSeen = framesPerSecondSeen;
    const float ambient[4] = {ambientRed, ambientGreen, ambientBlue, ambientIntensity};
    const int falloff = BoneFalloffType;
    const unsigned char wasVersion3 = version3;

    bool allowCache = true;
    bool cacheIgnored = false;
    for (;;) {
        resetForRead();
        if (!chooseSource(name, stem, allowCache, cacheIgnored)) {
            const std::string fault = memory == Memory::None ? noSourceReason : std::string();
            fail(name.c_str(), NoSource,
                 fault.empty() ? "neither the scene file nor its side files can be read" : fault.c_str());
            break;
        }
        const int header = readHeader();
        if (header == 1) {
            writeBH();
            writeBB();
            read();
            writeBBEnd();
        }
        if (cacheDamaged) {
            // Named once the next source is known.
            cacheIgnored = true;
            rollBack(groupCount);
            PreviewFirstFrame = firstFrame;
            PreviewLastFrame = lastFrame;
            FramesPerSecond = rate;
            framesPerSecondSeen = rateSeen;
            ambientRed = ambient[0], ambientGreen = ambient[1], ambientBlue = ambient[2];
            ambientIntensity = ambient[3];
            BoneFalloffType = falloff;
            version3 = wasVersion3;
            allowCache = false;
            continue;
        }
        // What is said of the scene's content names the file it came from.
        sourceName = source == Source::ScrambledCopy ? stem + ".ch"
                     : source == Source::TokenCache && memory == Memory::None ? stem + ".bb"
                                                                               : name;
        if (header == 0)
            fail(sourceName.c_str(), NoHeader, "no \"LWSC\" header");
        else if (header < 0)
            fail(sourceName.c_str(), UnsupportedVersion, "scene version other than 1 or 3");
        else
            finishSideFiles(stem);
        break;
    }
    replaying = false;
    closeScanner();
}

// Groups appended since the read began go; the current pointers with them.
void LwsLoader::rollBack(int groupCount)
{
    while (groups && groups->size > groupCount) {
        const int last = groups->size - 1;
        Object3d* group = groups->getObject(last);
        groups->removeObject(last);
        delete group;
    }
    refusedMotions.clear();
    unfiledBones.clear();
    currentBone = nullptr;
    currentGroup = nullptr;
    currentLight = nullptr;
    camera = nullptr;
    currentMotion = nullptr;
    currentItem = nullptr;
    bonePending = 0;
}

// ---- side files --------------------------------------------------------

bool LwsLoader::chooseSource(std::string const& sceneName, std::string const& stem, bool allowCache,
                             bool& cacheIgnored)
{
    tokenCacheName = (stem + ".bb").c_str();
    tokenLogName = (stem + ".bh").c_str();
    const std::string cacheName = stem + ".bb";
    const std::string copyName = stem + ".ch";

    if (memory != Memory::None) {
        if (memory == Memory::Text && !memoryBytes.empty()) {
            scanner->setTempBinary(true);
            scanner->setInternBuffer(memoryBytes.data(), static_cast<int>(memoryBytes.size()));
            source = Source::SceneText;
            return true;
        }
        if (memory == Memory::Cache && allowCache) {
            auto* records = new Binary();
            records->setBinary(memoryBytes.data(), static_cast<int>(memoryBytes.size()));
            if (useTokenCache(records, cacheIgnored)) {
                source = Source::TokenCache;
                return true;
            }
        }
        if (cacheIgnored)
            std::fprintf(stderr, "Damaged scene cache ignored, reading the scene text: (memory)\n");
        return false;
    }
    PassedCache passed{cacheName, cacheIgnored, std::string()};
    if (allowCache && !outOfDate(cacheName, sceneName)) {
        if (useTokenCache(cacheName, cacheIgnored)) {
            source = Source::TokenCache;
            return true;
        }
        passed.damaged = cacheIgnored;
        // Named below with the road taken; the store, should it have given
        // the cache, hears now, before the copy is asked of it.
        if (cacheIgnored)
            FileTools::refuseBytes(cacheName);
        if (!cacheIgnored)
            passed.fault = readFault(cacheName);
    }
    scanner->setTempBinary(true);
    source = loadSceneWords(sceneName, copyName, !outOfDate(copyName, sceneName), passed);
    return source != Source::None;
}

// The cache is taken only when every record lies inside the file, has a
// kind the reader writes, holds the header and its version, and ends on the
// end marker; the tags are kept to check each scan against while replaying.
bool LwsLoader::useTokenCache(std::string const& cacheName, bool& damaged)
{
    auto* records = new Binary();
    if (records->readFile(cacheName.c_str()) != 1) {
        delete records;
        return false;
    }
    return useTokenCache(records, damaged);
}

bool LwsLoader::useTokenCache(Binary* records, bool& damaged)
{
    char const* data = records->getBuffer();
    const int size = records->getSize();
    std::vector<char> tags;
    bool sound = size > 0;
    // Texts are looked at in place: a copy of every one would cost more
    // than the whole replay.
    bool header = false;
    bool lastWasName = false;  // the previous record is the string "LWSC"
    char const* lastText = nullptr;  // the last record's text; null when not a string
    for (int at = 0; sound && at < size;) {
        if (at + 2 > size) {
            sound = false;
            break;
        }
        const char tag = data[at];
        const int length = static_cast<unsigned char>(data[at + 1]);
        char const* payload = data + at + 2;
        if (at + 2 + length > size)
            sound = false;
        else if (tag == Binary::TagInt || tag == Binary::TagFloat)
            sound = length == 4;
        else if (tag == Binary::TagString)
            sound = length >= 1 && payload[length - 1] == '\0' &&
                    StringTools::sizeOfStringWithOutEndNull(payload) == length - 1;
        else
            sound = false;
        if (!sound)
            break;
        tags.push_back(tag);
        lastText = tag == Binary::TagString ? payload : nullptr;
        header = header || (lastWasName && lastText && (std::strcmp(lastText, "1") == 0 || std::strcmp(lastText, "3") == 0));
        lastWasName = lastText && std::strcmp(lastText, "LWSC") == 0;
        at += 2 + length;
    }
    const bool ended = sound && lastText && std::strcmp(lastText, endMarker) == 0;
    if (!sound || !header || !ended) {
        delete records;
        damaged = true;
        return false;
    }
    cacheTags = std::move(tags);
    cacheCursor = 0;
    replaying = true;
    scanner->useBinarySource(records);
    return true;
}

// One pass's records join the cache being written when there are at least
// two of them: a lone word matched nothing, or scanned nothing.
void LwsLoader::writeBB()
{
    if (scanner->binaryRecording != 0 && scanner->tempBinaryCount > 1 && scanner->tempBinary.getSize() > 0)
        cacheOut.append(scanner->tempBinary.getBuffer(), static_cast<size_t>(scanner->tempBinary.getSize()));
    scanner->clearTempBinary();
}

void LwsLoader::writeBBEnd()
{
    if (scanner->binaryRecording == 0 || cacheOut.empty())
        return;
    Binary marker;
    marker.addBString(endMarker);
    cacheOut.append(marker.getBuffer(), static_cast<size_t>(marker.getSize()));
}

void LwsLoader::writeBH()
{
    if (scanner->stringRecording != 0 && memory == Memory::None && scanner->tempStringCount > 1 &&
        scanner->tempString.getLength() > 0) {
        std::string pass = text(scanner->tempString) + "\n";
        FileTools files;
        files.writeToFileEnd(tokenLogName.getString(), pass.data(), static_cast<int>(pass.size()));
    }
    scanner->clearTempString();
}

void LwsLoader::finishSideFiles(std::string const& stem)
{
    // The packed store serves fixed files: nothing beside them is written.
    if (memory != Memory::None || source == Source::TokenCache || FileTools::binaryPropertiesExist == 1)
        return;
    FileTools files;
    const std::string cacheName = stem + ".bb";
    if (source == Source::SceneText && !copyHeld) {
        StringInput copy;
        copy.setInternBuffer(sceneText.data(), static_cast<int>(sceneText.size()));
        copy.crypt();
        const std::string copyName = stem + ".ch";
        if (copy.writeToFile(copyName.c_str()) != 1)
            UnwritableCacheFolder::report(copyName.c_str(), FileTools::lastWriteError());
    }
    // Only the scene text makes a token cache: a copy read in its place
    // could not be checked against its bytes, and a cache made from it would
    // play its damage on every run once the scene file, older than that
    // cache, can be read again.
    if (source != Source::SceneText)
        return;
    // Recording stops for good at a word too long for a record: such a
    // scene keeps no cache, and an old one must not stand in for it.
    if (scanner->binaryRecording == 0 || cacheOut.empty()) {
        std::remove(cacheName.c_str());
        return;
    }
    // Not written, the scene as read plays all the same.
    if (files.writeFile(cacheName.c_str(), cacheOut.data(), static_cast<int>(cacheOut.size())) != 1)
        UnwritableCacheFolder::report(cacheName.c_str(), FileTools::lastWriteError());
}

// ---- header and keyword loop -------------------------------------------

int LwsLoader::readHeader()
{
    while (more()) {
        String header = word();
        if (!is(header, "LWSC"))
            continue;
        String version = more() ? word() : String();
        if (is(version, "1"))
            version3 = 0;
        else if (is(version, "3"))
            version3 = 1;
        else
            return -1;
        return 1;
    }
    return 0;
}

void LwsLoader::readPreviewFirstFrame(String& keyword)
{
    if (is(keyword, "PreviewFirstFrame") && more())
        PreviewFirstFrame = integer();
}

void LwsLoader::readPreviewLastFrame(String& keyword)
{
    if (is(keyword, "PreviewLastFrame") && more())
        PreviewLastFrame = integer();
}

void LwsLoader::readFramesPerSecond(String& keyword)
{
    if (is(keyword, "FramesPerSecond") && more()) {
        FramesPerSecond = real();
        framesPerSecondSeen = true;
    }
}

// One pass per keyword: the word is offered to every handler allowed in
// the current phase; a handler does nothing unless the word is its own.
void LwsLoader::read()
{
    while (more()) {
        String keyword = word();
        if (more()) {
            readPreviewFirstFrame(keyword);
            readPreviewLastFrame(keyword);
            readFramesPerSecond(keyword);
            computeAddLight(keyword);
            if (!currentLight) {
                computeChunkLoadObject(keyword);
                computeChunkObjectMotion(keyword, currentGroup);
                computeChunkPivotPoint(keyword, currentGroup);
                computeChunkPivotRotation(keyword, currentGroup);
                // Once the camera exists an "EndBehavior" is the camera's.
                if (!version3 && !camera)
                    computeChunkEndBehavior(keyword, currentGroup);
                computeChunkBoneFalloffType(keyword);
                computeChunkAddBone(keyword);
                computeChunkShowBone(keyword);
                computeChunkBoneActive(keyword);
                computeChunkBoneRestPosition(keyword);
                computeChunkBoneRestDirection(keyword);
                computeChunkBoneValues(keyword);
                computeChunkBoneMotion(keyword);
                computeChunkParentObject(keyword, currentGroup);
                computeChunkExludeLight(keyword, currentGroup);
            }
            if (!camera)
                computeLight(keyword);
            computeChunkCameraMotion(keyword);
            if (camera) {
                if (!version3)
                    computeChunkEndBehaviorForCamera(keyword);
                computeCameraValues(keyword);
                computeChunkParentCamera(keyword);
            }
            computeChunkBGImage(keyword);
            computeChunkBackdropColor(keyword);
        }
        writeBH();
        writeBB();
    }
}
