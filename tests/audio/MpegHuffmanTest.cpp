// Layer III Huffman decoding: every code word, and the region, escape,
// count1 and length rules of one granule's spectrum.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "MpegBitWriter.h"
#include "MpegDecoder.h"
#include "MpegTables.h"

namespace {

int lengthOf(uint32_t word) { return static_cast<int>((word >> 8) & 31); }

// Puts the bits into the ring from bit `offset` on, the rest of the ring random.
void loadRing(MpegDecoder& decoder, const MpegBitWriter& bits, int offset) {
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
    for (int i = 0; i < 4; ++i) decoder.buffer[MpegDecoder::ringSize + i] = decoder.buffer[i];
    decoder.data = offset;
}

// The code word of (x, y) (or of the count1 value x) in a table.
uint32_t codeOf(int table, int x, int y) {
    for (int i = 0; i < MpegTables::tableSizes[table]; ++i) {
        const uint32_t w = MpegTables::tables[table][i];
        if (static_cast<int>((w >> 4) & 15) == x && static_cast<int>(w & 15) == y) return w;
    }
    ADD_FAILURE() << "no code for " << x << "," << y << " in table " << table;
    return 0;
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

TEST(MpegHuffman, SharedTables) {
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
        for (int& v : decoder.is[0]) v = 99;   // stale values to be overwritten
    }
    void decode(const MpegBitWriter& bits, int part2_3_length, int part2 = 0) {
        info.part2_3_length[0][0] = part2_3_length;
        loadRing(decoder, bits, 16);
        decoder.decode_huffman_data(&info, 0, 0, part2);
    }
};

TEST(MpegHuffman, NothingCodedGivesAZeroRow) {
    Granule g;
    g.info.big_values[0][0] = 0;
    g.decode({}, 30, 30);
    EXPECT_EQ(g.decoder.non_zero[0], 0);
    EXPECT_EQ(g.decoder.data, 16);
    for (int j = 0; j < 576; ++j) ASSERT_EQ(g.decoder.is[0][j], 0);
}

TEST(MpegHuffman, TableZeroWritesZerosWithoutReading) {
    Granule g;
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
    putCode(bits, codeOf(c.table == 14 ? 15 : c.table, 15, 0));
    for (auto [value, width] : c.extra) bits.put(value, width);
    g.decode(bits, static_cast<int>(bits.bitCount()));
    EXPECT_EQ(g.decoder.is[0][0], c.x);
    EXPECT_EQ(g.decoder.is[0][1], 0);
    EXPECT_EQ(g.decoder.data, 16 + static_cast<int>(bits.bitCount()));
}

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
    const uint32_t word = codeOf(32, 1, 0);   // vwxy = 0001: one value, one sign bit
    putCode(bits, word);
    bits.put(1, 1);
    const int used = lengthOf(word) + 1;
    g.decode(bits, used - 3);
    EXPECT_EQ(g.decoder.is[0][3], -1);
    EXPECT_EQ(g.decoder.is[0][0], 0);
    EXPECT_EQ(g.decoder.non_zero[0], 4);
    EXPECT_EQ(g.decoder.data, 16 + used - 3);
}

TEST(MpegHuffman, BitsLeftOverAreSkipped) {
    Granule g;
    g.info.big_values[0][0] = 288;   // table 0: the whole spectrum, no bits
    g.decode({}, 50);
    EXPECT_EQ(g.decoder.non_zero[0], 576);
    EXPECT_EQ(g.decoder.data, 16 + 50);
}

// Faults of the side information: big_values past 288 and a region end
// past the band table.
TEST(MpegHuffman, OversizedBigValuesAndRegionsStayInTheSpectrum) {
    Granule g;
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
