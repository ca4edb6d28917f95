// Layer II frames built by hand: table choice, frame length, joint stereo,
// silence, the skipped frame without a table, stream reset and down-mix.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "MpegBitWriter.h"
#include "MpegDecoder.h"
#include "MpegTables.h"

namespace {

int frameBytes(const MpegHeaderFields& h) {
    const int rate = MpegTables::t_bitrate[h.ID][1][h.bitrate_index];
    return rate * 144000 / MpegTables::t_sampling_frequency[h.ID][h.sampling_frequency] + h.padding_bit;
}

std::vector<uint8_t> frame(const MpegHeaderFields& h, const std::function<void(MpegBitWriter&)>& body = {}) {
    MpegBitWriter w;
    putHeader(w, h);
    if (body) body(w);
    w.padTo(static_cast<size_t>(frameBytes(h)));
    return w.bytes;
}

struct Blocks {
    std::vector<std::vector<int16_t>> pcm;
    std::vector<int> channels;
};

// Decodes every frame of the input into blocks; returns the decoder's end.
int decodeAll(MpegDecoder& decoder, std::vector<uint8_t>& input, Blocks& out) {
    decoder.setInput(input.data(), static_cast<int>(input.size()));
    decoder.initialise_globals();
    decoder.setPcmSink([&out](const int16_t* samples, int frames, int nch) {
        out.pcm.emplace_back(samples, samples + frames * nch);
        out.channels.push_back(nch);
    });
    for (;;) {
        AUDIO_HEADER header;
        const int code = decoder.gethdr(&header);
        if (code) return code;
        if (!header.protection_bit) decoder.getcrc();
        decoder.layer2_frame(&header, 0);
    }
}

int nbalSum(const int* nbal, int from, int to) { return std::accumulate(nbal + from, nbal + to, 0); }

struct TableCase {
    const char* name;
    MpegHeaderFields header;
    int ringBytes;        // main data after the header (and CRC word)
    int allocationBits;   // bits of an all-zero allocation
};

class Layer2TableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(Layer2TableTest, LengthTableAndSilence) {
    const TableCase& c = GetParam();
    std::vector<uint8_t> input = frame(c.header);
    MpegDecoder decoder;
    Blocks blocks;
    decoder.setInput(input.data(), static_cast<int>(input.size()));
    decoder.setPcmSink([&blocks](const int16_t* samples, int frames, int nch) {
        blocks.pcm.emplace_back(samples, samples + frames * nch);
        blocks.channels.push_back(nch);
    });
    AUDIO_HEADER header;
    ASSERT_EQ(decoder.gethdr(&header), 0);
    if (!header.protection_bit) decoder.getcrc();
    EXPECT_EQ(decoder.layer2_frame(&header, 0), 0);
    EXPECT_EQ(decoder.append, c.ringBytes);
    EXPECT_EQ(decoder.data, c.allocationBits);
    EXPECT_EQ(decoder.readPosition, input.size());
    ASSERT_EQ(blocks.pcm.size(), 2u);
    for (const auto& block : blocks.pcm)
        for (int16_t v : block) ASSERT_EQ(v, 0);
}

using namespace MpegTables;
const int sum0 = nbalSum(t_nbal0, 0, 27), sum1 = nbalSum(t_nbal1, 0, 30), sum2 = nbalSum(t_nbal2, 0, 8),
          sum3 = nbalSum(t_nbal3, 0, 12), sumMpg2 = nbalSum(t_nbalMPG2, 0, 30);

// Header fields: ID, layer, protection_bit, bitrate_index, sampling_frequency, padding, mode, mode_extension.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layer2TableTest,
    ::testing::Values(
        TableCase{"Stereo192At44k", {1, 2, 1, 10, 0, 0, 0, 0}, 622, 2 * sum1},
        TableCase{"Stereo192At44kProtected", {1, 2, 0, 10, 0, 0, 0, 0}, 620, 2 * sum1},
        TableCase{"Stereo192At44kPadded", {1, 2, 1, 10, 0, 1, 0, 0}, 623, 2 * sum1},
        TableCase{"Mono64At48k", {1, 2, 1, 4, 1, 0, 3, 0}, 188, sum0},
        TableCase{"Stereo64At48k", {1, 2, 1, 4, 1, 0, 0, 0}, 188, 2 * sum2},
        TableCase{"Stereo64At32k", {1, 2, 1, 4, 2, 0, 2, 0}, 284, 2 * sum3},
        TableCase{"Mpeg2Stereo32At16k", {0, 2, 1, 4, 2, 0, 0, 0}, 284, 2 * sumMpg2},
        TableCase{"JointBound4", {1, 2, 1, 10, 0, 0, 1, 0}, 622, sum1 + nbalSum(t_nbal1, 0, 4)},
        // Bounds 16 and 12 lie past the 8- and 12-subband tables.
        TableCase{"JointBoundPast8Subbands", {1, 2, 1, 4, 1, 0, 1, 3}, 188, 2 * sum2},
        TableCase{"JointBoundPast12Subbands", {1, 2, 1, 4, 2, 0, 1, 3}, 284, 2 * sum3}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

TEST(MpegLayer2, FrameWithoutTableIsSkippedWithOneMessage) {
    // 32 kbit/s stereo at 44.1 kHz: 16 kbit/s per channel selects no table.
    const MpegHeaderFields noTable{1, 2, 1, 1, 0, 0, 0, 0};
    std::vector<uint8_t> input = frame(noTable);
    const std::vector<uint8_t> second = frame(noTable);
    const std::vector<uint8_t> valid = frame({1, 2, 1, 10, 0, 0, 0, 0});
    input.insert(input.end(), second.begin(), second.end());
    input.insert(input.end(), valid.begin(), valid.end());
    MpegDecoder decoder;
    Blocks blocks;
    testing::internal::CaptureStdout();
    EXPECT_EQ(decodeAll(decoder, input, blocks), MpegDecoder::headerEnd);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " bit alloc info no gud ");
    EXPECT_EQ(blocks.pcm.size(), 2u) << "only the valid frame gives blocks";
}

// 128 kbit/s joint stereo at 48 kHz (27-subband table), bound 4: subband 4
// shares its samples, with scale factor 0.5 on the left and 0.25 on the right.
std::vector<uint8_t> jointFrame() {
    return frame({1, 2, 1, 8, 1, 0, 1, 0}, [](MpegBitWriter& w) {
        for (int sb = 0; sb < 4; ++sb) w.put(0, 2 * t_nbal0[sb]);
        w.put(3, t_nbal0[4]);   // class 3: 7 levels, 3 bits a value
        for (int sb = 5; sb < 27; ++sb) w.put(0, t_nbal0[sb]);
        w.put(2, 2);            // one scale factor per channel
        w.put(2, 2);
        w.put(6, 6);
        w.put(9, 6);
        std::mt19937 random(3);
        for (int g = 0; g < 36; ++g) w.put(1 + random() % 6, 3);
    });
}

TEST(MpegLayer2, JointStereoSharesSamplesWithOwnScaleFactors) {
    std::vector<uint8_t> input = jointFrame();
    MpegDecoder decoder;
    Blocks blocks;
    decodeAll(decoder, input, blocks);
    ASSERT_EQ(blocks.pcm.size(), 2u);
    int loud = 0;
    for (const auto& block : blocks.pcm) {
        for (size_t n = 0; n < block.size(); n += 2) {
            EXPECT_NEAR(block[n + 1], block[n] / 2.0, 1.0) << n;
            loud += std::abs(block[n]) > 1000;
        }
    }
    EXPECT_GT(loud, 100);
}

TEST(MpegLayer2, SecondStreamDecodesLikeTheFirst) {
    std::vector<uint8_t> input = jointFrame();
    MpegDecoder decoder;
    Blocks first, second;
    decodeAll(decoder, input, first);
    // Set-up may run again for every stream; the shared tables stay as built.
    MpegDecoder::initialise_decoder();
    MpegDecoder::initialise_decoder();
    decodeAll(decoder, input, second);
    EXPECT_EQ(first.pcm, second.pcm);
}

TEST(MpegLayer2, DownmixGivesMonoBlocksAndRestoresTwoChannels) {
    std::vector<uint8_t> input = jointFrame();
    MpegDecoder reference;
    Blocks stereo, mono;
    decodeAll(reference, input, stereo);
    MpegDecoder decoder;
    decoder.A_DOWNMIX = 1;
    decodeAll(decoder, input, mono);
    ASSERT_EQ(mono.pcm.size(), 2u);
    EXPECT_EQ(mono.channels, (std::vector<int>{1, 1}));
    EXPECT_EQ(decoder.nch, 2);
    for (size_t b = 0; b < 2; ++b)
        for (size_t n = 0; n < 576; ++n)
            EXPECT_NEAR(mono.pcm[b][n], 0.75 * stereo.pcm[b][2 * n], 1.5) << n;
}

// 64 kbit/s stereo at 48 kHz (8-subband table): subbands 0 (3 levels,
// grouped) and 1 (31 levels) carry bits on the right channel only.
std::vector<uint8_t> rightOnlyFrame() {
    return frame({1, 2, 1, 4, 1, 0, 0, 0}, [](MpegBitWriter& w) {
        const int right[8] = {1, 5};
        for (int sb = 0; sb < 8; ++sb) {
            w.put(0, t_nbal2[sb]);
            w.put(static_cast<uint32_t>(right[sb]), t_nbal2[sb]);
        }
        w.put(2, 2);
        w.put(2, 2);
        w.put(6, 6);
        w.put(9, 6);
        std::mt19937 random(7);
        for (int g = 0; g < 12; ++g) {
            w.put(random() % 27, 5);
            w.put(random() % 31, 5);
        }
    });
}

TEST(MpegLayer2, DownmixOfOneSidedSubbandsHalvesThatSideInBothHalves) {
    std::vector<uint8_t> input = rightOnlyFrame();
    MpegDecoder reference;
    Blocks stereo, mono;
    decodeAll(reference, input, stereo);
    ASSERT_EQ(stereo.pcm.size(), 2u);
    int loud = 0;
    for (const auto& block : stereo.pcm) {
        for (size_t n = 0; n < block.size(); n += 2) {
            ASSERT_EQ(block[n], 0) << n;
            loud += std::abs(block[n + 1]) > 1000;
        }
    }
    EXPECT_GT(loud, 100);
    MpegDecoder decoder;
    decoder.A_DOWNMIX = 1;
    decodeAll(decoder, input, mono);
    ASSERT_EQ(mono.pcm.size(), 2u);
    for (size_t b = 0; b < 2; ++b)
        for (size_t n = 0; n < 576; ++n) ASSERT_NEAR(mono.pcm[b][n], 0.5 * stereo.pcm[b][2 * n + 1], 1.0) << b << " " << n;
}

// Grouped codes past levels^3 - 1 occur only in broken streams; they split
// as code % n, code / n % n, code / n^2 % n, so each decodes like the
// in-range code with the same three values.
TEST(MpegLayer2, GroupedCodesOutOfRangeSplitAsTheDivisionDoes) {
    struct Case {
        uint32_t allocation;   // in subband 3 of the 27-subband table
        int bits;
        uint32_t code, same;
    };
    for (const Case& c : {Case{1, 5, 31, 4}, Case{2, 7, 127, 2}, Case{4, 10, 1023, 294}}) {
        Blocks blocks[2];
        for (int k = 0; k < 2; ++k) {
            const uint32_t code = k == 0 ? c.code : c.same;
            std::vector<uint8_t> input = frame({1, 2, 1, 4, 1, 0, 3, 0}, [&](MpegBitWriter& w) {
                for (int sb = 0; sb < 27; ++sb) w.put(sb == 3 ? c.allocation : 0, t_nbal0[sb]);
                w.put(2, 2);
                w.put(4, 6);
                for (int g = 0; g < 12; ++g) w.put(code, c.bits);
            });
            MpegDecoder decoder;
            decodeAll(decoder, input, blocks[k]);
        }
        ASSERT_EQ(blocks[0].pcm.size(), 2u);
        EXPECT_EQ(blocks[0].pcm, blocks[1].pcm) << c.code;
        int loud = 0;
        for (int16_t v : blocks[1].pcm[1]) loud += std::abs(v) > 100;
        EXPECT_GT(loud, 100) << c.same;
    }
}

// 384 kbit/s stereo at 32 kHz with every allocation at its largest: the
// frame asks for more bits than the ring holds, so the read position wraps
// (past the frame its bits are whatever the ring holds).
TEST(MpegLayer2, LargestAllocationsWrapTheReadPosition) {
    std::vector<uint8_t> input = frame({1, 2, 1, 14, 2, 0, 0, 0}, [](MpegBitWriter& w) {
        while (w.bytes.size() < 1728) w.put(0xFF, 8);
    });
    long bits = 0;
    for (int sb = 0; sb < 30; ++sb) {
        const int q = t_alloc1[sb][(1 << t_nbal1[sb]) - 1];
        bits += 2 * (t_nbal1[sb] + 2 + 2 * 6 + 12 * (t_grouping[q] ? t_bpc[q] : 3 * t_bpc[q]));
    }
    ASSERT_GT(bits, 32768);
    MpegDecoder decoder;
    Blocks blocks;
    decodeAll(decoder, input, blocks);
    EXPECT_EQ(blocks.pcm.size(), 2u);
    EXPECT_EQ(decoder.data, bits % 32768);
}

TEST(MpegLayer2, ScaleFactorIndex63IsSilent) {
    for (int index : {63, 0}) {
        // 64 kbit/s mono at 48 kHz; subband 0 at the largest class, all values maximal.
        std::vector<uint8_t> input = frame({1, 2, 1, 4, 1, 0, 3, 0}, [index](MpegBitWriter& w) {
            w.put(15, t_nbal0[0]);
            for (int sb = 1; sb < 27; ++sb) w.put(0, t_nbal0[sb]);
            w.put(2, 2);
            w.put(static_cast<uint32_t>(index), 6);
            for (int g = 0; g < 36; ++g) w.put(0xFFFF, 16);
        });
        MpegDecoder decoder;
        Blocks blocks;
        decodeAll(decoder, input, blocks);
        ASSERT_EQ(blocks.pcm.size(), 2u);
        int nonZero = 0;
        for (const auto& block : blocks.pcm)
            for (int16_t v : block) nonZero += v != 0;
        if (index == 63) EXPECT_EQ(nonZero, 0);
        else EXPECT_GT(nonZero, 500);
    }
}

TEST(MpegLayer2, HelpersSplitCodesAndRequantise) {
    unsigned short out[3];
    EXPECT_EQ(MpegDecoder::convert_samplecode(5 + 3 * 9 + 2 * 81, 9, out), 5u);
    EXPECT_EQ(out[1], 3);
    EXPECT_EQ(out[2], 2);
    EXPECT_FLOAT_EQ(MpegDecoder::requantize_sample(2, 3, 1.0f, 0.5f, 4.0f / 3.0f), 2.0f / 3.0f);
}

}  // namespace
