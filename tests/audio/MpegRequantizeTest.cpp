// Layer III requantisation, joint stereo and intensity bounds on granules
// built by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "MpegDecoder.h"
#include "MpegTables.h"

namespace {

struct Granule {
    MpegDecoder decoder;
    SIDE_INFO info;
    AUDIO_HEADER header;
    explicit Granule(int id = 1, int modeExtension = 0) {
        header.ID = id;
        header.mode = 1;
        header.mode_extension = modeExtension;
        header.sampling_frequency = 0;
        decoder.t_l = MpegTables::t_b8_l[id][0];
        decoder.t_s = MpegTables::t_b8_s[id][0];
        for (int ch = 0; ch < 2; ++ch) {
            info.global_gain[0][ch] = 210;   // factor 1
            decoder.non_zero[ch] = 0;
        }
        std::memset(decoder.is, 0, sizeof decoder.is);
    }
    // Channel ch holds value everywhere up to line n.
    void fill(int ch, int value, int n) {
        for (int j = 0; j < n; ++j) decoder.is[ch][j] = value;
        decoder.non_zero[ch] = n;
    }
    void shortBlocks(bool mixed) {
        for (int ch = 0; ch < 2; ++ch) {
            info.window_switching_flag[0][ch] = 1;
            info.block_type[0][ch] = 2;
            info.mixed_block_flag[0][ch] = mixed;
        }
    }
};

TEST(MpegRequantize, GlobalGainZeroIsSilent) {
    Granule g;
    g.fill(0, 5, 576);
    g.info.global_gain[0][0] = 0;
    g.decoder.requantize_mono(0, 0, &g.info, &g.header);
    for (int j = 0; j < 576; ++j) ASSERT_EQ(g.decoder.xr[0][j], 0.0f);
    EXPECT_EQ(g.decoder.no_of_imdcts[0], 32);
}

TEST(MpegRequantize, PreflagAttenuatesTheUpperBands) {
    Granule g;
    g.fill(0, 1, 576);
    g.info.preflag[0][0] = 1;
    g.decoder.requantize_mono(0, 0, &g.info, &g.header);
    for (int b = 0; b < 22; ++b) {
        const int line = g.decoder.t_l[b];
        EXPECT_FLOAT_EQ(g.decoder.xr[0][line], std::pow(2.0f, -MpegTables::t_pretab[b] / 2.0f)) << b;
    }
    EXPECT_LT(g.decoder.xr[0][g.decoder.t_l[11]], 1.0f);
    EXPECT_EQ(g.decoder.xr[0][g.decoder.t_l[10]], 1.0f);
}

TEST(MpegRequantize, EscapeValuesPastTheTableAreComputed) {
    Granule g;
    g.fill(0, 0, 4);
    g.decoder.is[0][0] = 8206;
    g.decoder.is[0][1] = -8191;
    g.decoder.requantize_mono(0, 0, &g.info, &g.header);
    EXPECT_NEAR(g.decoder.xr[0][0], std::pow(8206.0, 4.0 / 3.0), 1.0);
    EXPECT_NEAR(g.decoder.xr[0][1], -std::pow(8191.0, 4.0 / 3.0), 1.0);
}

struct IntensityCase {
    const char* name;
    int id;
    int modeExtension;
    int intensityScale;
    int position;
    float left;    // of a left value 1 above the bound
    float right;
};

class IntensityTest : public ::testing::TestWithParam<IntensityCase> {};

// The right channel is silent, so every band, band 0 included, decodes
// from the left value and the position.
TEST_P(IntensityTest, PositionSplitsTheLeftValue) {
    const IntensityCase& c = GetParam();
    Granule g(c.id, c.modeExtension);
    g.fill(0, 1, 576);
    g.decoder.intensity_scale = c.intensityScale;
    for (int b = 0; b < 22; ++b) g.decoder.scalefac_l[0][1][b] = c.position;
    for (int& m : g.decoder.is_max) m = 7;
    g.decoder.requantize_ms(0, &g.info, &g.header);
    for (int j = 0; j < 576; j += 37) {
        EXPECT_NEAR(g.decoder.xr[0][j], c.left, 1e-6) << j;
        EXPECT_NEAR(g.decoder.xr[1][j], c.right, 1e-6) << j;
    }
    EXPECT_EQ(g.decoder.no_of_imdcts[0], 32);
}

const float half = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
    Cases, IntensityTest,
    ::testing::Values(
        // MPEG-1: the right channel's share is 1 / (1 + tan(position pi/12)).
        IntensityCase{"Mpeg1Position0AllRight", 1, 1, 0, 0, 0.0f, 1.0f},
        IntensityCase{"Mpeg1Position3Even", 1, 1, 0, 3, 0.5f, 0.5f},
        IntensityCase{"Mpeg1Position6AllLeft", 1, 1, 0, 6, 1.0f, 0.0f},
        IntensityCase{"Mpeg1Position7PlainStereo", 1, 1, 0, 7, 1.0f, 0.0f},
        IntensityCase{"Mpeg1Position7MidSide", 1, 3, 0, 7, half, half},
        IntensityCase{"Mpeg2Position0Both", 0, 1, 0, 0, 1.0f, 1.0f},
        IntensityCase{"Mpeg2Position3Scale1", 0, 1, 1, 3, 0.5f, 1.0f},
        IntensityCase{"Mpeg2Position2Scale0", 0, 1, 0, 2, 1.0f, 0.8408964f},
        IntensityCase{"Mpeg2PositionAtLimitPlainStereo", 0, 1, 0, 7, 1.0f, 0.0f}),
    [](const ::testing::TestParamInfo<IntensityCase>& info) { return info.param.name; });

