// Start-up of the player: settings files, dialogue, switches, then the run.
#include "Motor.h"

#include "AlsaMessages.h"
#include "Engine3d.h"
#include "Engine3dMain.h"
#include "File2D.h"
#include "FileSizeLimit.h"
#include "FileTools.h"
#include "Gadgets.h"
#include "GlReal.h"
#include "Gl.h"
#include "MotorMusic.h"
#include "Parse.h"
#include "PlayerEnvironment.h"
#include "PrintableName.h"
#include "Properties.h"
#include "ReadList.h"
#include "SDL12.h"
#include "Scroller2D.h"
#include "StopSignal.h"
#include "UnreadableSetting.h"
#include "StringInput.h"
#include "System.h"
#include "Twisted2D.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

int SCRWIDTH = 320;
int SCRHEIGHT = 240;
int bpp = 16;
int scenePlayer = 1;
int musicOption = 1;
int fullScreenWidth = 320;
int fullScreenHeight = 240;
bool openGL = false;
int musicFormat = 0;
Engine3dMain* engine3dMain = nullptr;
Scroller2D* scroller2d = nullptr;
Twisted2D* twisted2d = nullptr;
String sampleWAWPath;
String mp3Path, modPath, hvlPath, hvlSamplePath, samplePath;

namespace {

int intValue(Properties& settings, const char* key)
{
    char* value = settings.getData(String(key));
    return value ? Parse::stringToInt(value) : 0;
}

// What data/default.txt held for the keys whose values are checked after the
// dialogue: an integer key reads as 0 for any text it cannot read, and the
// reports need the text. Empty while the file was not read.
struct DefaultTexts {
    bool read = false;
    bool hasBpp = false;
    std::string width, height, bpp;
};
DefaultTexts defaultTexts;

std::string rawValue(Properties& settings, const char* key)
{
    char* value = settings.getData(String(key));
    return value ? std::string(value) : std::string();
}

bool allDigits(std::string const& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A plain decimal size past the largest drawn, however many digits: those
// past nine read as 0.
bool tooLarge(std::string const& text)
{
    if (!allDigits(text))
        return false;
    size_t const first = text.find_first_not_of('0');
    if (first == std::string::npos)
        return false;
    std::string const digits = text.substr(first);
    return digits.size() > 4 || std::stoi(digits) > Engine3dMain::largestSize;
}

std::string sizeText(std::string const& text, int value)
{
    return allDigits(text) ? PrintableName::of(text) : std::to_string(value);
}

// Where data/default.txt gave a depth at which no dialogue can start (no
// screen mode of that depth to choose), what it gave; empty otherwise.
std::string depthFromDefaults()
{
    if (!defaultTexts.read || bpp == 8 || bpp == 16 || bpp == 24)
        return {};
    std::string given;
    if (!defaultTexts.hasBpp)
        given = "no bpp (depth 0)";
    else if (Parse::isItAInt(defaultTexts.bpp.c_str()) == 0)
        given = "bpp \"" + PrintableName::of(defaultTexts.bpp) + "\", not a number (depth 0)";
    else
        given = "bpp " + std::to_string(bpp);
    return "; data/default.txt gives " + given + ", and the dialogue starts only at depth 8, 16 or 24";
}

String textValue(Properties& settings, const char* key)
{
    return String(settings.getData(String(key)));
}

// The display size that "split" gives; the render size when split is not
// positive (a division by it has no meaningful result).
int displaySize(int renderSize, float split)
{
    if (!(split > 0.0f))
        return renderSize;
    return static_cast<int>(static_cast<float>(renderSize) / split);
}

void setSizes(int renderWidth, int renderHeight, int displayWidth, int displayHeight)
{
    SCRWIDTH = renderWidth;
    SCRHEIGHT = renderHeight;
    fullScreenWidth = displayWidth;
    fullScreenHeight = displayHeight;
}

struct Switch {
    const char* text;
    void (*apply)(MainOptions&);
};

// Tested in this order against every argument; the last assignment wins.
const Switch switches[] = {
    {"-full", [](MainOptions& o) { o.fullScreen = true; }},
    {"-fps", [](MainOptions& o) { o.fps = true; }},
    {"-gl",
     [](MainOptions& o) {
         openGL = true;
         bpp = 24;
         o.depthBuffer = true;
     }},
    {"-light1", [](MainOptions& o) { o.lightOption = 1; }},
    {"-light2", [](MainOptions& o) { o.lightOption = 2; }},
    {"-zbuffer", [](MainOptions& o) { o.depthBuffer = true; }},
    {"-nomipmap", [](MainOptions& o) { o.mipMap = 0; }},
    {"-resolution0", [](MainOptions&) { setSizes(320, 200, 160, 100); }},
    {"-resolution1", [](MainOptions&) { setSizes(320, 240, 160, 120); }},
    {"-resolution2", [](MainOptions&) { setSizes(320, 200, 320, 200); }},
    {"-resolution3", [](MainOptions&) { setSizes(320, 240, 320, 240); }},
    {"-resolution4", [](MainOptions&) { setSizes(640, 480, 640, 480); }},
    {"-resolution5", [](MainOptions&) { setSizes(800, 600, 800, 600); }},
    {"-resolution6", [](MainOptions&) { setSizes(1024, 768, 1024, 768); }},
    {"-resolution7", [](MainOptions&) { setSizes(1280, 1024, 1280, 1024); }},
    {"-bpp32", [](MainOptions&) { bpp = 24; }},
    {"-bpp16", [](MainOptions&) { bpp = 16; }},
    {"-bpp8", [](MainOptions&) { bpp = 8; }},
};

// Why the run would have nothing to play, known before the display opens;
// empty when the scene list names a scene. Without this the frame loop waits
// for a scene that never comes. The list read here is the one the sequencer
// plays.
std::string nothingToPlay(Engine3dMain& sequencer)
{
    if (scenePlayer != 1)
        return "data/default.txt has no \"sceneplayer 1\", which plays the scene list";
    if (sequencer.readSceneList() != 1) {
        // The list is read here first: the reason is that read's.
        std::string const fault = FileTools::lastReadFault();
        if (!fault.empty())
            return "data/scene.txt cannot be read (" + fault + ")";
        return "data/scene.txt is missing or empty (the player reads data/ in the current folder)";
    }
    if (sequencer.sceneCount() == 0)
        return "data/scene.txt names no scene (a name counts only with a line end after it)";
    return {};
}

}  // namespace

void resetMainGlobals()
{
    setSizes(320, 240, 320, 240);
    bpp = 16;
    scenePlayer = 1;
    musicOption = 1;
    openGL = false;
    musicFormat = 0;
    engine3dMain = nullptr;
    scroller2d = nullptr;
    twisted2d = nullptr;
    sampleWAWPath = String();
    mp3Path = modPath = hvlPath = hvlSamplePath = samplePath = String();
    defaultTexts = DefaultTexts();
}

void readMusicSettings()
{
    Properties settings;
    if (settings.readFile(String("data/music.txt")) == 0)
        UnreadableSetting::sayAfterRead("data/music.txt", "the music is off");
    else {
        musicOption = intValue(settings, "music");
        musicFormat = intValue(settings, "format");
        mp3Path = textValue(settings, "mp3Path");
        modPath = textValue(settings, "modPath");
        hvlPath = textValue(settings, "hvlPath");
        hvlSamplePath = textValue(settings, "hvlSamplePath");
        samplePath = textValue(settings, "samplePath");
        sampleWAWPath = textValue(settings, "sampleWAWPath");
    }
    // The dialogue's Music choice decides.
    musicOption = 1;
}

void readDefaultSettings()
{
    Properties settings;
    defaultTexts = DefaultTexts();
    const int status = settings.readFile(String("data/default.txt"));
    // A file the packed store could not serve is not the user's file: the
    // defaults play, as without one (an empty file on the disk still counts).
    if (status == 0)
        UnreadableSetting::sayAfterRead("data/default.txt", "the defaults play");
    if (status == 0 || (status != 1 && !FileTools::lastReadFault().empty()))
        return;
    defaultTexts.read = true;
    defaultTexts.hasBpp = settings.getData(String("bpp")) != nullptr;
    defaultTexts.width = rawValue(settings, "width");
    defaultTexts.height = rawValue(settings, "height");
    defaultTexts.bpp = rawValue(settings, "bpp");
    SCRWIDTH = intValue(settings, "width");
    SCRHEIGHT = intValue(settings, "height");
    bpp = intValue(settings, "bpp");
    float const split = static_cast<float>(intValue(settings, "split"));
    scenePlayer = intValue(settings, "sceneplayer");
    openGL = intValue(settings, "OpenGL") != 0;
    if (openGL)
        bpp = 24;
    fullScreenWidth = displaySize(SCRWIDTH, split);
    fullScreenHeight = displaySize(SCRHEIGHT, split);
    System::println("read defaultstatus");
}

bool applyDialogue(Gadgets const& gadgets, MainOptions& options)
{
    if (gadgets.mode == 0)
        return false;
    openGL = gadgets.openGL != 0;
    if (gadgets.width > 0 && gadgets.height > 0) {
        setSizes(gadgets.width, gadgets.height, gadgets.width, gadgets.height);
    } else {
        // No resolution chosen: the settings file's sizes, or 320 × 240.
        if (SCRWIDTH > Engine3dMain::largestSize || SCRHEIGHT > Engine3dMain::largestSize ||
            tooLarge(defaultTexts.width) || tooLarge(defaultTexts.height)) {
            // Buffers of that size take gigabytes and the first frame forever.
            std::fprintf(stderr, "data/default.txt: %s x %s is larger than the player draws (%d x %d at most); "
                                 "playing at 320 x 240\n",
                         sizeText(defaultTexts.width, SCRWIDTH).c_str(), sizeText(defaultTexts.height, SCRHEIGHT).c_str(),
                         Engine3dMain::largestSize, Engine3dMain::largestSize);
            setSizes(320, 240, 320, 240);
        }
        if (SCRWIDTH <= 0 || SCRHEIGHT <= 0)
            setSizes(320, 240, 320, 240);
        if (fullScreenWidth <= 0 || fullScreenHeight <= 0) {
            fullScreenWidth = SCRWIDTH;
            fullScreenHeight = SCRHEIGHT;
        }
    }
    musicOption = gadgets.music;
    options.fullScreen = gadgets.fullScreen != 0;
    options.depthBuffer = gadgets.zBuffer != 0;
    options.fps = gadgets.fps != 0;
    options.repeat = gadgets.repeat;
    if (openGL) {
        bpp = 24;
        options.depthBuffer = true;
    }
    for (int value : {int(openGL), int(options.fullScreen), SCRWIDTH, SCRHEIGHT, fullScreenWidth, fullScreenHeight,
                      int(options.fps), int(options.depthBuffer), scenePlayer, bpp})
        System::println(value);
    System::println("read gadgets");
    return true;
}

void applySwitches(int argc, char** argv, MainOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        bool known = false;
        for (Switch const& s : switches)
            if (std::strstr(argv[i], s.text)) {
                s.apply(options);
                known = true;
            }
        if (!known) {
            // A mistyped switch would otherwise change nothing without a word.
            std::fprintf(stderr,
                         "Ignored \"%s\": it holds no switch the player knows (-full, -fps, -gl, -light1, -light2, "
                         "-zbuffer, -nomipmap, -resolution0 to -resolution7, -bpp8, -bpp16, -bpp32)\n",
                         argv[i]);
        }
    }
}

