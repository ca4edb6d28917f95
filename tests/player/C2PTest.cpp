/*
 * Checks the chunky-to-planar converter against plain bit-by-bit twins. convert3 spreads each 32
 * pixels into one 32-bit word on each of eight planes, and convert2 does the same row by row with
 * 16-bit words. convert fills only the four planes given to setPlanes. Output buffers start filled
 * with a marker value and carry spare words, so any write past the expected end shows. The last
 * case covers the shared instance and the pixel count kept in stateA and stateB.
 */
#include <gtest/gtest.h>

#include "C2P.h"

#include <random>
#include <vector>

namespace {

// Fill values for unwritten words: a word still holding one after a conversion was never written.
constexpr uint32_t untouched32 = 0xDEADBEEF;
constexpr uint16_t untouched16 = 0xBEEF;

// Plain twins: plane k, word w, bit (bits - 1 - i) = bit k of pixel i of the word.
std::vector<std::vector<uint32_t>> planes32(std::vector<uint8_t> const& chunky, int groups, int planeCount,
                                            int words)
{
    // Words past the last whole group keep the marker, and the caller compares them too.
    std::vector<std::vector<uint32_t>> planes(planeCount, std::vector<uint32_t>(words, untouched32));
    for (int k = 0; k < planeCount; ++k)
        for (int g = 0; g < groups; ++g) {
            uint32_t word = 0;
            for (int i = 0; i < 32; ++i)
                word |= ((chunky[32 * g + i] >> k) & 1u) << (31 - i);
            planes[k][g] = word;
        }
    return planes;
}

struct Planes32 {
    // The pointers are taken once the vectors are built, and they stay valid because the vectors
    // are never resized.
    explicit Planes32(int words) : store(8, std::vector<uint32_t>(words, untouched32))
    {
        for (int k = 0; k < 8; ++k)
            pointers[k] = store[k].data();
    }
    std::vector<std::vector<uint32_t>> store;
    uint32_t* pointers[8];
};

struct Planes16 {
    explicit Planes16(int words) : store(8, std::vector<uint16_t>(words, untouched16))
    {
        for (int k = 0; k < 8; ++k)
            pointers[k] = store[k].data();
    }
    std::vector<std::vector<uint16_t>> store;
    uint16_t* pointers[8];
};

std::vector<uint8_t> randomPixels(size_t n, unsigned seed)
{
    // A fixed seed gives each case the same pixels on every run.
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(n);
    for (uint8_t& p : pixels)
        p = static_cast<uint8_t>(random());
    return pixels;
}

TEST(C2PTest, Convert3MatchesThePlainTwin)
{
    struct {
        int width, height;
    } cases[] = {{32, 1}, {64, 3}, {100, 1}, {320, 4}, {31, 2}};
    unsigned seed = 1;
    for (auto const& c : cases) {
        int pixels = c.width * c.height;
        // Groups are counted over the whole image, not per row: 100 × 1 gives 3 groups with 4
        // pixels left over, and 31 × 2 gives 62 pixels, so one group runs across the row end.
        int groups = pixels / 32;
        std::vector<uint8_t> chunky = randomPixels(pixels, seed++);
        Planes32 out(groups + 1);  // one spare word per plane must stay untouched
        C2P converter;
        converter.convert3(chunky.data(), out.pointers, c.width, c.height);
        EXPECT_EQ(out.store, planes32(chunky, groups, 8, groups + 1)) << c.width << "x" << c.height;
    }
}

TEST(C2PTest, ConvertMatchesTheTwinOnTheLowFourBits)
{
    // 104 × 2 = 208 pixels, which is 6 whole groups; the 16 pixels left over are not written, so
    // words 6 and 7 keep the marker.
    std::vector<uint8_t> chunky = randomPixels(96 * 2 + 16, 7);  // 6 groups and a partial one
    Planes32 out(8);
    C2P converter;
    converter.setPlanes(out.pointers[0], out.pointers[1], out.pointers[2], out.pointers[3]);
    converter.convert(chunky.data(), 104, 2);
    auto expected = planes32(chunky, 6, 4, 8);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out.store[k], expected[k]) << "plane " << k;
    EXPECT_EQ(out.store[4], std::vector<uint32_t>(8, untouched32));
    EXPECT_EQ(converter.chunky, chunky.data());
    EXPECT_EQ(converter.firstPlane, out.pointers[0]);
    // Both hold the pixel count, 104 × 2 = 208.
    EXPECT_EQ(converter.stateA[4], 208);
    EXPECT_EQ(converter.stateB[4], 208);

