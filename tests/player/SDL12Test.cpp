/*
 * Tests the SDL12 wrapper against SDL 1.2 on the dummy video driver. They cover how init turns
 * OpenGL, full screen and depth into video flags and a surface; what happens when a mode is
 * refused; the palette at depth 8; the input handling in checkinput; the screen operations; and
 * the global instance. Events are pushed into SDL's own queue with the fixture's helpers, and
 * checkinput then drains that queue. A test is skipped where SDL video cannot start. Each test
 * ends with SDL_Quit, so every init begins from a shut-down SDL.
 */
#include <gtest/gtest.h>

#include "IntArrayList.h"
#include "SDL12.h"
#include "SdlVideoCheck.h"

#include <string>

namespace {

// Each test gets its own SDL12 and leaves SDL shut down.
class SDL12Test : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_SDL_VIDEO(); }
    // Tests that build extra SDL12 objects in a loop also call SDL_Quit after each case, so that
    // one case's mode does not carry into the next init.
    void TearDown() override { SDL_Quit(); }

    // Both the event's type and the key's own type are set, and the state matches the type, so
    // checkinput sees a consistent key event. An ASSERT in this void helper stops only the helper,
    // not the test.
    static void pushKey(Uint8 type, SDLKey sym)
    {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    static void pushButton(Uint8 type, Uint8 button)
    {
        SDL_Event e{};
        e.type = type;
        e.button.type = type;
        e.button.button = button;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    static void pushQuit()
    {
        SDL_Event e{};
        e.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    // Checks the half-open range [from, to) for zero red, green and blue. Any other field of
    // SDL_Color is ignored.
    static bool allBlack(SDL_Color const* colours, int from, int to)
    {
        for (int i = from; i < to; ++i)
            if (colours[i].r || colours[i].g || colours[i].b)
                return false;
        return true;
    }

    SDL12 sdl;
};

// depthField is the depth init stores, which may differ from the depth asked for. screen tells
// whether a surface results: with OpenGL asked for it is null, since the dummy driver refuses
// OpenGL.
struct FlagCase {
    bool openGL;
    bool fullScreen;
    int depth;
    uint32_t flags;
    uint8_t depthField;
    bool screen;  // the dummy driver has no OpenGL
};

TEST_F(SDL12Test, VideoFlagsAndDepthFollowTheMode)
{
    // Reading across the rows: depth 8 adds 0x20000000, OpenGL adds 0x2 and full screen adds
    // 0xC0000000 to the base 0x1. A depth of 24 is stored as 32.
    const FlagCase cases[] = {
        {false, false, 16, 0x1, 16, true},
        {false, false, 24, 0x1, 32, true},
        {false, false, 8, 0x20000001, 8, true},
        {true, false, 24, 0x3, 32, false},
        {false, true, 16, 0xC0000001, 16, true},
        {false, true, 8, 0xE0000001, 8, true},
        {true, false, 8, 0x20000003, 8, false},
    };
    for (const FlagCase& c : cases) {
        SDL12 s;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(s.init(c.openGL, c.fullScreen, 320, 240, c.depth, 0), 1);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(s.videoFlags, c.flags) << c.openGL << c.fullScreen << c.depth;
        EXPECT_EQ(s.depth, c.depthField);
        EXPECT_EQ(s.screen != nullptr, c.screen);
        SDL_Quit();
    }
}

TEST_F(SDL12Test, RefusedWindowedModeLeavesNoScreenAndEveryOperationReportsZero)
{
    ::testing::internal::CaptureStderr();
    // A refused windowed mode still returns 1, and the message names 32 bits even though 24 was
    // asked for.
    EXPECT_EQ(sdl.init(true, false, 320, 240, 24, 0), 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Couldn't set 320x240x32 video mode: "), std::string::npos) << err;
    EXPECT_EQ(sdl.screen, nullptr);
    // With no screen, every screen operation returns 0 rather than touching SDL.
    EXPECT_EQ(sdl.lockSurface(), 0);
    EXPECT_EQ(sdl.getScreenBuffer(), nullptr);
    EXPECT_EQ(sdl.unLockSurface(), 0);
    EXPECT_EQ(sdl.updateRect(), 0);
    EXPECT_EQ(sdl.flip(), 0);
}

TEST_F(SDL12Test, BeforeInitNothingReachesSdl)
{
    // A mode opened behind the wrapper's back: the wrapper must not lock it
    // nor take its events.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    // A surface and a queued event made directly through SDL, before the wrapper's init, show
    // whether the wrapper reaches into SDL anyway.
    SDL_Surface* own = SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE);
    ASSERT_NE(own, nullptr);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);

    EXPECT_EQ(sdl.lockSurface(), 0);
    // Zero means lockSurface did not lock SDL's current surface.
    EXPECT_EQ(own->locked, 0u);
    EXPECT_EQ(sdl.getScreenBuffer(), nullptr);
    EXPECT_EQ(sdl.unLockSurface(), 0);
    EXPECT_EQ(sdl.updateRect(), 0);
    EXPECT_EQ(sdl.flip(), 0);
    IntArrayList colours(3);
    sdl.setPalette(8, &colours);
    sdl.checkinput();
    EXPECT_EQ(sdl.quit, 0);
    SDL_Event pending;
    // The escape press is still queued, so checkinput took nothing and quit stayed 0.
    EXPECT_EQ(SDL_PeepEvents(&pending, 1, SDL_PEEKEVENT, SDL_ALLEVENTS), 1);
}

TEST_F(SDL12Test, FullScreenFailureEndsTheProgramWithStatusTwo)
{
    // The threadsafe style makes gtest run the test binary again up to the death statement, rather
    // than fork the current process. The full-screen OpenGL refusal must exit with status 2.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(sdl.init(true, true, 320, 240, 24, 0), ::testing::ExitedWithCode(2),
                "Couldn't set 320x240x32 video mode: ");
}