bool overlayEnabled(const char* path)
{
    StringInput in;
    if (in.readFile(String(path)) == 0)
        UnreadableSetting::sayAfterRead(path, "the overlay is off");
    bool enabled = false;
    while (in.getScanWordStatus() != 0) {
        in.scanWord();
        if (in.getScanWordStatus() == 0)
            break;
        String value(in.scanWord());
        if (in.getScanWordStatus() == 0)
            break;
        enabled = value.getString() && value.getLength() > 0 && Parse::stringToInt(value.getString()) != 0;
    }
    return enabled;
}

void createOverlaysAndPalettes()
{
    if (overlayEnabled("data/scroller.txt") && !scroller2d)
        scroller2d = new Scroller2D(openGL, bpp);
    if (overlayEnabled("data/twistedbar.txt") && !twisted2d) {
        twisted2d = new Twisted2D(openGL, SCRWIDTH, bpp);
        twisted2d->createTwistedBarSGIOpenGL();
    }
    engine3dMain->createPaletteForScenes(openGL, bpp, twisted2d ? twisted2d->logo : nullptr,
                                         scroller2d ? scroller2d->font : nullptr);
    if (scroller2d)
        scroller2d->createFonts();
    generateOpenGLTextures();
}

namespace {

int playStages(int argc, char** argv, GadgetWindowSystem* dialogue)
{
    System::setDebugMode(true);
    // Before SDL starts (the dialogue's window included), so SDL keeps it.
    StopSignal::install();
    FileSizeLimit::failWrites();
    // Before anything is read, drawn or written: a run with a setting it
    // cannot use would go on in a way nobody asked for.
    if (!PlayerEnvironment::check())
        return 1;
    ReadList readList;  // PLAYER_READ_LIST: the order of the reads, for packing
    if (readList.refused())
        return 1;
    AlsaMessages::silence();
    readMusicSettings();
    readDefaultSettings();

    Gadgets gadgets;
    int const dialogueFailed = dialogue ? gadgets.start(bpp, *dialogue) : gadgets.start(bpp);
    if (dialogueFailed != 0) {
        if (!gadgets.unanswered().empty())
            std::fprintf(stderr, "%s%s\n", gadgets.unanswered().c_str(), depthFromDefaults().c_str());
        return 1;
    }
    MainOptions options;
    if (!applyDialogue(gadgets, options))
        return 0;
    applySwitches(argc, argv, options);
    engine3dMain = new Engine3dMain();
    std::string const missing = nothingToPlay(*engine3dMain);
    if (!missing.empty()) {
        std::fprintf(stderr, "Nothing to play: %s\n", missing.c_str());
        delete engine3dMain;
        engine3dMain = nullptr;
        return 1;
    }
    engine3dMain->init(SCRWIDTH, SCRHEIGHT, bpp, options.repeat, options.depthBuffer, options.lightOption, 1, openGL,
                       options.mipMap, options.fps, scenePlayer);

    SDL12* display = SDL12::getInstance();
    if (display->init(openGL, options.fullScreen, fullScreenWidth, fullScreenHeight, bpp, scenePlayer) == 0) {
        exitprogram();
        SDL_Quit();  // whatever part of SDL did start
        return 1;
    }
    if (!display->screen) {
        // No video mode: nothing to draw into.
        exitprogram();
        SDL_Quit();
        return 1;
    }
    if (openGL) {
        Gl::use(&GlReal::instance());
        initOpenGL(fullScreenWidth, fullScreenHeight);
    }
    File2D::installLoadingHook();
    File2D::getInstance()->init(SCRWIDTH, SCRHEIGHT, openGL, bpp);
    engine3dMain->start();
    if (engine3dMain->scenesRead() == 0) {
        // Each scene that could not be read was named already.
        std::fprintf(stderr, "Nothing to play: no scene of data/scene.txt could be read\n");
        exitprogram();
        SDL_Quit();
        Gl::use(nullptr);
        return 1;
    }

    createOverlaysAndPalettes();
    startMusic(musicOption, musicFormat, sampleWAWPath.getString() ? sampleWAWPath.getString() : "");

    mainloop();
    shutdownPlayer();
    Gl::use(nullptr);
    bool const listed = readList.keep();
    return listed && frameDumpsWhole() ? 0 : 1;
}

}  // namespace

int playerMain(int argc, char** argv, GadgetWindowSystem* dialogue)
{
    int const status = playStages(argc, argv, dialogue);
    // A stop that came after the last check (the music stopped, SDL shut
    // down) or on a way out that passes none.
    StopSignal::obey();
    return status;
}
