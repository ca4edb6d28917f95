/*
 * Drives the configuration dialogue of Gadgets through scripted windows, where "gadget N" presses
 * gadget N, "mode WxHxD" answers the resolution chooser, and "cancel" or "close" end a step.
 * runDialogue captures what start() prints and keeps the layout of every window opened, so the
 * tests can check the outcome fields, the result, the printed lines and the exact gadget tables.
 * Other tests cover the checkbox toggles, keeping an earlier mode, the mode filter, windows that
 * fail to open, a script taken from the environment, and one run through a real SDL window.
 */
#include <gtest/gtest.h>

#include "Gadgets.h"
#include "ScreenModeTable.h"
#include "ScriptedGadgetWindow.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The screen is 640 × 480, and the laid-out windows below are centred on it: the choice window's
// left of 180 is (640 − 280) / 2, and its top of 190 is (480 − 100) / 2.
const ScreenInfo workbench{640, 480, 4, 11, 8};

// Holds the dialogue state after start() returns, start()'s result, everything printed, and the
// layout of each window opened in order, rebuilds included.
struct DialogueRun {
    Gadgets gadgets;
    int result = 0;
    std::string out;
    std::vector<WindowLayout> windows;
};

// An openLimit of 0 makes the first window fail to open and 1 makes the second fail. The default
// of -1 is the value every test except the failure test uses.
DialogueRun runDialogue(int depth, std::string const& script, int openLimit = -1)
{
    DialogueRun run;
    ScriptedGadgetWindow windows(script, workbench);
    windows.openLimit = openLimit;
    ::testing::internal::CaptureStdout();
    run.result = run.gadgets.start(depth, windows);
    // The flush pushes buffered printf output into the capture before it is read.
    std::fflush(stdout);
    run.out = ::testing::internal::GetCapturedStdout();
    // The layouts are copied out before the scripted window goes out of scope.
    run.windows = windows.opened;
    return run;
}

bool has(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}

struct OutcomeCase {
    char const* name;
    int depth;
    char const* script;
    int mode;
    int openGL;
    int windows;  // opened, rebuilds included
    char const* printed;
    // A result of 1 also means unanswered() holds a message, as the loop checks.
    int result = 0;  // 1: the script stopped or ran out where that ends the run
};

TEST(GadgetsTest, OutcomesOfTheDialogue)
{
    // The windows column counts rebuilds. For example, a software start opens the choice window,
    // the settings window, and the settings window again once a mode is chosen, making 3. At depth
    // 8, start works without a mode, while at 24 it waits for one.
    const OutcomeCase cases[] = {
        {"choice closed", 24, "close", 0, 0, 1, ""},
        {"script used up", 24, "", 0, 0, 1, "", 1},
        {"software start", 24, "gadget 16; gadget 117; mode 640x480x24; gadget 122", 1, 0, 3, "start software\n"},
        {"OpenGL start", 24, "gadget 17; gadget 217; mode 800x600x24; gadget 221", 2, 1, 3, "start Opengl\n"},
        {"software closed", 24, "gadget 16; close", 0, 0, 2, ""},
        {"software closed at 16", 16, "close", -1, 0, 1, ""},
        {"software closed at 8", 8, "gadget 119; close", -1, 0, 1, ""},
        {"OpenGL closed", 24, "gadget 17; close", 0, 1, 2, ""},
        {"start at 8 without a mode", 8, "gadget 122", 1, 0, 1, "start software\n"},
        {"start at 24 waits for a mode", 24, "gadget 16; gadget 122; close", 0, 0, 2, ""},
        {"OpenGL start waits for a mode", 24, "gadget 17; gadget 221; close", 0, 1, 2, ""},
        {"start after a cancelled choice", 24, "gadget 16; gadget 117; cancel; gadget 122; close", 0, 0, 3, ""},
        {"depth 0 offers the choice", 0, "gadget 16; gadget 117; mode 320x240x16; gadget 122", 0, 0, 3, "", 1},
        {"used up at 16 goes on", 16, "gadget 119", -1, 0, 1, ""},
        {"used up in the OpenGL settings", 24, "gadget 17; gadget 218", 0, 1, 2, "", 1},
        {"gadget lacking at 16", 16, "gadget 118; gadget 122", 0, 0, 1, "", 1},
        {"gadget lacking in the choice", 24, "gadget 122; gadget 16", 0, 0, 1, "", 1},
        {"gadget lacking in the OpenGL settings", 24, "gadget 17; gadget 122; gadget 221", 0, 1, 2, "", 1},
    };
    for (const OutcomeCase& c : cases) {
        DialogueRun run = runDialogue(c.depth, c.script);
        EXPECT_EQ(run.result, c.result) << c.name;
        EXPECT_EQ(run.gadgets.unanswered().empty(), c.result == 0) << c.name;
        EXPECT_EQ(run.gadgets.mode, c.mode) << c.name;
        EXPECT_EQ(run.gadgets.openGL, c.openGL) << c.name;
        EXPECT_EQ(static_cast<int>(run.windows.size()), c.windows) << c.name;
        if (*c.printed) {
            EXPECT_TRUE(has(run.out, c.printed)) << c.name << ": " << run.out;
        }
        // Whenever mode stays 0, no "start" line may appear.
        EXPECT_FALSE(c.mode == 0 && has(run.out, "start ")) << c.name << ": " << run.out;
    }
}