    // The top four bits are not looked at.
    std::vector<uint8_t> high(32, 0xF3), plain(32, 0x03);
    // Low nibble 3 sets planes 0 and 1 in every pixel and clears planes 2 and 3, whatever the top
    // nibble holds.
    Planes32 a(1), b(1);
    converter.setPlanes(a.pointers[0], a.pointers[1], a.pointers[2], a.pointers[3]);
    converter.convert(high.data(), 32, 1);
    converter.setPlanes(b.pointers[0], b.pointers[1], b.pointers[2], b.pointers[3]);
    converter.convert(plain.data(), 32, 1);
    EXPECT_EQ(a.store, b.store);
    EXPECT_EQ(a.store[0][0], 0xFFFFFFFFu);
    EXPECT_EQ(a.store[2][0], 0u);
}

TEST(C2PTest, ConvertDoesNothingWithoutItsFourPlanes)
{
    std::vector<uint8_t> chunky(64, 0xFF);
    Planes32 out(2);
    C2P converter;
    // Before setPlanes, and again with a null third plane, convert writes nothing and leaves
    // chunky null.
    converter.convert(chunky.data(), 64, 1);
    converter.setPlanes(out.pointers[0], out.pointers[1], nullptr, out.pointers[3]);
    converter.convert(chunky.data(), 64, 1);
    EXPECT_EQ(out.store[0], std::vector<uint32_t>(2, untouched32));
    EXPECT_EQ(converter.chunky, nullptr);
}

// Rows of groups = width / 16 words; rows step 16 × groups pixels.
std::vector<std::vector<uint16_t>> planes16(std::vector<uint8_t> const& chunky, int width, int height, int words)
{
    // Each row takes width / 16 words and starts 16 × groups pixels on, not width pixels on. At
    // width 40 that is 2 words and a step of 32 pixels, so the last 8 pixels of an image row begin
    // the next converted row.
    int groups = width / 16;
    std::vector<std::vector<uint16_t>> planes(8, std::vector<uint16_t>(words, untouched16));
    for (int r = 0; r < height; ++r)
        for (int j = 0; j < groups; ++j)
            for (int k = 0; k < 8; ++k) {
                uint16_t word = 0;
                for (int i = 0; i < 16; ++i)
                    word = static_cast<uint16_t>(word | (((chunky[16 * groups * r + 16 * j + i] >> k) & 1u) << (15 - i)));
                planes[k][groups * r + j] = word;
            }
    return planes;
}

TEST(C2PTest, Convert2MatchesThePlainTwinRowByRow)
{
    struct {
        int width, height;
    } cases[] = {{16, 1}, {32, 4}, {40, 3}, {320, 2}};
    unsigned seed = 11;
    for (auto const& c : cases) {
        std::vector<uint8_t> chunky = randomPixels(c.width * c.height, seed++);
        int words = (c.width / 16) * c.height + 1;
        Planes16 out(words);
        C2P converter;
        converter.convert2(chunky.data(), out.pointers, c.width, c.height);
        EXPECT_EQ(out.store, planes16(chunky, c.width, c.height, words)) << c.width << "x" << c.height;
    }
}

TEST(C2PTest, Convert2WithWidthFortyStepsThirtyTwoPixelsARow)
{
    std::vector<uint8_t> chunky(40 * 2, 0);
    chunky[32] = 0x01;  // first pixel of the second row as converted
    chunky[40] = 0x02;  // first pixel of the image's second row: pixel 8 of the converted one
    Planes16 out(5);
    C2P converter;
    converter.convert2(chunky.data(), out.pointers, 40, 2);
    // Converted row 1 is pixels 32 to 63 and fills word 2. Pixel 32 sets bit 15 of plane 0; pixel
    // 40 is that row's pixel 8 and sets bit 15 - 8 = 7 of plane 1.
    EXPECT_EQ(out.store[0][2], 0x8000);
    EXPECT_EQ(out.store[1][2], 0x0080);
    // Two rows of two words fill words 0 to 3 only.
    EXPECT_EQ(out.store[0][4], untouched16);
}

