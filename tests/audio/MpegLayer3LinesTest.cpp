// Layer III spectral lines of whole granules: Huffman-coded spectra written
// by an encoder in the test and decoded anywhere in the ring, and their
// requantisation against the definition, in both code forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "MpegBitWriter.h"
#include "MpegDecoder.h"
#include "MpegTables.h"
#include "Layer3TestKit.h"

namespace {

// One value's escape and sign bits after the pair's code.
void putValue(MpegBitWriter& bits, int v, int linbits) {
    const int magnitude = std::abs(v);
    if (linbits > 0 && magnitude >= 15) bits.put(static_cast<uint32_t>(magnitude - 15), linbits);
    if (v != 0) bits.put(v < 0 ? 1 : 0, 1);
}

struct SpectrumCase {
    std::string name;
    int tables[3];
    int startBit;   // where the granule's bits begin in the ring
    bool large = false;   // values from the upper half of the table: the longest words
};

class HuffmanSpectrumTest : public ::testing::TestWithParam<SpectrumCase> {};

// Random pairs in the three regions (escapes of every length the tables
// have, on x, y or both), then count1 quadruples: every value comes back and
// the position ends where the granule's length says, also when the bits
// run across the ring's end.
TEST_P(HuffmanSpectrumTest, EncodedValuesDecode) {
    const SpectrumCase& c = GetParam();
    std::mt19937 random(c.startBit);
    MpegDecoder decoder;
    decoder.output = 0;
    decoder.t_l = MpegTables::t_b8_l[1][0];
    decoder.t_s = MpegTables::t_b8_s[1][0];
    SIDE_INFO info;
    info.big_values[0][0] = 200;   // lines 0..399
    info.region0_count[0][0] = 7;  // region 0 to line 35
    info.region1_count[0][0] = 4;  // region 1 to line 89
    for (int r = 0; r < 3; ++r) info.table_select[0][0][r] = c.tables[r];
    info.count1table_select[0][0] = 1;

    std::vector<int> expected(576, 0);
    MpegBitWriter bits;
    const int ends[3] = {36, 90, 400};
    int j = 0;
    for (int r = 0; r < 3; ++r) {
        const int table = c.tables[r];
        const int linbits = MpegTables::t_linbits[table];
        // Tables code x and y up to side - 1 (15 with an escape).
        const int side = static_cast<int>(std::lround(std::sqrt(MpegTables::tableSizes[table])));
        const int largest = linbits > 0 ? 15 + (1 << linbits) - 1 : side - 1;
        for (; j < ends[r]; j += 2) {
            int v[2];
            for (int& value : v) {
                const unsigned pick = random() % 4;
                value = pick == 0   ? 0
                        : pick == 1 ? static_cast<int>(random() % side)
                                    : static_cast<int>(random() % (largest + 1));
                if (c.large) value = side / 2 + static_cast<int>(random() % (side / 2));
                if (random() % 2) value = -value;
            }
            const int cx = std::min(std::abs(v[0]), 15), cy = std::min(std::abs(v[1]), 15);
            const uint32_t word = codeOf(table, cx, cy);
            const int len = static_cast<int>((word >> 8) & 31);
            if (len) bits.put(word >> (32 - len), len);
            putValue(bits, v[0], linbits);
            putValue(bits, v[1], linbits);
            expected[j] = v[0];
            expected[j + 1] = v[1];
        }
    }
    for (; j < 520; j += 4) {
        const int q = static_cast<int>(random() % 16);
        const uint32_t word = codeOf(33, q, 0);
        bits.put(word >> (32 - ((word >> 8) & 31)), static_cast<int>((word >> 8) & 31));
        for (int i = 0; i < 4; ++i) {
            if (!((q >> (3 - i)) & 1)) continue;
            const bool negative = random() % 2;
            bits.put(negative, 1);
            expected[j + i] = negative ? -1 : 1;
        }
    }
    const int length = static_cast<int>(bits.bitCount());
    info.part2_3_length[0][0] = length + 21;   // 21 bits of scale factors before

    // Ring bytes random, the granule's bits from startBit on, wrapping.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < MpegDecoder::ringSize; ++i) decoder.buffer[i] = static_cast<uint8_t>(byte(random));
    for (int i = 0; i < length; ++i) {
        const int position = (c.startBit + i) % 32768;
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (position % 8));
        if (bits.bytes[i / 8] & (0x80 >> (i % 8))) decoder.buffer[position / 8] |= mask;
        else decoder.buffer[position / 8] &= static_cast<uint8_t>(~mask);
    }
    std::memcpy(decoder.buffer + MpegDecoder::ringSize, decoder.buffer, 4);
    decoder.data = c.startBit;

