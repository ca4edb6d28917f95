/*
 * These tests drive the player's frame loop (mainloop) and its shutdown over SDL video, with a
 * sequencer that holds the two scenes "a" and "b". The fixture points playerTrace at a lambda that
 * stores every named step in order and then passes it to an optional onStep hook. Tests use that
 * hook to change state partway through a frame: they overwrite the chunky buffer at "lock", end
 * scenes through turnCounter or push Escape. open() has to run before scene(), because it creates
 * engine3dMain. The last test checks initOpenGL's GL calls through a recording Gl.
 */
#include <gtest/gtest.h>

#include "Engine3d.h"
#include "Engine3dMain.h"
#include "GlRecorder.h"
#include "IntArrayList.h"
#include "LastingScenes.h"
#include "Motor.h"
#include "MotorMpeg.h"
#include "SDL12.h"
#include "Scene3d.h"
#include "ScratchDir.h"
#include "Scroller2D.h"
#include "SdlVideoCheck.h"
#include "Twisted2D.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The frame loop over the display's dummy driver, with a sequencer holding
// the scenes "a" and "b" and the steps recorded through playerTrace.
class FrameLoopTest : public ::testing::Test {
protected:
    // Each test starts from reset player globals and a playerDelay that does nothing, so frames
    // never sleep.
    void SetUp() override
    {
        REQUIRE_SDL_VIDEO();
        resetMainGlobals();
        playerDelay = [](uint32_t) {};
        // The step is stored before onStep runs, so a count() made inside onStep already includes
        // the current step.
        playerTrace = [this](const char* step) {
            steps.push_back(step);
            if (onStep)
                onStep(step);
        };
    }
    // The hooks capture this fixture, so they are cleared before it goes away. exitprogram and
    // SDL_Quit then release what open() set up.
    void TearDown() override
    {
        playerTrace = nullptr;
        playerDelay = nullptr;
        exitprogram();
        SDL_Quit();
    }

    // Opens the display at w × h and depth, and starts the sequencer.
    void open(int w, int h, int depth, int displayDepth = 0)
    {
        // These globals must match the display size before SDL12 and Engine3dMain are initialised.
        bpp = depth;
        SCRWIDTH = fullScreenWidth = w;
        SCRHEIGHT = fullScreenHeight = h;
        // A displayDepth of 0 opens the surface at the render depth. Any other value opens the
        // surface at that depth while the scenes still render at the render depth. An ASSERT
        // failure here returns only from open(), not from the test.
        ASSERT_EQ(SDL12::getInstance()->init(false, false, w, h, displayDepth ? displayDepth : depth, 1), 1);
        ASSERT_NE(SDL12::getInstance()->screen, nullptr);
        // The sequence file lists one scene per line, so the sequencer plays a and then b.
        dir.write("data/scene.txt", "a\nb\n");
        writeLastingScenes(dir);
        // scene() dereferences this global, so it can only be called after open().
        engine3dMain = new Engine3dMain();
        engine3dMain->init(w, h, depth, 0, 0, 0, 1, false, 1, 0, 1);
        engine3dMain->start();
    }
    Scene3d* scene(const char* name) { return engine3dMain->engine->getScene(String(name)); }
    // The count covers every step recorded so far in this test, including the one onStep is
    // handling.
    int count(const char* step) const { return static_cast<int>(std::count(steps.begin(), steps.end(), step)); }
    // Queues one Escape key press. In SDL 1.2, SDL_PushEvent returns 0 on success.
    static void pushEscape()
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_ESCAPE;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    // Ends the sequence after the given number of frames: the last scene
    // then reports that it has played through.
    void endAfter(int frames)
    {
        // Example: with endAfter(1), the first "endLoop" gives a count of 1. Both scenes get
        // turnCounter 1, a finishes, and b finishes after its own single frame, which gives two
        // "startLoop" steps.
        onStep = [this, frames](std::string const& step) {
            if (step == "endLoop" && count("endLoop") >= frames)
                for (const char* name : {"a", "b"})
                    scene(name)->turnCounter = 1;
        };
    }

    ScratchDir dir;
    std::vector<std::string> steps;
    // An optional per-test hook, called after the step has been recorded.
    std::function<void(std::string const&)> onStep;
};

