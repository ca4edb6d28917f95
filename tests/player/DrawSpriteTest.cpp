// The plain block copies: keyed and unkeyed, 8 and 32 bits, placed with clipping.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DrawSprite.h"

namespace {

TEST(DrawSprite, Sprite32SkipsZeroAndWhite)
{
    // Zero and white, with a top byte of 0x00 or 0xFF, are skipped; 0x00FFFFFE is one off white
    // and is copied.
    const std::vector<uint32_t> src = {0, 0x00FFFFFF, 0xFFFFFFFF, 0x00123456, 0xFF000001, 0x00FFFFFE};
    std::vector<uint32_t> dst(12, 7);
    // 2 rows of 3 from source pitch 3 to destination start 1, pitch 6.
    DrawSprite::sprite_32(dst.data(), src.data(), 3, 2, 999, 6, 1, 0, 3);
    // Row 0 is all keys, so indices 1-3 keep 7; row 1 lands at 1 + 6 = 7.
    EXPECT_EQ(dst, (std::vector<uint32_t>{7, 7, 7, 7, 7, 7, 7, 0x00123456, 0xFF000001, 0x00FFFFFE, 7, 7}));
    std::vector<uint32_t> all(12, 7);
    // sprite2_32 copies the keys too, so row 0 now fills indices 1-3.
    DrawSprite::sprite2_32(all.data(), src.data(), 3, 2, 3, 6, 1, 0);
    EXPECT_EQ(all, (std::vector<uint32_t>{7, 0, 0x00FFFFFF, 0xFFFFFFFF, 7, 7, 7, 0x00123456, 0xFF000001, 0x00FFFFFE,
                                          7, 7}));
}

TEST(DrawSprite, Sprite8SkipsZeroOnly)
{
    const std::vector<uint8_t> src = {0, 1, 255, 9, 0, 0, 3, 4};
    std::vector<uint8_t> dst(8, 7);
    DrawSprite::sprite_8(dst.data(), src.data(), 2, 2, 4, 4, 0, 2);  // columns 2-3 of each source row
    // 255 and 9 land at 0-1, and 3 and 4 at 4-5; 255 is copied, so only zero is keyed.
    EXPECT_EQ(dst, (std::vector<uint8_t>{255, 9, 7, 7, 3, 4, 7, 7}));
    std::vector<uint8_t> all(8, 7);
    // Columns 0-1 go to offset 2, zeros included: 0, 1 at 2-3 and 0, 0 at 6-7.
    DrawSprite::sprite2_8(all.data(), src.data(), 2, 2, 4, 4, 2, 0);
    EXPECT_EQ(all, (std::vector<uint8_t>{7, 7, 0, 1, 7, 7, 0, 0}));
}

TEST(DrawSprite, ClearScreenByDepth)
{
    std::vector<uint32_t> words(6, 1);
    DrawSprite::clearScreen(words.data(), 3, 2, 0xABCDEF, 32);
    EXPECT_EQ(words, std::vector<uint32_t>(6, 0xABCDEF));
    std::vector<uint8_t> bytes(7, 1);
    // Only 3 × 2 = 6 bytes are filled; the seventh keeps 1.
    DrawSprite::clearScreen(bytes.data(), 3, 2, 9, 8);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 9, 9, 9, 9, 9, 1}));
    // A depth of 16 leaves the first byte as it was.
    DrawSprite::clearScreen(bytes.data(), 3, 2, 4, 16);
    EXPECT_EQ(bytes[0], 9);
}

// A 3 × 2 source placed partly outside a 4 × 3 clip area of a 6-wide frame.
TEST(DrawSprite, PlacedCopiesKeepInsideTheClipArea)
{
    const std::vector<uint8_t> src8 = {1, 0, 3, 4, 5, 6};
    std::vector<uint8_t> dst(6 * 4, 9);
    // Placed at (2, 2), only source columns 0-1 of row 0 fall inside x < 4 and y < 3.
    DrawSprite::sprite2(dst.data(), 2, 2, 4, 3, src8.data(), 3, 2, 6, 4, 0, 0, 8);
    std::vector<uint8_t> expected(6 * 4, 9);
    expected[2 * 6 + 2] = 1;
    expected[2 * 6 + 3] = 0;  // sprite2 copies zero
    EXPECT_EQ(dst, expected);

    std::vector<uint8_t> keyed(6 * 4, 9);
    DrawSprite::sprite(keyed.data(), -1, 0, 4, 3, src8.data(), 3, 2, 6, 4, 1, 1, 8, 3);
    // Source columns 1-2 land at x 0-1, shifted by the offsets to (1..2, 1..2).
    std::vector<uint8_t> expectedKeyed(6 * 4, 9);
    expectedKeyed[1 * 6 + 2] = 3;  // source 0 skipped at (1, 1)
    expectedKeyed[2 * 6 + 1] = 5;
    expectedKeyed[2 * 6 + 2] = 6;
    EXPECT_EQ(keyed, expectedKeyed);

    std::vector<uint32_t> words(6 * 4, 9);
    const std::vector<uint32_t> src32 = {0x00FFFFFF, 2, 0, 0, 4, 5, 6, 0};  // pitch 4
    // Row 0 skips white and zero at x 0 and 2; with pitch 4, row 1 starts at source index 4 and
    // copies 4, 5, 6.
    DrawSprite::sprite(words.data(), 0, 0, 4, 3, src32.data(), 3, 2, 6, 4, 0, 0, 32, 4);
    EXPECT_EQ(words[0], 9u);
    EXPECT_EQ(words[1], 2u);
    EXPECT_EQ(words[2], 9u);
    EXPECT_EQ(words[6], 4u);
    EXPECT_EQ(words[7], 5u);
    EXPECT_EQ(words[8], 6u);

    std::vector<uint8_t> untouched(6 * 4, 9);
    // Each placement lies wholly outside the 6 × 4 area: right of it, left of it (x -4 to -2),
    // below it, or above it (y -3 to -2).
    for (auto [x, y] : {std::pair{6, 0}, std::pair{-4, 0}, std::pair{0, 4}, std::pair{0, -3}})
        DrawSprite::sprite2(untouched.data(), x, y, 6, 4, src8.data(), 3, 2, 6, 4, 0, 0, 8);
    EXPECT_EQ(untouched, std::vector<uint8_t>(6 * 4, 9));
}

}  // namespace
