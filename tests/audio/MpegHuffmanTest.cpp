// Layer III Huffman decoding: every code word, and the region, escape,
// count1 and length rules of one granule's spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Layer3TestKit.h"
#include "MpegBitWriter.h"
#include "MpegDecoder.h"
#include "MpegTables.h"

namespace {

// A table word keeps its code left-aligned in the top bits, its length in bits 8 to 12, x in bits
// 4 to 7 and y in bits 0 to 3.
int lengthOf(uint32_t word) { return static_cast<int>((word >> 8) & 31); }

// Puts the bits into the ring from bit `offset` on, the rest of the ring random.
void loadRing(MpegDecoder& decoder, const MpegBitWriter& bits, int offset) {
    // A fixed-seed congruential fill makes the bits around the code random but repeatable, so a
    // decoder that reads past its word cannot pass by landing on zeros.
    uint32_t seed = 12345;
    for (int i = 0; i < MpegDecoder::ringSize; ++i) {
        seed = seed * 1103515245u + 12345u;
        decoder.buffer[i] = static_cast<uint8_t>(seed >> 16);
    }
    for (size_t i = 0; i < bits.bitCount(); ++i) {
        const int position = offset + static_cast<int>(i);
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (position % 8));
        if (bits.bytes[i / 8] & (0x80 >> (i % 8))) decoder.buffer[position / 8] |= mask;
        else decoder.buffer[position / 8] &= static_cast<uint8_t>(~mask);
    }
    // The first four bytes are mirrored past ringSize, so a read that starts near the end sees the
    // ring's start continuing.
    for (int i = 0; i < 4; ++i) decoder.buffer[MpegDecoder::ringSize + i] = decoder.buffer[i];
    decoder.data = offset;
}

void putCode(MpegBitWriter& w, uint32_t word) {
    const int len = lengthOf(word);
    if (len) w.put(word >> (32 - len), len);
}

class HuffmanTableTest : public ::testing::TestWithParam<int> {};

