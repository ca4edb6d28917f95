// The bitmap font: byte to glyph mapping, where the cells lie, the key
// colour per depth, damaged font images, and the glyph size per screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitmapFont.h"
#include "ObjectArrayList.h"
#include "OverlayTestKit.h"
#include "SGI.h"
#include "SGIObject.h"

namespace {

std::vector<int> indices(const std::string& text)
{
    std::vector<int> out;
    for (unsigned char c : text)
        out.push_back(BitmapFont::glyphIndex(c));
    return out;
}

// Capitals A to Z give 0 to 25 and digits 38 to 47, while bytes with no glyph (space, lower-case v
// and z, newline, every byte from 128 up) give 53, the last of the 54 cells.
TEST(BitmapFont, MapsBytesToGlyphs)
{
    EXPECT_EQ(indices("PROCENT"), (std::vector<int>{15, 17, 14, 2, 4, 13, 19}));
    EXPECT_EQ(indices(" 09[.,\\]`au"), (std::vector<int>{53, 38, 47, 26, 26, 27, 27, 28, 31, 32, 52}));
    EXPECT_EQ(indices("AZvz\n"), (std::vector<int>{0, 25, 53, 53, 53}));
    for (int b = 128; b < 256; ++b)
        EXPECT_EQ(BitmapFont::glyphIndex(static_cast<unsigned char>(b)), 53) << b;
}

// A 297 × 192 font whose pixel (x, y) is a value telling its place.
uint32_t fontValue(int x, int y) { return uint32_t(1 + x + y * 297) & 0xFF ? uint32_t(1 + x + y * 297) : 1u; }

// The parameter is the depth (24, 16 or 8), and it picks which of the pixels32, pixels16 or
// pixels8 buffers both helpers read.
class FontCutTest : public ::testing::TestWithParam<int> {
protected:
    FontCutTest()
    {
        fillImage(font, fontValue);
        // The top-left pixel is the key colour; it also sits inside glyph 10.
        const uint32_t key = 0x00ABCDEF & (GetParam() == 16 ? 0xFFFF : GetParam() == 8 ? 0xFF : 0xFFFFFFFF);
        setTexel(font, 0, key);
        // Offset 38 + 38 × 297 is font pixel (38, 38); glyph 10 sits in column 1, row 1, so its
        // cell starts at (33, 32) and this pixel is its (5, 6).
        setTexel(font, 33 * 1 + 5 + (32 * 1 + 6) * 297, key);
    }
    ~FontCutTest() override
    {
        BitmapFont::deleteGlyphs(&glyphs);
    }
    uint32_t glyphPixel(int n, int i, int j)
    {
        SGI* g = glyphs.getObject(n)->image;
        const int k = j * 32 + i;
        return GetParam() == 24 ? g->pixels32[k] : GetParam() == 16 ? g->pixels16[k] : g->pixels8[k];
    }
    uint32_t fontPixel(int x, int y)
    {
        const int k = y * 297 + x;
        return GetParam() == 24 ? font.pixels32[k] : GetParam() == 16 ? font.pixels16[k] : font.pixels8[k];
    }

