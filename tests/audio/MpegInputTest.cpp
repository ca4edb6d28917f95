// Header search, CRC word and the main-data ring.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "MpegDecoder.h"

namespace {

// One header-search case: the input exactly as the decoder gets it, the code gethdr must return
// and where the read position must stand after the search.
struct HeaderCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int code;
    unsigned readPosition;   // after the search
    int mode_extension;      // checked when code is 0
};

class HeaderSearchTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderSearchTest, FindsOrReports) {
    const HeaderCase& c = GetParam();
    std::vector<uint8_t> input = c.bytes;  // exact size: the sanitizer sees any read past it
    MpegDecoder decoder;
    decoder.setInput(input.data(), static_cast<int>(input.size()));
    AUDIO_HEADER header;
    // No four-bit bitrate index is -1, so if this value survives a failed search, gethdr copied
    // nothing into the header.
    header.bitrate_index = -1;
    EXPECT_EQ(decoder.gethdr(&header), c.code);
    EXPECT_EQ(decoder.readPosition, c.readPosition);
    if (c.code == 0) {
        EXPECT_EQ(header.ID, 1);
        EXPECT_EQ(header.layer, 2);
        EXPECT_EQ(header.bitrate_index, 10);
        EXPECT_EQ(header.mode_extension, c.mode_extension);
    } else {
        EXPECT_EQ(header.bitrate_index, -1) << "only a found header is copied";
    }
}

// FF FD A0 04: MPEG-1 layer II, unprotected, 192 kbit/s, 44.1 kHz, stereo.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderSearchTest,
    ::testing::Values(
        HeaderCase{"AtStart", {0xFF, 0xFD, 0xA0, 0x04}, 0, 4, 0},
        HeaderCase{"AfterGarbage", {0x12, 0x34, 0x00, 0xFF, 0xFD, 0xA0, 0x04}, 0, 7, 0},
        HeaderCase{"AfterFillBytes", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD, 0xA0, 0x04}, 0, 8, 0},
        HeaderCase{"ProtectedLayer1", {0x00, 0xFF, 0xFE, 0x10, 0x04}, 4, 5, 0},
        HeaderCase{"FreeFormat", {0xFF, 0xFD, 0x00, 0x04}, 16, 4, 0},
        HeaderCase{"Mpeg25Sync", {0xFF, 0xE5, 0xA0, 0x04}, 2, 4, 0},
        HeaderCase{"BitrateIndex15Skipped", {0xFF, 0xFD, 0xF0, 0x04, 0xFF, 0xFD, 0xA0, 0x04}, 0, 8, 0},
        HeaderCase{"SamplingIndex3Skipped", {0xFF, 0xFD, 0xAC, 0x04, 0xFF, 0xFD, 0xA0, 0x04}, 0, 8, 0},
        HeaderCase{"StereoModeExtensionReadsZero", {0xFF, 0xFD, 0xA0, 0x34}, 0, 4, 0},
        HeaderCase{"DualChannelKeepsModeExtension", {0xFF, 0xFD, 0xA0, 0xB4}, 0, 4, 3},
        HeaderCase{"NoHeaderEndsAtTheBlock", {0x00, 0x11, 0xFF, 0xFF, 0xFF, 0x22}, 1, 6, 0},
        HeaderCase{"ShortBlock", {0xFF, 0xFD, 0xA0}, 1, 3, 0},
        HeaderCase{"Empty", {}, 1, 0, 0}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

// FF FC clears the protection bit, so a 16-bit CRC follows the header; getcrc takes exactly the
// bytes 12 34, leaving 55 unread at position 6.
TEST(MpegInput, CrcWordIsSkipped) {
    std::vector<uint8_t> input = {0xFF, 0xFC, 0xA0, 0x04, 0x12, 0x34, 0x55};
    MpegDecoder decoder;
    decoder.setInput(input.data(), static_cast<int>(input.size()));
    AUDIO_HEADER header;
    ASSERT_EQ(decoder.gethdr(&header), 0);
    EXPECT_EQ(header.protection_bit, 0);
    decoder.getcrc();
    EXPECT_EQ(decoder.readPosition, 6u);
    EXPECT_EQ(decoder._bptr, 16);
}