TEST(GadgetsTest, DepthEightAndSixteenOpenNoChoiceWindow)
{
    for (int depth : {8, 16}) {
        DialogueRun run = runDialogue(depth, "gadget 122");
        ASSERT_EQ(run.windows.size(), 1u);
        // A height of 220 identifies the software settings window. Pressing start there without a
        // mode leaves width and height at -1.
        EXPECT_EQ(run.windows[0].height, 220);  // the software settings window
        EXPECT_EQ(run.gadgets.mode, 1);
        EXPECT_EQ(run.gadgets.width, -1);
        EXPECT_EQ(run.gadgets.height, -1);
    }
}

struct ToggleCase {
    int depth;
    char const* prefix;  // reaches the settings window
    int id;
    // A pointer to the uint8_t option the box should flip, read back on each run's Gadgets.
    uint8_t Gadgets::*field;
};

TEST(GadgetsTest, EachCheckBoxTogglesItsOwnOption)
{
    const ToggleCase cases[] = {
        {24, "gadget 16", 118, &Gadgets::zBuffer}, {24, "gadget 16", 119, &Gadgets::fps},
        {24, "gadget 16", 120, &Gadgets::fullScreen}, {24, "gadget 16", 121, &Gadgets::music},
        {16, "", 119, &Gadgets::fps}, {16, "", 121, &Gadgets::music},
        {24, "gadget 17", 218, &Gadgets::fps}, {24, "gadget 17", 219, &Gadgets::fullScreen},
        {24, "gadget 17", 220, &Gadgets::music},
    };
    for (const ToggleCase& c : cases) {
        std::string id = std::to_string(c.id);
        Gadgets fresh;
        DialogueRun once = runDialogue(c.depth, std::string(c.prefix) + "; gadget " + id + "; close");
        // One press flips the option from its default value and a second press restores it.
        EXPECT_EQ(once.gadgets.*c.field, fresh.*c.field == 0 ? 1 : 0) << c.id;
        DialogueRun twice = runDialogue(c.depth, std::string(c.prefix) + "; gadget " + id + "; gadget " + id + "; close");
        EXPECT_EQ(twice.gadgets.*c.field, fresh.*c.field) << c.id;
    }
}

TEST(GadgetsTest, MusicTwiceKeepsItsValueWhateverFullScreenHolds)
{
    // FullScreen is flipped off first, so a Music box tied to fullScreen would show up here. Music
    // still ends at its default of 1.
    DialogueRun run = runDialogue(24, "gadget 16; gadget 120; gadget 121; gadget 121; close");
    EXPECT_EQ(run.gadgets.fullScreen, 0);
    EXPECT_EQ(run.gadgets.music, 1);
}

TEST(GadgetsTest, RepeatIsAnIntToggledBetweenZeroAndOne)
{
    static_assert(std::is_same_v<decltype(Gadgets::repeat), int>);
    for (int depth : {16, 24}) {
        std::string prefix = depth == 24 ? "gadget 16; " : "";
        // The "gadget 16; " prefix reaches the software window at depth 24. At 16 the settings
        // window opens first. Gadget 2120 is in both software layouts and in the OpenGL one.
        EXPECT_EQ(runDialogue(depth, prefix + "gadget 2120; close").gadgets.repeat, 1);
        EXPECT_EQ(runDialogue(depth, prefix + "gadget 2120; gadget 2120; close").gadgets.repeat, 0);
    }
    EXPECT_EQ(runDialogue(24, "gadget 17; gadget 2120; close").gadgets.repeat, 1);
}

