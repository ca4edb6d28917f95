/*
 * Checks BinaryInput, a reader over one byte buffer. The load helper hands the reader an exactly
 * sized heap copy, and each test then drives its typed reads, jumps, peeks and word reads. A table
 * of byte strings fixes how shorts, ints, floats and chars decode in either byte order. The
 * remaining tests pin down the end of the buffer: a read that would pass it returns zero or null,
 * leaves the cursor and count where they were and sets the binary status to 0, while a read that
 * fits sets the status back to 1. File loading is checked for a present file, a missing file and a
 * null name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BinaryInput.h"
#include "M.h"
#include "ScratchDir.h"

namespace {

// Hands the reader a heap copy of exactly the given bytes, so a read past
// the end is caught by the address sanitizer.
void load(BinaryInput& in, const std::string& bytes) {
    int id = -1;
    // The id filled in by M::mallocx is passed along with the block to setInternBuffer. Nothing
    // here frees the block afterwards, so the reader is left holding the pair.
    auto* buffer = static_cast<char*>(M::mallocx(static_cast<unsigned int>(bytes.size()), &id));
    std::memcpy(buffer, bytes.data(), bytes.size());
    in.setInternBuffer(buffer, static_cast<int>(bytes.size()), id);
}

// Chooses which typed getter a table row calls. All four results are widened to double, so one
// expected column serves every type.
enum class Read { Short, Int, Float, Char };

struct OrderCase {
    const char* name;
    std::string bytes;
    bool bigEndian;
    Read read;
    double expected;
};

// Lets gtest print a failing row by its name instead of dumping the struct's raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class BinaryInputOrder : public testing::TestWithParam<OrderCase> {};

// Each row consumes its whole input in one read. A correct decode therefore also leaves the status
// at 1 and the char counter equal to the byte count.
TEST_P(BinaryInputOrder, DecodesInTheSwitchedOrder) {
    const OrderCase& c = GetParam();
    BinaryInput in;
    load(in, c.bytes);
    in.setBigEndian(c.bigEndian);
    double value = 0;
    switch (c.read) {
    case Read::Short: value = in.getShort(); break;
    case Read::Int: value = in.getInt(); break;
    case Read::Float: value = in.getFloat(); break;
    case Read::Char: value = in.getChar(); break;
    }
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(in.getBinaryStatus(), 1);
    EXPECT_EQ(in.getCharCounter(), static_cast<int>(c.bytes.size()));
}

// Worked rows: bytes 01 02 read little-endian give 0x0201 = 513 and read big-endian give 0x0102 =
// 258. FE FF little-endian and FF FE big-endian both give -2, so getShort sign-extends.
// CharIsUnsigned shows that getChar returns 255 for byte FF, not -1.
const OrderCase orderCases[] = {
    {"ShortLittle", std::string("\x01\x02", 2), false, Read::Short, 513},
    {"ShortBig", std::string("\x01\x02", 2), true, Read::Short, 258},
    {"ShortBigNegative", std::string("\xff\xfe", 2), true, Read::Short, -2},
    {"ShortLittleNegative", std::string("\xfe\xff", 2), false, Read::Short, -2},
    {"IntLittle", std::string("\x04\x03\x02\x01", 4), false, Read::Int, 0x01020304},
    {"IntBig", std::string("\x04\x03\x02\x01", 4), true, Read::Int, 0x04030201},
    {"IntBigNegative", std::string("\xff\xff\xff\xfe", 4), true, Read::Int, -2},
    {"FloatBig", std::string("\x3f\x80\x00\x00", 4), true, Read::Float, 1.0},
    {"FloatLittle", std::string("\x00\x00\x80\x3f", 4), false, Read::Float, 1.0},
    {"FloatBigNegative", std::string("\xc0\x20\x00\x00", 4), true, Read::Float, -2.5},
    {"CharIsUnsigned", std::string("\xff", 1), true, Read::Char, 255},
};

INSTANTIATE_TEST_SUITE_P(Values, BinaryInputOrder, testing::ValuesIn(orderCases),
                         [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// With three bytes, getInt needs four and is refused with the cursor still at 0, so the next
// getShort still reads 01 02 as 513. From offset 2 only one byte is left: getFloat and getShort
// are refused, one getChar reads 3 and the next returns 0 with status 0. The count stops at 3, and
// getWord finds nothing left in either form.
TEST(BinaryInput, ReadsPastTheEndAreRefusedAndMoveNothing) {
    BinaryInput in;
    load(in, std::string("\x01\x02\x03", 3));
    EXPECT_EQ(in.getInt(), 0);
    EXPECT_EQ(in.getBinaryStatus(), 0);
    EXPECT_EQ(in.getCharCounter(), 0);
    EXPECT_EQ(in.getShort(), 513);
    EXPECT_EQ(in.getBinaryStatus(), 1);
    EXPECT_EQ(in.getFloat(), 0.0f);
    EXPECT_EQ(in.getShort(), 0);
    EXPECT_EQ(in.getBinaryStatus(), 0);
    EXPECT_EQ(in.getChar(), 3);
    EXPECT_EQ(in.getChar(), 0);
    EXPECT_EQ(in.getBinaryStatus(), 0);
    EXPECT_EQ(in.getCharCounter(), 3);
    EXPECT_EQ(in.getWord(), nullptr);
    EXPECT_EQ(in.getWord(1), nullptr);
}

// A reader that was never given a buffer behaves like one at its end: reads give 0 or null, the
// status is 0 and a jump fails.
TEST(BinaryInput, EmptyReaderRefusesEverything) {
    BinaryInput in;
    EXPECT_EQ(in.getChar(), 0);
    EXPECT_EQ(in.getBinaryStatus(), 0);
    EXPECT_EQ(in.getWord(), nullptr);
    EXPECT_EQ(in.jumpForward(1), 0);
}

// getShortButGoNotFoward decodes what getShort would (big-endian 00 07 is 7) without moving the
// cursor or the count, so repeating it gives the same value. At the end of the buffer it is
// refused like any other read.
TEST(BinaryInput, PeekLeavesCursorAndCount) {
    BinaryInput in;
    load(in, std::string("\x00\x07\x00\x08", 4));
    in.setBigEndian(true);
    EXPECT_EQ(in.getShortButGoNotFoward(), 7);
    EXPECT_EQ(in.getShortButGoNotFoward(), 7);
    EXPECT_EQ(in.getCharCounter(), 0);
    EXPECT_EQ(in.getShort(), 7);
    EXPECT_EQ(in.getShort(), 8);
    EXPECT_EQ(in.getShortButGoNotFoward(), 0);
    EXPECT_EQ(in.getBinaryStatus(), 0);
}

// jumpForward returns 1 only for a nonzero step whose target stays within 0..size. A jump of 6 on
// six bytes lands exactly on the end, and the later -2 returns to offset 4. The count follows
// jumps, so reading 'e' there leaves it at 5. setInternBufferPosition likewise reports status 1
// for 0..size and 0 outside that range.
TEST(BinaryInput, JumpsAndPositionsStayInsideTheBuffer) {
    BinaryInput in;
    load(in, "abcdef");
    EXPECT_EQ(in.jumpForward(0), 0);
    EXPECT_EQ(in.jumpForward(-1), 0);
    EXPECT_EQ(in.jumpForward(7), 0);
    EXPECT_EQ(in.getCharCounter(), 0);
    EXPECT_EQ(in.jumpForward(6), 1);
    EXPECT_EQ(in.getChar(), 0);
    EXPECT_EQ(in.getBinaryStatus(), 0);
    EXPECT_EQ(in.jumpForward(-2), 1);
    EXPECT_EQ(in.getChar(), 'e');
    EXPECT_EQ(in.getCharCounter(), 5);

    in.setInternBufferPosition(6);
    EXPECT_EQ(in.getBinaryStatus(), 1);
    EXPECT_EQ(in.getChar(), 0);
    in.setInternBufferPosition(7);
    EXPECT_EQ(in.getBinaryStatus(), 0);
    in.setInternBufferPosition(-1);
    EXPECT_EQ(in.getBinaryStatus(), 0);
    in.setInternBufferPosition(1);
    EXPECT_EQ(in.getChar(), 'b');
    in.resetCharCounter();
    EXPECT_EQ(in.getCharCounter(), 0);
}

// getWord with no argument reads up to its NUL and steps past it, so "ab\0cd\0" yields two words
// and a count of 6. A last word without a NUL ends at the buffer end, after which nothing remains.
// getWord(n) takes exactly n bytes and refuses a negative n or one larger than what remains.
TEST(BinaryInput, WordsEndAtTheirNulOrAtTheEnd) {
    BinaryInput in;
    load(in, std::string("ab\0cd\0", 6));
    EXPECT_STREQ(in.getWord(), "ab");
    EXPECT_STREQ(in.getWord(), "cd");
    EXPECT_EQ(in.getCharCounter(), 6);
    EXPECT_EQ(in.getWord(), nullptr);
    EXPECT_EQ(in.getBinaryStatus(), 0);

    load(in, "xyz");
    EXPECT_STREQ(in.getWord(), "xyz");
    EXPECT_EQ(in.getChar(), 0);
    EXPECT_EQ(in.getBinaryStatus(), 0);

    load(in, "wxyz");
    in.resetCharCounter();   // the count lives across loads
    EXPECT_EQ(in.getWord(5), nullptr);
    EXPECT_EQ(in.getWord(-1), nullptr);
    EXPECT_STREQ(in.getWord(4), "wxyz");
    EXPECT_EQ(in.getCharCounter(), 4);
}

// readFile returns 1 and loads the whole file. It returns 0 for a missing file, leaving the reader
// empty, and 2 for a null name. readFileAmiga loads the same eight bytes into the same buffer.
TEST(BinaryInput, ReadsFilesWithStatus) {
    ScratchDir dir;
    dir.write("object.bin", std::string("FORM\x00\x00\x00\x04", 8));
    BinaryInput in;
    in.setBigEndian(true);
    ASSERT_EQ(in.readFile("object.bin"), 1);
    EXPECT_EQ(in.getInternBufferSize(), 8);
    EXPECT_STREQ(in.getWord(4), "FORM");
    EXPECT_EQ(in.getInt(), 4);
    EXPECT_EQ(in.getFileStatus(), 1);

    EXPECT_EQ(in.readFile("missing.bin"), 0);
    EXPECT_EQ(in.getInternBufferSize(), 0);
    EXPECT_EQ(in.getChar(), 0);
    EXPECT_EQ(in.getBinaryStatus(), 0);
    EXPECT_EQ(in.readFile(static_cast<const char*>(nullptr)), 2);

    ASSERT_EQ(in.readFileAmiga("object.bin"), 1);
    EXPECT_EQ(in.getInternBufferSize(), 8);
    EXPECT_STREQ(in.getWord(4), "FORM");
}

}  // namespace