// Escape is already queued before the loop begins, yet exactly one full frame runs and the
// display's quit flag ends up set.
TEST_F(FrameLoopTest, EscapeEndsTheLoopAfterItsFrame)
{
    open(16, 8, 16);
    pushEscape();
    mainloop();
    EXPECT_EQ(count("startLoop"), 1);
    EXPECT_EQ(count("endLoop"), 1);
    EXPECT_EQ(engine3dMain->fpsFrames, 1);  // endLoop ran
    EXPECT_EQ(SDL12::getInstance()->quit, 1);
}

TEST_F(FrameLoopTest, TheSequenceEndingEndsTheLoop)
{
    open(16, 8, 16);
    endAfter(1);
    mainloop();
    EXPECT_EQ(count("startLoop"), 2);  // a, then b, which ends the sequence
    EXPECT_EQ(engine3dMain->endCounter, 1);
}

// Each depth gets fresh globals and a fresh display. The loop body ends with exitprogram and
// SDL_Quit so the next depth can open again, and TearDown repeats them after the last depth.
TEST_F(FrameLoopTest, SoftwareFramesAreCopiedIntoTheSurface)
{
    for (int depth : {8, 16, 24}) {
        steps.clear();
        resetMainGlobals();
        open(8, 4, depth);
        std::vector<uint32_t> frame(8 * 4);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = 0x01010101u * static_cast<uint32_t>(i + 1);
        const std::vector<uint32_t> pattern = frame;
        // 24-bit frames are held at four bytes per pixel, so the frame is 8 × 4 × bytes bytes
        // long.
        int const bytes = depth == 24 ? 4 : depth / 8;
        scene("a")->setChunkyBuffer(reinterpret_cast<int*>(frame.data()));
        // Setting both turnCounters at the first "endLoop" ends a, then ends b after its frame.
        onStep = [&](std::string const& step) {
            // What the scene drew is replaced by the pattern just before the copy.
            if (step == "lock")
                std::memcpy(engine3dMain->getSceneChunkyBuffer(), pattern.data(), 8 * 4 * static_cast<size_t>(bytes));
            if (step == "endLoop")
                scene("a")->turnCounter = 1, scene("b")->turnCounter = 1;
        };
        mainloop();
        SDL_Surface* surface = SDL12::getInstance()->screen;
        auto const* source = reinterpret_cast<uint8_t const*>(pattern.data());
        // Rows are compared one at a time at surface->pitch, because the surface's rows can be
        // longer than 8 × bytes.
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, source + y * 8 * bytes,
                                  static_cast<size_t>(8 * bytes)),
                      0)
                << depth << " row " << y;
        // There is exactly one copy into the surface per frame.
        EXPECT_EQ(count("copy"), count("endLoop")) << depth;
        exitprogram();
        SDL_Quit();
    }
}

// The display opens at 160 × 100. Then the render size is raised to 320 × 200, so the frame has to
// be resampled down.
TEST_F(FrameLoopTest, ALargerRenderSizeIsResampledToTheSurface)
{
    // "-resolution0": a 320 × 200 frame on a 160 × 100 display.
    open(160, 100, 16);
    SCRWIDTH = 320;
    SCRHEIGHT = 200;
    engine3dMain->width = 320;
    engine3dMain->height = 200;
    std::vector<uint16_t> frame(320 * 200);
    scene("a")->setChunkyBuffer(reinterpret_cast<int*>(frame.data()));
    // Filled once the scene has drawn (its backdrop) and before the copy.
    onStep = [&frame](std::string const& step) {
        if (step == "lock")
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x)
                    frame[static_cast<size_t>(y) * 320 + x] = static_cast<uint16_t>(x + 320 * (y % 8));
    };
    pushEscape();
    mainloop();
    SDL_Surface* surface = SDL12::getInstance()->screen;
    ASSERT_EQ(surface->w, 160);
    // Expected value: surface pixel (x, y) holds source pixel (2x, 2y). Example: (3, 5) reads
    // source (6, 10), which is 6 + 320 × (10 % 8) = 646. The largest value, 319 + 320 × 7 = 2559,
    // fits in 16 bits.
    for (int y = 0; y < 100; ++y) {
        auto const* row = reinterpret_cast<uint16_t const*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(row[x], 2 * x + 320 * ((2 * y) % 8)) << x << "," << y;
    }
}