TEST(GadgetsTest, AGadgetMissingFromTheWindowStopsTheDialogue)
{
    // At depth 16 the software window has no ZBuffer box; the "start" after
    // it was meant for another window and is not pressed.
    DialogueRun run = runDialogue(16, "gadget 118; gadget 122");
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.gadgets.mode, 0);
    EXPECT_EQ(run.gadgets.zBuffer, 0);
    EXPECT_FALSE(has(run.out, "start ")) << run.out;
    // The message names the missing id and then every gadget of the open window as id and label,
    // in table order.
    EXPECT_EQ(run.gadgets.unanswered(), "configuration script: the window has no gadget 118; it holds 117 \"Screen "
                                        "resolution\", 119 \"FPS\", 2120 \"Repeat\", 121 \"Music\", 122 \"start\"");
}

TEST(GadgetsTest, ChosenModeIsPrintedStoredAndShownInTheRebuiltWindow)
{
    DialogueRun run = runDialogue(16, "gadget 121; gadget 117; mode 320x240x16; gadget 122");
    // The printed displayID and the stored one must match the table's id for 320 × 240 × 16.
    uint32_t id = ScreenModeTable::find(320, 240, 16);
    char expected[128];
    std::snprintf(expected, sizeof expected, "displayID=%d\ndepth=16\nwidth=320\nheight=240\n", static_cast<int>(id));
    EXPECT_TRUE(has(run.out, expected)) << run.out;
    EXPECT_EQ(run.gadgets.width, 320);
    EXPECT_EQ(run.gadgets.height, 240);
    EXPECT_EQ(run.gadgets.depth, 16);
    EXPECT_EQ(run.gadgets.displayID, static_cast<int>(id));
    // The global info text becomes the rebuilt window's first gadget, replacing the "Set the
    // Screen Resolution!" prompt.
    EXPECT_STREQ(info, "Resolution 320*240*16");

    ASSERT_EQ(run.windows.size(), 2u);
    WindowLayout const& first = run.windows[0];
    WindowLayout const& rebuilt = run.windows[1];
    EXPECT_EQ(first.gadgets[0].label, "Set the Screen Resolution!");
    EXPECT_EQ(rebuilt.gadgets[0].label, "Resolution 320*240*16");
    EXPECT_EQ(rebuilt.gadgets[0].kind, GadgetKind::Text);
    for (GadgetLayout const& g : rebuilt.gadgets) {
        if (g.kind == GadgetKind::CheckBox) {
            // Both FPS and Music start checked, so after Music was pressed only FPS stays checked
            // in the rebuilt window.
            EXPECT_EQ(g.checked, g.label == "FPS") << g.label;  // Music was switched off
        }
    }
}

TEST(GadgetsTest, CancelledOrHiddenModeKeepsTheEarlierChoice)
{
    // Each script first sets 640 × 480 × 24 and then makes a second choice that fails, which must
    // print the error and leave the first choice in place.
    const char* scripts[] = {
        "gadget 16; gadget 117; mode 640x480x24; gadget 117; cancel; gadget 122",
        // Hidden by the filter at this depth, or not in the table at all.
        "gadget 16; gadget 117; mode 640x480x24; gadget 117; mode 640x480x16; gadget 122",
        "gadget 16; gadget 117; mode 640x480x24; gadget 117; mode 641x480x24; gadget 122",
        // The chooser answered by something other than a mode.
        "gadget 16; gadget 117; mode 640x480x24; gadget 117; gadget 122",
    };
    for (const char* script : scripts) {
        DialogueRun run = runDialogue(24, script);
        EXPECT_TRUE(has(run.out, "error screen resolution not set\n")) << script << run.out;
        EXPECT_EQ(run.gadgets.width, 640) << script;
        EXPECT_EQ(run.gadgets.height, 480) << script;
        EXPECT_EQ(run.gadgets.mode, 1) << script;
        EXPECT_STREQ(info, "Resolution 640*480*24") << script;
    }
}

