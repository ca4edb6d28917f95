// Layer III frames built by hand: frame length, reservoir start, blocks per
// frame, down-mix and the subbands above the transformed ones.
#include <gtest/gtest.h>

#include <vector>

#include "MpegBitWriter.h"
#include "MpegDecoder.h"
#include "MpegTables.h"

namespace {

// A frame of silent granules (all side information zero but main_data_begin).
std::vector<uint8_t> silentFrame(const MpegHeaderFields& h, int mainDataBegin) {
    MpegBitWriter w;
    putHeader(w, h);
    // main_data_begin is 9 bits in MPEG-1 (ID 1) and 8 in MPEG-2; padding leaves every later
    // side-information field zero.
    w.put(static_cast<uint32_t>(mainDataBegin), h.ID ? 9 : 8);
    const int rate = MpegTables::t_bitrate[h.ID][2][h.bitrate_index];
    const int fs = MpegTables::t_sampling_frequency[h.ID][h.sampling_frequency];
    // Frame bytes are kbit/s * 144000 / fs for MPEG-1 and half that for MPEG-2's one-granule
    // frames, plus padding: 128 kbit/s at 44100 Hz gives 18432000 / 44100, truncated to 417.
    w.padTo(static_cast<size_t>(rate * (h.ID ? 144000 : 72000) / fs + h.padding_bit));
    return w.bytes;
}

// Keeps the input alive as long as the decoder reading it; the sink records only each block's
// channel count, so channels also counts blocks.
struct FrameRun {
    MpegDecoder decoder;
    std::vector<int> channels;
    std::vector<uint8_t> input;
    explicit FrameRun(std::vector<uint8_t> bytes) : input(std::move(bytes)) {
        decoder.setInput(input.data(), static_cast<int>(input.size()));
        decoder.setPcmSink([this](const int16_t*, int, int nch) { channels.push_back(nch); });
    }
    // Decodes one frame; false at the end of the input.
    bool frame() {
        AUDIO_HEADER header;
        if (decoder.gethdr(&header)) return false;
        // A protection bit of 0 puts a CRC word before the side information, and it must be
        // consumed first.
        if (!header.protection_bit) decoder.getcrc();
        decoder.layer3_frame(&header, 0);
        return true;
    }
};

TEST(MpegLayer3Frame, FrameLengthAndMainDataBytes) {
    for (int padding : {0, 1}) {
        // 128 kbit/s stereo at 44.1 kHz: F = 417, main data 381 or 382 bytes.
        FrameRun run(silentFrame({1, 1, 1, 9, 0, padding, 0, 0}, 0));
        ASSERT_TRUE(run.frame());
        // 417 bytes less the 4-byte header and 32 bytes of MPEG-1 stereo side information leave
        // 381.
        EXPECT_EQ(run.decoder.append, 381 + padding);
        EXPECT_EQ(run.decoder.readPosition, 417u + padding);
        EXPECT_EQ(run.channels, (std::vector<int>{2, 2}));
    }
}

TEST(MpegLayer3Frame, Mpeg2GivesOneBlockPerFrame) {
    FrameRun run(silentFrame({0, 1, 0, 8, 0, 0, 3, 0}, 0));
    ASSERT_TRUE(run.frame());
    EXPECT_EQ(run.channels, (std::vector<int>{1}));
    EXPECT_EQ(run.decoder.readPosition, run.input.size());
}

// Each frame adds 68 bytes (104 - 4 - 32) but points 100 back; a frame decodes only if that many
// were collected before it, which is first true for the third frame.
TEST(MpegLayer3Frame, ReservoirStartWaitsForEnoughMainData) {
    std::vector<uint8_t> input = silentFrame({1, 1, 1, 1, 0, 0, 0, 0}, 100);   // 32 kbit/s: 68 bytes of main data
    for (int f = 0; f < 2; ++f) {
        const std::vector<uint8_t> next = silentFrame({1, 1, 1, 1, 0, 0, 0, 0}, 100);
        input.insert(input.end(), next.begin(), next.end());
    }
    FrameRun run(input);
    ASSERT_TRUE(run.frame());
    EXPECT_TRUE(run.channels.empty());
    ASSERT_TRUE(run.frame());
    EXPECT_TRUE(run.channels.empty()) << "136 bytes collected: now enough for the next frame";
    EXPECT_EQ(run.decoder.bclean_bytes, 136);
    ASSERT_TRUE(run.frame());
    EXPECT_EQ(run.channels.size(), 2u);
    EXPECT_EQ(run.decoder.f_bdirty, 0);
    EXPECT_FALSE(run.frame());
}

// Down-mix is read per frame: two mono blocks while nch keeps the header's two channels, then
// stereo blocks once A_DOWNMIX is cleared.
TEST(MpegLayer3Frame, DownmixGivesMonoBlocksAndKeepsTheStereoHeader) {
    std::vector<uint8_t> input = silentFrame({1, 1, 1, 9, 0, 0, 1, 2}, 0);
    const std::vector<uint8_t> next = silentFrame({1, 1, 1, 9, 0, 0, 1, 2}, 0);
    input.insert(input.end(), next.begin(), next.end());
    FrameRun run(input);
    run.decoder.A_DOWNMIX = 1;
    ASSERT_TRUE(run.frame());
    EXPECT_EQ(run.decoder.nch, 2);
    run.decoder.A_DOWNMIX = 0;
    ASSERT_TRUE(run.frame());
    EXPECT_EQ(run.channels, (std::vector<int>{1, 1, 2, 2}));
}

// With no_of_imdcts[0] at 6, subbands 10 and 11 get no transform: their output is the stored
// overlap, odd samples of odd subbands negated, and the overlap is cleared so the next granule
// gives zeros.
TEST(MpegLayer3Frame, SubbandsAboveTheTransformedOnesGiveTheirOverlapThenSilence) {
    MpegDecoder decoder;
    decoder.nch = 1;
    for (int i = 0; i < 18; ++i) {
        decoder.s[0][10][i] = 0.25f;
        decoder.s[0][11][i] = 0.25f;
    }
    decoder.no_of_imdcts[0] = 6;
    decoder.synthesiseGranule(0, 0);
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(decoder.res[10][i], 0.25f);
        EXPECT_EQ(decoder.res[11][i], (i & 1) ? -0.25f : 0.25f);
        EXPECT_EQ(decoder.s[0][10][i], 0.0f);
    }
    decoder.synthesiseGranule(0, 0);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(decoder.res[10][i], 0.0f);
}

}  // namespace