    // 297 by 192 holds 9 columns of 32-pixel cells stepped 33 apart (8 × 33 + 32 = 296) and 6 rows
    // of 32, so 54 glyphs in all.
    SGI font{297, 192};
    ObjectArrayList<SGIObject> glyphs{256};
};

INSTANTIATE_TEST_SUITE_P(Depths, FontCutTest, ::testing::Values(24, 16, 8),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// Cell n starts at (33 × (n % 9), 32 × (n / 9)), so for n = 10 it starts at (33, 32); slot 54
// stays null.
TEST_P(FontCutTest, CellsLieAt33kAnd32r)
{
    BitmapFont::cutGlyphs(&font, &glyphs, GetParam());
    for (int n = 0; n < 54; ++n) {
        ASSERT_NE(glyphs.getObject(n), nullptr);
        const int k = n % 9, r = n / 9;
        // Column 0 is not sampled, so the key pixel at font (0, 0) stays out of this comparison.
        for (int j : {0, 17, 31})
            for (int i : {1, 16, 31})
                EXPECT_EQ(glyphPixel(n, i, j), fontPixel(33 * k + i, 32 * r + j)) << n;
    }
    EXPECT_EQ(glyphs.getObject(54), nullptr);
    EXPECT_EQ(BitmapFont::glyph(&glyphs, 'C'), glyphs.getObject(2)->image);
}

TEST_P(FontCutTest, KeyColourIsTransparentAt24And16Only)
{
    BitmapFont::cutGlyphs(&font, &glyphs, GetParam());
    // At 8 bits the key is kept as drawn, while at 24 and 16 both key pixels read 0; the neighbour
    // at (6, 6) stays set because fontValue never gives a zero low byte.
    const uint32_t expected = GetParam() == 8 ? fontPixel(0, 0) : 0u;
    EXPECT_EQ(glyphPixel(0, 0, 0), expected);
    EXPECT_EQ(glyphPixel(10, 5, 6), expected);
    EXPECT_NE(glyphPixel(10, 6, 6), 0u);
}

TEST_P(FontCutTest, ACutAgainReplacesTheGlyphs)
{
    BitmapFont::cutGlyphs(&font, &glyphs, GetParam());
    BitmapFont::cutGlyphs(&font, &glyphs, GetParam());  // the old images are not leaked
    // Glyph 1 starts at font x 33, so its (3, 3) is font (36, 3).
    EXPECT_EQ(glyphPixel(1, 3, 3), fontPixel(36, 3));
}

TEST_P(FontCutTest, SmallFontsAndMissingBuffersLeaveBlankGlyphs)
{
    SGI small(100, 40);
    fillImage(small, [](int, int) { return 9u; });
    setTexel(small, 0, 5);  // the key colour
    BitmapFont::cutGlyphs(&small, &glyphs, GetParam());
    EXPECT_EQ(glyphPixel(0, 31, 31), 9u);   // cells 0 to 2 of the first row fit
    EXPECT_EQ(glyphPixel(2, 31, 31), 9u);
    EXPECT_EQ(glyphPixel(3, 0, 0), 0u);     // 99 + 32 > 100
    EXPECT_EQ(glyphPixel(9, 0, 0), 0u);     // second row: 64 > 40

    SGI none(297, 192, 99);
    BitmapFont::cutGlyphs(&none, &glyphs, GetParam());
    BitmapFont::cutGlyphs(nullptr, &glyphs, GetParam());
    // Glyph 0 read 9 after the 100 × 40 cut and reads 0 now, so the later cuts left it blank
    // rather than keeping the old image.
    EXPECT_EQ(glyphPixel(0, 3, 3), 0u);
    BitmapFont::cutGlyphs(&font, nullptr, GetParam());
}

TEST(BitmapFont, GlyphSizeFollowsTheScreen)
{
    // The values fit width / 20 and height / 15: 800 / 20 = 40 and 600 / 15 = 40.
    EXPECT_FLOAT_EQ(BitmapFont::glyphWidth(320), 16.0f);
    EXPECT_FLOAT_EQ(BitmapFont::glyphHeight(240), 16.0f);
    EXPECT_FLOAT_EQ(BitmapFont::glyphWidth(800), 40.0f);
    EXPECT_FLOAT_EQ(BitmapFont::glyphHeight(600), 40.0f);
    EXPECT_FLOAT_EQ(BitmapFont::glyphWidth(640), 32.0f);
}

TEST(BitmapFont, MissingGlyphsReadNull)
{
    ObjectArrayList<SGIObject> glyphs(256);
    EXPECT_EQ(BitmapFont::glyph(&glyphs, 'A'), nullptr);
    EXPECT_EQ(BitmapFont::glyph(nullptr, 'A'), nullptr);
    glyphs.setObject(new SGIObject(nullptr), 0);
    // An object that is present but whose image is null also reads as missing.
    EXPECT_EQ(BitmapFont::glyph(&glyphs, 'A'), nullptr);
}

}  // namespace