TEST_F(SDL12Test, PointerIsHiddenOnlyInFullScreenWithScenePlayerOne)
{
    struct {
        bool fullScreen;
        int scenePlayer;
        int shown;
    } cases[] = {{true, 1, 0}, {true, 2, 1}, {true, 0, 1}, {false, 1, 1}};
    for (const auto& c : cases) {
        // The pointer is shown again before and after each case, so a hide in one case cannot
        // decide the next.
        SDL_ShowCursor(SDL_ENABLE);
        SDL12 s;
        ASSERT_EQ(s.init(false, c.fullScreen, 320, 240, 16, c.scenePlayer), 1);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), c.shown) << c.fullScreen << " " << c.scenePlayer;
        SDL_ShowCursor(SDL_ENABLE);
        SDL_Quit();
    }
}

TEST_F(SDL12Test, DepthEightStartsWithABlackPalette)
{
    ASSERT_EQ(sdl.init(false, false, 320, 240, 8, 0), 1);
    ASSERT_NE(sdl.screen, nullptr);
    SDL_Palette* sdlPalette = sdl.screen->format->palette;
    ASSERT_NE(sdlPalette, nullptr);
    ASSERT_EQ(sdlPalette->ncolors, 256);
    EXPECT_TRUE(allBlack(sdlPalette->colors, 0, 256));
    EXPECT_TRUE(allBlack(sdl.palette, 0, 256));
}

TEST_F(SDL12Test, SetPaletteTakesTheListAndBlackensTheRest)
{
    ASSERT_EQ(sdl.init(false, false, 320, 240, 8, 0), 1);
    SDL_Color* shown = sdl.screen->format->palette->colors;

    IntArrayList three(3);
    // Each int is 0xRRGGBB: 0x00112233 gives red 0x11, green 0x22 and blue 0x33.
    three.setInt(0x00112233, 0);
    three.setInt(static_cast<int>(0xFF445566), 1);  // the top byte is not a colour
    three.setInt(0x00FFFFFF, 2);
    sdl.setPalette(8, &three);
    EXPECT_EQ(shown[0].r, 0x11);
    EXPECT_EQ(shown[0].g, 0x22);
    EXPECT_EQ(shown[0].b, 0x33);
    EXPECT_EQ(shown[1].r, 0x44);
    EXPECT_EQ(shown[1].g, 0x55);
    EXPECT_EQ(shown[1].b, 0x66);
    EXPECT_EQ(shown[2].r, 0xFF);
    EXPECT_TRUE(allBlack(shown, 3, 256));

    // At depth 16 the palette is left as it is.
    IntArrayList white(256);
    white.clearBuffer(0x00FFFFFF);
    sdl.setPalette(16, &white);
    EXPECT_EQ(shown[0].r, 0x11);
    EXPECT_TRUE(allBlack(shown, 3, 256));

    // More than 256 colours: only the first 256 are taken, and nothing
    // after the palette (the fields behind it in the object) is written.
    IntArrayList many(300);
    many.clearBuffer(0x00010203);
    sdl.mouseX = 11;
    sdl.mouseY = 12;
    uint32_t const flags = sdl.videoFlags;
    sdl.setPalette(8, &many);
    EXPECT_EQ(shown[255].r, 0x01);
    EXPECT_EQ(shown[255].b, 0x03);
    EXPECT_EQ(sdl.depth, 8);
    EXPECT_EQ(sdl.videoFlags, flags);
    EXPECT_EQ(sdl.mouseX, 11);
    EXPECT_EQ(sdl.mouseY, 12);
    EXPECT_EQ(sdl.leftButton, 0);

    // A null list turns the whole palette black, in both SDL's copy and the wrapper's.
    sdl.setPalette(8, nullptr);
    EXPECT_TRUE(allBlack(shown, 0, 256));
    EXPECT_TRUE(allBlack(sdl.palette, 0, 256));
}

