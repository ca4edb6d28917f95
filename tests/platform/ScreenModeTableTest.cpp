/*
 * Checks that the screen-mode table holds exactly seven sizes at depths 8, 16 and 24, 21 entries,
 * each under its own nonzero id whose dimensions give back that size and depth, and that unlisted
 * modes and id 0 are refused.
 */
#include <gtest/gtest.h>

#include "ScreenModeTable.h"

#include <set>

namespace {

TEST(ScreenModeTableTest, SevenSizesAtThreeDepthsWithDistinctIds)
{
    std::vector<uint32_t> ids = ScreenModeTable::ids();
    ASSERT_EQ(ids.size(), 21u);
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()).size(), 21u);
    const int sizes[][2] = {{320, 200}, {320, 240}, {320, 256}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    for (auto const& s : sizes)
        for (int depth : {8, 16, 24}) {
            uint32_t id = ScreenModeTable::find(s[0], s[1], depth);
            ASSERT_NE(id, 0u) << s[0] << "x" << s[1] << "x" << depth;
            DisplayDimensions d;
            ASSERT_TRUE(ScreenModeTable::dimensions(id, d));
            // Bounds are inclusive, so the width is maxX + 1 - minX: 320 wide with minX 0 needs
            // maxX 319.
            EXPECT_EQ(d.maxX + 1 - d.minX, s[0]);
            EXPECT_EQ(d.maxY + 1 - d.minY, s[1]);
            EXPECT_EQ(d.maxDepth, depth);
        }
}

TEST(ScreenModeTableTest, UnknownModesAreRefused)
{
    EXPECT_EQ(ScreenModeTable::find(320, 240, 32), 0u);
    EXPECT_EQ(ScreenModeTable::find(321, 240, 16), 0u);
    DisplayDimensions d;
    d.maxDepth = 99;
    // A refused id leaves the out-parameter untouched, which the 99 sentinel surviving the call
    // shows.
    EXPECT_FALSE(ScreenModeTable::dimensions(0, d));
    EXPECT_EQ(d.maxDepth, 99);
}

}  // namespace
