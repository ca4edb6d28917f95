// The SDL file requester on the dummy video driver, fed with pushed events
// at the rows of a scratch folder listed by hand.
#include <gtest/gtest.h>

#include "ScratchDir.h"
#include "SdlFileRequester.h"
#include "SdlVideoCheck.h"

#include <cstdio>

namespace {

const FileRequester::Tag kMp3[] = {{FileRequester::TagPatternGadget, 1, nullptr},
                                   {FileRequester::TagInitialPattern, 0, "#?.mp3"},
                                   {FileRequester::TagDone, 0, nullptr}};

class SdlFileRequesterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SDL_VIDEO();
        // Listed in the root: "..", "music/", "a.mp3".
        dir.write("a.mp3", "x");
        dir.write("notes.txt", "x");
        dir.write("music/song.mp3", "x");
    }
    void TearDown() override { SDL_Quit(); }

    // The middle of list row `row` of the window.
    static int rowY(int row) { return SdlFileRequester::rowTop(row) + 5; }

    static void button(Uint8 type, int y, Uint8 which = SDL_BUTTON_LEFT)
    {
        SDL_Event e{};
        e.type = type;
        e.button.type = type;
        e.button.button = which;
        e.button.x = 100;
        e.button.y = static_cast<Uint16>(y);
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    static void click(int row) { button(SDL_MOUSEBUTTONUP, rowY(row)); }
    static void key(SDLKey sym, Uint16 unicode = 0)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.unicode = unicode;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    // Last of a showing's events: should a click miss its row, the showing
    // is cancelled instead of waiting for ever. A showing that ends earlier
    // stops the video, which drops it.
    static void guard() { key(SDLK_ESCAPE); }

    ScratchDir dir;
};

TEST_F(SdlFileRequesterTest, EntersADrawerAndChoosesAFile)
{
    SdlFileRequester r;
    ASSERT_TRUE(r.allocate());
    button(SDL_MOUSEBUTTONUP, 10);                    // the drawer line: nothing
    button(SDL_MOUSEBUTTONUP, rowY(1), SDL_BUTTON_RIGHT);  // not the left button
    click(1);                                         // music/
    click(1);                                         // song.mp3
    guard();
    ASSERT_TRUE(r.request(kMp3));
    EXPECT_EQ(r.drawer, "music");
    EXPECT_EQ(r.file, "song.mp3");
    // The window is gone and the video it started stopped.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    // The drawer is kept; the parent row leads back up.
    ASSERT_TRUE(r.allocate());
    click(0);
    click(2);  // a.mp3
    guard();
    ASSERT_TRUE(r.request(kMp3));
    EXPECT_EQ(r.drawer, "");
    EXPECT_EQ(r.file, "a.mp3");
    r.free();
}

TEST_F(SdlFileRequesterTest, EscapeCloseAndRowsBelowTheListCancel)
{
    SdlFileRequester r;
    ASSERT_TRUE(r.allocate());
    click(3);  // below the last entry
    key(SDLK_ESCAPE);
    click(2);
    EXPECT_FALSE(r.request(kMp3));
    EXPECT_EQ(r.file, "");

    ASSERT_TRUE(r.allocate());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    EXPECT_FALSE(r.request(kMp3));
    EXPECT_EQ(r.file, "");
}

TEST_F(SdlFileRequesterTest, TypingEditsThePatternOnlyWithItsGadget)
{
    const FileRequester::Tag editable[] = {{FileRequester::TagPatternGadget, 1, nullptr},
                                           {FileRequester::TagInitialPattern, 0, "#?.mpx"},
                                           {FileRequester::TagDone, 0, nullptr}};
    SdlFileRequester r;
    ASSERT_TRUE(r.allocate());
    key(SDLK_BACKSPACE);
    key(SDLK_3, '3');
    click(2);  // "#?.mp3" lists a.mp3 after music/
    guard();
    ASSERT_TRUE(r.request(editable));
    EXPECT_EQ(r.file, "a.mp3");

    // Without the gadget neither edit would make a.mp3 listed.
    const FileRequester::Tag fixedShort[] = {{FileRequester::TagInitialPattern, 0, "#?.mp"},
                                             {FileRequester::TagDone, 0, nullptr}};
    ASSERT_TRUE(r.allocate());
    key(SDLK_3, '3');
    click(2);  // no file row
    key(SDLK_ESCAPE);
    EXPECT_FALSE(r.request(fixedShort));

    const FileRequester::Tag fixedLong[] = {{FileRequester::TagInitialPattern, 0, "#?.mp3x"},
                                            {FileRequester::TagDone, 0, nullptr}};
    ASSERT_TRUE(r.allocate());
    key(SDLK_BACKSPACE);
    click(2);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(r.request(fixedLong));
}

TEST_F(SdlFileRequesterTest, WheelAndPagesScrollWithinTheList)
{
    std::remove("a.mp3");
    char name[16];
    for (int i = 0; i < 20; ++i) {
        std::snprintf(name, sizeof name, "f%02d.mp3", i);
        dir.write(name, "x");
    }
    // Entries: "..", "music/", f00 .. f19: 22 rows, 12 shown.
    static_assert(SdlFileRequester::visibleRows == 12);
    SdlFileRequester r;
    ASSERT_TRUE(r.allocate());
    for (int i = 0; i < 3; ++i)
        button(SDL_MOUSEBUTTONDOWN, rowY(0), SDL_BUTTON_WHEELDOWN);
    button(SDL_MOUSEBUTTONDOWN, rowY(0), SDL_BUTTON_WHEELUP);
    click(1);  // entry 2 + 1 = 3: f01
    guard();
    ASSERT_TRUE(r.request(kMp3));
    EXPECT_EQ(r.file, "f01.mp3");

    // Paging stops at the last full page: entries 10 .. 21.
    ASSERT_TRUE(r.allocate());
    key(SDLK_PAGEDOWN);
    key(SDLK_PAGEDOWN);
    click(0);
    guard();
    ASSERT_TRUE(r.request(kMp3));
    EXPECT_EQ(r.file, "f08.mp3");

    ASSERT_TRUE(r.allocate());
    key(SDLK_PAGEDOWN);
    key(SDLK_PAGEUP);
    button(SDL_MOUSEBUTTONDOWN, rowY(0), SDL_BUTTON_WHEELUP);  // already at the top
    click(11);
    guard();
    ASSERT_TRUE(r.request(kMp3));
    EXPECT_EQ(r.file, "f09.mp3");
}

TEST_F(SdlFileRequesterTest, VideoStartedByOthersStaysUp)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    SdlFileRequester r;
    ASSERT_TRUE(r.allocate());
    key(SDLK_ESCAPE);
    EXPECT_FALSE(r.request(kMp3));
    r.free();
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