TEST(GadgetsTest, FilterListsModesOfTheFrameDepth)
{
    auto listed = [](int depth, int flag) {
        // The filter reads the globals sDepth and disp8p16p, so they are set before listing. Each
        // id is then turned back into width × height × depth, using maxX + 1 and maxY + 1.
        sDepth = depth;
        disp8p16p = static_cast<uint8_t>(flag);
        std::vector<std::string> names;
        for (uint32_t id : GadgetWindowSystem::listedModes(&SMFilterHook)) {
            DisplayDimensions d;
            ScreenModeTable::dimensions(id, d);
            names.push_back(std::to_string(d.maxX + 1) + "x" + std::to_string(d.maxY + 1) + "x" +
                            std::to_string(d.maxDepth));
        }
        return names;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(listed(8, 1), (V{"320x200x8", "320x240x8", "320x256x8", "640x480x8"}));
    EXPECT_EQ(listed(16, 1), (V{"320x200x16", "320x240x16", "320x256x16", "640x480x16"}));
    EXPECT_EQ(listed(24, 0), (V{"320x200x24", "320x240x24", "320x256x24", "640x480x24", "800x600x24",
                                "1024x768x24", "1280x1024x24"}));
    // Depth 0 lists no modes, and an id missing from the table is filtered out with 0.
    EXPECT_TRUE(listed(0, 0).empty());
    EXPECT_EQ(SMFilterFunc(nullptr, 0, 12345), 0u);  // unknown display ID
}

std::vector<GadgetLayout> table(std::initializer_list<GadgetLayout> rows)
{
    // Turns a braced list into a vector so it compares directly with WindowLayout::gadgets.
    return rows;
}

// Short names for the gadget kinds keep the layout tables below readable.
constexpr GadgetKind B = GadgetKind::Button;
constexpr GadgetKind C = GadgetKind::CheckBox;
constexpr GadgetKind T = GadgetKind::Text;

TEST(GadgetsTest, WindowsMatchTheirLayoutTables)
{
    DialogueRun menu = runDialogue(24, "gadget 16; close");
    ASSERT_EQ(menu.windows.size(), 2u);
    WindowLayout const& choice = menu.windows[0];
    EXPECT_EQ(choice.title, "Configuration");
    EXPECT_EQ(choice.screenName, "Workbench");
    EXPECT_EQ(choice.flags, 0x100Fu);
    EXPECT_EQ(choice.idcmp, 0x240u);
    EXPECT_EQ(choice.left, 180);
    EXPECT_EQ(choice.top, 190);
    EXPECT_EQ(choice.width, 280);
    EXPECT_EQ(choice.height, 100);
    // In each row the last two fields are the gadget id and whether the box starts checked.
    EXPECT_EQ(choice.gadgets, table({{"Software rendering", B, 165, 35, 15, 15, 16, false},
                                     {"OpenGL rendering", B, 165, 55, 15, 15, 17, false}}));

    // Software settings, depth 24: B = 4, T = 11, F = 8.
    WindowLayout const& sw = menu.windows[1];
    EXPECT_EQ(sw.left, 180);
    // 130 = (480 − 220) / 2.
    EXPECT_EQ(sw.top, 130);
    EXPECT_EQ(sw.width, 280);
    EXPECT_EQ(sw.height, 220);
    EXPECT_EQ(sw.flags, 0x100Fu);
    EXPECT_EQ(sw.gadgets, table({{"Set the Screen Resolution!", T, 224, 25, 220, 15, 116, false},
                                 {"Screen resolution", B, 157, 45, 15, 15, 117, false},
                                 {"ZBuffer", C, 75, 80, 175, 15, 118, false},
                                 {"FPS", C, 45, 105, 54, 31, 119, true},
                                 {"FullScreen", C, 97, 130, 54, 31, 120, true},
                                 {"Music", C, 60, 155, 54, 31, 121, true},
                                 {"start", B, 59, 175, 15, 15, 122, false},
                                 {"Repeat", C, 170, 80, 54, 31, 2120, false}}));

    // Software settings, depth 16.
    DialogueRun small = runDialogue(16, "close");
    // At depth 16 there are no ZBuffer or FullScreen boxes, and Repeat moves to the row FullScreen
    // holds at depth 24.
    EXPECT_EQ(small.windows[0].gadgets, table({{"Set the Screen Resolution!", T, 224, 25, 220, 15, 116, false},
                                               {"Screen resolution", B, 157, 45, 15, 15, 117, false},
                                               {"FPS", C, 45, 105, 54, 31, 119, true},
                                               {"Repeat", C, 70, 130, 54, 31, 2120, false},
                                               {"Music", C, 60, 155, 54, 31, 121, true},
                                               {"start", B, 59, 175, 15, 15, 122, false}}));

    // OpenGL settings, after FPS was switched off and the window rebuilt.
    DialogueRun gl = runDialogue(24, "gadget 17; gadget 218; gadget 217; mode 320x256x24; close");
    ASSERT_EQ(gl.windows.size(), 3u);
    WindowLayout const& glw = gl.windows[2];
    EXPECT_EQ(glw.left, 180);
    // 140 = (480 − 200) / 2. This is the third window, the one rebuilt after the mode choice, with
    // FPS now unchecked.
    EXPECT_EQ(glw.top, 140);
    EXPECT_EQ(glw.width, 280);
    EXPECT_EQ(glw.height, 200);
    EXPECT_EQ(glw.gadgets, table({{"Resolution 320*256*24", T, 220, 30, 220, 15, 216, false},
                                  {"Screen resolution", B, 153, 55, 15, 15, 217, false},
                                  {"FPS", C, 42, 80, 175, 15, 218, false},
                                  {"FullScreen", C, 97, 105, 54, 31, 219, true},
                                  {"Music", C, 60, 125, 54, 31, 220, true},
                                  {"start", B, 59, 150, 15, 15, 221, false},
                                  {"Repeat", C, 170, 80, 54, 31, 2120, false}}));
}

TEST(GadgetsTest, WindowThatCannotOpenEndsWithModeZeroAndAFailure)
{
    struct {
        int depth;
        const char* script;
        int limit;
    } cases[] = {
        {24, "gadget 16", 0},                                // the rendering choice
        {16, "gadget 122", 0},                               // the software settings
        {24, "gadget 17; gadget 221", 1},                    // the OpenGL settings
        {16, "gadget 117; mode 320x240x16; gadget 122", 1},  // the rebuild after a choice
    };
    for (const auto& c : cases) {
        // Whichever window fails, the run prints the failure, returns 1, leaves mode at 0 and
        // never prints a start line.
        DialogueRun run = runDialogue(c.depth, c.script, c.limit);
        EXPECT_EQ(run.result, 1) << c.script;
        EXPECT_EQ(run.gadgets.mode, 0) << c.script;
        EXPECT_TRUE(has(run.out, "failed to create window!\n")) << c.script << run.out;
        EXPECT_FALSE(has(run.out, "start ")) << c.script;
    }
}

TEST(GadgetsTest, DefaultsBeforeTheDialogue)
{
    // The option values before start() runs: width and height -1, FPS, FullScreen and Music on,
    // and depth 24.
    Gadgets g;
    EXPECT_EQ(g.width, -1);
    EXPECT_EQ(g.height, -1);
    EXPECT_EQ(g.zBuffer, 0);
    EXPECT_EQ(g.fps, 1);
    EXPECT_EQ(g.fullScreen, 1);
    EXPECT_EQ(g.depth, 24);
    EXPECT_EQ(g.openGL, 0);
    EXPECT_EQ(g.music, 1);
    EXPECT_EQ(g.mode, 0);
    EXPECT_EQ(g.displayID, 0);
    EXPECT_EQ(g.repeat, 0);
}

TEST(GadgetsTest, ScriptFromTheEnvironmentRunsHeadless)
{
    // With no window passed in, start() runs the script from PLAYER_CONFIG_SCRIPT. The variable is
    // cleared afterwards so later tests do not pick it up.
    ASSERT_EQ(setenv("PLAYER_CONFIG_SCRIPT", "gadget 117; mode 320x240x16; gadget 122", 1), 0);
    Gadgets g;
    ::testing::internal::CaptureStdout();
    int result = g.start(16);
    std::fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    unsetenv("PLAYER_CONFIG_SCRIPT");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g.mode, 1);
    EXPECT_EQ(g.width, 320);
    EXPECT_TRUE(has(out, "start software\n")) << out;
}

}  // namespace

#include "SdlGadgetWindow.h"
#include "SdlVideoCheck.h"

namespace {

TEST(GadgetsSdlTest, DialogueRunsInTheSdlWindow)
{
    REQUIRE_SDL_VIDEO();
    // Video started here keeps the pushed events across the window's opening.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    auto release = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
        SDL_PushEvent(&e);
    };
    // Two left-button releases are queued before the window exists. The dialogue reads them in
    // order, pressing Music and then start.
    release(70, 160);  // Music
    release(60, 180);  // start
    Gadgets g;
    SdlGadgetWindow window;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(g.start(16, window), 0);
    std::fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(g.mode, 1);
    // Music was on by default, so the first release turned it off.
    EXPECT_EQ(g.music, 0);
    EXPECT_NE(out.find("start software\n"), std::string::npos) << out;
    // The video started above is shut down here, since the window itself was opened inside it.
    SDL_Quit();
}

}  // namespace
