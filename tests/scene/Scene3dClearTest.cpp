// Frame clear, background picture, front text and the copy between scenes.
#include "SceneRunKit.h"

#include "Gl.h"
#include "GlRecorder.h"

#include <gtest/gtest.h>

namespace {

// Makes the recorder the current Gl for one scope and puts the previous one back on exit. The
// recorder is declared first so that it already exists when the initialiser of previous hands its
// address to Gl::use.
struct GlScope {
    GlRecorder recorder;
    Gl* previous = Gl::use(&recorder);
    ~GlScope() { Gl::use(previous); }
};

// A scene without camera whose first run makes its buffers.
void firstFrame(Scene3d& s, int w, int h)
{
    s.setViewPort(0, 0, w, h);
    s.run(0.0f);
}

// Pixels of row y from x0 to x1 (inclusive) that are not 0.
int setInRow(Scene3d const& s, int y, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x <= x1; ++x)
        n += pixelAt<uint32_t>(s, x, y) != 0;
    return n;
}

// A 4 x 2 background picture of texels 0x100 .. 0x107, row by row, in the
// kit's background list under picturePath.
const char* const picturePath = "data/backGroundPictures/p.rgb";
SGI* addPicture(RunKit& kit)
{
    auto* picture = new SGI(4, 2);
    // The texel index is 4 * y + x, so texel (3, 1) holds 0x107.
    for (int i = 0; i < 8; ++i)
        picture->pixels32[i] = static_cast<uint32_t>(0x100 + i);
    kit.backgrounds.addLast(picture, picturePath);
    return picture;
}

}  // namespace

TEST(Scene3dClear, FillsWithTheBackgroundColourAtEveryDepth)
{
    {
        RunSettings settings(16);
        RunKit kit;
        kit.scene->setBackGroundColour(255, 128, 0);
        firstFrame(*kit.scene, 5, 3);
        // The frame has fifteen pixels, 5 x 3. 0xFC00 is 5-6-5 packing: red 255 >> 3 = 31 at bits
        // 11..15 gives 0xF800, green 128 >> 2 = 32 at bits 5..10 gives 0x0400, and blue is 0.
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(reinterpret_cast<uint16_t*>(kit.scene->chunkyBuffer)[i], 0xFC00) << i;
    }
    {
        RunSettings settings(24);
        RunKit kit;
        kit.scene->setBackGroundColour(255, 128, 0);
        firstFrame(*kit.scene, 5, 3);
        EXPECT_EQ(pixelAt<uint32_t>(*kit.scene, 4, 2), 0x00FF8000u);
        // The depth buffer's last entry, 14 of 15, is reset by the same clear.
        EXPECT_EQ(kit.scene->zBuffer[14], 2621440.0f);
    }
}

TEST(Scene3dClear, EightBitFillWritesTheBackgroundSlot)
{
    RunSettings settings(8);
    RunKit kit;
    Scene3d& s = *kit.scene;
    s.setPaletteNumber(0);
    s.setBackGroundColour(10, 20, 30);
    firstFrame(s, 7, 3);
    // Before a palette exists, the fill is 0.
    EXPECT_EQ(pixelAt<uint8_t>(s, 6, 2), 0);
    kit.addPaletteImage("a", {0x111111, 0x222222, 0x333333});
    s.createPalette(nullptr, 1);
    s.run(0.0f);
    EXPECT_EQ(pixelAt<uint8_t>(s, 6, 2), 1);  // no texture in use: the slot after slot 0
    // Slot 1 is repeated in all four bytes of a 32-bit word.
    EXPECT_EQ(s.backgroundIndex, 0x01010101u);
    // Palette entry 1 holds the background colour 10, 20, 30 as 0x0A141E.
    EXPECT_EQ(s.getPalette()->getInt(1), 0x0A141E);
}