    decoder.decode_huffman_data(&info, 0, 0, 21);
    for (int line = 0; line < 576; ++line) ASSERT_EQ(decoder.is[0][line], expected[line]) << "line " << line;
    EXPECT_EQ(decoder.non_zero[0], 520);
    EXPECT_EQ(decoder.data, (c.startBit + length) % 32768);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HuffmanSpectrumTest,
    ::testing::Values(SpectrumCase{"ShortWordsAligned", {1, 5, 7}, 64},
                      SpectrumCase{"SmallTables", {2, 3, 6}, 131},
                      SpectrumCase{"MiddleTables", {8, 9, 10}, 4000},
                      SpectrumCase{"MiddleTablesLarge", {11, 10, 8}, 32768 - 777, true},
                      SpectrumCase{"LongWordsUnaligned", {13, 15, 12}, 3 * 8 + 5},
                      SpectrumCase{"EscapesOneToThirteenBits", {16, 20, 23}, 1001},
                      SpectrumCase{"OtherEscapeCode", {24, 27, 31}, 77},
                      SpectrumCase{"AcrossTheRingEnd", {23, 13, 31}, 32768 - 1203},
                      SpectrumCase{"AcrossTheRingEndInAWord", {13, 23, 15}, 32768 - 3},
                      SpectrumCase{"LongestWordsBackToBack", {13, 13, 13}, 32768 - 2001, true}),
    [](const ::testing::TestParamInfo<SpectrumCase>& info) { return info.param.name; });

// Requantisation of random granules against the definition
//   xr = sign(q) |q|^(4/3) 2^((global_gain - 210)/4) 2^-(m (scalefac + preflag pretab))
// (short blocks: 2^((global_gain - 210 - 8 subblock_gain)/4) 2^-(m scalefac)),
// m = 1/2 or 1 by scalefac_scale; mid/side: ((l + r), (l - r)) / sqrt 2.
struct RequantizeCase {
    std::string name;
    bool stereo;     // mid/side of two channels; else channel 0 alone
    int blocks;      // 0 long, 1 short, 2 mixed
    int nonZero;     // lines carrying values
};

struct Channel {
    int q[576];
    int globalGain, scale, preflag, subblockGain[3];
    int scalefacL[22], scalefacS[13][3];
};

double gainOf(const Channel& c, int band, bool shortBand, int window, bool preemphasis) {
    const double m = c.scale ? 1.0 : 0.5;
    if (shortBand)
        return std::pow(2.0, 0.25 * (c.globalGain - 210 - 8 * c.subblockGain[window])) * std::pow(2.0, -m * c.scalefacS[band][window]);
    const int pre = preemphasis && c.preflag ? MpegTables::t_pretab[band] : 0;
    return std::pow(2.0, 0.25 * (c.globalGain - 210)) * std::pow(2.0, -m * (c.scalefacL[band] + pre));
}

double power(int q) { return (q < 0 ? -1.0 : 1.0) * std::pow(std::abs(static_cast<double>(q)), 4.0 / 3.0); }

class RequantizeTest : public ::testing::TestWithParam<RequantizeCase> {};