namespace {

// Side information fields of one granule and channel, MPEG-1 widths unless noted.
struct GranuleFields {
    int part2_3_length = 0, big_values = 0, global_gain = 210, scalefac_compress = 0;
    int table0 = 0, table1 = 0, table2 = 0, region0 = 0, region1 = 0;
};

// With window switching off, three table selects and two region counts follow; MPEG-1 has a 4-bit
// scalefac_compress and a preflag bit, MPEG-2 a 9-bit field and no preflag.
void putGranule(MpegBitWriter& w, const GranuleFields& g, bool mpeg1) {
    w.put(static_cast<uint32_t>(g.part2_3_length), 12);
    w.put(static_cast<uint32_t>(g.big_values), 9);
    w.put(static_cast<uint32_t>(g.global_gain), 8);
    w.put(static_cast<uint32_t>(g.scalefac_compress), mpeg1 ? 4 : 9);
    w.put(0, 1);   // no window switching
    w.put(static_cast<uint32_t>(g.table0), 5);
    w.put(static_cast<uint32_t>(g.table1), 5);
    w.put(static_cast<uint32_t>(g.table2), 5);
    w.put(static_cast<uint32_t>(g.region0), 4);
    w.put(static_cast<uint32_t>(g.region1), 3);
    if (mpeg1) w.put(0, 1);   // preflag
    w.put(0, 2);              // scalefac_scale, count1table_select
}

// Finds (x, y) among the table's packed words: x in bits 4-7, y in bits 0-3, the code length in
// bits 8-12 and the code in the top length bits; a pair not in the table writes nothing.
void putCodeOf(MpegBitWriter& w, int table, int x, int y) {
    for (int i = 0; i < MpegTables::tableSizes[table]; ++i) {
        const uint32_t word = MpegTables::tables[table][i];
        if (static_cast<int>((word >> 4) & 15) == x && static_cast<int>(word & 15) == y) {
            const int len = static_cast<int>((word >> 8) & 31);
            w.put(word >> (32 - len), len);
            return;
        }
    }
}

}  // namespace

