/*
 * Checks createPaletteFrom32BitTexture. It sorts an image's distinct colours by how often they
 * occur, with ties kept in order of first appearance, into the palette IntArrayList, and returns
 * one byte of palette index per pixel. The caller frees that buffer with M::freex and memoryId8.
 * Colours are compared without their fourth byte. The last test covers getBuffer8(n), which looks
 * up the 8-bit pixels of a per-scene copy in the texture scene list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "IntArrayList.h"
#include "M.h"
#include "ObjectArrayList.h"
#include "SGI.h"

namespace {

// Colour words with the fourth byte clear.
constexpr uint32_t red = 0x00FF0000;
constexpr uint32_t green = 0x0000FF00;
constexpr uint32_t blue = 0x000000FF;

struct Built {
    std::vector<int> palette;
    std::vector<int> indices;
    int paletteSize;
};

// Runs the palette builder on a one-row image of the given words.
Built build(std::vector<uint32_t> const& words)
{
    SGI image(static_cast<int>(words.size()), 1, 24);
    for (size_t i = 0; i < words.size(); ++i)
        image.getBuffer()[i] = words[i];
    // The index buffer belongs to the caller and is freed below with the image's memoryId8.
    uint8_t* indices = image.createPaletteFrom32BitTexture();
    Built result;
    result.paletteSize = image.paletteSize;
    for (int e = 0; e < image.palette->size; ++e)
        result.palette.push_back(image.palette->getInt(e));
    for (size_t i = 0; i < words.size(); ++i)
        result.indices.push_back(indices[i]);
    M::freex(indices, image.memoryId8);
    return result;
}

// The what field names the case in test output, through PrintTo and through the suite's name
// generator.
struct PaletteCase {
    const char* what;
    std::vector<uint32_t> pixels;
    std::vector<int> palette;
    std::vector<int> indices;
    friend void PrintTo(PaletteCase const& c, std::ostream* os) { *os << c.what; }
};

class SGIPaletteBuildTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(SGIPaletteBuildTest, BuildsPaletteAndIndices)
{
    const PaletteCase& c = GetParam();
    const Built built = build(c.pixels);
    EXPECT_EQ(built.palette, c.palette);
    EXPECT_EQ(built.indices, c.indices);
    EXPECT_EQ(built.paletteSize, static_cast<int>(c.palette.size()));
}

// In equalCountsKeepFirstAppearance each colour occurs twice, so the palette order follows first
// appearance: green, blue, red.
INSTANTIATE_TEST_SUITE_P(
    Cases, SGIPaletteBuildTest,
    ::testing::Values(
        PaletteCase{"mostFrequentFirst", {red, blue, red, red}, {int(red), int(blue)}, {0, 1, 0, 0}},
        PaletteCase{"equalCountsKeepFirstAppearance",
                    {green, blue, red, blue, green, red},
                    {int(green), int(blue), int(red)},
                    {0, 1, 2, 1, 0, 2}},
        // The fourth byte does not separate colours; the entry keeps the
        // fourth byte of the colour's first pixel.
        PaletteCase{"fourthByteIgnored",
                    {0x01000000 | blue, 0x02000000 | blue, red},
                    {int(0x01000000 | blue), int(red)},
                    {0, 0, 1}},
        PaletteCase{"emptyImage", {}, {}, {}}),
    [](const ::testing::TestParamInfo<PaletteCase>& info) { return std::string(info.param.what); });

TEST(SGIPaletteTest, IndicesBeyond255Wrap)
{
    std::vector<uint32_t> pixels;
    // Three hundred distinct words, each occurring once, fill the palette in order of appearance.
    for (uint32_t i = 0; i < 300; ++i)
        pixels.push_back(i);
    const Built built = build(pixels);
    ASSERT_EQ(built.paletteSize, 300);
    EXPECT_EQ(built.indices[255], 255);
    // Indices are single bytes, so palette entry 256 is stored as 0 and entry 299 as 299 − 256 =
    // 43.
    EXPECT_EQ(built.indices[256], 0);
    EXPECT_EQ(built.indices[299], 43);
}

TEST(SGIPaletteTest, NoRoomForTheIndicesKeepsPaletteAndSizeInStep)
{
    SGI image(2, 1, 24);
    image.getBuffer()[0] = red;
    image.getBuffer()[1] = blue;
    uint8_t* first = image.createPaletteFrom32BitTexture();
    ASSERT_NE(first, nullptr);
    M::freex(first, image.memoryId8);
    IntArrayList* palette = image.palette;

    // A size whose index buffer cannot be allocated.
    image.width = 70000;
    image.height = 70000;
    EXPECT_EQ(image.createPaletteFrom32BitTexture(), nullptr);
    EXPECT_EQ(image.palette, palette);
    EXPECT_EQ(image.paletteSize, palette->size);

    SGI fresh(70000, 70000, 24);  // no pixels could be allocated
    EXPECT_EQ(fresh.createPaletteFrom32BitTexture(), nullptr);
    // Without pixels, no palette list is made and paletteSize stays 0.
    EXPECT_EQ(fresh.palette, nullptr);
    EXPECT_EQ(fresh.paletteSize, 0);
}

TEST(SGIPaletteTest, PerSceneCopiesByPaletteNumber)
{
    SGI image(2, 2, 8);
    EXPECT_EQ(image.getBuffer8(0), nullptr);  // no texture scene list yet
    EXPECT_EQ(image.getTextureSceneList(), nullptr);

    image.createTextureSceneList(3);
    ObjectArrayList<SGI>* list = image.getTextureSceneList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getSize(), 3);
    image.createTextureSceneList(5);  // the first list stays
    EXPECT_EQ(image.getTextureSceneList(), list);
    EXPECT_EQ(list->getSize(), 3);

    auto* copy = new SGI(2, 2, 8);
    copy->getBuffer8()[3] = 42;
    list->setObject(copy, 1);
    list->setObject(new SGI(2, 2, 16), 2);  // a copy without 8-bit pixels

    // getBuffer8(n) returns the 8-bit buffer of the copy in slot n. It returns null for an empty
    // slot, for a copy without 8-bit pixels, or for an index outside 0 to 2.
    EXPECT_EQ(image.getBuffer8(1), copy->getBuffer8());
    EXPECT_EQ(image.getBuffer8(1)[3], 42);
    EXPECT_EQ(image.getBuffer8(0), nullptr);   // empty slot
    EXPECT_EQ(image.getBuffer8(2), nullptr);
    EXPECT_EQ(image.getBuffer8(-1), nullptr);
    EXPECT_EQ(image.getBuffer8(3), nullptr);
    EXPECT_NE(image.getBuffer8(), copy->getBuffer8());  // the own buffer is separate
}

}  // namespace