TEST_P(HuffmanTableTest, EveryCodeWordDecodes) {
    const int table = GetParam();
    MpegDecoder decoder;
    decoder.output = 0;
    for (int i = 0; i < MpegTables::tableSizes[table]; ++i) {
        const uint32_t word = MpegTables::tables[table][i];
        MpegBitWriter bits;
        putCode(bits, word);
        // The offset walks bytes 0 to 49 and all eight bit phases, so words are also decoded from
        // unaligned positions.
        const int offset = 8 * (i % 50) + i % 8;
        loadRing(decoder, bits, offset);
        int x = -1, y = -1;
        ASSERT_EQ(decoder.huffman_decode(table, &x, &y), lengthOf(word)) << "word " << i;
        EXPECT_EQ(x, static_cast<int>((word >> 4) & 15)) << "word " << i;
        EXPECT_EQ(y, static_cast<int>(word & 15)) << "word " << i;
        EXPECT_EQ(decoder.data, offset + lengthOf(word));
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, HuffmanTableTest, ::testing::Range(0, 34));

// The search by the first four bits and a binary search that decoded every
// word before the 8-bit look-up, kept as the reference: the word it picks
// from the next 19 bits, or -1.
int searchedWord(int table, uint32_t w) {
    const uint32_t* words = MpegTables::tables[table];
    const int last = MpegTables::tableSizes[table] - 1;
    auto same = [](uint32_t a, uint32_t b, int len) { return len == 0 || (a >> (32 - len)) == (b >> (32 - len)); };
    // k is the window's top four bits and lag its top 19; the h_cue entry for k is the first word
    // tried.
    const int k = static_cast<int>(w >> 28);
    const uint32_t lag = w >> 13;
    int p = MpegTables::h_cue[table][k];
    if (same(words[p], lag << 13, lengthOf(words[p]))) return p;
    // The search below needs the cue after k, which prefix 15 lacks, so a miss there means no
    // word.
    if (k == 15) return -1;
    // The key pads lag with ones in bits 0 to 8; the search halves n across the cue range with p
    // clamped to the table, then takes one last step when it stops one word off.
    const uint32_t key = lag << 13 | 0x1FF;
    int n = MpegTables::h_cue[table][k + 1] - MpegTables::h_cue[table][k];
    int h = n >> 1;
    p += h;
    n -= h;
    while (n > 1) {
        h = n >> 1;
        p = std::clamp(words[p] < key ? p + h : p - h, 0, last);
        n -= h;
    }
    if (!same(words[p], key, lengthOf(words[p]))) p = std::clamp(key >= words[p] ? p + 1 : p - 1, 0, last);
    return p;
}

// Every 19-bit window of every table (any bits, coded or not): the decoder
// picks the reference's word and moves by its length.
TEST(MpegHuffman, EveryWindowDecodesAsTheSearch) {
    MpegDecoder decoder;
    decoder.output = 0;
    for (int table = 0; table < 34; ++table) {
        int mismatches = 0;
        for (uint32_t lag = 0; lag < (1u << 19); ++lag) {
            // The low 13 bits copy part of lag, so the bits past the window are not zero and the
            // decoder must ignore them.
            const uint32_t w = lag << 13 | (lag & 0x1FFF);   // the bits past the 19th vary too
            for (int i = 0; i < 4; ++i) decoder.buffer[8 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
            decoder.data = 64;
            int x = -1, y = -1;
            const int len = decoder.huffman_decode(table, &x, &y);
            const int p = searchedWord(table, w);
            bool ok;
            if (p < 0) {
                ok = len == -1;
            } else {
                const uint32_t e = MpegTables::tables[table][p];
                ok = len == lengthOf(e) && x == static_cast<int>((e >> 4) & 15) && y == static_cast<int>(e & 15) &&
                     decoder.data == 64 + len;
            }
            // Only the first three mismatches of a table are reported, over its 2^19 windows.
            if (!ok && ++mismatches <= 3) ADD_FAILURE() << "table " << table << " window " << std::hex << w;
        }
        EXPECT_EQ(mismatches, 0) << "table " << table;
    }
}

TEST(MpegHuffman, SharedTables) {
    // These pairs share one code array while t_linbits tells them apart: table 23 reads 13 escape
    // bits, table 24 reads 4.
    EXPECT_EQ(MpegTables::tables[4], MpegTables::tables[5]);
    EXPECT_EQ(MpegTables::tables[14], MpegTables::tables[15]);
    EXPECT_EQ(MpegTables::tables[23], MpegTables::tables[16]);
    EXPECT_EQ(MpegTables::tables[31], MpegTables::tables[24]);
    EXPECT_EQ(MpegTables::t_linbits[23], 13);
    EXPECT_EQ(MpegTables::t_linbits[24], 4);
}

struct Granule {
    MpegDecoder decoder;
    SIDE_INFO info;
    Granule() {
        decoder.output = 0;
        decoder.t_l = MpegTables::t_b8_l[1][0];
        decoder.t_s = MpegTables::t_b8_s[1][0];
        // Seeded with 99, so any line the decoder leaves unwritten fails the zero checks.
        for (int& v : decoder.is[0]) v = 99;   // stale values to be overwritten
    }
    void decode(const MpegBitWriter& bits, int part2_3_length, int part2 = 0) {
        info.part2_3_length[0][0] = part2_3_length;
        // Bits start at bit 16, so each expected data value is 16 plus the bits consumed.
        loadRing(decoder, bits, 16);
        decoder.decode_huffman_data(&info, 0, 0, part2);
    }
};

TEST(MpegHuffman, NothingCodedGivesAZeroRow) {
    Granule g;
    g.info.big_values[0][0] = 0;
    // part2 equals part2_3_length, leaving no bits for part 3, so data stays at 16.
    g.decode({}, 30, 30);
    EXPECT_EQ(g.decoder.non_zero[0], 0);
    EXPECT_EQ(g.decoder.data, 16);
    for (int j = 0; j < 576; ++j) ASSERT_EQ(g.decoder.is[0][j], 0);
}

TEST(MpegHuffman, TableZeroWritesZerosWithoutReading) {
    Granule g;
    // Four pairs give 8 lines, and table 0 yields zero pairs without reading a bit.
    g.info.big_values[0][0] = 4;
    g.decode({}, 0);
    EXPECT_EQ(g.decoder.data, 16);
    EXPECT_EQ(g.decoder.non_zero[0], 8);
    for (int j = 0; j < 576; ++j) ASSERT_EQ(g.decoder.is[0][j], 0);
}

struct EscapeCase {
    int table;
    std::vector<std::pair<uint32_t, int>> extra;   // bits after the code: value, width
    int x;
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, ValueAndSign) {
    const EscapeCase& c = GetParam();
    Granule g;
    g.info.big_values[0][0] = 1;
    g.info.table_select[0][0][0] = c.table;
    MpegBitWriter bits;
    // Each case codes x = 15, y = 0; a zero y takes no sign bit, so the extra bits are x's escape
    // bits and then its sign.
    putCode(bits, codeOf(c.table == 14 ? 15 : c.table, 15, 0));
    for (auto [value, width] : c.extra) bits.put(value, width);
    g.decode(bits, static_cast<int>(bits.bitCount()));
    EXPECT_EQ(g.decoder.is[0][0], c.x);
    EXPECT_EQ(g.decoder.is[0][1], 0);
    EXPECT_EQ(g.decoder.data, 16 + static_cast<int>(bits.bitCount()));
}

// Table 24's four escape bits 0b0101 add 5 to 15, and sign 1 gives -20; table 16's one escape bit
// 1 gives 16, sign 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeTest,
    ::testing::Values(EscapeCase{15, {{1, 1}}, -15},             // no escape bits: 15 and a sign
                      EscapeCase{14, {{0, 1}}, 15},              // table 14 uses table 15's codes
                      EscapeCase{24, {{0b0101, 4}, {1, 1}}, -20},
                      EscapeCase{16, {{1, 1}, {0, 1}}, 16}));

TEST(MpegHuffman, Count1QuadrupleOverrunningTheLimitIsKeptAndDataMovesBack) {
    Granule g;
    g.info.big_values[0][0] = 0;
    g.info.count1table_select[0][0] = 0;
    MpegBitWriter bits;
    // In count1 table 32 only the quadruple's last value is set, so its one sign bit makes
    // is[0][3] equal -1.
    const uint32_t word = codeOf(32, 1, 0);   // vwxy = 0001: one value, one sign bit
    putCode(bits, word);
    bits.put(1, 1);
    const int used = lengthOf(word) + 1;
    // The limit stops three bits short of the quadruple's end; its values are kept and data is
    // moved back to the limit.
    g.decode(bits, used - 3);
    EXPECT_EQ(g.decoder.is[0][3], -1);
    EXPECT_EQ(g.decoder.is[0][0], 0);
    EXPECT_EQ(g.decoder.non_zero[0], 4);
    EXPECT_EQ(g.decoder.data, 16 + used - 3);
}

TEST(MpegHuffman, BitsLeftOverAreSkipped) {
    Granule g;
    g.info.big_values[0][0] = 288;   // table 0: the whole spectrum, no bits
    // 288 pairs cover all 576 lines without reading, so the 50 coded bits are skipped to reach 16
    // + 50.
    g.decode({}, 50);
    EXPECT_EQ(g.decoder.non_zero[0], 576);
    EXPECT_EQ(g.decoder.data, 16 + 50);
}

// Faults of the side information: big_values past 288 and a region end
// past the band table.
TEST(MpegHuffman, OversizedBigValuesAndRegionsStayInTheSpectrum) {
    Granule g;
    // 511 pairs would cover 1022 lines, yet non_zero is capped at 576, and the region counts run
    // past the band table.
    g.info.big_values[0][0] = 511;
    g.info.region0_count[0][0] = 15;
    g.info.region1_count[0][0] = 7;
    g.info.table_select[0][0][0] = 0;
    g.info.table_select[0][0][1] = 0;
    g.info.table_select[0][0][2] = 1;
    g.decode({}, 4000);
    EXPECT_EQ(g.decoder.non_zero[0], 576);
    int nonZero = 0;
    for (int j = 0; j < 576; ++j) nonZero += g.decoder.is[0][j] != 0;
    EXPECT_EQ(nonZero, 0) << "regions 0 and 1 reach the end: table 1 is never used";
}

}  // namespace