// Frames whose side information reaches the faults: big_values past 288
// with region counts past the band table and an escape value of 8206;
// then an MPEG-2 intensity frame with isc 255 on the right channel.
TEST(MpegLayer3Frame, FaultFramesDecodeWithinTheirBounds) {
    MpegBitWriter w;
    putHeader(w, {1, 1, 1, 14, 0, 0, 3, 0});   // 320 kbit/s mono at 44.1 kHz: 1044 bytes
    // These 18 bits and two 59-bit granules make 17 bytes of side information.
    w.put(0, 9 + 5 + 4);                       // main_data_begin, private bits, scfsi
    GranuleFields big;
    big.part2_3_length = 4000;
    big.big_values = 511;
    big.table0 = 31;                           // 13 escape bits
    big.region0 = 15;
    big.region1 = 7;
    putGranule(w, big, true);
    putGranule(w, GranuleFields{}, true);
    // x = 15 is the escape, so 13 linbits and a sign bit follow; y = 0 has no sign bit, and the
    // other 80 pairs are zero.
    putCodeOf(w, 24, 15, 0);
    w.put(0x1FFF, 13);                         // x = 15 + 8191
    w.put(0, 1);
    for (int pair = 1; pair < 81; ++pair) putCodeOf(w, 24, 0, 0);
    w.padTo(1044);

    MpegBitWriter lsf;
    putHeader(lsf, {0, 1, 1, 8, 0, 0, 1, 3});  // 64 kbit/s joint stereo at 22.05 kHz
    // These 8 + 2 bits and one 63-bit granule per channel make 17 bytes; each channel then has 40
    // zero bits of main data.
    lsf.put(0, 8 + 2);
    GranuleFields left, right;
    left.part2_3_length = 40;
    right.part2_3_length = 40;
    right.scalefac_compress = 510;
    putGranule(lsf, left, false);
    putGranule(lsf, right, false);
    lsf.padTo(208);
    w.bytes.insert(w.bytes.end(), lsf.bytes.begin(), lsf.bytes.end());

    FrameRun run(w.bytes);
    std::vector<int> firstValue, lines;
    // Replaces the constructor's sink so each block also records is[0][0] and non_zero[0] as they
    // stand when it is emitted.
    run.decoder.setPcmSink([&](const int16_t*, int, int nch) {
        run.channels.push_back(nch);
        firstValue.push_back(run.decoder.is[0][0]);
        lines.push_back(run.decoder.non_zero[0]);
    });
    ASSERT_TRUE(run.frame());
    // The first granule's escape pair gives 8206 and, though big_values asks for 1022 lines,
    // non_zero stops at the granule's 576; the empty second granule gives 0 and 0.
    EXPECT_EQ(firstValue, (std::vector<int>{8206, 0}));
    EXPECT_EQ(lines, (std::vector<int>{576, 0}));
    ASSERT_TRUE(run.frame());
    EXPECT_EQ(run.channels, (std::vector<int>{1, 1, 2}));
    EXPECT_FALSE(run.frame());
}
