/*
 * These tests cover the player's start-up choices. readDefaultSettings reads data/default.txt into
 * the display globals. applySwitches reads the command line into those globals and MainOptions.
 * overlayEnabled reads an overlay switch file, readMusicSettings reads data/music.txt, and
 * applyDialogue applies the choices from the Gadgets dialogue. The last tests run playerMain end
 * to end with a scripted dialogue window and check that no display or engine is left behind when
 * it ends early. The fixture resets the main globals before and after each test.
 */
#include <gtest/gtest.h>

#include "Gadgets.h"
#include "Motor.h"
#include "MotorMusic.h"
#include "ScratchDir.h"
#include "ScriptedGadgetWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class MotorTest : public ::testing::Test {
protected:
    void SetUp() override { resetMainGlobals(); }
    void TearDown() override { resetMainGlobals(); }
    ScratchDir dir;
};

struct DefaultCase {
    const char* name;
    const char* file;  // null: no "data/default.txt"
    int width, height, depth, player, displayWidth;
    bool openGL;
};

TEST_F(MotorTest, DefaultSettings)
{
    // Without the file, the defaults are 320 × 240 at 16 bits with the scene player on. With a
    // file, a missing width, height or bpp reads as 0. OpenGL 1 forces 24 bits whatever bpp says.
    // split 2 halves the display width (640 to 320), and split 0 keeps it.
    DefaultCase const cases[] = {
        {"missing file keeps the defaults", nullptr, 320, 240, 16, 1, 320, false},
        {"no sceneplayer key loads no scene", "width 640 height 480 bpp 16 split 1\n", 640, 480, 16, 0, 640, false},
        {"no bpp key gives 0", "sceneplayer 1 split 1\n", 0, 0, 0, 1, 0, false},
        {"OpenGL 1 gives 24 bits", "bpp 16 OpenGL 1 sceneplayer 1 split 1\n", 0, 0, 24, 1, 0, true},
        {"split 2 halves the display", "width 640 height 480 bpp 8 split 2 sceneplayer 1\n", 640, 480, 8, 1, 320,
         false},
        {"split 0 keeps the render size", "width 640 height 480 bpp 8 split 0 sceneplayer 1\n", 640, 480, 8, 1, 640,
         false},
    };
    for (DefaultCase const& c : cases) {
        // Each case gets its own empty scratch directory, so no earlier case's file is read.
        ScratchDir own;
        if (c.file)
            own.write("data/default.txt", c.file);
        resetMainGlobals();
        readDefaultSettings();
        EXPECT_EQ(SCRWIDTH, c.width) << c.name;
        EXPECT_EQ(SCRHEIGHT, c.height) << c.name;
        EXPECT_EQ(bpp, c.depth) << c.name;
        EXPECT_EQ(scenePlayer, c.player) << c.name;
        EXPECT_EQ(fullScreenWidth, c.displayWidth) << c.name;
        EXPECT_EQ(openGL, c.openGL) << c.name;
    }
}

struct SwitchCase {
    const char* name;
    std::vector<const char*> args;
    bool openGL;
    int depth;
    int light;
    int width, height, displayWidth, displayHeight;
};

