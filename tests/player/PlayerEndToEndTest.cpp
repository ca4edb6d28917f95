// The player executable itself on the sample data set, headless: the dialogue
// scripted, frames dumped, the clock fixed per frame so a run is the same at
// any speed. Frame 1 of a run is compared with the same frame rendered in this
// process.
#include <gtest/gtest.h>

#include "EglContext.h"
#include "Engine3dMain.h"
#include "ExternalTool.h"
#include "File2D.h"
#include "Gadgets.h"
#include "Gl.h"
#include "GlReal.h"
#include "Motor.h"
#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "Scroller2D.h"
#include "ScriptedGadgetWindow.h"
#include "SdlVideoCheck.h"
#include "SgiWriter.h"
#include "Twisted2D.h"
#include "XvfbServer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int frameTime = 40;                // ms per frame, fixed
constexpr int sceneFrames = 5400 / frameTime;  // the sample scene's length in frames
// Largest difference of a colour channel between two renderings by Mesa of
// one frame, and between a pixel and the backdrop for it to count as drawn.
constexpr int channelTolerance = 8;

int largestChannelDifference(Frame const& a, Frame const& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        for (int shift : {0, 8, 16}) {
            int d = std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF));
            largest = std::max(largest, d);
        }
    return largest;
}

size_t colourCount(Frame const& f) { return std::set<uint32_t>(f.pixels.begin(), f.pixels.end()).size(); }

// Runs the executable in the scratch folder; its exit status, -1 when it did
// not exit normally (a crash).
// frameMs: the fixed frame time; a long one makes a short run.
int runPlayer(ScratchDir const& dir, std::string const& environment, std::string const& args,
              int frameMs = frameTime)
{
    std::string command = "cd '" + dir.path() + "' && env " + environment + " PLAYER_CONFIG_SCRIPT='gadget 122' PLAYER_FRAME_TIME=" +
                          std::to_string(frameMs) + " PLAYER_FRAME_DUMP='" + dir.path() + "/frames' '" PLAYER_EXECUTABLE "' " + args + " > run.log 2>&1";
    return ExternalTool::run(command);
}

// The environment of a run on the server's display (see runPlayer).
std::string onX(XvfbServer const& server)
{
    return "-u SDL_VIDEODRIVER DISPLAY=" + server.display() + " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";
}

// Frame 1 of the same run, rendered by the start-up road in this process:
// Escape is pressed during the first frame.
Frame firstFrameInProcess(ScratchDir const& dir, const char* arg)
{
    std::string const folder = dir.path() + "/inprocess";
    std::filesystem::create_directories(folder);
    setenv("PLAYER_FRAME_DUMP", folder.c_str(), 1);
    resetMainGlobals();
    playerDelay = [](uint32_t) {};
    playerTrace = [](const char* step) {
        if (std::string(step) == "startLoop") {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&e);
        }
    };
    ScriptedGadgetWindow windows("gadget 122");
    std::vector<char*> argv = {const_cast<char*>("player"), const_cast<char*>(arg)};
    int status = playerMain(static_cast<int>(argv.size()), argv.data(), &windows);
    playerTrace = nullptr;
    playerDelay = nullptr;
    unsetenv("PLAYER_FRAME_DUMP");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dumpedFrameCount(folder), 1);
    return loadFrame(folder + "/" + frameName(0));
}