TEST(MpegRequantize, SilentGranuleTransformsOneSubband) {
    Granule g(1, 2);
    g.decoder.requantize_ms(0, &g.info, &g.header);
    EXPECT_EQ(g.decoder.no_of_imdcts[0], 1);
    EXPECT_EQ(g.decoder.no_of_imdcts[1], 1);
    for (int j = 0; j < 576; ++j) ASSERT_EQ(g.decoder.xr[0][j], 0.0f);
}

TEST(MpegRequantize, ValuesEndingAtLine107TransformSixSubbands) {
    Granule g(1, 2);
    g.fill(0, 1, 108);
    g.fill(1, 1, 100);
    g.decoder.requantize_ms(0, &g.info, &g.header);
    EXPECT_EQ(g.decoder.no_of_imdcts[0], 6);
    EXPECT_FLOAT_EQ(g.decoder.xr[0][107], half);
    EXPECT_EQ(g.decoder.xr[0][108], 0.0f);
}

// The short-block position of bit-stream line j, from the band table.
int reorderedLine(const int* t_s, int j) {
    int band = 0, start = 0;
    for (;;) {
        const int width = t_s[band] - start + 1;
        if (j < 3 * width) {
            const int f = start + j % width;
            return 18 * (f / 6) + 6 * (j / width) + f % 6;
        }
        j -= 3 * width;
        start = t_s[band] + 1;
        ++band;
    }
}

TEST(MpegRequantize, MixedBlockKeepsTheLongPartAndReordersTheRest) {
    Granule g;
    g.shortBlocks(true);
    for (int j = 0; j < 576; ++j) g.decoder.is[0][j] = j % 7 + 1;
    g.decoder.non_zero[0] = 576;
    g.decoder.requantize_mono(0, 0, &g.info, &g.header);
    for (int j = 0; j < 576; ++j) {
        const int position = j < 36 ? j : reorderedLine(g.decoder.t_s, j);
        ASSERT_FLOAT_EQ(g.decoder.xr[0][position], std::pow(static_cast<float>(j % 7 + 1), 4.0f / 3.0f)) << j;
    }
}

TEST(MpegRequantize, ShortBlockZerosEverythingAfterTheLastValue) {
    Granule g;
    g.shortBlocks(false);
    for (float& v : g.decoder.xr[0]) v = 3.0f;
    g.fill(0, 2, 12);
    g.decoder.requantize_mono(0, 0, &g.info, &g.header);
    int nonZero = 0;
    for (float v : g.decoder.xr[0]) nonZero += v != 0.0f;
    EXPECT_EQ(nonZero, 12);
    EXPECT_EQ(g.decoder.xr[0][6], std::pow(2.0f, 4.0f / 3.0f)) << "band 0 of window 1";
}

// Intensity bounds at 44.1 kHz, stated from the band tables: long band ends
// 3, 7, 11, 15, 19, 23, 29, 35, 43, 51, 61, 73, 89, 109, ...; short band ends
// 3, 7, 11, 15, 21, 29, 39, 51, 65, 83, 105, 135, 191.
struct BoundCase {
    const char* name;
    int blocks;                      // 0 long, 1 short, 2 mixed
    int leftLines;                   // the left channel holds 1 on lines 0..leftLines - 1
    std::vector<int> rightLines;     // the right channel's non-zero lines
    int bound[4];
    int imdcts;
};

class IntensityBoundTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(IntensityBoundTest, BoundsAndTransformCount) {
    const BoundCase& c = GetParam();
    Granule g(1, 1);
    if (c.blocks) g.shortBlocks(c.blocks == 2);
    g.fill(0, 1, c.leftLines);
    for (int line : c.rightLines) g.decoder.is[1][line] = 1;
    g.decoder.non_zero[1] = c.rightLines.empty() ? 0 : c.rightLines.back() + 1;
    int bound[4];
    EXPECT_EQ(g.decoder.find_isbound(bound, 0, &g.info, &g.header), 0);
    for (int i = 0; i < 4; ++i) {
        if (c.blocks == 1 && i == 3) continue;   // no long part
        EXPECT_EQ(bound[i], c.bound[i]) << i;
    }
    EXPECT_EQ(g.decoder.no_of_imdcts[0], c.imdcts);
    EXPECT_EQ(g.decoder.no_of_imdcts[1], c.imdcts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntensityBoundTest,
    ::testing::Values(
        // A silent right channel: intensity from band 0.
        BoundCase{"LongSilentRight", 0, 576, {}, {0, 0, 0, 0}, 32},
        // The right channel reaches above the left one: its last line (100,
        // band 13) sets the bound and the transform count.
        BoundCase{"LongRightAboveLeft", 0, 50, {3, 100}, {110, 110, 110, 110}, 6},
        // Each window its own bound: band 2 in window 0 (line 24), band 7 in
        // window 1 (line 137), none in window 2.
        BoundCase{"ShortWindowsOwnBounds", 1, 300, {24, 137}, {12, 52, 0, 0}, 18},
        // Band 0 counts: window 1 of band 0 is lines 4..7.
        BoundCase{"ShortRightInBand0", 1, 30, {5}, {0, 4, 0, 0}, 2},
        // Mixed block, right channel only in the long part (line 20, band 5):
        // the long part follows it, every window is intensity from band 3.
        BoundCase{"MixedRightInLongPart", 2, 576, {20}, {12, 12, 12, 24}, 32},
        // Mixed block with right values in short band 5 of every window
        // (lines 66..71, 72..77, 78..83): the long part stays stereo.
        BoundCase{"MixedRightInShortBand5", 2, 300, {66, 77, 83}, {30, 30, 30, 36}, 18}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

// The down-mix of an MPEG-2 intensity granule is the mean of the two
// channels the stereo decoding gives: plain stereo below the bound, the
// positions above it, the highest band (without a scale factor) included,
// whether it is intensity-coded alone or after the band below.
struct DownmixCase {
    const char* name;
    int blocks;      // 0 long, 1 short
    int rightBand;   // the right channel's last band with a value (every window)
};

class DownmixTest : public ::testing::TestWithParam<DownmixCase> {};

TEST_P(DownmixTest, MeanOfTheStereoChannels) {
    const DownmixCase& c = GetParam();
    Granule g(0, 1);
    const int* t_l = g.decoder.t_l;
    const int* t_s = g.decoder.t_s;
    if (c.blocks) g.shortBlocks(false);
    for (int j = 0; j < 576; ++j) g.decoder.is[0][j] = 1 + j % 3;
    g.decoder.non_zero[0] = 576;
    if (c.blocks == 0) {
        g.decoder.is[1][t_l[c.rightBand]] = 1;
        g.decoder.non_zero[1] = t_l[c.rightBand] + 1;
    } else {
        const int start = t_s[c.rightBand - 1] + 1, width = t_s[c.rightBand] - start + 1;
        for (int w = 0; w < 3; ++w) g.decoder.is[1][3 * start + (w + 1) * width - 1] = 1;
        g.decoder.non_zero[1] = 3 * (t_s[c.rightBand] + 1);
    }
    g.decoder.intensity_scale = 1;
    for (int b = 0; b < 21; ++b) g.decoder.scalefac_l[0][1][b] = 1 + b % 5;
    for (int b = 0; b < 12; ++b)
        for (int w = 0; w < 3; ++w) g.decoder.scalefac_s[0][1][b][w] = 1 + (b + w) % 5;
    for (int& m : g.decoder.is_max) m = 7;
    g.decoder.requantize_ms(0, &g.info, &g.header);
    std::vector<float> mean(576);
    for (int j = 0; j < 576; ++j) mean[j] = (g.decoder.xr[0][j] + g.decoder.xr[1][j]) / 2;
    g.decoder.requantize_downmix(0, &g.info, &g.header);
    for (int j = 0; j < 576; ++j) ASSERT_NEAR(g.decoder.xr[0][j], mean[j], 1e-6f * std::abs(mean[j])) << j;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownmixTest,
    ::testing::Values(DownmixCase{"LongHighestBandAlone", 0, 20}, DownmixCase{"LongFromBand13", 0, 12},
                      DownmixCase{"ShortHighestBandAlone", 1, 11}, DownmixCase{"ShortFromBand7", 1, 6}),
    [](const ::testing::TestParamInfo<DownmixCase>& info) { return info.param.name; });

TEST(MpegRequantize, AliasReductionButterflies) {
    MpegDecoder decoder;
    decoder.xr[0][17] = 1.0f;
    decoder.xr[0][18] = 2.0f;
    decoder.alias_reduction(0);
    EXPECT_FLOAT_EQ(decoder.xr[0][18], 2.0f * MpegTables::cs[0] + MpegTables::ca[0]);
    EXPECT_FLOAT_EQ(decoder.xr[0][17], MpegTables::cs[0] - 2.0f * MpegTables::ca[0]);
}

}  // namespace
