/*
 * Tests the scripted gadget window, which replays a semicolon-separated script of gadget, mode,
 * cancel and close items as dialogue events once a window is open. Unreadable items are quoted on
 * stderr and left out, while readable ones keep their order. When the script stops or runs out,
 * unanswered() explains why. Screen-mode requests consume mode and cancel items, and waitEvent
 * consumes gadget and close items. A random fuzz checks that any script ends in Close, and the
 * shared hit test that maps a point to a gadget is checked too.
 */
#include <gtest/gtest.h>

#include "ScreenModeTable.h"
#include "ScriptedGadgetWindow.h"

#include <random>

namespace {

// Every button is at the same spot, and the added text display, id 116, can be named by a script
// but never released.
WindowLayout windowWith(std::initializer_list<int> ids)
{
    WindowLayout layout;
    layout.width = 280;
    layout.height = 220;
    for (int id : ids)
        layout.gadgets.push_back({"g", GadgetKind::Button, 0, 0, 15, 15, id, false});
    layout.gadgets.push_back({"text", GadgetKind::Text, 0, 20, 15, 15, 116, false});
    return layout;
}

// Accepts only ids the table knows whose depth is 24, so 640x480x16 is hidden from the chooser.
// The bool result converts to 1 or 0.
unsigned long only24(Hook*, unsigned long, unsigned long id)
{
    DisplayDimensions d;
    return ScreenModeTable::dimensions(static_cast<uint32_t>(id), d) && d.maxDepth == 24;
}

TEST(ScriptedGadgetWindowTest, EventsComeInScriptOrderThenClose)
{
    ::testing::internal::CaptureStderr();
    // Spaces around items and empty items are tolerated. After the three unreadable items are
    // dropped, the script reads gadget 16, gadget 17, close, gadget 16.
    ScriptedGadgetWindow w(" gadget 16 ;gadget 17;; bogus; gadget x; gadget 17 18; close; gadget 16");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"bogus\""), std::string::npos) << err;
    EXPECT_NE(err.find("\"gadget x\""), std::string::npos) << err;
    EXPECT_NE(err.find("\"gadget 17 18\""), std::string::npos) << err;

    // Asking before any window opens uses up no item, since the first event after openWindow is
    // still gadget 16.
    EXPECT_EQ(w.waitEvent().kind, DialogueEvent::Close);  // no window yet
    ASSERT_TRUE(w.openWindow(windowWith({16, 17})));
    DialogueEvent e = w.waitEvent();
    EXPECT_EQ(e.kind, DialogueEvent::GadgetUp);
    EXPECT_EQ(e.gadgetId, 16);
    EXPECT_EQ(w.waitEvent().gadgetId, 17);
    EXPECT_EQ(w.waitEvent().kind, DialogueEvent::Close);
    EXPECT_EQ(w.waitEvent().gadgetId, 16);
    EXPECT_EQ(w.unanswered(), "");  // its own close is an answer
    EXPECT_EQ(w.waitEvent().kind, DialogueEvent::Close);  // used up
    EXPECT_EQ(w.waitEvent().kind, DialogueEvent::Close);
    // Once the script is used up, the reason lists the window's gadgets as id and quoted label in
    // layout order. The text display 116 is left out of that list.
    EXPECT_EQ(w.unanswered(), "configuration script: ran out before \"start\"; the window holds 16 \"g\", 17 \"g\"");
}

// Only gadgets of the open window are released; the first one it lacks (a
// text display counts as lacking) stops the script, and the rest is dropped.
TEST(ScriptedGadgetWindowTest, AGadgetTheWindowLacksStopsTheScript)
{
    for (int lacking : {118, 116}) {
        ::testing::internal::CaptureStderr();
        // The mode item, met while no chooser is open, is only reported on stderr and does not
        // stop the script. The missing gadget then stops it.
        ScriptedGadgetWindow w("gadget 17; mode 320x240x24; gadget " + std::to_string(lacking) + "; gadget 17");
        ASSERT_TRUE(w.openWindow(windowWith({17, 2120})));
        EXPECT_EQ(w.waitEvent().gadgetId, 17);
        DialogueEvent const e = w.waitEvent();
        std::string const err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "configuration script: no screen-mode chooser is open\n");
        // Stopping is its own event kind, delivered once. After it, every waitEvent gives Close.
        EXPECT_EQ(e.kind, DialogueEvent::Stopped) << lacking;
        std::string const why = "configuration script: the window has no gadget " + std::to_string(lacking) +
                                "; it holds 17 \"g\", 2120 \"g\"";
        EXPECT_EQ(w.unanswered(), why);
        EXPECT_EQ(w.waitEvent().kind, DialogueEvent::Close);
        EXPECT_EQ(w.unanswered(), why);  // the first reason stays
    }
}

