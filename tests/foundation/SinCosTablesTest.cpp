/*
 * Checks the sine and cosine table files written by writeSinCosTables. It reads them back through
 * Binary and decodes entries most significant byte first. Each file should hold one record of
 * 36000 four-byte floats, with cosines as they are and sines negated.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "Binary.h"
#include "ScratchDir.h"
#include "SinCosTables.h"

namespace {

float bigEndianEntry(const char* payload, int k) {
    // Rebuilds entry k from its four bytes, most significant first, at byte offset 4 * k.
    const auto* b = reinterpret_cast<const unsigned char*>(payload + 4 * k);
    return std::bit_cast<float>(std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 |
                                std::uint32_t(b[3]));
}

TEST(SinCosTables, WriteOneBigEndianFloatRecordPerTable) {
    ScratchDir dir;
    ASSERT_TRUE(writeSinCosTables("data"));
    Binary cosTable;
    Binary sinTable;
    ASSERT_EQ(cosTable.readFile("data/cos.bin"), 1);
    ASSERT_EQ(sinTable.readFile("data/sin.bin"), 1);
    // This is 36000 entries of 4 bytes each, plus 5 bytes of record header ahead of the payload.
    EXPECT_EQ(cosTable.getSize(), 5 + 144000);
    EXPECT_EQ(std::string(cosTable.getBuffer(), 9), std::string("\x03\x80\x32\x02\x00\x3f\x80\x00\x00", 9));
    int cosLength = 0;
    int sinLength = 0;
    const char* cosines = cosTable.getCharBuffer(0, &cosLength);
    const char* sines = sinTable.getCharBuffer(0, &sinLength);
    ASSERT_EQ(cosLength, 144000);
    ASSERT_EQ(sinLength, 144000);
    struct Entry {
        int k;
        double degrees;
    } entries[] = {{0, 0}, {1, 0.01}, {4500, 45}, {9000, 90}, {18000, 180}, {27000, 270}, {35999, 359.99}};
    for (const Entry& e : entries) {
        const double radians = e.degrees * M_PI / 180.0;
        EXPECT_NEAR(bigEndianEntry(cosines, e.k), std::cos(radians), 1e-7) << e.k;
        // The sine file stores the negated sine, while the cosine file stores the cosine
        // unchanged.
        EXPECT_NEAR(bigEndianEntry(sines, e.k), -std::sin(radians), 1e-7) << e.k;
    }
    // Entry 0 must be +0, not the -0 that negating sin(0) would produce.
    EXPECT_FALSE(std::signbit(bigEndianEntry(sines, 0)));
}

}  // namespace
