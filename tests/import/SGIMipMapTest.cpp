/*
 * Checks the mipmap chain that SGI builds. createMipMaps fills an ObjectArrayList of SGIObject
 * slots: slot 0 points at the image, and each later slot holds a 32-bit copy half the size of the
 * one before. The number of slots comes from mipMapLevels as it stands before the call, and the
 * call then overwrites mipMapLevels with the number of levels to use. reduce_mipmap and
 * reduce_mipmap_without_alloc average blocks of pixel words.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "M.h"
#include "ObjectArrayList.h"
#include "RgbaTestSupport.h"
#include "SGI.h"
#include "SGIObject.h"

namespace {

// One chain case: size is the side of a square image, levelsBefore is the slot count,
// expectedLevels is mipMapLevels after the build, and lastSlotWithImage is the highest slot that
// gets a level.
struct ChainCase {
    int size;
    int levelsBefore;
    int expectedLevels;
    int lastSlotWithImage;
};

class SGIMipMapChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(SGIMipMapChainTest, LevelCountsAndSizes)
{
    const ChainCase c = GetParam();
    SGI image(c.size, c.size, 24);
    image.mipMapLevels = c.levelsBefore;
    image.createMipMaps();
    EXPECT_EQ(image.mipMapLevels, c.expectedLevels);
    ASSERT_NE(image.mipMaps, nullptr);
    // The list has exactly as many slots as mipMapLevels held before createMipMaps ran.
    ASSERT_EQ(image.mipMaps->getSize(), c.levelsBefore);
    EXPECT_EQ(image.mipMaps->getObject(0)->image, &image);
    for (int slot = 1; slot < image.mipMaps->getSize(); ++slot) {
        SGI* level = image.mipMaps->getObject(slot)->image;
        if (slot > c.lastSlotWithImage) {
            EXPECT_EQ(level, nullptr) << "slot " << slot;
            continue;
        }
        ASSERT_NE(level, nullptr) << "slot " << slot;
        // Slot n holds the image halved n times, so 256 gives 128 in slot 1 down to 2 in slot 7.
        EXPECT_EQ(level->getWidth(), c.size >> slot);
        EXPECT_EQ(level->getHeight(), c.size >> slot);
        EXPECT_EQ(level->imageKind, -3);
        EXPECT_NE(level->getBuffer(), nullptr);
        EXPECT_EQ(level->getBuffer16(), nullptr);
    }
}

// For 256 the chain stops at 2 × 2 in slot 7, yet only slots 0 to 6 are counted, giving seven
// levels. With four slots the build stops at 32 × 32 in slot 3, and all four slots count.
INSTANTIATE_TEST_SUITE_P(Sizes, SGIMipMapChainTest,
                         ::testing::Values(ChainCase{256, 11, 7, 7},    // 2 × 2 built, not used
                                           ChainCase{1024, 11, 9, 9},
                                           ChainCase{4, 11, 1, 1},
                                           ChainCase{2, 11, 0, 0},      // no levels
                                           ChainCase{1, 11, 0, 0},
                                           ChainCase{256, 4, 4, 3}));  // the slots run out

TEST(SGIMipMapTest, ImageWithoutPixelsGetsNoLevels)
{
    SGI image;
    image.createMipMaps();
    EXPECT_EQ(image.mipMapLevels, 0);
    ASSERT_NE(image.mipMaps, nullptr);
    EXPECT_EQ(image.mipMaps->getSize(), 11);
}

TEST(SGIMipMapTest, RebuildingAndRemovingReleaseTheLevels)
{
    SGI image(16, 16, 24);
    image.createMipMaps();
    // The first build set mipMapLevels to 3, which would otherwise size the second list.
    image.mipMapLevels = 11;
    image.createMipMaps();  // the first chain's levels must not leak
    EXPECT_EQ(image.mipMapLevels, 3);
    image.removeMipMap();
    EXPECT_EQ(image.mipMaps, nullptr);
    EXPECT_EQ(image.mipMapLevels, 3);
    EXPECT_NE(image.getBuffer(), nullptr);
}

TEST(SGIMipMapTest, LevelsAverageTheLevelAbove)
{
    SGI image(4, 4, 24);
    for (int i = 0; i < 16; ++i)
        image.pixels32[i] = rgba(static_cast<uint8_t>(i * 10), 200, static_cast<uint8_t>(i), 99);
    image.createMipMaps();
    ASSERT_EQ(image.mipMapLevels, 1);
    // Each channel is the truncated mean of a 2 × 2 block: blue (0+1+4+5)/4 = 2.5 gives 2. The
    // fourth byte is not averaged and comes out as 0.
    SGI* level = image.mipMaps->getObject(1)->image;
    // Top-left block: pixels 0, 1, 4, 5.
    EXPECT_EQ(level->pixels32[0], rgba(25, 200, 2, 0));
    // Bottom-right block: pixels 10, 11, 14, 15.
    EXPECT_EQ(level->pixels32[3], rgba(125, 200, 12, 0));
}

TEST(SGIMipMapTest, OddSizesReduceWithPartialBlocks)
{
    // 3 × 3, red = 1 … 9 row by row.
    std::vector<uint32_t> src;
    for (int i = 1; i <= 9; ++i)
        src.push_back(rgba(static_cast<uint8_t>(i * 10 + 1), 0, 7, 255));
    int id = -1;
    // Factors 2 and 2 on a 3 × 3 image round the output up to 2 × 2, and each edge block is
    // divided by the number of pixels it really covers.
    uint32_t* out = SGI::reduce_mipmap(src.data(), 3, 3, 2, 2, &id);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], rgba((11 + 21 + 41 + 51) / 4, 0, 7, 0));  // 4 pixels
    EXPECT_EQ(out[1], rgba((31 + 61) / 2, 0, 7, 0));            // last column: 2
    EXPECT_EQ(out[2], rgba((71 + 81) / 2, 0, 7, 0));            // last row: 2
    EXPECT_EQ(out[3], rgba(91, 0, 7, 0));                       // corner: 1
    M::freex(out, id);
}

TEST(SGIMipMapTest, UnequalFactorsNeverAverageAnEmptyBlock)
{
    // 4 × 1 by 2 × 1 is 2 × 1, not 3 × 1 with a column of no pixels.
    const uint32_t src[4] = {rgba(10, 0, 0), rgba(20, 0, 0), rgba(30, 0, 0), rgba(50, 0, 0)};
    int id = -1;
    uint32_t* out = SGI::reduce_mipmap(src, 4, 1, 2, 1, &id);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], rgba(15, 0, 0));
    EXPECT_EQ(out[1], rgba(40, 0, 0));
    M::freex(out, id);

    // A null source, a zero factor or a zero width each make reduce_mipmap return null.
    EXPECT_EQ(SGI::reduce_mipmap(nullptr, 4, 4, 2, 2, &id), nullptr);
    EXPECT_EQ(SGI::reduce_mipmap(src, 4, 1, 0, 1, &id), nullptr);
    EXPECT_EQ(SGI::reduce_mipmap(src, 0, 1, 2, 2, &id), nullptr);
}

TEST(SGIMipMapTest, ReduceWithoutAllocAveragesWordChannels)
{
    const uint32_t src[6] = {0xFF102030u, 0x00203040u, 0x00000000u, 0x00305070u, 0x00010101u, 0x00FFFFFFu};
    uint32_t dst[2] = {0xDEADBEEFu, 0xDEADBEEFu};
    // Here 3 × 2 words are reduced by 2 and 2 into 2 × 1. The high byte of word 0 does not reach
    // the result, and dst starts non-zero so that both checks prove a write.
    SGI::reduce_mipmap_without_alloc(src, dst, 3, 2, 2, 2);
    EXPECT_EQ(dst[0], 0x00182838u);  // words 0, 1, 3, 4: (10+20+30+01)/4, (20+30+50+01)/4, (30+40+70+01)/4
    EXPECT_EQ(dst[1], 0x007F7F7Fu);  // words 2 and 5: (00 + FF) / 2
}

}  // namespace