TEST_F(MotorTest, Switches)
{
    // The later switch wins, and -bpp32 gives 24. A switch is found anywhere inside an argument.
    // -resolution0 renders 320 × 200 on a 160 × 100 display. A depth buffer is requested only with
    // -gl.
    SwitchCase const cases[] = {
        {"gl then bpp16", {"-gl", "-bpp16"}, true, 16, 0, 320, 240, 320, 240},
        {"bpp32 after bpp8", {"-bpp8", "-bpp32"}, false, 24, 0, 320, 240, 320, 240},
        {"a switch inside an argument", {"x-light2y"}, false, 16, 2, 320, 240, 320, 240},
        {"light2 after light1", {"-light2", "-light1"}, false, 16, 1, 320, 240, 320, 240},
        {"resolution0", {"-resolution0"}, false, 16, 0, 320, 200, 160, 100},
        {"resolution1", {"-resolution1"}, false, 16, 0, 320, 240, 160, 120},
        {"resolution4", {"-resolution4"}, false, 16, 0, 640, 480, 640, 480},
        {"nothing", {"-unknown"}, false, 16, 0, 320, 240, 320, 240},
    };
    for (SwitchCase const& c : cases) {
        resetMainGlobals();
        // argv[0] is the program name, as a real command line has.
        std::vector<char*> argv{const_cast<char*>("player")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        MainOptions options;
        applySwitches(static_cast<int>(argv.size()), argv.data(), options);
        EXPECT_EQ(openGL, c.openGL) << c.name;
        EXPECT_EQ(bpp, c.depth) << c.name;
        EXPECT_EQ(options.lightOption, c.light) << c.name;
        EXPECT_EQ(SCRWIDTH, c.width) << c.name;
        EXPECT_EQ(SCRHEIGHT, c.height) << c.name;
        EXPECT_EQ(fullScreenWidth, c.displayWidth) << c.name;
        EXPECT_EQ(fullScreenHeight, c.displayHeight) << c.name;
        EXPECT_EQ(options.depthBuffer, c.openGL) << c.name;
    }
    MainOptions options;
    // Several switches run together in one argument are each recognised. -nomipmap sets mipMap to
    // 0.
    char* argv[] = {const_cast<char*>("player"), const_cast<char*>("-full-fps-nomipmap-zbuffer")};
    applySwitches(2, argv, options);
    EXPECT_TRUE(options.fullScreen);
    EXPECT_TRUE(options.fps);
    EXPECT_TRUE(options.depthBuffer);
    EXPECT_EQ(options.mipMap, 0);
}

TEST_F(MotorTest, OverlaySwitchFiles)
{
    struct Case {
        const char* text;  // null: no file
        bool on;
    };
    // Judged by these cases, a value counts only when its line ends in a newline, the last such
    // line decides, and anything not numeric reads as off. "key 1\nb" is on because its unfinished
    // last line is ignored.
    for (Case c : {Case{nullptr, false}, Case{"key 1", false}, Case{"key 1\n", true}, Case{"a 1\nb 0\n", false},
                   Case{"a 0\nb 7\n", true}, Case{"key x\n", false}, Case{"key 1\nb", true}}) {
        ScratchDir own;
        if (c.text)
            own.write("data/scroller.txt", c.text);
        EXPECT_EQ(overlayEnabled("data/scroller.txt"), c.on) << (c.text ? c.text : "(none)");
    }
}

// music 0 in the file does not change musicOption; only the dialogue's music choice turns the
// music off.
TEST_F(MotorTest, MusicPlaysOnlyWithMusicOnAndFormatFive)
{
    dir.write("data/music.txt", "music 0\nformat 5\nsampleWAWPath data/none.wav\n");
    readMusicSettings();
    EXPECT_EQ(musicOption, 1);  // the dialogue decides
    EXPECT_EQ(musicFormat, 5);
    EXPECT_STREQ(sampleWAWPath.getString(), "data/none.wav");

    Gadgets off;
    off.mode = 1;
    off.music = 0;
    MainOptions options;
    // The dialogue sets musicOption to 0. startMusic then refuses both with that setting and with
    // format 4.
    ASSERT_TRUE(applyDialogue(off, options));
    EXPECT_EQ(musicOption, 0);
    EXPECT_EQ(startMusic(musicOption, musicFormat, "data/none.wav"), 0);
    EXPECT_EQ(startMusic(1, 4, "data/none.wav"), 0);
    EXPECT_FALSE(musicPlaying());

    ScratchDir own;
    resetMainGlobals();
    readMusicSettings();
    EXPECT_EQ(musicFormat, 0);  // no file: no music
}

TEST_F(MotorTest, TheDialogueDecidesAndMissingSizesFallBack)
{
    struct Case {
        const char* name;
        int gadgetWidth, gadgetHeight;
        int fileWidth, fileHeight, fileDisplayWidth;
        int width, height, displayWidth;
    };
    // A width and height of -1 mean no mode was chosen, so the file's sizes stay. If those are 0
    // as well, the sizes fall back to 320 × 240.
    Case const cases[] = {
        {"chosen mode", 640, 480, 800, 600, 400, 640, 480, 640},
        {"no mode keeps the file's sizes", -1, -1, 640, 480, 320, 640, 480, 320},
        {"no mode and no sizes", -1, -1, 0, 0, 0, 320, 240, 320},
    };
    for (Case const& c : cases) {
        resetMainGlobals();
        SCRWIDTH = c.fileWidth;
        SCRHEIGHT = c.fileHeight;
        fullScreenWidth = c.fileDisplayWidth;
        // The display height follows the display width at 4:3, for example 400 gives 300.
        fullScreenHeight = c.fileDisplayWidth * 3 / 4;
        Gadgets gadgets;
        gadgets.mode = -1;
        gadgets.width = c.gadgetWidth;
        gadgets.height = c.gadgetHeight;
        MainOptions options;
        ASSERT_TRUE(applyDialogue(gadgets, options)) << c.name;
        EXPECT_EQ(SCRWIDTH, c.width) << c.name;
        EXPECT_EQ(SCRHEIGHT, c.height) << c.name;
        EXPECT_EQ(fullScreenWidth, c.displayWidth) << c.name;
    }
    // Choosing OpenGL in the dialogue forces 24 bits and a depth buffer, and the repeat choice
    // passes into the options.
    Gadgets gl;
    gl.mode = 2;
    gl.openGL = 1;
    gl.repeat = 1;
    MainOptions options;
    bpp = 16;
    ASSERT_TRUE(applyDialogue(gl, options));
    EXPECT_TRUE(openGL);
    EXPECT_EQ(bpp, 24);
    EXPECT_TRUE(options.depthBuffer);
    EXPECT_EQ(options.repeat, 1);

    // Mode 0 stands for a closed dialogue, and applyDialogue reports it with false.
    Gadgets closed;
    closed.mode = 0;
    EXPECT_FALSE(applyDialogue(closed, options));
}

// Closing the dialogue makes playerMain return 0 after opening one window, with no video started
// and no engine created.
TEST_F(MotorTest, ClosingTheDialogueEndsWithZeroBeforeAnyDisplay)
{
    dir.write("data/default.txt", "bpp 24\nsceneplayer 1\n");
    ScriptedGadgetWindow windows("close");
    char* argv[] = {const_cast<char*>("player")};
    EXPECT_EQ(playerMain(1, argv, &windows), 0);
    EXPECT_EQ(windows.opened.size(), 1u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(engine3dMain, nullptr);
}

TEST_F(MotorTest, ADialogueThatCannotOpenIsAFailure)
{
    ScriptedGadgetWindow windows("gadget 122");
    // With an open limit of 0, no dialogue window can open, so playerMain returns a failure before
    // SDL video starts.
    windows.openLimit = 0;
    char* argv[] = {const_cast<char*>("player")};
    EXPECT_NE(playerMain(1, argv, &windows), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// An unknown SDL video driver makes playerMain fail, and it leaves neither an engine nor SDL video
// running.
TEST_F(MotorTest, AnUnknownVideoDriverIsAFailure)
{
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    ScriptedGadgetWindow windows("gadget 122");  // depth 16: start at once
    char* argv[] = {const_cast<char*>("player")};
    EXPECT_NE(playerMain(1, argv, &windows), 0);
    EXPECT_EQ(engine3dMain, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