// i*7+1 alone repeats every 256 bytes; the i>>8 term lifts each later run by one, so byte 4096
// (17) differs from byte 0 (1) and no wrap or mirror check passes by coincidence.
std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1 + (i >> 8));
    return bytes;
}

// Two 2048-byte fills fill the 4096-byte ring exactly, so append wraps to 0 and the eight bytes
// past the ring's end must copy its first eight.
TEST(MpegRing, FillEndingAtTheRingEndWrapsAppendAndMirrorsTheFront) {
    std::vector<uint8_t> input = pattern(5000);
    MpegDecoder decoder;
    decoder.setInput(input.data(), static_cast<int>(input.size()));
    decoder.fillbfr(2048);
    EXPECT_EQ(decoder.append, 2048);
    decoder.fillbfr(2048);
    EXPECT_EQ(decoder.append, 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(decoder.buffer[4096 + i], decoder.buffer[i]);
    EXPECT_EQ(decoder.buffer[4095], input[4095]);
}

TEST(MpegRing, ShortWrapRefreshesTheMirror) {
    std::vector<uint8_t> input = pattern(5000);
    MpegDecoder decoder;
    decoder.setInput(input.data(), static_cast<int>(input.size()));
    decoder.fillbfr(2048);
    // append now stands at 4094, so the 4-byte fill puts two bytes at the ring's end and input
    // 4096 and 4097 at its front.
    decoder.fillbfr(2046);
    decoder.fillbfr(4);
    EXPECT_EQ(decoder.append, 2);
    EXPECT_EQ(decoder.buffer[0], input[4096]);
    EXPECT_EQ(decoder.buffer[1], input[4097]);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(decoder.buffer[4096 + i], decoder.buffer[i]);
    // The next fill completes the front: the mirror follows it, or a read
    // across the ring's end would see stale bytes.
    decoder.fillbfr(10);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(decoder.buffer[4096 + i], input[4096 + i]) << i;
}

// data counts bits modulo 32768, the ring's 4096 bytes; 32760 is the first bit of byte 4095, so a
// 16-bit read, most significant bit first, takes byte 4095 then byte 0 and leaves data at 8.
TEST(MpegRing, GetbitsZeroAndWrapAroundBit32767) {
    std::vector<uint8_t> input = pattern(4096);
    MpegDecoder decoder;
    decoder.setInput(input.data(), static_cast<int>(input.size()));
    decoder.fillbfr(2048);
    decoder.fillbfr(2048);
    decoder.data = 32760;
    EXPECT_EQ(decoder.getbits(0), 0u);
    EXPECT_EQ(decoder.data, 32760);
    EXPECT_EQ(decoder.getbits(16), static_cast<unsigned>(input[4095]) << 8 | input[0]);
    EXPECT_EQ(decoder.data, 8);
    // From bit 8, twelve bits are all of byte 1 and the top four bits of byte 2.
    EXPECT_EQ(decoder.getbits(12), static_cast<unsigned>(input[1]) << 4 | input[2] >> 4);
}

// Only 10 bytes remain for a 16-byte fill: the read position stops at the block's end, append
// still moves 16 with zeros in the missing six, and the next header search finds no input.
TEST(MpegRing, FillPastTheEndOfTheBlockReadsZerosAndStops) {
    std::vector<uint8_t> input = pattern(10);
    MpegDecoder decoder;
    decoder.setInput(input.data(), static_cast<int>(input.size()));
    decoder.fillbfr(16);
    EXPECT_EQ(decoder.readPosition, 10u);
    EXPECT_EQ(decoder.append, 16);
    EXPECT_EQ(decoder.buffer[9], input[9]);
    for (int i = 10; i < 16; ++i) EXPECT_EQ(decoder.buffer[i], 0);
    AUDIO_HEADER header;
    EXPECT_EQ(decoder.gethdr(&header), MpegDecoder::headerEnd);
}

}  // namespace