TEST_F(SDL12Test, CheckinputTakesEveryPendingEvent)
{
    ASSERT_EQ(sdl.init(false, false, 320, 240, 16, 0), 1);

    // Each escape press adds one to quit, so two presses give 2. The key-up then clears the escape
    // byte in keys.
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    sdl.checkinput();
    EXPECT_EQ(sdl.quit, 2);
    EXPECT_EQ(sdl.keys[SDLK_ESCAPE], 0);

    pushKey(SDL_KEYDOWN, SDLK_a);
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    pushKey(SDL_KEYUP, SDLK_a);
    sdl.checkinput();
    EXPECT_EQ(sdl.keys[SDLK_a], 0);
    EXPECT_EQ(sdl.keys[SDLK_SPACE], 1);
    EXPECT_EQ(sdl.quit, 2);

    // The last symbol SDL knows still has its byte.
    pushKey(SDL_KEYDOWN, SDLK_UNDO);
    sdl.checkinput();
    EXPECT_EQ(sdl.keys[SDLK_UNDO], 1);

    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    sdl.checkinput();
    EXPECT_EQ(sdl.leftButton, 1);
    // Only the left button's up clears leftButton. A right-button up leaves it at 1.
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    sdl.checkinput();
    EXPECT_EQ(sdl.leftButton, 1);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    sdl.checkinput();
    EXPECT_EQ(sdl.leftButton, 0);

    // SDL_QUIT also adds one to quit, taking it from 2 to 3.
    pushQuit();
    sdl.checkinput();
    EXPECT_EQ(sdl.quit, 3);
    SDL_Event none;
    EXPECT_EQ(SDL_PeepEvents(&none, 1, SDL_PEEKEVENT, SDL_ALLEVENTS), 0);
}

TEST_F(SDL12Test, ScreenOperationsWorkOnAnOpenMode)
{
    ASSERT_EQ(sdl.init(false, false, 64, 48, 24, 0), 1);
    // Depth 24 opens a 32-bit surface, which makes the uint32_t pixel access below valid.
    ASSERT_EQ(sdl.screen->format->BitsPerPixel, 32);
    EXPECT_EQ(sdl.lockSurface(), 1);
    auto* pixels = static_cast<uint32_t*>(sdl.getScreenBuffer());
    ASSERT_NE(pixels, nullptr);
    pixels[0] = 0x00FF0000;
    EXPECT_EQ(sdl.unLockSurface(), 1);
    EXPECT_EQ(sdl.updateRect(), 1);
    EXPECT_EQ(sdl.flip(), 1);
}

// Runs without the fixture, so SDL is never started. The same pointer comes back on every call and
// is kept in the global sdl12.
TEST(SDL12Instance, GetInstanceKeepsOneInstanceInTheGlobal)
{
    SDL12* first = SDL12::getInstance();
    EXPECT_EQ(first, sdl12);
    EXPECT_EQ(SDL12::getInstance(), first);
    EXPECT_EQ(first->quit, 0);
    EXPECT_EQ(first->screen, nullptr);
}

}  // namespace