// PLAYER_FRAME_DUMP names a directory. Each presented frame is saved there as frameNNNNN.bmp,
// numbered from 0.
TEST_F(FrameLoopTest, TheFrameDumpSavesEachPresentedFrame)
{
    open(8, 4, 16);
    std::vector<uint16_t> frame(8 * 4);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint16_t>(0xF800 >> (i % 3 * 5));  // red, then bands of green and blue
    scene("a")->setChunkyBuffer(reinterpret_cast<int*>(frame.data()));
    dir.makeDir("frames");
    setenv("PLAYER_FRAME_DUMP", (dir.path() + "/frames").c_str(), 1);
    onStep = [](std::string const& step) {
        // Escape is pushed at the second "endLoop", so only frames 0 and 1 are saved.
        static int frames = 0;
        if (step == "endLoop" && ++frames == 2)
            pushEscape();
    };
    mainloop();
    // The variable is removed so that later tests do not dump frames.
    unsetenv("PLAYER_FRAME_DUMP");
    EXPECT_TRUE(dir.exists("frames/frame00000.bmp"));
    EXPECT_TRUE(dir.exists("frames/frame00001.bmp"));
    EXPECT_FALSE(dir.exists("frames/frame00002.bmp"));
    SDL_Surface* saved = SDL_LoadBMP((dir.path() + "/frames/frame00000.bmp").c_str());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 8);
    EXPECT_EQ(saved->h, 4);
    SDL_Surface* screen = SDL12::getInstance()->screen;
    // The first three pixels of row 0 are compared as RGB, because the saved BMP can store pixels
    // in another format from the surface.
    for (int i = 0; i < 3; ++i) {
        Uint8 r = 0, g = 0, b = 0, r2 = 0, g2 = 0, b2 = 0;
        SDL_LockSurface(saved);
        Uint8 const* p = static_cast<Uint8*>(saved->pixels) + i * saved->format->BytesPerPixel;
        Uint32 value = 0;
        // BytesPerPixel bytes are copied into a 32-bit value, so any pixel size up to four bytes
        // can be read for SDL_GetRGB.
        std::memcpy(&value, p, saved->format->BytesPerPixel);
        SDL_GetRGB(value, saved->format, &r, &g, &b);
        SDL_UnlockSurface(saved);
        SDL_GetRGB(static_cast<uint16_t*>(screen->pixels)[i], screen->format, &r2, &g2, &b2);
        // SDL widens 5- and 6-bit channels differently when it saves.
        EXPECT_NEAR(r, r2, 7) << i;
        EXPECT_NEAR(g, g2, 7) << i;
        EXPECT_NEAR(b, b2, 7) << i;
    }
    SDL_FreeSurface(saved);
}

// The scene renders at 32 bits on a 16-bit surface. The steps show the frame is locked, unlocked,
// updated and flipped, but never copied.
TEST_F(FrameLoopTest, AnotherDepthLocksUpdatesAndFlipsWithoutCopying)
{
    open(8, 4, 32, 16);
    std::vector<uint32_t> frame(8 * 4, 0x12345678u);
    scene("a")->setChunkyBuffer(reinterpret_cast<int*>(frame.data()));
    pushEscape();
    mainloop();
    EXPECT_EQ(steps, (std::vector<std::string>{"palette", "startLoop", "lock", "unlock", "update", "flip", "endLoop"}));
}

TEST_F(FrameLoopTest, NoFrameBufferLeavesTheDisplayAlone)
{
    open(8, 4, 16);
    // A scene without a size makes no frame buffer.
    onStep = [this](std::string const& step) {
        // Zeroing the size once the scene has started leaves no frame buffer, so no lock, copy or
        // flip step follows.
        if (step == "startLoop")
            engine3dMain->width = engine3dMain->height = 0;
    };
    pushEscape();
    mainloop();
    EXPECT_EQ(steps, (std::vector<std::string>{"palette", "startLoop", "endLoop"}));
}

// Scene a ends after frame 1. Scene b runs frames 2 and 3 and ends after frame 3, which gives
// three "startLoop" steps. Colour 1 ends up as b's green, with no red.
TEST_F(FrameLoopTest, ThePaletteIsHandedOverBeforeTheLoopAndOnEachChange)
{
    open(8, 4, 8);
    // Each palette has 256 entries, and only entry 1 is set: red in the first and green in the
    // second.
    IntArrayList first(256), second(256);
    first.setInt(0x00FF0000, 1);
    second.setInt(0x0000FF00, 1);
    scene("a")->palette = &first;
    scene("b")->palette = &second;
    onStep = [this](std::string const& step) {
        if (step == "endLoop" && count("endLoop") == 1)
            scene("a")->turnCounter = 1;
        if (step == "endLoop" && count("endLoop") == 3)
            scene("b")->turnCounter = 1;
    };
    mainloop();
    EXPECT_EQ(count("startLoop"), 3);
    EXPECT_EQ(count("palette"), 2);  // before the loop (a), and when b starts
    SDL_Color const& colour = SDL12::getInstance()->palette[1];
    EXPECT_EQ(colour.g, 0xFF);
    EXPECT_EQ(colour.r, 0);
    // These palettes are locals, so they are detached before the scenes outlive them in TearDown.
    scene("a")->palette = nullptr;
    scene("b")->palette = nullptr;
}

