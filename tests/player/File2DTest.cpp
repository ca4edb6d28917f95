// The loading screen: counting and percentages, the counter file, what is
// drawn (OpenGL calls through the recorder, software pixels in SDL's dummy
// display surface at every depth).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BitmapFont.h"
#include "Engine3dSettings.h"
#include "File2D.h"
#include "FileTools.h"
#include "Gl.h"
#include "GlRecorder.h"
#include "IntArrayList.h"
#include "OverlayTestKit.h"
#include "SDL12.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"
#include "SgiWriter.h"

namespace {

// File2D is a singleton, so every test starts from the same reset state; without it one test's
// count, total or last shown value would carry into the next.
class File2DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The font files let init() load its glyphs, and the one-byte data/a.txt is the file that
        // read() loads again and again.
        writeFontFiles(scratch);
        scratch.write("data/a.txt", "x");
        File2D* screen = File2D::getInstance();
        // Putting the fields back to their start values means a test sees only the counting done
        // by its own reads.
        screen->active = false;
        screen->total = -1;
        screen->counted = 0;
        screen->lastShown = -1;
        // From here on, each FileTools read reports to File2D; TearDown passes nullptr so reads in
        // later tests are not counted.
        File2D::installLoadingHook();
    }
    void TearDown() override
    {
        FileTools::setLoadingProgressHook(nullptr);
        // This restores whatever Gl implementation was active before initOpenGL() installed the
        // recorder; if that was never called, previous is still nullptr.
        Gl::use(previous);
        // SDL is shut down only when a software test opened it. The singleton's screen pointer is
        // cleared first, so it holds no pointer to the surface that SDL_Quit releases.
        if (sdlOpen) {
            SDL12::getInstance()->screen = nullptr;
            SDL_Quit();
        }
        Engine3dSettings::getInstance()->reset();
    }

    // OpenGL mode with the call recorder: no display needed.
    File2D* initOpenGL(int w = 640, int h = 480)
    {
        Engine3dSettings::getInstance()->frameDepth = 24;
        previous = Gl::use(&gl);
        File2D* screen = File2D::getInstance();
        // The last two arguments are true for the OpenGL path and 24 for the depth, matching
        // frameDepth above.
        screen->init(w, h, true, 24);
        // The log is emptied so that calls()[0] is the first call made by the test's own read, not
        // one of init()'s setup calls.
        gl.clearLog();
        return screen;
    }
    // Software mode into SDL's dummy display (surface w × h).
    File2D* initSoftware(int depth, int w, int h, int surfaceW, int surfaceH)
    {
        // This is set before any check can fail, so TearDown still quits SDL if the init below
        // goes wrong.
        sdlOpen = true;
        Engine3dSettings::getInstance()->frameDepth = depth;
        SDL12* sdl = SDL12::getInstance();
        // SDL12::init returns 1 when the display surface of surfaceW × surfaceH at this depth was
        // created.
        EXPECT_EQ(sdl->init(false, false, surfaceW, surfaceH, depth, 0), 1);
        File2D* screen = File2D::getInstance();
        screen->init(w, h, false, depth);
        return screen;
    }
    void read(int times = 1)
    {
        // Each pass is one complete read through FileTools, which fires the loading hook once. The
        // buffer is freed with the id the read returned.
        for (int i = 0; i < times; ++i) {
            FileTools files;
            int size = 0, id = -1;
            files.readStringFile("data/a.txt", &size, &id);
            M::freex(files.buffer, id);
        }
    }
    std::string shown() const
    {
        const String& t = File2D::getInstance()->text;
        // The text has no buffer until something has been drawn, so this gives "" in that case.
        return t.getString() ? std::string(t.getString(), t.getLength()) : std::string();
    }

    ScratchDir scratch;
    GlRecorder gl;
    Gl* previous = nullptr;
    bool sdlOpen = false;
};