// firstUnreadable gives the trimmed text of the first item that fails to parse, or empty when all
// items read. Keywords are case-sensitive, each item must have its exact argument count (close
// takes none), and mode needs three numbers joined by x.
TEST(ScriptedGadgetWindowTest, FirstUnreadableNamesTheFirstItemThatCannotBeRead)
{
    struct {
        const char* script;
        const char* unreadable;
    } const cases[] = {
        {"", ""},
        {" ; ;", ""},
        {"gadget 16; mode 320x240x24; cancel; close", ""},
        {"gadget 16;  bogus  ; gadget x", "bogus"},
        {"gadget", "gadget"},
        {"gadget 1 2", "gadget 1 2"},
        {"mode 320x240", "mode 320x240"},
        {"mode 320*240*16", "mode 320*240*16"},
        {"close now", "close now"},
        {"Gadget 16", "Gadget 16"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(ScriptedGadgetWindow::firstUnreadable(c.script), c.unreadable) << c.script;
}

TEST(ScriptedGadgetWindowTest, ChooserTakesOnlyListedModes)
{
    Hook filter{only24, nullptr};
    ScriptedGadgetWindow w("mode 640x480x24; mode 640x480x16; cancel; gadget 17; mode 1280x1024x24");
    ASSERT_TRUE(w.openWindow(windowWith({17})));
    uint32_t id = 0;
    // requestScreenMode answers from mode and cancel items. A mode shown by the filter gives true
    // and its id, while a hidden mode or cancel gives false. A gadget item is not consumed, so
    // waitEvent still gets 17.
    EXPECT_TRUE(w.requestScreenMode(&filter, id));
    EXPECT_EQ(id, ScreenModeTable::find(640, 480, 24));
    EXPECT_FALSE(w.requestScreenMode(&filter, id));  // hidden by the filter
    EXPECT_FALSE(w.requestScreenMode(&filter, id));  // cancel
    EXPECT_FALSE(w.requestScreenMode(&filter, id));  // a gadget is no answer; it stays
    EXPECT_EQ(w.waitEvent().gadgetId, 17);
    // With no filter every listed mode is shown, so 1280x1024x24 is taken.
    EXPECT_TRUE(w.requestScreenMode(nullptr, id));
    EXPECT_EQ(id, ScreenModeTable::find(1280, 1024, 24));
    EXPECT_FALSE(w.requestScreenMode(&filter, id));  // used up
}

TEST(ScriptedGadgetWindowTest, OpenLimitRefusesLaterWindows)
{
    ScriptedGadgetWindow w("");
    // With a limit of 1, the second openWindow fails, and the refused layout is not recorded in
    // opened.
    w.openLimit = 1;
    EXPECT_TRUE(w.openWindow(windowWith({})));
    EXPECT_FALSE(w.openWindow(windowWith({})));
    EXPECT_EQ(w.opened.size(), 1u);
}

TEST(ScriptedGadgetWindowTest, AnyScriptEndsInCloseWithKnownEventsOnly)
{
    // Even rounds draw from script letters and separators, and odd rounds use arbitrary bytes. The
    // fixed seed 5 makes every run see the same 300 scripts.
    const std::string alphabet = "gadetmoclsnx0123456789;- \t\n";
    std::mt19937 random(5);
    Hook all{};
    for (int round = 0; round < 300; ++round) {
        std::string script;
        int length = static_cast<int>(random() % 80);
        for (int i = 0; i < length; ++i)
            script += round % 2 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        ::testing::internal::CaptureStderr();
        ScriptedGadgetWindow w(script);
        bool const unreadable = ::testing::internal::GetCapturedStderr().find("cannot read") != std::string::npos;
        // The constructor's "cannot read" report must appear exactly when firstUnreadable finds an
        // item.
        EXPECT_EQ(!ScriptedGadgetWindow::firstUnreadable(script).empty(), unreadable) << script;
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(w.openWindow(windowWith({16, 17})));
        int events = 0;
        for (;;) {
            uint32_t id = 0;
            if (w.requestScreenMode(&all, id)) {
                DisplayDimensions d;
                EXPECT_TRUE(ScreenModeTable::dimensions(id, d)) << script;
            }
            DialogueEvent e = w.waitEvent();
            if (e.kind == DialogueEvent::Stopped) {
                EXPECT_EQ(w.waitEvent().kind, DialogueEvent::Close) << script;
                EXPECT_NE(w.unanswered(), "") << script;
                break;
            }
            if (e.kind == DialogueEvent::Close)
                break;
            EXPECT_TRUE(e.gadgetId == 16 || e.gadgetId == 17) << script;
            // The cap of 100 events ends a script that would otherwise never reach Close or
            // Stopped.
            ASSERT_LT(++events, 100) << script;
        }
        ::testing::internal::GetCapturedStderr();
    }
}

TEST(GadgetWindowSystemTest, HitTestSkipsTextAndPrefersTheLaterGadget)
{
    WindowLayout layout;
    layout.gadgets = {{"a", GadgetKind::Button, 10, 10, 15, 15, 1, false},
                    {"b", GadgetKind::CheckBox, 20, 20, 54, 31, 2, false},
                    {"t", GadgetKind::Text, 100, 10, 50, 15, 3, false}};
    struct {
        int x, y, id;
    } cases[] = {{10, 10, 1}, {24, 24, 2}, {25, 10, 0}, {9, 10, 0}, {120, 15, 0},
                 // A check box takes 26 x 11 whatever its layout size.
                 {45, 30, 2}, {46, 30, 0}, {45, 31, 0}, {60, 40, 0}};
    for (auto const& c : cases) {
        // (24,24) lies in the button's square 10..24 and in the check box starting at 20,20, and
        // the later gadget 2 wins. (120,15) is inside the text display yet gives null, since text
        // is skipped.
        GadgetLayout const* g = GadgetWindowSystem::gadgetAt(layout, c.x, c.y);
        EXPECT_EQ(g ? g->id : 0, c.id) << c.x << "," << c.y;
    }
}

}  // namespace