TEST_F(FrameLoopTest, TheTwistedBarDrawsBeforeTheScroller)
{
    open(64, 48, 16);
    std::vector<uint16_t> frame(64 * 48, 0);
    scene("a")->setChunkyBuffer(reinterpret_cast<int*>(frame.data()));
    scene("a")->twisted = 1;
    scene("a")->scroller = 1;
    // Both overlays are software ones (false) of the given sizes, stored in the player's globals.
    twisted2d = new Twisted2D(false, 64, 16);
    scroller2d = new Scroller2D(false, 16);
    pushEscape();
    mainloop();
    auto twisted = std::find(steps.begin(), steps.end(), "twisted");
    auto scrolled = std::find(steps.begin(), steps.end(), "scroller");
    auto lock = std::find(steps.begin(), steps.end(), "lock");
    ASSERT_NE(twisted, steps.end());
    ASSERT_NE(scrolled, steps.end());
    // The twisted bar and the scroller are both drawn into the frame before it is locked for the
    // display.
    EXPECT_LT(twisted, scrolled);
    EXPECT_LT(scrolled, lock);
}

// In OpenGL mode there is no lock or copy. Both overlays draw, the buffers swap, and then the
// frame waits once.
TEST_F(FrameLoopTest, OpenGLDrawsTheOverlaysThenSwapsAndWaits)
{
    open(64, 48, 16);
    openGL = true;
    std::vector<uint32_t> delays;
    // This records each wait instead of sleeping. One frame gives a single 1 ms delay.
    playerDelay = [&](uint32_t ms) { delays.push_back(ms); };
    scene("a")->twisted = 1;
    scene("a")->scroller = 1;
    twisted2d = new Twisted2D(true, 64, 24);
    scroller2d = new Scroller2D(true, 24);
    pushEscape();
    mainloop();
    EXPECT_EQ(steps, (std::vector<std::string>{"palette", "startLoop", "twisted", "scroller", "swap", "endLoop"}));
    EXPECT_EQ(delays, (std::vector<uint32_t>{1}));
}

// The overlays exist, but scene a sets neither flag, so neither one draws.
TEST_F(FrameLoopTest, OverlaysAreOnlyDrawnForScenesThatAskForThem)
{
    open(64, 48, 16);
    std::vector<uint16_t> frame(64 * 48, 0);
    scene("a")->setChunkyBuffer(reinterpret_cast<int*>(frame.data()));
    twisted2d = new Twisted2D(false, 64, 16);
    scroller2d = new Scroller2D(false, 16);
    pushEscape();
    mainloop();
    EXPECT_EQ(count("twisted"), 0);
    EXPECT_EQ(count("scroller"), 0);
}

TEST_F(FrameLoopTest, ShutdownOrder)
{
    open(8, 4, 16);
    twisted2d = new Twisted2D(false, 8, 16);
    scroller2d = new Scroller2D(false, 16);
    // quit2 is cleared first, so a true value afterwards can only come from shutdownPlayer.
    quit2 = false;
    shutdownPlayer();
    // Shutdown also frees the engine and both overlays (their globals become null), sets quit2 and
    // closes SDL video.
    EXPECT_EQ(steps, (std::vector<std::string>{"exitprogram", "delay", "stopMusic", "SDL_Quit"}));
    EXPECT_EQ(engine3dMain, nullptr);
    EXPECT_EQ(twisted2d, nullptr);
    EXPECT_EQ(scroller2d, nullptr);
    EXPECT_TRUE(quit2.load());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(InitOpenGLTest, SetsTheFirstStateInOrder)
{
    GlRecorder recorder;
    // Gl::use installs the recorder and returns the previous Gl. That Gl is restored before the
    // local recorder goes out of scope.
    Gl* previous = Gl::use(&recorder);
    initOpenGL(640, 480);
    Gl::use(previous);
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"glShadeModel", "glEnable", "glEnable", "glClearColor",
                                                          "glClearStencil", "glClearDepth", "glDepthFunc"}));
}

}  // namespace
