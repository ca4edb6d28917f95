/*
 * Checks Binary, a growable byte stream of tagged records, together with the array helpers in
 * BinaryTools. The add calls append records in three layouts: a one-byte tag with a four-byte
 * little-endian length, the same with a one-byte length, and untagged values. Each layout has its
 * own cursor, placed by a reset call and advanced by a forward call. Typed walks skip records of
 * other tags, and the indexed getters count only matching records. Corrupted streams enter through
 * setBinary to show that the readers stay inside the buffer and raise hasReadError. Other tests
 * cover joining streams, writing headers into a caller buffer, file round trips and the name
 * lookup over an index.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "Binary.h"
#include "BinaryTools.h"
#include "M.h"
#include "ScratchDir.h"

namespace {

// Copies out the stream's bytes. A Binary without a buffer yields an empty string, so layouts that
// add nothing compare equal to "".
std::string bytesOf(const Binary& b) {
    return b.getBuffer() == nullptr ? std::string() : std::string(b.getBuffer(), static_cast<size_t>(b.getSize()));
}

// Renders bytes as upper-case hex pairs separated by spaces; for example, bytes 0x01 and 0xFE give
// "01 FE", the form the expected layouts use.
std::string hex(const std::string& s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct LayoutCase {
    const char* name;
    std::function<void(Binary&)> append;
    const char* expected;
};

class BinaryLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(BinaryLayout, AppendsExactLittleEndianBytes) {
    Binary b;
    GetParam().append(b);
    EXPECT_EQ(hex(bytesOf(b)), GetParam().expected);
}

// Read from the rows: tag 01 marks an int, 00 a float, 02 a string and 03 a char buffer, each
// followed by a four-byte little-endian length and then the payload. So addInt(1) becomes 01, 04
// 00 00 00, 01 00 00 00. A string's length counts its NUL. String() adds nothing, String("") adds
// a lone NUL, and a negative buffer length adds nothing. The B forms use a one-byte length, and
// addNoChunk writes bare values, with strings carrying a one-byte length that includes the NUL.
const LayoutCase layoutCases[] = {
    {"Int", [](Binary& b) { b.addInt(1); }, "01 04 00 00 00 01 00 00 00"},
    {"IntNegative", [](Binary& b) { b.addInt(-2); }, "01 04 00 00 00 FE FF FF FF"},
    {"Float", [](Binary& b) { b.addFloat(1.0f); }, "00 04 00 00 00 00 00 80 3F"},
    {"String", [](Binary& b) { b.addString("abc"); }, "02 04 00 00 00 61 62 63 00"},
    {"StringFromEmptyText", [](Binary& b) { b.addString(String("")); }, "02 01 00 00 00 00"},
    {"EmptyStringAppendsNothing", [](Binary& b) { b.addString(String()); }, ""},
    {"CharBuffer", [](Binary& b) { b.addCharBuffer("\x01\x02", 2); }, "03 02 00 00 00 01 02"},
    {"CharBufferEmpty", [](Binary& b) { b.addCharBuffer("", 0); }, "03 00 00 00 00"},
    {"CharBufferNegativeLength", [](Binary& b) { b.addCharBuffer("ab", -1); }, ""},
    {"ShortInt", [](Binary& b) { b.addBInt(1); }, "01 04 01 00 00 00"},
    {"ShortFloat", [](Binary& b) { b.addBFloat(-2.0f); }, "00 04 00 00 00 C0"},
    {"ShortString", [](Binary& b) { b.addBString("abc"); }, "02 04 61 62 63 00"},
    {"NoChunkInt", [](Binary& b) { b.addNoChunk(1); }, "01 00 00 00"},
    {"NoChunkFloat", [](Binary& b) { b.addNoChunk(0.5f); }, "00 00 00 3F"},
    {"NoChunkString", [](Binary& b) { b.addNoChunk("abc"); }, "04 61 62 63 00"},
    {"Sequence", [](Binary& b) { b.addInt(0x01020304); b.addBString("x"); b.addNoChunk(7); },
     "01 04 00 00 00 04 03 02 01 02 02 78 00 07 00 00 00"},
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Records, BinaryLayout, testing::ValuesIn(layoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// A one-byte length holds text length + 1, so 254 characters is the limit.
TEST(Binary, ShortAndNoChunkStringsRefuseTextsTheLengthByteCannotHold) {
    // 254 characters plus the NUL make 255, the largest value a length byte holds, so the B record
    // takes 1 tag + 1 length + 255 = 257 bytes. The 255-character text is refused without changing
    // the size, and the one record still reads back.
    const std::string fits(254, 'a');
    const std::string tooLong(255, 'a');
    Binary b;
    b.addBString(fits.c_str());
    ASSERT_EQ(b.getSize(), 257);
    EXPECT_EQ(static_cast<unsigned char>(b.getBuffer()[1]), 255);
    b.addBString(tooLong.c_str());
    EXPECT_EQ(b.getSize(), 257);
    ASSERT_EQ(b.resetInternIndexB(), 1);
    EXPECT_EQ(b.getChunkBString(), fits);

    // addNoChunk refuses the same over-long text, while the fitting one takes 1 length byte + 255
    // = 256 bytes.
    Binary noChunk;
    noChunk.addNoChunk(tooLong.c_str());
    EXPECT_EQ(noChunk.getSize(), 0);
    noChunk.addNoChunk(fits.c_str());
    EXPECT_EQ(noChunk.getSize(), 256);
    noChunk.resetInternIndexNoChunk();
    EXPECT_EQ(noChunk.getNoChunkString(), fits);
}

// Across seven mixed records, the ForInt, ForFloat and ForString cursors each stop only on their
// own tag. The int walk therefore sees 10 and then -20, and forward returns 0 after the last one.
TEST(Binary, TypedWalksVisitOnlyTheirTag) {
    Binary b;
    b.addString("first");
    b.addInt(10);
    b.addFloat(2.5f);
    b.addCharBuffer("zz", 2);
    b.addInt(-20);
    b.addString("second");
    b.addFloat(-0.25f);

    ASSERT_EQ(b.resetInternIndexForInt(), 1);
    EXPECT_EQ(b.getInt(), 10);
    ASSERT_EQ(b.internIndexForwardForInt(), 1);
    EXPECT_EQ(b.getInt(), -20);
    EXPECT_EQ(b.internIndexForwardForInt(), 0);

    ASSERT_EQ(b.resetInternIndexForFloat(), 1);
    EXPECT_FLOAT_EQ(b.getFloat(), 2.5f);
    ASSERT_EQ(b.internIndexForwardForFloat(), 1);
    EXPECT_FLOAT_EQ(b.getFloat(), -0.25f);
    EXPECT_EQ(b.internIndexForwardForFloat(), 0);

    ASSERT_EQ(b.resetInternIndexForString(), 1);
    EXPECT_STREQ(b.getString(), "first");
    // tempInternIndex saves the current string cursor, so after the walk moves on to "second",
    // restoreTempInternIndex brings getString back to "first".
    b.tempInternIndex();
    ASSERT_EQ(b.internIndexForwardForString(), 1);
    EXPECT_STREQ(b.getString(), "second");
    b.restoreTempInternIndex();
    EXPECT_STREQ(b.getString(), "first");

    // The indexed getters count records of their own tag from the start of the stream, independent
    // of the cursors. An index outside that count, negative included, gives 0 or null.
    EXPECT_EQ(b.getInt(0), 10);
    EXPECT_EQ(b.getInt(1), -20);
    EXPECT_EQ(b.getInt(5), 0);
    EXPECT_EQ(b.getInt(-1), 0);
    EXPECT_FLOAT_EQ(b.getFloat(1), -0.25f);
    EXPECT_STREQ(b.getString(1), "second");
    EXPECT_EQ(b.getString(2), nullptr);
    int length = -1;
    char* buffer = b.getCharBuffer(0, &length);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(std::string(buffer, 2), "zz");
    // After a miss the length is the one of the last record examined.
    EXPECT_EQ(b.getCharBuffer(1, &length), nullptr);
    EXPECT_EQ(length, 4);
    EXPECT_FALSE(b.hasReadError());

    // The untyped walk visits every record in order, so one step on from the first string lands on
    // the int 10.
    ASSERT_EQ(b.resetInternIndex(), 1);
    EXPECT_STREQ(b.getChunkString(), "first");
    ASSERT_EQ(b.internIndexForward(), 1);
    EXPECT_EQ(b.getChunkInt(), 10);
}

// A walk starts by returning 0 when the stream is empty or holds no record of its tag. Finding
// none is not counted as a read error.
TEST(Binary, WalksOnEmptyOrTaglessStreamsFindNothing) {
    Binary empty;
    EXPECT_EQ(empty.resetInternIndexForInt(), 0);
    EXPECT_EQ(empty.resetInternIndexB(), 0);
    EXPECT_EQ(empty.resetInternIndex(), 0);
    EXPECT_EQ(empty.getInt(0), 0);
    Binary strings;
    strings.addString("a");
    strings.addString("b");
    EXPECT_EQ(strings.resetInternIndexForInt(), 0);
    EXPECT_FALSE(strings.hasReadError());
}

// The B walk reads the short records in turn. Past the last one, forward keeps returning 0 and the
// int getter gives 0.
TEST(Binary, ShortRecordWalkReadsBackAndStopsAtTheEnd) {
    Binary b;
    b.addBString("word");
    b.addBInt(-7);
    b.addBFloat(1.5f);
    ASSERT_EQ(b.resetInternIndexB(), 1);
    EXPECT_STREQ(b.getChunkBString(), "word");
    ASSERT_EQ(b.internIndexForwardB(), 1);
    EXPECT_EQ(b.getChunkBInt(), -7);
    ASSERT_EQ(b.internIndexForwardB(), 1);
    EXPECT_FLOAT_EQ(b.getChunkBFloat(), 1.5f);
    EXPECT_EQ(b.internIndexForwardB(), 0);
    EXPECT_EQ(b.internIndexForwardB(), 0);
    EXPECT_EQ(b.getChunkBInt(), 0);
}

// Untagged values can only be read back in write order, with the caller choosing each type.
// String("") stores only a length and a NUL, and reads back as "". Reads past the end give 0 or
// null and set hasReadError, which stays clear until then.
TEST(Binary, NoChunkValuesReadBackInOrderAndRefuseReadsPastTheEnd) {
    Binary b;
    b.addNoChunk(123456);
    b.addNoChunk(-3.5f);
    b.addNoChunk("name");
    b.addNoChunk(String(""));
    b.resetInternIndexNoChunk();
    EXPECT_EQ(b.getNoChunkInt(), 123456);
    EXPECT_FLOAT_EQ(b.getNoChunkFloat(), -3.5f);
    EXPECT_STREQ(b.getNoChunkString(), "name");
    EXPECT_STREQ(b.getNoChunkString(), "");
    EXPECT_FALSE(b.hasReadError());
    EXPECT_EQ(b.getNoChunkInt(), 0);
    EXPECT_EQ(b.getNoChunkString(), nullptr);
    EXPECT_TRUE(b.hasReadError());
}

// Each stream is copied into a buffer of exactly its size, so any read past
// the end is caught by the address sanitizer.
struct CorruptCase {
    const char* name;
    std::string bytes;
};

class BinaryCorrupt : public testing::TestWithParam<CorruptCase> {};

// Runs every kind of reader over the bad stream. The walked cap bounds each loop, so a walk that
// never ended could not hang the test. Whatever the corruption, some reader must have reported it
// through hasReadError.
TEST_P(BinaryCorrupt, ReadersStayInsideAndReportFailure) {
    Binary b;
    b.setBinary(GetParam().bytes.data(), static_cast<int>(GetParam().bytes.size()));
    ASSERT_EQ(b.getSize(), static_cast<int>(GetParam().bytes.size()));
    int walked = 0;
    for (int more = b.resetInternIndexForInt(); more == 1 && walked < 100; more = b.internIndexForwardForInt()) {
        b.getInt();
        ++walked;
    }
    for (int more = b.resetInternIndexForString(); more == 1 && walked < 200; more = b.internIndexForwardForString())
        ++walked;
    b.getString();
    for (int n = 0; n < 4; ++n) {
        b.getInt(n);
        b.getString(n);
        int length = 0;
        b.getCharBuffer(n, &length);
    }
    for (int more = b.resetInternIndexB(); more == 1 && walked < 300; more = b.internIndexForwardB()) {
        b.getChunkBInt();
        b.getChunkBString();
        ++walked;
    }
    b.resetInternIndexNoChunk();
    for (int i = 0; i < 4; ++i) {
        b.getNoChunkString();
        b.getNoChunkInt();
    }
    EXPECT_TRUE(b.hasReadError());
}

// Each named row breaks the layout once: a header shorter than five bytes, a payload shorter than
// its length, a length past the end or negative, a string missing its NUL, an int record too short
// for an int, or a good int followed by an overrunning string.
const CorruptCase corruptCases[] = {
    {"HeaderCut", std::string("\x01\x04\x00", 3)},
    {"PayloadCut", std::string("\x01\x04\x00\x00\x00\x07\x00", 7)},
    {"LengthPastEnd", std::string("\x02\xff\xff\x00\x00" "ab", 7)},
    {"NegativeLength", std::string("\x03\xff\xff\xff\xff" "abcd", 9)},
    {"StringWithoutNul", std::string("\x02\x03\x00\x00\x00" "abc", 8)},
    {"IntTooShort", std::string("\x01\x02\x00\x00\x00" "ab", 7)},
    {"GoodThenCut", std::string("\x01\x04\x00\x00\x00\x01\x00\x00\x00\x02\x09\x00\x00\x00x", 15)},
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Streams, BinaryCorrupt, testing::ValuesIn(corruptCases),
                         [](const testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

// Dropping the last byte cuts into the second int's payload. The first record still reads as 5,
// but the walk and getInt(1) stop at the cut and raise the read error.
TEST(Binary, TruncatedStreamKeepsTheRecordsBeforeTheCut) {
    Binary whole;
    whole.addInt(5);
    whole.addInt(6);
    Binary cut;
    cut.setBinary(whole.getBuffer(), whole.getSize() - 1);
    ASSERT_EQ(cut.resetInternIndexForInt(), 1);
    EXPECT_EQ(cut.getInt(), 5);
    EXPECT_EQ(cut.internIndexForwardForInt(), 0);
    EXPECT_EQ(cut.getInt(1), 0);
    EXPECT_TRUE(cut.hasReadError());
}

// addBinary returns a new stream with the argument's bytes before this one's, and the caller
// deletes it. If either side is empty it returns null.
TEST(Binary, AddBinaryPutsTheArgumentFirst) {
    Binary a;
    a.addBInt(1);
    Binary b;
    b.addBInt(2);
    Binary* joined = a.addBinary(&b);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(hex(bytesOf(*joined)), "01 04 02 00 00 00 01 04 01 00 00 00");
    delete joined;
    Binary empty;
    EXPECT_EQ(a.addBinary(&empty), nullptr);
    EXPECT_EQ(empty.addBinary(&a), nullptr);
}

// The header goes at the stream's size in the caller's buffer; the bytes
// around it and the stream itself stay as they were.
TEST(Binary, SetChunkWritesARecordHeaderAtTheStreamsSize) {
    Binary b;
    b.addBInt(7);  // 6 bytes: the headers go at offset 6
    const std::string before = bytesOf(b);
    // setChunk writes a tag and then a four-byte little-endian value at offset getSize(), so
    // 0x01020304 lands as 04 03 02 01 after the 6 stream bytes. setChunkB writes a tag and one
    // byte, so 200 becomes C8. The null-target calls must simply return.
    char full[14];
    std::memset(full, 0xAA, sizeof full);
    b.setChunk(full, 2, 0x01020304);
    EXPECT_EQ(hex(std::string(full, sizeof full)), "AA AA AA AA AA AA 02 04 03 02 01 AA AA AA");
    b.setChunk(full, 3, -2);
    EXPECT_EQ(hex(std::string(full, sizeof full)), "AA AA AA AA AA AA 03 FE FF FF FF AA AA AA");
    char brief[10];
    std::memset(brief, 0xAA, sizeof brief);
    b.setChunkB(brief, 1, 200);
    EXPECT_EQ(hex(std::string(brief, sizeof brief)), "AA AA AA AA AA AA 01 C8 AA AA");
    EXPECT_EQ(bytesOf(b), before);
    b.setChunk(nullptr, 1, 4);
    b.setChunkB(nullptr, 1, 4);

    // On an empty stream at the first byte, and the records read back.
    Binary empty;
    // On the empty stream the header lands at offset 0 with length 4. Putting 9 into the first
    // payload byte then makes a whole int record that reads back as 9.
    char records[9] = {};
    empty.setChunk(records, 1, 4);
    records[5] = 9;
    Binary walked;
    walked.setBinary(records, 9);
    EXPECT_EQ(walked.getInt(0), 9);
}

// writeToFile returns 1 when it writes and 0 for an empty stream. readFile returns 1 with the
// exact bytes, 0 for a missing file (which also drops the buffer) and 3 for an empty file (which
// leaves size 0).
TEST(Binary, WritesAndReadsBackAFile) {
    ScratchDir dir;
    Binary out;
    out.addString("key");
    out.addFloat(3.25f);
    EXPECT_EQ(out.writeToFile("stream.bin"), 1);
    Binary empty;
    EXPECT_EQ(empty.writeToFile("none.bin"), 0);

    Binary in;
    ASSERT_EQ(in.readFile("stream.bin"), 1);
    EXPECT_EQ(bytesOf(in), bytesOf(out));
    EXPECT_FLOAT_EQ(in.getFloat(0), 3.25f);
    EXPECT_EQ(in.readFile("missing.bin"), 0);
    EXPECT_EQ(in.getBuffer(), nullptr);
    dir.write("empty.bin", "");
    EXPECT_EQ(in.readFile("empty.bin"), 3);
    EXPECT_EQ(in.getSize(), 0);
}

// A stream this process has just written stays empty while the file is as
// written (the caller holds its bytes) and is read once it is not.
TEST(Binary, WrittenFileIsLoadedOnlyWhenChangedSince) {
    // Written records what writeFile produced. While the file still matches it, readWrittenFile
    // returns 1 but leaves the stream empty, dropping the int added before. Once the file changes
    // it loads the new bytes, and for a removed file it returns 0.
    ScratchDir dir;
    FileTools tools;
    FileTools::Written written;
    ASSERT_EQ(tools.writeFile("stream.bin", [](FileTools::Output const& out) { out("\x01\x02\x03", 3); }, &written), 1);
    Binary in;
    in.addInt(7);
    EXPECT_EQ(in.readWrittenFile("stream.bin", written), 1);
    EXPECT_EQ(in.getBuffer(), nullptr);
    EXPECT_EQ(in.getSize(), 0);
    dir.write("stream.bin", "changed");
    EXPECT_EQ(in.readWrittenFile("stream.bin", written), 1);
    EXPECT_EQ(bytesOf(in), "changed");
    std::remove("stream.bin");
    EXPECT_EQ(in.readWrittenFile("stream.bin", written), 0);
    EXPECT_EQ(in.getBuffer(), nullptr);
}

// Each index entry is a name followed by two ints. getDataSpecial carries on from its last hit, so
// asking for "b" again finds it, but "a", which lies behind, is missed and so is an absent name.
TEST(Binary, IndexLookupWalksForwardFromTheLastHit) {
    Binary index;
    for (const char* name : {"a", "b", "c"}) {
        index.addString(name);
        index.addInt(name[0]);
        index.addInt(name[0] * 2);
    }
    index.resetInternIndexForString();
    index.resetInternIndexForInt();
    int offset = 0;
    int size = 0;
    ASSERT_EQ(index.getDataSpecial(String("b"), &offset, &size), 1);
    EXPECT_EQ(offset, 'b');
    EXPECT_EQ(size, 'b' * 2);
    EXPECT_EQ(index.getDataSpecial(String("b"), &offset, &size), 1);
    EXPECT_EQ(index.getDataSpecial(String("a"), &offset, &size), 0);
    EXPECT_EQ(index.getDataSpecial(String("x"), &offset, &size), 0);
    ASSERT_EQ(index.getDataSpecial(String("c"), &offset, &size), 1);
    EXPECT_EQ(offset, 'c');
    // getData starts from the first entry.
    ASSERT_EQ(index.getData(String("a"), &offset, &size), 1);
    EXPECT_EQ(offset, 'a');
    EXPECT_FALSE(index.hasReadError());
}

// Entry "b" has only one int after it, so its lookup fails. A later lookup of "a" still succeeds
// after that miss.
TEST(Binary, IndexLookupOnEntryWithoutNumbersMisses) {
    Binary index;
    index.addString("a");
    index.addInt(1);
    index.addInt(2);
    index.addString("b");
    index.addInt(3);
    index.resetInternIndexForString();
    index.resetInternIndexForInt();
    int offset = 0;
    int size = 0;
    EXPECT_EQ(index.getDataSpecial(String("b"), &offset, &size), 0);
    EXPECT_EQ(index.getDataSpecial(String("a"), &offset, &size), 1);
}

// copyBufferToBuffer joins two buffers into a new block, returning the block with its M id for
// M::freex, and refuses a negative length. compareIntArray gives 1 only for equal lengths and
// equal contents, so two empty arrays match. The add helpers return a grown copy with the new
// values after the old ones. copyIntArray copies the given count and changes nothing for -1.
TEST(BinaryTools, CopiesAndJoins) {
    BinaryTools tools;
    int id = -1;
    char* joined = tools.copyBufferToBuffer("ab", 2, "cde", 3, &id);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(std::string(joined, 5), "abcde");
    M::freex(joined, id);
    EXPECT_EQ(tools.copyBufferToBuffer("ab", -1, "c", 1, &id), nullptr);

    const int a[] = {1, 2, 3};
    const int b[] = {1, 2, 4};
    EXPECT_EQ(tools.compareIntArray(a, a, 3, 3), 1);
    EXPECT_EQ(tools.compareIntArray(a, b, 3, 3), 0);
    EXPECT_EQ(tools.compareIntArray(a, b, 2, 3), 0);
    EXPECT_EQ(tools.compareIntArray(a, b, 0, 0), 1);

    int* grown = tools.addIntValueToArray(a, 3, 9, &id);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[3], 9);
    EXPECT_EQ(grown[0], 1);
    M::freex(grown, id);
    int* both = tools.addIntArrayToIntArray(a, b, 3, 3, &id);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both[5], 4);
    M::freex(both, id);
    const float f[] = {0.5f};
    float* floats = tools.addFloatValueToArray(f, 1, 2.0f, &id);
    ASSERT_NE(floats, nullptr);
    EXPECT_FLOAT_EQ(floats[1], 2.0f);
    M::freex(floats, id);
    EXPECT_EQ(tools.addIntValueToArray(a, -1, 9, &id), nullptr);

    char to[4] = {0, 0, 0, 0};
    tools.copyIntArray("xyz", to, 3);
    EXPECT_STREQ(to, "xyz");
    tools.copyIntArray("abc", to, -1);
    EXPECT_STREQ(to, "xyz");
}

}  // namespace