TEST(Scene3dClear, OpenGLClearsDepthThenDrawsTheColourQuad)
{
    RunSettings settings(24, 1, 1);
    GlScope gl;
    RunKit kit;
    Scene3d& s = *kit.scene;
    s.setViewPort(0, 0, 32, 16);
    s.setBackGroundColour(255, 0, 51);
    s.clearScreenBuffer();
    std::vector<std::string> names = gl.recorder.names();
    ASSERT_GE(names.size(), 12u);
    // glClear clears only the depth buffer; the colour comes from a quad of four vertices.
    EXPECT_EQ(names[0], "glClear");
    EXPECT_EQ(gl.recorder.calls()[0].args[0], GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(gl.recorder.count("glVertex4f"), 4);
    EXPECT_EQ(gl.recorder.count("glColor4f"), 4);
    EXPECT_EQ(names.back(), "glFlush");
    for (GlCall const& c : gl.recorder.calls()) {
        if (c.name == "glColor4f") {
            // 51 / 255 = 0.2. It is written as 0.2f because the expected value is the float's
            // value widened to double.
            EXPECT_EQ(c.args, (std::vector<double>{1.0, 0.0, 0.2f, 1.0}));
        }
    }

    gl.recorder.clearLog();
    s.setClearBackBufferWithColour(false);
    s.clearScreenBuffer();
    // Without colour clearing, only the depth clear is left.
    EXPECT_EQ(gl.recorder.names(), std::vector<std::string>{"glClear"});

    gl.recorder.clearLog();
    s.fireOn = 1;
    s.clearScreenBuffer();
    // With fireOn set, the clear issues no GL call at all.
    EXPECT_TRUE(gl.recorder.calls().empty()) << gl.recorder.text();
}

// A scene laid out at another size than the window (a render size twice the
// window's) still fills the window in OpenGL: every view port of the frame
// (clear, 3D, text) is the window, every flat projection the scene's size.
TEST(Scene3dClear, OpenGLViewPortsAreTheWindowWhateverTheSceneSize)
{
    RunSettings settings(24, 1, 1);
    Engine3dSettings::getInstance()->windowWidth = 40;
    Engine3dSettings::getInstance()->windowHeight = 25;
    Engine3dSettings::getInstance()->layoutWidth = 80;
    Engine3dSettings::getInstance()->layoutHeight = 50;
    GlScope gl;
    RunKit kit;
    makeFont(kit.fonts);
    kit.loadCubes({0});
    Scene3d& s = *kit.scene;
    s.setViewPort(0, 0, 80, 50);
    s.setBackGroundColour(1, 2, 3);
    s.initFrontText(String("AB"));
    s.run(0.0f);
    int viewPorts = 0, orthos = 0;
    for (GlCall const& c : gl.recorder.calls()) {
        if (c.name == "glViewport") {
            ++viewPorts;
            EXPECT_EQ(c.args, (std::vector<double>{0, 0, 40, 25}));
        } else if (c.name == "glOrtho") {
            ++orthos;
            // Bottom 50 and top 0: the flat projection puts y = 0 at the top, over the 80 x 50
            // scene size.
            EXPECT_EQ(c.args, (std::vector<double>{0, 80, 50, 0, 0, 2}));
        }
    }
    EXPECT_EQ(viewPorts, 3) << gl.recorder.text();
    EXPECT_EQ(orthos, 2);

    // The fire's frame, shown as one picture, likewise.
    SGI square(64, 64);
    Scene3d fire(&kit.images, &kit.textures, &kit.backgrounds, &kit.fonts, &square, &kit.screen, &kit.cache, true);
    fire.setViewPort(0, 0, 80, 50);
    fire.setFire(0, 599, 599, 2, 1, 0.001f, 80, 50);
    gl.recorder.clearLog();
    fire.run(10.0f);
    ASSERT_GE(gl.recorder.count("glViewport"), 1) << gl.recorder.text();
    for (GlCall const& c : gl.recorder.calls()) {
        if (c.name == "glViewport") {
            EXPECT_EQ(c.args, (std::vector<double>{0, 0, 40, 25}));
        }
    }
}

TEST(Scene3dClear, SharedBackgroundKeepsItsPictureForScenesOfOtherSizes)
{
    RunSettings settings;
    RunKit kit;
    SGI* picture = addPicture(kit);
    String path(picturePath);
    Scene3d& a = *kit.scene;
    auto other = kit.fresh();
    Scene3d& b = *other;
    ASSERT_EQ(a.loadBackgroundPicture(path), picture);
    ASSERT_EQ(b.loadBackgroundPicture(path), picture);
    firstFrame(a, 8, 4);
    // a is 8 x 4 and b is 2 x 1, both over the same 4 x 2 SGI object.
    firstFrame(b, 2, 1);
    a.run(0.0f);
    // The loaded picture is untouched; each scene shows its own fit.
    EXPECT_EQ(picture->getWidth(), 4);
    EXPECT_EQ(picture->pixels32[7], 0x107u);
    EXPECT_EQ(pixelAt<uint32_t>(a, 0, 0), 0x100u);
    EXPECT_EQ(pixelAt<uint32_t>(a, 7, 3), 0x107u);
    // a scales by 2: pixel (2, 1) takes texel (1, 0) = 0x101, and pixel (7, 3) takes texel (3, 1)
    // = 0x107.
    EXPECT_EQ(pixelAt<uint32_t>(a, 2, 1), 0x101u);
    EXPECT_EQ(pixelAt<uint32_t>(b, 0, 0), 0x100u);
    // b halves the width: pixel (1, 0) takes texel (2, 0) = 0x102.
    EXPECT_EQ(pixelAt<uint32_t>(b, 1, 0), 0x102u);
}

// A picture of its own height over a taller frame: the colour below it,
// every frame, whatever the frame held.
TEST(Scene3dClear, ColourFillsOnlyTheRowsBelowAShortPicture)
{
    RunSettings settings;
    RunKit kit;
    SGI* picture = addPicture(kit);
    String path(picturePath);
    Scene3d& s = *kit.scene;
    ASSERT_EQ(s.loadBackgroundPicture(path), picture);
    s.fullSizeBackground = 0;
    s.setClearBackBufferWithColour(true);
    s.setBackGroundColour(1, 2, 3);
    firstFrame(s, 8, 4);
    // Every pixel is set to all ones first, so any row left unwritten would show.
    for (int i = 0; i < 32; ++i)
        reinterpret_cast<uint32_t*>(s.chunkyBuffer)[i] = 0xFFFFFFFFu;
    s.run(0.0f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // The width is still stretched, 4 texels over 8 columns, so column x shows texel x /
            // 2; for (5, 1) that is 0x100 + 4 + 2 = 0x106. Rows 2 and 3 get 0x010203.
            uint32_t const expected = y < 2 ? static_cast<uint32_t>(0x100 + 4 * y + x / 2) : 0x010203u;
            EXPECT_EQ(pixelAt<uint32_t>(s, x, y), expected) << x << ", " << y;
        }
}

TEST(Scene3dClear, PictureWithoutPixelsFallsBackToTheColour)
{
    RunSettings settings;
    RunKit kit;
    Scene3d& s = *kit.scene;
    String path("data/backGroundPictures/missing.rgb");
    // A path with no file behind it still yields a picture object, one without pixels.
    ASSERT_NE(s.loadBackgroundPicture(path), nullptr);
    s.setBackGroundColour(1, 2, 3);
    firstFrame(s, 4, 4);
    EXPECT_EQ(pixelAt<uint32_t>(s, 3, 3), 0x010203u);
}

TEST(Scene3dClear, CopyBetweenScenesIsClippedToBothPictures)
{
    RunSettings settings;
    RunKit kit;
    Scene3d& dst = *kit.scene;
    auto other = kit.fresh();
    Scene3d& src = *other;
    src.setBackGroundColour(0, 0, 7);
    dst.setBackGroundColour(0, 0, 1);
    firstFrame(src, 4, 4);
    firstFrame(dst, 6, 5);
    // src, 4 x 4, placed at (-2, 3) over dst, 6 x 5, covers only dst columns 0..1 of rows 3..4. So
    // (0, 3) and (1, 4) take src's 7, while (2, 4) and (0, 2) keep dst's 1.
    dst.drawSceneToThisScene(&src, -2, 3);
    EXPECT_EQ(pixelAt<uint32_t>(dst, 0, 3), 7u);
    EXPECT_EQ(pixelAt<uint32_t>(dst, 1, 4), 7u);
    EXPECT_EQ(pixelAt<uint32_t>(dst, 2, 4), 1u);
    EXPECT_EQ(pixelAt<uint32_t>(dst, 0, 2), 1u);
    // At (4, -3), only src's last row lands, on dst row 0, and only columns 4..5 fit: (5, 0) gets
    // 7 and (3, 0) keeps 1.
    dst.drawSceneToThisScene(&src, 4, -3, 0, 100);
    EXPECT_EQ(pixelAt<uint32_t>(dst, 5, 0), 7u);
    EXPECT_EQ(pixelAt<uint32_t>(dst, 3, 0), 1u);
}

// A text case: the test name, the frame width and the colour depth.
struct TextCase {
    const char* name;
    int width;
    int depth;
};

class Scene3dTextScale : public ::testing::TestWithParam<TextCase> {};

TEST_P(Scene3dTextScale, CopiesOrScalesTheGlyphs)
{
    TextCase const& c = GetParam();
    RunSettings settings(c.depth);
    RunKit kit;
    makeFont(kit.fonts);
    Scene3d& s = *kit.scene;
    s.setPaletteNumber(0);
    s.initFrontText(String("AB"));
    firstFrame(s, c.width, 40);
    // A width of 320 draws glyphs 1:1; a width of 640 draws them at twice the size.
    const int scale = c.width / 320;
    auto pixel = [&](int x, int y) -> uint32_t {
        if (c.depth == 24)
            return pixelAt<uint32_t>(s, x, y);
        if (c.depth == 16)
            return pixelAt<uint16_t>(s, x, y);
        return pixelAt<uint8_t>(s, x, y);
    };
    for (int y = 0; y < 8 * scale; ++y)
        for (int x = 0; x < 6 * scale; ++x) {
            // Each texel of the test font packs the character plus one, the row and the column.
            // 'A' at row 2, column 3 gives 0x42 << 8 | 0x20 | 3 = 0x4223, and each texel is shown
            // over scale x scale pixels.
            const uint32_t word = static_cast<uint32_t>((('A' + 1) << 8) | ((y / scale) << 4) | (x / scale));
            // At 16 bits the pixel keeps the low half of that word; at 8 bits it holds just the
            // character plus one.
            const uint32_t expected = c.depth == 24 ? word : c.depth == 16 ? (word & 0xFFFF) : ('A' + 1);
            ASSERT_EQ(pixel(x, y), expected) << x << "," << y;
        }
    // The second glyph starts 6 units on and covers the first one's last
    // two columns; nothing below the glyphs.
    EXPECT_EQ(pixel(6 * scale, 0) >> (c.depth == 8 ? 0 : 8), static_cast<uint32_t>('B' + 1));
    // The glyphs start at units 0 and 6 and are 8 wide each, so they end at unit 13 and unit 14 is
    // empty.
    EXPECT_EQ(pixel(14 * scale, 0), 0u);
    EXPECT_EQ(pixel(0, 8 * scale), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Scene3dTextScale,
                         ::testing::Values(TextCase{"w320d24", 320, 24}, TextCase{"w320d16", 320, 16},
                                           TextCase{"w320d8", 320, 8}, TextCase{"w640d24", 640, 24},
                                           TextCase{"w640d16", 640, 16}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Scene3dText, TwoDigitsCoverColumnsZeroToThirteenOfTheFirstEightRows)
{
    RunSettings settings;
    RunKit kit;
    makeFont(kit.fonts);
    Scene3d& s = *kit.scene;
    s.initFrontText(String("60"));
    firstFrame(s, 320, 20);
    // Two glyphs at units 0 and 6, 8 wide each, set 14 columns in every glyph row.
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(setInRow(s, y, 0, 13), 14) << y;
    EXPECT_EQ(setInRow(s, 8, 0, 319), 0);
    EXPECT_EQ(setInRow(s, 0, 14, 319), 0);
}

TEST(Scene3dText, SixtyCharactersBreakAfterFiftyThree)
{
    RunSettings settings;
    RunKit kit;
    makeFont(kit.fonts);
    Scene3d& s = *kit.scene;
    s.initFrontText(String(std::string(60, 'x').c_str()));
    // At 640 wide the scale is 2: character 52 starts at unit 312 and reaches unit 319, which is
    // pixel 639.
    firstFrame(s, 640, 60);
    // Character 52 ends the first line at the right edge; the second line,
    // 10 units (20 pixels) lower, holds the last seven.
    EXPECT_NE(pixelAt<uint32_t>(s, 639, 0), 0u);
    // Seven glyphs at 6-unit steps: the last starts at unit 36 and ends at unit 43, pixels 86..87
    // at scale 2. So 87 = 6 * 12 + 15 is set and 88 is not. Row 19 lies in the gap between the two
    // lines.
    EXPECT_NE(pixelAt<uint32_t>(s, 6 * 12 + 15, 20), 0u);
    EXPECT_EQ(pixelAt<uint32_t>(s, 6 * 12 + 16, 20), 0u);
    EXPECT_EQ(setInRow(s, 19, 0, 639), 0);
}

TEST(Scene3dText, EdgesAndOddPlacesAreClipped)
{
    RunSettings settings;
    RunKit kit;
    makeFont(kit.fonts);
    Scene3d& s = *kit.scene;
    s.initFrontText(String("ABC"), 318, 0);
    firstFrame(s, 320, 20);
    EXPECT_EQ(setInRow(s, 0, 0, 319), 0);
    // Past the bottom and right, and before the top-left: what is inside shows.
    s.initFrontText(String("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 300, 15);
    s.run(0.0f);
    EXPECT_NE(pixelAt<uint32_t>(s, 319, 19), 0u);
    s.initFrontText(String("AB"), -3, -4);
    s.run(0.0f);
    // Placed at (-3, -4), pixel (0, 0) shows the texel at row 4, column 3 of 'A'.
    EXPECT_EQ(pixelAt<uint32_t>(s, 0, 0), static_cast<uint32_t>((('A' + 1) << 8) | (4 << 4) | 3));
}

TEST(Scene3dText, SmallFontImageDrawsOnlyTheGlyphsInsideIt)
{
    RunSettings settings;
    RunKit kit;
    makeFont(kit.fonts, 64);
    Scene3d& s = *kit.scene;
    s.initFrontText(String("\x01Z"));  // cell 1 lies inside, 'Z' far outside
    firstFrame(s, 320, 20);
    // Cell 1 plus one is 2, so its first texel is 2 << 8 = 0x200.
    EXPECT_EQ(pixelAt<uint32_t>(s, 0, 0), 0x200u);
    EXPECT_EQ(setInRow(s, 0, 8, 319), 0);
}