TEST(C2PTest, TooSmallInputsWriteNothing)
{
    std::vector<uint8_t> chunky(64, 0xFF);
    Planes32 p32(2);
    Planes16 p16(2);
    C2P converter;
    // 31 × 1 and 8 × 3 are both under 32 pixels, width 15 makes no 16-pixel word, and height 0
    // makes no rows.
    converter.convert3(chunky.data(), p32.pointers, 31, 1);
    converter.convert3(chunky.data(), p32.pointers, 8, 3);
    converter.convert2(chunky.data(), p16.pointers, 15, 4);
    converter.convert2(chunky.data(), p16.pointers, 32, 0);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(p32.store[k], std::vector<uint32_t>(2, untouched32));
        EXPECT_EQ(p16.store[k], std::vector<uint16_t>(2, untouched16));
    }
}

TEST(C2PTest, KnownPatterns)
{
    C2P converter;
    std::vector<uint8_t> ones(32, 0xFF);
    Planes32 out(1);
    converter.convert3(ones.data(), out.pointers, 32, 1);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(out.store[k][0], 0xFFFFFFFFu) << k;

    std::vector<uint8_t> ramp(32);
    for (int i = 0; i < 32; ++i)
        ramp[i] = static_cast<uint8_t>(i);
    converter.convert3(ramp.data(), out.pointers, 32, 1);
    // Pixel i has bit 0 set only when i is odd, and odd pixels sit at bits 30, 28 and so on down
    // to 0, which gives 0x55555555.
    EXPECT_EQ(out.store[0][0], 0x55555555u);

    // One bit in pixel 0 lands in bit 31 of its own plane only, and the
    // result does not depend on the host's byte order.
    for (int k = 0; k < 8; ++k) {
        std::vector<uint8_t> one(32, 0);
        one[0] = static_cast<uint8_t>(1u << k);
        Planes32 p3(1);
        converter.convert3(one.data(), p3.pointers, 32, 1);
        Planes16 p2(2);
        converter.convert2(one.data(), p2.pointers, 32, 1);
        for (int plane = 0; plane < 8; ++plane) {
            EXPECT_EQ(p3.store[plane][0], plane == k ? 0x80000000u : 0u) << k << " " << plane;
            EXPECT_EQ(p2.store[plane][0], plane == k ? 0x8000 : 0) << k << " " << plane;
        }
        // convert writes four planes only, so bits above plane 3 are checked with the other two
        // converters alone.
        if (k < 4) {
            Planes32 p1(1);
            converter.setPlanes(p1.pointers[0], p1.pointers[1], p1.pointers[2], p1.pointers[3]);
            converter.convert(one.data(), 32, 1);
            for (int plane = 0; plane < 4; ++plane)
                EXPECT_EQ(p1.store[plane][0], plane == k ? 0x80000000u : 0u) << k << " " << plane;
        }
    }
}

TEST(C2PTest, InitAndCopyKeepThePixelCount)
{
    C2P* converter = C2P::getInstance();
    EXPECT_EQ(converter, c2P);
    EXPECT_EQ(C2P::getInstance(), converter);
    converter->stateA[100] = 9;
    // The width read is 0x0140 = 320, so stateB[4] gets 320 × 200 = 64000, and the 9 put in
    // stateA[100] is cleared.
    converter->init(0x10140, 200);  // only the low 16 bits of the width count
    EXPECT_EQ(converter->stateA[100], 0);
    EXPECT_EQ(converter->stateB[1], 0);
    EXPECT_EQ(converter->stateB[4], 320 * 200);
    converter->copy();
    EXPECT_EQ(converter->stateA[4], 320 * 200);
}

}  // namespace