TEST_P(RequantizeTest, LinesMatchTheDefinition) {
    const RequantizeCase& c = GetParam();
    const int* t_l = MpegTables::t_b8_l[1][0];
    const int* t_s = MpegTables::t_b8_s[1][0];
    std::mt19937 random(c.blocks * 10 + c.stereo);
    Channel channel[2];
    for (Channel& ch : channel) {
        for (int j = 0; j < 576; ++j) {
            const unsigned pick = random() % 6;
            int v = pick < 2 ? 0 : pick < 5 ? static_cast<int>(random() % 16) : static_cast<int>(random() % 8207);
            if (random() % 2) v = -v;
            ch.q[j] = j < c.nonZero ? v : 0;
        }
        // Gains of 2^-32 and above: the decoder takes lower ones as silence.
        ch.globalGain = 200 + static_cast<int>(random() % 56);
        ch.scale = static_cast<int>(random() % 2);
        ch.preflag = static_cast<int>(random() % 2);
        for (int& g : ch.subblockGain) g = static_cast<int>(random() % 8);
        for (int& s : ch.scalefacL) s = static_cast<int>(random() % 16);
        for (auto& band : ch.scalefacS)
            for (int& s : band) s = static_cast<int>(random() % 16);
    }
    // Each channel's value at every frequency line (short blocks: window
    // by window in bit-stream order, placed at 18 (f / 6) + 6 w + f % 6).
    std::vector<double> value[2] = {std::vector<double>(576, 0.0), std::vector<double>(576, 0.0)};
    for (int ch = 0; ch < 2; ++ch) {
        const Channel& k = channel[ch];
        int j = 0;
        if (c.blocks != 1) {
            for (int band = 0; band < 22 && j < 576; ++band)
                for (; j <= t_l[band] && (c.blocks == 0 || j < 36); ++j)
                    value[ch][j] = power(k.q[j]) * gainOf(k, band, false, 0, c.blocks == 0);
        }
        for (int band = c.blocks == 2 ? 3 : 0; c.blocks != 0 && band < 13; ++band) {
            const int start = band ? t_s[band - 1] + 1 : 0;
            for (int w = 0; w < 3; ++w)
                for (int f = start; f <= t_s[band]; ++f, ++j)
                    value[ch][18 * (f / 6) + 6 * w + f % 6] = power(k.q[j]) * gainOf(k, band, true, w, false);
        }
    }

    std::vector<float> results[2];
    for (const bool wide : {false, true}) {
        if (wide && !Layer3Form::wideAvailable()) continue;
        Layer3Form form(wide);
        MpegDecoder decoder;
        SIDE_INFO info;
        AUDIO_HEADER header;
        header.ID = 1;
        header.sampling_frequency = 0;
        header.mode = c.stereo ? 1 : 3;
        header.mode_extension = 2;   // mid/side, no intensity
        decoder.t_l = t_l;
        decoder.t_s = t_s;
        for (int ch = 0; ch < 2; ++ch) {
            const Channel& k = channel[ch];
            std::memcpy(decoder.is[ch], k.q, sizeof k.q);
            decoder.non_zero[ch] = c.nonZero;
            info.global_gain[0][ch] = k.globalGain;
            info.scalefac_scale[0][ch] = k.scale;
            info.preflag[0][ch] = k.preflag;
            info.window_switching_flag[0][ch] = c.blocks != 0;
            info.block_type[0][ch] = c.blocks != 0 ? 2 : 0;
            info.mixed_block_flag[0][ch] = c.blocks == 2;
            for (int w = 0; w < 3; ++w) info.subblock_gain[0][ch][w] = k.subblockGain[w];
            std::memcpy(decoder.scalefac_l[0][ch], k.scalefacL, sizeof k.scalefacL);
            std::memcpy(decoder.scalefac_s[0][ch], k.scalefacS, sizeof k.scalefacS);
        }
        for (float& v : decoder.xr[0]) v = 99.0f;   // stale values to be overwritten
        for (float& v : decoder.xr[1]) v = 99.0f;
        if (c.stereo) decoder.requantize_ms(0, &info, &header);
        else decoder.requantize_mono(0, 0, &info, &header);

        const double root = std::sqrt(0.5);
        for (int line = 0; line < 576; ++line) {
            const double l = value[0][line], r = value[1][line];
            const double out[2] = {c.stereo ? (l + r) * root : l, (l - r) * root};
            // t_43 and the gain are within 2^-24 of their values, and every
            // product, sum and difference rounds once more.
            const double tolerance = 8.0 * std::ldexp(std::fabs(l) + (c.stereo ? std::fabs(r) : 0.0), -24);
            for (int ch = 0; ch < (c.stereo ? 2 : 1); ++ch)
                ASSERT_NEAR(decoder.xr[ch][line], out[ch], tolerance)
                    << c.name << (wide ? " wide" : " plain") << " channel " << ch << " line " << line;
        }
        results[wide].assign(decoder.xr[0], decoder.xr[0] + 1152);
    }
    if (!results[1].empty()) {
        EXPECT_EQ(results[0], results[1]) << "the two forms differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RequantizeTest,
                         ::testing::Values(RequantizeCase{"MonoLong", false, 0, 576},
                                           RequantizeCase{"MonoLongEndingMidBand", false, 0, 421},
                                           RequantizeCase{"MonoShort", false, 1, 576},
                                           RequantizeCase{"MonoMixed", false, 2, 300},
                                           RequantizeCase{"MidSideLong", true, 0, 576},
                                           RequantizeCase{"MidSideLongEndingMidBand", true, 0, 203},
                                           RequantizeCase{"MidSideShort", true, 1, 498},
                                           RequantizeCase{"MidSideMixed", true, 2, 576}),
                         [](const ::testing::TestParamInfo<RequantizeCase>& info) { return info.param.name; });

}  // namespace
