/*
 * Checks the tables that hvl_InitReplayer builds: the two panning tables, the four wave
 * generators, and the waves buffer that holds generator output once unfiltered and once per
 * low-pass and high-pass filter set. Later tests compare slices of waves with fresh generator
 * calls, or with a plain double-precision filter written here. Each set is laid out as triangles
 * and saws of lengths 4 to 128 (252 bytes each), then 4096 square bytes and 1920 noise bytes, 6520
 * bytes in all.
 */
#include <gtest/gtest.h>

#include "hvl_replay.h"

#include <cmath>
#include <vector>

namespace {

class HvlWavesTest : public testing::Test {
protected:
    // Runs once before any test in the suite, because every test reads panning or wave tables that
    // stay unfilled until the replayer is initialised.
    static void SetUpTestSuite() { hvl_InitReplayer(); }
};

TEST_F(HvlWavesTest, PanTables) {
    EXPECT_EQ(panning_left[0], 254u);
    EXPECT_EQ(panning_left[255], 0u);
    EXPECT_EQ(panning_right[0], 0u);
    EXPECT_EQ(panning_left[128], 180u);
    EXPECT_EQ(panning_right[128], 180u);
    EXPECT_EQ(panning_right[255], 254u);
}

TEST_F(HvlWavesTest, Generators) {
    int8_t saw[4], triangle[8], noise[4];
    hvl_GenSawtooth(saw, 4);
    EXPECT_EQ(std::vector<int>(saw, saw + 4), (std::vector<int>{-128, -43, 42, 127}));
    hvl_GenTriangle(triangle, 8);
    EXPECT_EQ(std::vector<int>(triangle, triangle + 8), (std::vector<int>{0, 64, 127, 64, 0, -64, -128, -64}));
    std::vector<int8_t> squares(32 * 128);
    hvl_GenSquare(squares.data());
    for (int i = 0; i < 128; ++i) {
        // Square n of the 32 takes 128 bytes at (n - 1) * 128; square 32 is low for half its
        // length, and square 1 is low for all but its last two samples.
        EXPECT_EQ(squares[31 * 128 + i], i < 64 ? -128 : 127) << i;  // square 32
        EXPECT_EQ(squares[i], i < 126 ? -128 : 127) << i;            // square 1
    }
    hvl_GenWhiteNoise(noise, 4);
    EXPECT_EQ(noise[0], 127);
}

TEST_F(HvlWavesTest, UnfilteredSetHoldsTheGeneratorsAtItsOffsets) {
    // Each length 4 << n sits at the running sum of the shorter ones; the saw block starts 252
    // bytes after the triangles, and the noise starts 4096 bytes after the squares.
    const int offsets[6] = {0, 4, 12, 28, 60, 124};
    for (int n = 0; n < 6; ++n) {
        std::vector<int8_t> triangle(4u << n), saw(4u << n);
        hvl_GenTriangle(triangle.data(), 4u << n);
        hvl_GenSawtooth(saw.data(), 4u << n);
        EXPECT_EQ(std::vector<int8_t>(waves + 202120 + offsets[n], waves + 202120 + offsets[n] + (4 << n)), triangle);
        EXPECT_EQ(std::vector<int8_t>(waves + 202372 + offsets[n], waves + 202372 + offsets[n] + (4 << n)), saw);
    }
    std::vector<int8_t> squares(32 * 128), noise(1920);
    hvl_GenSquare(squares.data());
    hvl_GenWhiteNoise(noise.data(), 1920);
    EXPECT_EQ(std::vector<int8_t>(waves + 202624, waves + 202624 + 4096), squares);
    EXPECT_EQ(std::vector<int8_t>(waves + 206720, waves + 206720 + 1920), noise);
}

// The filter of one wave, written out plainly: settle, then output.
std::vector<int8_t> filtered(const int8_t* wave, int length, int set, bool high) {
    // The cutoff grows with the set: set 0 gives f = 0.1, set 30 gives f = 1.225. The first pass
    // only settles mid and low from zero, and the second pass overwrites every output.
    double f = (8 + 3 * set) * 1.25 / 100, mid = 0, low = 0;
    std::vector<int8_t> out(static_cast<size_t>(length));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < length; ++i) {
            double h = std::fmin(std::fmax(wave[i] - mid - low, -128.0), 127.0);
            mid = std::fmin(std::fmax(std::fma(h, f, mid), -128.0), 127.0);
            low = std::fmin(std::fmax(std::fma(mid, f, low), -128.0), 127.0);
            out[static_cast<size_t>(i)] = static_cast<int8_t>(std::trunc(high ? h : low));
        }
    return out;
}

TEST_F(HvlWavesTest, FilterSetsSitBelowAndAboveTheUnfilteredOne) {
    // 504 skips the triangle and saw bytes of a set. The unfiltered set at 202120 is 31 * 6520,
    // and the high-pass sets begin at 208640 = 32 * 6520.
    const int8_t* square16 = waves + 202624 + 15 * 128;
    for (int set : {0, 17, 30}) {
        int at = 504 + 15 * 128;
        EXPECT_EQ(std::vector<int8_t>(waves + set * 6520 + at, waves + set * 6520 + at + 128),
                  filtered(square16, 128, set, false))
            << set;
        EXPECT_EQ(std::vector<int8_t>(waves + 208640 + set * 6520 + at, waves + 208640 + set * 6520 + at + 128),
                  filtered(square16, 128, set, true))
            << set;
    }
    // Set 0 is the strongest low-pass: the smoothest wave.
    auto variation = [](const int8_t* w) {
        int total = 0;
        for (int i = 1; i < 128; ++i) total += std::abs(w[i] - w[i - 1]);
        return total;
    };
    EXPECT_LT(variation(waves + 504 + 15 * 128), variation(waves + 30 * 6520 + 504 + 15 * 128));
}

}  // namespace
