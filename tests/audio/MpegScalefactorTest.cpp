// Layer III side information and scale factors.
#include <gtest/gtest.h>

#include <vector>

#include "MpegBitWriter.h"
#include "MpegDecoder.h"

namespace {

// A decoder whose ring holds the given bits from bit 0.
void load(MpegDecoder& decoder, const MpegBitWriter& bits) {
    std::vector<uint8_t> bytes = bits.bytes;
    // Padding to 64 bytes makes any read past the written bits return zeros instead of whatever
    // the ring held before.
    bytes.resize(64, 0);
    for (size_t i = 0; i < bytes.size(); ++i) decoder.buffer[i] = bytes[i];
    // data is the read position in bits that decode_scalefactors advances; the tests compare it
    // with the returned bit count.
    decoder.data = 0;
}

// All-ones input gives each scale factor field its largest value, e.g. 15 for a 4-bit slen1 and 7
// for a 3-bit slen2, so read values stand apart from zeros.
MpegBitWriter ones(int count) {
    MpegBitWriter bits;
    for (int i = 0; i < count; ++i) bits.put(1, 1);
    return bits;
}

// With scfsi set for all four groups, granule 1 reads no bits (data stays 0) and copies bands
// 0..20 from granule 0; band 21 is not copied and stays 0.
TEST(MpegScalefactors, Mpeg1Granule1WithAllScfsiReusesGranule0) {
    MpegDecoder decoder;
    SIDE_INFO info;
    AUDIO_HEADER header;
    header.ID = 1;
    info.scalefac_compress[1][0] = 15;
    for (int g = 0; g < 4; ++g) info.scfsi[0][g] = 1;
    for (int b = 0; b < 22; ++b) decoder.scalefac_l[0][0][b] = b % 5;
    load(decoder, ones(200));
    EXPECT_EQ(decoder.decode_scalefactors(&info, &header, 1, 0), 0);
    EXPECT_EQ(decoder.data, 0);
    for (int b = 0; b < 21; ++b) EXPECT_EQ(decoder.scalefac_l[1][0][b], b % 5);
    EXPECT_EQ(decoder.scalefac_l[1][0][21], 0);
}

// scalefac_compress 0 gives zero lengths, so nothing is read and both long and short factors stay
// zero.
TEST(MpegScalefactors, Mpeg1CompressZeroReadsNothing) {
    for (int shortBlocks : {0, 1}) {
        MpegDecoder decoder;
        SIDE_INFO info;
        AUDIO_HEADER header;
        header.ID = 1;
        info.window_switching_flag[0][0] = shortBlocks;
        info.block_type[0][0] = shortBlocks ? 2 : 0;
        load(decoder, ones(200));
        EXPECT_EQ(decoder.decode_scalefactors(&info, &header, 0, 0), 0);
        EXPECT_EQ(decoder.scalefac_l[0][0][3], 0);
        EXPECT_EQ(decoder.scalefac_s[0][0][3][1], 0);
    }
}

TEST(MpegScalefactors, Mpeg1LengthsByBlockKind) {
    // Long: 11 bands at 4 bits plus 10 at 3 gives 74; short: bands 0..5 in three windows (18) at 4
    // bits and bands 6..11 (18) at 3 gives 126; mixed: 8 long bands plus short bands 3..5 in three
    // windows (17) at 4 bits gives 122.
    struct Case { int windowSwitching, blockType, mixed, length; };
    // scalefac_compress 15: slen1 4, slen2 3.
    for (const Case c : {Case{0, 0, 0, 11 * 4 + 10 * 3}, Case{1, 2, 0, 18 * 4 + 18 * 3}, Case{1, 2, 1, 17 * 4 + 18 * 3}}) {
        MpegDecoder decoder;
        SIDE_INFO info;
        AUDIO_HEADER header;
        header.ID = 1;
        info.scalefac_compress[0][1] = 15;
        info.window_switching_flag[0][1] = c.windowSwitching;
        info.block_type[0][1] = c.blockType;
        info.mixed_block_flag[0][1] = c.mixed;
        load(decoder, ones(200));
        EXPECT_EQ(decoder.decode_scalefactors(&info, &header, 0, 1), c.length);
        EXPECT_EQ(decoder.data, c.length);
        // Short band 11 gets the all-ones 3-bit value 7, while band 12 has no field and stays 0.
        if (c.blockType == 2) {
            EXPECT_EQ(decoder.scalefac_s[0][1][11][2], 7);
            EXPECT_EQ(decoder.scalefac_s[0][1][12][2], 0);
        }
    }
}

TEST(MpegScalefactors, Mpeg2PreflagFromCompress) {
    // In MPEG-2, 500 sets preflag and 499 clears it; the preset 7 shows that both values overwrite
    // the field.
    for (int compress : {499, 500}) {
        MpegDecoder decoder;
        SIDE_INFO info;
        AUDIO_HEADER header;
        header.ID = 0;
        info.scalefac_compress[0][0] = compress;
        info.preflag[0][0] = 7;
        load(decoder, ones(200));
        decoder.decode_scalefactors(&info, &header, 0, 0);
        EXPECT_EQ(info.preflag[0][0], compress == 500 ? 1 : 0);
    }
}

// A mixed block with compress 0 reads nothing, yet it still zeroes factors left over from earlier
// granules.
TEST(MpegScalefactors, Mpeg2MixedBlockWithCompressZeroIsEmpty) {
    MpegDecoder decoder;
    SIDE_INFO info;
    AUDIO_HEADER header;
    header.ID = 0;
    info.window_switching_flag[0][0] = 1;
    info.block_type[0][0] = 2;
    info.mixed_block_flag[0][0] = 1;
    decoder.scalefac_l[0][0][2] = 5;
    decoder.scalefac_s[0][0][7][1] = 5;
    load(decoder, ones(200));
    EXPECT_EQ(decoder.decode_scalefactors(&info, &header, 0, 0), 0);
    EXPECT_EQ(decoder.scalefac_l[0][0][2], 0);
    EXPECT_EQ(decoder.scalefac_s[0][0][7][1], 0);
}

TEST(MpegScalefactors, Mpeg2IntensityRightChannelWidthsAndLimits) {
    MpegDecoder decoder;
    SIDE_INFO info;
    AUDIO_HEADER header;
    header.ID = 0;
    header.mode = 1;
    header.mode_extension = 1;
    // isc 100, intensity_scale 1: widths 2, 4, 4, 0 over 7, 7, 7, 0 long bands.
    info.scalefac_compress[0][1] = 201;
    load(decoder, ones(200));
    EXPECT_EQ(decoder.decode_scalefactors(&info, &header, 0, 1), 7 * 2 + 7 * 4 + 7 * 4);
    EXPECT_EQ(decoder.intensity_scale, 1);
    EXPECT_EQ(decoder.is_max[0], 3);
    EXPECT_EQ(decoder.is_max[7], 15);
    EXPECT_EQ(decoder.scalefac_l[0][1][20], 15);
}

// isc 255 lies outside every rule: no scale factors, whatever came before.
TEST(MpegScalefactors, Mpeg2IntensityCompress255ReadsNothing) {
    MpegDecoder decoder;
    SIDE_INFO info;
    AUDIO_HEADER header;
    header.ID = 0;
    header.mode = 1;
    header.mode_extension = 3;
    info.scalefac_compress[0][1] = 509;   // isc 254: widths 3, 1
    // The reload resets data, because the first read has moved it past bit 0.
    load(decoder, ones(200));
    EXPECT_GT(decoder.decode_scalefactors(&info, &header, 0, 1), 0);
    // 510 halves to isc 255, which matches no width rule, so nothing is read and band 0 is zero.
    info.scalefac_compress[0][1] = 510;
    load(decoder, ones(200));
    EXPECT_EQ(decoder.decode_scalefactors(&info, &header, 0, 1), 0);
    EXPECT_EQ(decoder.scalefac_l[0][1][0], 0);
}

TEST(MpegSideInfo, StereoMpeg1TakesThirtyTwoBytesAfterTheCrc) {
    for (int protection : {1, 0}) {
        MpegBitWriter bits;
        putHeader(bits, {1, 1, protection, 9, 0, 0, 1, 2});
        bits.put(300, 9);         // main_data_begin
        bits.put(0, 3);
        // Channel 0's bits 1010 set scfsi[0][0], and channel 1's bits 0101 set scfsi[1][3].
        bits.put(0b1010, 4);      // scfsi of channel 0
        bits.put(0b0101, 4);
        bits.put(1234, 12);       // granule 0, channel 0: part2_3_length
        bits.put(100, 9);
        bits.put(170, 8);
        bits.put(9, 4);
        bits.put(1, 1);           // window switching
        bits.put(2, 2);
        bits.put(1, 1);
        bits.padTo(200);
        MpegDecoder decoder;
        decoder.setInput(bits.bytes.data(), static_cast<int>(bits.bytes.size()));
        AUDIO_HEADER header;
        ASSERT_EQ(decoder.gethdr(&header), 0);
        // When protection_bit is 0, a 16-bit CRC follows the header and must be consumed before
        // getinfo, or the side information would be read two bytes early.
        if (!header.protection_bit) decoder.getcrc();
        SIDE_INFO info;
        decoder.getinfo(&header, &info);
        // The 4-byte header plus 32 bytes of stereo MPEG-1 side information gives 36, and the CRC
        // adds 2 more for 38.
        EXPECT_EQ(decoder.readPosition, protection ? 36u : 38u);
        EXPECT_EQ(info.main_data_begin, 300);
        EXPECT_EQ(info.scfsi[0][0], 1);
        EXPECT_EQ(info.scfsi[1][3], 1);
        EXPECT_EQ(info.part2_3_length[0][0], 1234);
        EXPECT_EQ(info.big_values[0][0], 100);
        EXPECT_EQ(info.global_gain[0][0], 170);
        EXPECT_EQ(info.block_type[0][0], 2);
        EXPECT_EQ(info.mixed_block_flag[0][0], 1);
        EXPECT_EQ(info.table_select[0][0][2], 0);
        EXPECT_EQ(info.block_type[1][1], 0);
    }
}

}  // namespace
