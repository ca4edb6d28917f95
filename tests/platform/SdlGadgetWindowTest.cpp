/*
 * Runs the SDL gadget window on a video driver that REQUIRE_SDL_VIDEO accepts, pushing mouse
 * events into SDL's queue and reading pixels back from the window's surface. It checks that only a
 * left-button release inside a button or check box becomes an event, and that a check box redraws
 * when flipped. It also checks that labels sit left of their gadgets, that the screen-mode list
 * picks the row released on, and that closing stops only video the window started. The tiny label
 * font's glyph rows and text width are checked last.
 */
#include <gtest/gtest.h>

#include "ScreenModeTable.h"
#include "SdlGadgetWindow.h"
#include "SdlVideoCheck.h"
#include "TinyFont.h"

namespace {

class SdlGadgetWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SDL_VIDEO();
        layout.title = "Configuration";
        layout.width = 280;
        layout.height = 220;
        // The check box starts checked, so releasing on it must change its drawn centre.
        layout.gadgets = {{"info", GadgetKind::Text, 220, 25, 220, 15, 116, false},
                        {"Screen resolution", GadgetKind::Button, 153, 45, 15, 15, 117, false},
                        {"FPS", GadgetKind::CheckBox, 45, 105, 54, 31, 119, true}};
    }
    void TearDown() override { SDL_Quit(); }

    static void push(Uint8 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event e{};
        e.type = type;
        e.button.type = type;
        e.button.button = button;
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    static void pushQuit()
    {
        SDL_Event e{};
        e.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    Uint32 pixel(SdlGadgetWindow& w, int x, int y)
    {
        SDL_Surface* s = w.surface();
        // Reads the surface as 32 bits per pixel: pitch is in bytes, so pitch / 4 pixels per row.
        // The top byte is masked off to compare only RGB.
        return static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFF;
    }

    WindowLayout layout;
};

TEST_F(SdlGadgetWindowTest, ReleaseInsideAGadgetIsReleasedAndQuitIsClose)
{
    SdlGadgetWindow w;
    ASSERT_TRUE(w.openWindow(layout));
    ASSERT_NE(w.surface(), nullptr);
    EXPECT_EQ(w.surface()->w, 280);
    EXPECT_EQ(w.surface()->h, 220);

    // The first four pushes yield nothing and are consumed silently, so waitEvent returns the
    // fifth.
    push(SDL_MOUSEBUTTONUP, 5, 5);           // empty window area
    push(SDL_MOUSEBUTTONUP, 230, 30);        // the text display reports nothing
    push(SDL_MOUSEBUTTONUP, 160, 50, SDL_BUTTON_RIGHT);
    push(SDL_MOUSEBUTTONDOWN, 160, 50);      // pressing is not releasing
    // The button spans x 153..167 and y 45..59 (153 + 15 - 1 = 167), so this corner is still
    // inside.
    push(SDL_MOUSEBUTTONUP, 167, 59);        // last pixel of the button
    DialogueEvent e = w.waitEvent();
    EXPECT_EQ(e.kind, DialogueEvent::GadgetUp);
    EXPECT_EQ(e.gadgetId, 117);

    pushQuit();
    EXPECT_EQ(w.waitEvent().kind, DialogueEvent::Close);
}

TEST_F(SdlGadgetWindowTest, CheckBoxFlipsItsDrawnState)
{
    SdlGadgetWindow w;
    ASSERT_TRUE(w.openWindow(layout));
    Uint32 checkedCentre = pixel(w, 58, 110);
    // The box is hit only in 26 x 11 pixels from (45,105), that is x 45..70. x 90 misses it though
    // it lies within the 54 x 31 layout size.
    push(SDL_MOUSEBUTTONUP, 90, 130);  // inside the layout size, outside the box
    push(SDL_MOUSEBUTTONUP, 58, 110);
    DialogueEvent e = w.waitEvent();
    EXPECT_EQ(e.gadgetId, 119);
    EXPECT_FALSE(w.shown().gadgets[2].checked);
    EXPECT_NE(pixel(w, 58, 110), checkedCentre);
    SDL_Event rest;
    // The missed release was consumed as well, leaving SDL's queue empty.
    EXPECT_EQ(SDL_PeepEvents(&rest, 1, SDL_PEEKEVENT, SDL_ALLEVENTS), 0);
}

TEST_F(SdlGadgetWindowTest, LabelsAreWrittenLeftOfTheirGadgets)
{
    SdlGadgetWindow w;
    ASSERT_TRUE(w.openWindow(layout));
    // "FPS" ends 4 pixels left of its box, centred on the box's 11 rows: the
    // top row of its F spans x 23 to 27 at y 107.
    for (int x = 23; x <= 27; ++x)
        EXPECT_EQ(pixel(w, x, 107), 0u) << x;
    // The box starts at x 45 and the label ends 4 pixels left of it, at x 41. Three 6-pixel glyphs
    // put "FPS" at 23..40, and F's top row 0x1F fills 23..27. The pixels left of and above that
    // row are background.
    EXPECT_NE(pixel(w, 22, 107), 0u);
    EXPECT_NE(pixel(w, 24, 106), 0u);
}

TEST_F(SdlGadgetWindowTest, ModeListChoosesTheRowReleasedOn)
{
    SdlGadgetWindow w;
    ASSERT_TRUE(w.openWindow(layout));
    std::vector<uint32_t> all = ScreenModeTable::ids();
    uint32_t id = 0;
    // With no filter, rows follow ScreenModeTable::ids() order, so a release 3 pixels into row 2
    // gives all[2].
    push(SDL_MOUSEBUTTONUP, 100, SdlGadgetWindow::modeRowTop(2) + 3);
    EXPECT_TRUE(w.requestScreenMode(nullptr, id));
    EXPECT_EQ(id, all[2]);

    pushQuit();
    id = 0;
    // Quitting cancels the chooser and leaves id as it was.
    EXPECT_FALSE(w.requestScreenMode(nullptr, id));
    EXPECT_EQ(id, 0u);

    // Below the last row: cancelled.
    Hook none{[](Hook*, unsigned long, unsigned long id) -> unsigned long {
                  return id == ScreenModeTable::find(320, 200, 8);
              },
              nullptr};
    // The filter admits only 320x200x8, so the list has one row, and a release on row 1 falls
    // below it. The top pixel of row 0, modeRowTop(0), still counts as that row.
    push(SDL_MOUSEBUTTONUP, 100, SdlGadgetWindow::modeRowTop(1) + 3);
    EXPECT_FALSE(w.requestScreenMode(&none, id));
    push(SDL_MOUSEBUTTONUP, 100, SdlGadgetWindow::modeRowTop(0));
    EXPECT_TRUE(w.requestScreenMode(&none, id));
    EXPECT_EQ(id, ScreenModeTable::find(320, 200, 8));
}

TEST_F(SdlGadgetWindowTest, ClosingStopsTheVideoItStarted)
{
    {
        SdlGadgetWindow w;
        ASSERT_TRUE(w.openWindow(layout));
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        w.closeWindow();
        // The window started video itself, so closing shuts it down. waitEvent on the closed
        // window answers Close.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        EXPECT_EQ(w.waitEvent().kind, DialogueEvent::Close);
    }
    // Video started by someone else stays up.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    {
        SdlGadgetWindow w;
        ASSERT_TRUE(w.openWindow(layout));
    }
    // Destroying the window here left running the video that the SDL_Init above started.
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(TinyFontTest, GlyphsForLabelsAndBlanksForTheRest)
{
    // Glyph rows are bit masks, so 0x1F is five lit pixels. 'f' shares row 3 with 'F', while 'x'
    // differs from 'X' in row 0. Characters without glyphs, and rows -1 and 7, give 0. textWidth
    // counts 6 pixels per character, so the 21 characters make 126.
    EXPECT_EQ(TinyFont::row('F', 0), 0x1F);
    EXPECT_EQ(TinyFont::row('f', 3), TinyFont::row('F', 3));
    EXPECT_EQ(TinyFont::row('x', 0), 0);  // the small x starts lower
    EXPECT_EQ(TinyFont::row('x', 2), 0x11);
    EXPECT_EQ(TinyFont::row('X', 0), 0x11);
    for (char c : {' ', '?', '\0', '\xff'})
        for (int r = 0; r < TinyFont::glyphHeight; ++r)
            EXPECT_EQ(TinyFont::row(c, r), 0);
    EXPECT_EQ(TinyFont::row('A', -1), 0);
    EXPECT_EQ(TinyFont::row('A', 7), 0);
    EXPECT_EQ(TinyFont::textWidth("Resolution 320*240*16"), 21 * 6);
}

}  // namespace