// Frame 1 of an OpenGL run rendered in this process on Mesa through EGL:
// the start-up road of the program with the display's window left out.
Frame firstOpenGLFrameInProcess(EglContext& egl)
{
    resetMainGlobals();
    readMusicSettings();
    readDefaultSettings();
    Gadgets gadgets;
    ScriptedGadgetWindow windows("gadget 122");
    EXPECT_EQ(gadgets.start(bpp, windows), 0);
    MainOptions options;
    EXPECT_TRUE(applyDialogue(gadgets, options));
    char program[] = "player";
    char gl[] = "-gl";
    char* argv[] = {program, gl};
    applySwitches(2, argv, options);

    Gl::use(&GlReal::instance());
    engine3dMain = new Engine3dMain();
    engine3dMain->init(SCRWIDTH, SCRHEIGHT, bpp, options.repeat, options.depthBuffer, options.lightOption, 1, openGL,
                       options.mipMap, options.fps, scenePlayer);
    initOpenGL(fullScreenWidth, fullScreenHeight);
    File2D::installLoadingHook();
    File2D::getInstance()->init(SCRWIDTH, SCRHEIGHT, openGL, bpp);
    engine3dMain->start();
    scroller2d = new Scroller2D(openGL, bpp);
    twisted2d = new Twisted2D(openGL, SCRWIDTH, bpp);
    twisted2d->createTwistedBarSGIOpenGL();
    scroller2d->createFonts();
    generateOpenGLTextures();
    engine3dMain->startMainLoop();
    engine3dMain->startLoop();
    drawOverlays(nullptr, engine3dMain->frameTime, fullScreenWidth, fullScreenHeight);
    Gl::current().finish();
    std::vector<uint8_t> rgba = egl.readPixels();
    exitprogram();
    Gl::use(nullptr);

    Frame frame;
    frame.width = egl.width();
    frame.height = egl.height();
    for (int y = frame.height - 1; y >= 0; --y)
        for (int x = 0; x < frame.width; ++x) {
            uint8_t const* p = &rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
            frame.pixels.push_back((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
        }
    return frame;
}

// The dumped frames of a whole run: as many as the scene's frames (give or
// take the frame where it ends), frame 1 showing more than a flat backdrop,
// and later frames moving.
void expectAWholeRun(ScratchDir const& dir, int width, int height)
{
    std::string const folder = dir.path() + "/frames";
    int const frames = dumpedFrameCount(folder);
    EXPECT_GE(frames, sceneFrames - 2);
    EXPECT_LE(frames, sceneFrames + 2);
    Frame first = loadFrame(folder + "/" + frameName(0));
    ASSERT_EQ(first.width, width);
    ASSERT_EQ(first.height, height);
    EXPECT_GT(colourCount(first), 8u);
    for (int later : {frames / 4, frames / 2, frames - 1}) {
        Frame f = loadFrame(folder + "/" + frameName(later));
        EXPECT_NE(f.pixels, first.pixels) << "frame " << later + 1;
    }
}

struct SoftwareCase {
    const char* arg;
    int width;  // the display (and dumped frame) size
    int height;
};

class PlayerEndToEndTest : public ::testing::TestWithParam<SoftwareCase> {};

TEST_P(PlayerEndToEndTest, SoftwarePlaysTheSequenceToItsEnd)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    std::filesystem::create_directories(dir.path() + "/frames");
    int status = runPlayer(dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", GetParam().arg);
    ASSERT_EQ(status, 0) << dir.read("run.log");
    EXPECT_TRUE(dir.exists("data/fileCounter.txt"));
    expectAWholeRun(dir, GetParam().width, GetParam().height);

    Frame inProcess = firstFrameInProcess(dir, GetParam().arg);
    Frame first = loadFrame(dir.path() + "/frames/" + frameName(0));
    ASSERT_EQ(inProcess.width, first.width);
    EXPECT_EQ(inProcess.pixels, first.pixels);
}

INSTANTIATE_TEST_SUITE_P(Depths, PlayerEndToEndTest,
                         ::testing::Values(SoftwareCase{"-bpp8", 320, 240}, SoftwareCase{"-bpp16", 320, 240},
                                           SoftwareCase{"-bpp32", 320, 240},
                                           SoftwareCase{"-resolution0", 160, 100}));

std::vector<int16_t> wavSamples(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    // The data chunk of a plain RIFF file: chunks after the 12-byte header.
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size = bytes[at + 4] | (bytes[at + 5] << 8) | (bytes[at + 6] << 16) | (uint32_t(bytes[at + 7]) << 24);
        if (std::string(bytes.begin() + at, bytes.begin() + at + 4) == "data") {
            for (size_t i = at + 8; i + 1 < bytes.size() && i + 1 < at + 8 + size; i += 2)
                samples.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

TEST(PlayerEndToEndAudioTest, TheAudioOutputBeginsWithTheWavsSamples)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    std::filesystem::create_directories(dir.path() + "/frames");
    std::string const out = dir.path() + "/audio.raw";
    int status = runPlayer(dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=5 SDL_DISKAUDIOFILE='" + out + "'",
                           "-bpp16");
    ASSERT_EQ(status, 0) << dir.read("run.log");
    std::vector<int16_t> wav = wavSamples(dir.path() + "/data/music.wav");
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PLAYER_REQUIRE_COMPONENT(!raw.empty(), "SDL's disk audio wrote nothing");
    std::vector<int16_t> played;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        played.push_back(static_cast<int16_t>(raw[i] | (raw[i + 1] << 8)));
    // The device plays silence before the music starts, and the WAV may
    // itself begin silent: line both up at their first sound.
    size_t p = 0, w = 0;
    while (p < played.size() && played[p] == 0) ++p;
    while (w < wav.size() && wav[w] == 0) ++w;
    size_t const compared = 4096;
    ASSERT_GE(played.size(), p + compared);
    ASSERT_GE(wav.size(), w + compared);
    for (size_t i = 0; i < compared; ++i)
        ASSERT_EQ(played[p + i], wav[w + i]) << "sample " << i;
}

// OpenGL through Mesa on Xvfb: the dummy video driver has no OpenGL.
TEST(PlayerEndToEndOpenGLTest, OpenGLPlaysTheSequenceToItsEnd)
{
    REQUIRE_EXTERNAL_TOOL("Xvfb");
    XvfbServer server;
    PLAYER_REQUIRE_COMPONENT(server.running(), server.error());
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    std::filesystem::create_directories(dir.path() + "/frames");
    // libX11 and the unloaded Mesa driver keep a few blocks to the end, which
    // a sanitizer build's leak check would report as the player's (and exit
    // 1); the software runs keep that check.
    int status = runPlayer(dir, onX(server), "-gl");
    ASSERT_EQ(status, 0) << dir.read("run.log");
    EXPECT_TRUE(dir.exists("data/fileCounter.txt"));
    expectAWholeRun(dir, 320, 240);

    EglContext egl(320, 240);
    PLAYER_REQUIRE_COMPONENT(egl.valid(), "no EGL context: " << egl.error());
    Frame inProcess = firstOpenGLFrameInProcess(egl);
    Frame first = loadFrame(dir.path() + "/frames/" + frameName(0));
    ASSERT_EQ(inProcess.pixels.size(), first.pixels.size());
    EXPECT_GT(colourCount(inProcess), 8u);
    // Both are Mesa, but through GLX on Xvfb and through EGL here.
    EXPECT_LE(largestChannelDifference(inProcess, first), channelTolerance);
}

// The pixels of a frame that differ from its backdrop (the top-left pixel)
// by more than the tolerance in some channel.
std::vector<bool> drawnPixels(Frame const& f)
{
    std::vector<bool> drawn;
    Frame backdrop{1, 1, {f.pixels.at(0)}};
    for (uint32_t p : f.pixels)
        drawn.push_back(largestChannelDifference(Frame{1, 1, {p}}, backdrop) > channelTolerance);
    return drawn;
}

struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

Box boxOf(std::vector<bool> const& drawn, int width)
{
    Box b;
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i]) {
            int const x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
        }
    return b;
}

// "-resolution0" renders at 320 x 200 for a 160 x 100 display. Software
// resamples its frame to the display; OpenGL must show the same picture
// over its whole window, not the render size's corner of it. The overlays
// are off: each path draws them with code of its own. Texture filtering and
// shading differ between the rasterizers, so the comparison is of what is
// drawn where: the same backdrop, and the scene's pixels in the same place.
TEST(PlayerEndToEndOpenGLTest, ResolutionZeroShowsTheSoftwarePicture)
{
    REQUIRE_EXTERNAL_TOOL("Xvfb");
    XvfbServer server;
    PLAYER_REQUIRE_COMPONENT(server.running(), server.error());
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    dir.write("data/scroller.txt", "key 0\n");
    dir.write("data/twistedbar.txt", "key 0\n");
    std::filesystem::create_directories(dir.path() + "/frames");
    // Two seconds a frame: the first frame is all that is compared.
    ASSERT_EQ(runPlayer(dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", "-bpp32 -resolution0", 2000), 0)
        << dir.read("run.log");
    Frame software = loadFrame(dir.path() + "/frames/" + frameName(0));
    std::filesystem::remove_all(dir.path() + "/frames");
    std::filesystem::create_directories(dir.path() + "/frames");
    ASSERT_EQ(runPlayer(dir, onX(server), "-gl -resolution0", 2000), 0)
        << dir.read("run.log");
    Frame openGL = loadFrame(dir.path() + "/frames/" + frameName(0));

    ASSERT_EQ(software.width, 160);
    ASSERT_EQ(software.height, 100);
    ASSERT_EQ(openGL.width, 160);
    ASSERT_EQ(openGL.height, 100);
    EXPECT_LE(largestChannelDifference(Frame{1, 1, {software.pixels[0]}}, Frame{1, 1, {openGL.pixels[0]}}),
              channelTolerance);
    std::vector<bool> const a = drawnPixels(software), b = drawnPixels(openGL);
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    // The sample's cube and moon cover some 7 % of the frame.
    ASSERT_GT(either, a.size() / 50);
    EXPECT_GT(static_cast<double>(both) / static_cast<double>(either), 0.95);
    Box const s = boxOf(a, 160), g = boxOf(b, 160);
    EXPECT_NEAR(s.left, g.left, 1);
    EXPECT_NEAR(s.right, g.right, 1);
    EXPECT_NEAR(s.top, g.top, 1);
    EXPECT_NEAR(s.bottom, g.bottom, 1);
}

// The caches of a first run are copies of the sources: a texture edited
// afterwards shows in the next run's first frame, just as a run that never
// had the caches shows it.
TEST(PlayerEndToEndTest, AnEditedTextureShowsInTheNextRun)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    std::string const frames = dir.path() + "/frames";
    auto firstFrame = [&]() {
        std::filesystem::remove_all(frames);
        std::filesystem::create_directories(frames);
        EXPECT_EQ(runPlayer(dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", "-bpp16", 2000), 0)
            << dir.read("run.log");
        return loadFrame(frames + "/" + frameName(0));
    };
    Frame const before = firstFrame();
    ASSERT_TRUE(dir.exists("data/texturerbin16/demo_16.bin"));

    // The cube's texture painted over in one colour, which the sample's
    // frame does not hold.
    int const side = SampleDataSet::demoTextureSize;
    ASSERT_TRUE(SgiWriter::write("data/texturer16/demo.rgb", side, side,
                                 std::vector<SgiPixel>(static_cast<size_t>(side) * side, SgiPixel{0, 255, 0, 255})));
    Frame const edited = firstFrame();

    std::filesystem::remove_all(dir.path() + "/data/texturerbin16");
    std::filesystem::create_directories(dir.path() + "/data/texturerbin16");
    Frame const fresh = firstFrame();

    ASSERT_EQ(edited.pixels.size(), before.pixels.size());
    EXPECT_NE(edited.pixels, before.pixels);
    EXPECT_EQ(edited.pixels, fresh.pixels);
    auto green = [](Frame const& f) {
        return std::count_if(f.pixels.begin(), f.pixels.end(), [](uint32_t p) {
            return ((p >> 8) & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
        });
    };
    EXPECT_EQ(green(before), 0);
    EXPECT_GT(green(edited), 100);
}

TEST(PlayerEndToEndTest, AnUnknownVideoDriverFails)
{
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    EXPECT_EQ(runPlayer(dir, "SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy", "-bpp16"), 1)
        << dir.read("run.log");
    EXPECT_FALSE(dir.exists("frames/" + frameName(0)));
}

}  // namespace