// Reads before init() are ignored. With no counter file, the screen shows the raw count, rewrites
// fileCounter.txt with it after every read and clears once per read.
TEST_F(File2DTest, WithoutACounterFileItCountsAndStoresTheCount)
{
    read(2);  // before init: not counted
    initOpenGL();
    for (int n = 1; n <= 3; ++n) {
        read();
        EXPECT_EQ(shown(), std::to_string(n));
        EXPECT_EQ(scratch.read("data/fileCounter.txt"), std::to_string(n));
    }
    EXPECT_EQ(gl.count("glClear"), 3);
}

struct PercentCase {
    const char* name;
    const char* counter;
    int reads;
    // For example, {"0 PROCENT", "1 PROCENT", ""} means drawn, drawn, then no redraw.
    std::vector<std::string> texts;  // after each read, "" when nothing new was drawn
};

class File2DPercentTest : public File2DTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(File2DPercentTest, ShowsWholePercentagesOnlyWhenTheyChange)
{
    const PercentCase& c = GetParam();
    scratch.write("data/fileCounter.txt", c.counter);
    File2D* screen = initOpenGL();
    int clears = 0;
    std::string last;
    for (int i = 0; i < c.reads; ++i) {
        read();
        // A rise in the glClear count is taken as "a new frame was drawn". Otherwise the expected
        // entry is "", even though text still holds the old value.
        const int now = gl.count("glClear");
        const std::string drawn = now > clears ? shown() : "";
        clears = now;
        if (i < static_cast<int>(c.texts.size())) {
            EXPECT_EQ(drawn, c.texts[i]) << "read " << i + 1;
        }
        last = shown();
    }
    if (c.texts.empty()) {
        // With 101 reads against a total of 100 there is no cap: 101 × 100 / 100 gives "101
        // PROCENT".
        EXPECT_EQ(last, std::string("101 PROCENT"));
    }
    // counted keeps rising past the total.
    EXPECT_EQ(screen->counted, c.reads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, File2DPercentTest,
    ::testing::Values(PercentCase{"Total200", "200", 3, {"0 PROCENT", "1 PROCENT", ""}},
                      PercentCase{"Total50", "50", 3, {"2 PROCENT", "4 PROCENT", "6 PROCENT"}},
                      PercentCase{"MoreReadsThanTheTotal", "100", 101, {}},
                      PercentCase{"ZeroCountsAsNoFile", "0", 2, {"1", "2"}},
                      PercentCase{"NoNumberCountsAsNoFile", "abc", 1, {"1"}},
                      PercentCase{"MinusOne", "-1", 1, {"1"}},
                      PercentCase{"LeadingZeros", "0050\n", 1, {"2 PROCENT"}},
                      PercentCase{"LargestCount", "2147483647", 1, {"0 PROCENT"}},
                      PercentCase{"CountTooLargeToHold", "2147483648", 2, {"1", "2"}},
                      PercentCase{"ZerosAlone", "00", 1, {"1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A render size twice the window's ("-resolution0"): laid out at the render
// size, shown over the whole window.
TEST_F(File2DTest, OpenGLFillsTheWindowAtAnotherRenderSize)
{
    scratch.write("data/fileCounter.txt", "200");
    Engine3dSettings::getInstance()->windowWidth = 160;
    Engine3dSettings::getInstance()->windowHeight = 100;
    Engine3dSettings::getInstance()->layoutWidth = 320;
    Engine3dSettings::getInstance()->layoutHeight = 200;
    initOpenGL(320, 200);
    read();
    // Call 3 is glOrtho. The viewport uses the window size (160 × 100), while the projection uses
    // the 320 × 200 render size with y pointing down (bottom 200, top 0).
    ASSERT_GE(gl.calls().size(), 4u);
    EXPECT_EQ(gl.calls()[0].name, "glViewport");
    EXPECT_EQ(gl.calls()[0].args, (std::vector<double>{0, 0, 160, 100}));
    EXPECT_EQ(gl.calls()[3].args, (std::vector<double>{0, 320, 200, 0, 0, 2}));
}

// Each start-up counts anew: a second init() keeps nothing of the first
// load's count or total, and its own reads (font, counter) are not counted.
TEST_F(File2DTest, ASecondInitStartsAFreshCount)
{
    scratch.write("data/fileCounter.txt", "200");
    File2D* screen = initOpenGL();
    read(3);
    EXPECT_EQ(screen->total, 200);
    EXPECT_EQ(screen->counted, 3);
    // The file is removed so the second init() finds no total. The checks then show it reset total
    // to -1 even though the first load had 200.
    std::remove("data/fileCounter.txt");
    screen->init(640, 480, true, 24);
    EXPECT_EQ(screen->total, -1);
    EXPECT_EQ(screen->counted, 0);
    EXPECT_EQ(screen->lastShown, -1);
}

TEST_F(File2DTest, OpenGLDrawingCentresTheText)
{
    scratch.write("data/fileCounter.txt", "200");
    initOpenGL();
    read();  // "0 PROCENT", nine glyphs of 32 × 32
    const std::vector<std::string> start = {"glViewport", "glMatrixMode", "glLoadIdentity", "glOrtho",
                                            "glMatrixMode", "glLoadIdentity", "glColorMask", "glClear",
                                            "glClearColor", "glEnable", "glBlendFunc", "glEnable"};
    const std::vector<std::string> names = gl.names();
    ASSERT_GT(names.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + start.size()), start) << gl.text();
    EXPECT_EQ(gl.calls()[3].args, (std::vector<double>{0, 640, 480, 0, 0, 2}));
    // Each glyph has one glBegin and four glVertex4f calls, giving 9 and 36.
    EXPECT_EQ(gl.count("glBegin"), 9);
    std::vector<std::vector<double>> corners;
    for (const GlCall& call : gl.calls())
        if (call.name == "glVertex4f")
            corners.push_back(call.args);
    ASSERT_EQ(corners.size(), 36u);
    EXPECT_EQ(corners[0], (std::vector<double>{320 - 9 * 16, 240, 0, 1}));
    // Corner 2 is the opposite corner of the first glyph, 32 across and 32 down. Corner 35 is the
    // last corner of the ninth glyph, at its left edge: 176 + 8 × 32 = 432 = 320 + 7 × 16, at y
    // 272.
    EXPECT_EQ(corners[2], (std::vector<double>{320 - 9 * 16 + 32, 272, 0, 1}));
    EXPECT_EQ(corners[35], (std::vector<double>{320 + 7 * 16, 272, 0, 1}));
}

class File2DSoftwareTest : public File2DTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        // The check runs before the base SetUp, so a machine without SDL video skips the test
        // before any files or hooks are set up.
        REQUIRE_SDL_VIDEO();
        File2DTest::SetUp();
    }
    // Pixel (x, y) of the display surface.
    uint32_t pixel(int x, int y) const
    {
        SDL_Surface* s = SDL12::getInstance()->screen;
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        const int bytes = s->format->BytesPerPixel;
        uint32_t v = 0;
        // Copies BytesPerPixel bytes into a zeroed value; on the 8-bit surface the result is the
        // palette index.
        std::memcpy(&v, row + x * bytes, bytes);
        return v;
    }
};

INSTANTIATE_TEST_SUITE_P(Depths, File2DSoftwareTest, ::testing::Values(24, 16, 8),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

TEST_P(File2DSoftwareTest, ClearsTheSurfaceAndDrawsTheGlyphs)
{
    const int depth = GetParam();
    File2D* screen = initSoftware(depth, 320, 240, 320, 240);
    ASSERT_NE(SDL12::getInstance()->screen, nullptr);
    // A depth of 24 produces a 32-bit surface, while 16 and 8 keep their own sizes.
    ASSERT_EQ(SDL12::getInstance()->screen->format->BitsPerPixel, depth == 24 ? 32 : depth);
    // Filling with 0x55 beforehand makes a cleared pixel different from an untouched one.
    SDL_FillRect(SDL12::getInstance()->screen, nullptr, 0x55);
    // The 16-pixel glyph is centred across: 320 / 2 − 8 = 152. Its top edge is at half the height,
    // 240 / 2 = 120.
    read();  // "1": glyph 39, 16 × 16 pixels at (152, 120)
    // Clearing writes 0, except on the 8-bit surface, where it writes index 255.
    const uint32_t blank = depth == 8 ? 255u : 0u;
    EXPECT_EQ(pixel(0, 0), blank);
    EXPECT_EQ(pixel(319, 239), blank);
    EXPECT_EQ(pixel(151, 124), blank);
    // The glyph's block (texels 8..11) holds its colour; the key colour around it is a hole.
    SGI* glyph = BitmapFont::glyph(screen->glyphs, '1');
    ASSERT_NE(glyph, nullptr);
    // The glyph image is 32 texels wide and drawn at 16 pixels, so each pixel takes every second
    // texel. Pixel (156, 124) is offset (4, 4), which is texel (8, 8), or index 8 × 32 + 8 = 264.
    // Pixel (157, 125) is texel (10, 10), still inside the block.
    const int block = 8 * 32 + 8;
    const uint32_t colour =
        depth == 24 ? glyph->pixels32[block] : depth == 16 ? glyph->pixels16[block] : glyph->pixels8[block];
    EXPECT_NE(colour, 0u);
    EXPECT_EQ(pixel(156, 124), colour);
    EXPECT_EQ(pixel(157, 125), colour);
    if (depth != 8) {
        // Pixel (152, 120) is texel (0, 0), a key-colour texel, so it is skipped and the cleared
        // value shows through.
        EXPECT_EQ(pixel(152, 120), blank);
        EXPECT_EQ(pixel(160, 130), blank);
    } else {
        // The key colour keeps its index; index 0 (the most frequent colour) is a hole.
        const uint32_t key = glyph->pixels8[0];
        EXPECT_EQ(pixel(152, 120), key != 0 ? key : blank);
    }
}

TEST_P(File2DSoftwareTest, ASmallerSurfaceIsClearedAndDrawnWithinItself)
{
    // The configured size is twice the surface; the drawing keeps inside it.
    initSoftware(GetParam(), 320, 200, 160, 100);
    read(3);
    // The surface's own last pixel, (159, 99), holds the cleared value after three redraws, even
    // though the configured size is 320 × 200.
    EXPECT_EQ(pixel(159, 99), GetParam() == 8 ? 255u : 0u);
}

TEST_F(File2DTest, Depth8SetsTheFontPalette)
{
    REQUIRE_SDL_VIDEO();
    File2D* screen = initSoftware(8, 32, 32, 32, 32);
    ASSERT_NE(screen->font->palette, nullptr);
    const SDL_Color* palette = SDL12::getInstance()->palette;
    // Each font palette entry is 0xRRGGBB and must appear split into the SDL palette's r, g and b.
    // The loop stops at SDL's 256 entries.
    for (int i = 0; i < screen->font->palette->size && i < 256; ++i) {
        const uint32_t c = uint32_t(screen->font->palette->getInt(i));
        EXPECT_EQ(palette[i].r, (c >> 16) & 0xFF) << i;
        EXPECT_EQ(palette[i].g, (c >> 8) & 0xFF) << i;
        EXPECT_EQ(palette[i].b, c & 0xFF) << i;
    }
}

// With no display surface, counting and the shown text still work. clearScreen() and drawText()
// must simply return, and getting past them is the check.
TEST_F(File2DTest, WithoutAScreenSoftwareDrawingDoesNothing)
{
    Engine3dSettings::getInstance()->frameDepth = 24;
    SDL12::getInstance()->screen = nullptr;
    File2D* screen = File2D::getInstance();
    screen->init(640, 480, false, 24);
    read(2);
    EXPECT_EQ(shown(), "2");
    screen->clearScreen();
    screen->drawText(String("AB"));
}

}  // namespace
