/*
 * Tests the StringTools helpers on C strings, mostly with explicit lengths: measuring, copying,
 * joining, comparing, finding a character, and cutting a text at a character. Results that
 * allocate come with an id and are released with M::freex and that id. Each cut takes an owned
 * text and a length by pointer. It either returns the kept part and updates the length, or
 * releases the text and returns null, so all four cuts run through one parameterised table.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "M.h"
#include "StringTools.h"

namespace {

// An owned copy, as the cut operations expect to release it.
char* owned(const char* text)
{
    // Allocated with M::mallocx because a cut that finds nothing releases the text.
    int id = -1;
    auto* copy = static_cast<char*>(M::mallocx(static_cast<unsigned int>(std::strlen(text) + 1), &id));
    std::strcpy(copy, text);
    return copy;
}

TEST(StringToolsTest, Measuring)
{
    EXPECT_EQ(StringTools::sizeOfStringWithOutEndNull(nullptr), 0);
    EXPECT_EQ(StringTools::sizeOfStringWithOutEndNull(""), 0);
    EXPECT_EQ(StringTools::sizeOfStringWithOutEndNULL("abc"), 3);
    EXPECT_EQ(StringTools::sizeOfString(nullptr), 0);
    EXPECT_EQ(StringTools::sizeOfString(""), 1);
    EXPECT_EQ(StringTools::sizeOfString("abc"), 4);
    const char* text = "ab\0cd";
    // The range form counts from the start to the end pointer or the first NUL, plus one:
    // text..text+2 gives 3, and a reversed or null end gives 1.
    EXPECT_EQ(StringTools::sizeOfString(text, text + 2), 3);
    EXPECT_EQ(StringTools::sizeOfString(text, text + 5), 3);  // stops at the NUL
    EXPECT_EQ(StringTools::sizeOfString(text + 2, text), 1);
    EXPECT_EQ(StringTools::sizeOfString(text, nullptr), 1);
}

TEST(StringToolsTest, CopyWritesExactlyLenAndNul)
{
    char dst[8];
    std::memset(dst, 'z', sizeof dst);
    // copyString writes exactly len characters and a NUL, so dst[6] keeps its z. A negative length
    // writes only the NUL.
    StringTools::copyString("abcdef", 5, dst);
    EXPECT_STREQ(dst, "abcde");
    EXPECT_EQ(dst[6], 'z');
    StringTools::copyString("abc", -3, dst);
    EXPECT_STREQ(dst, "");
    EXPECT_EQ(dst[1], 'b');  // only dst[0] written
    StringTools::copyString(nullptr, dst);
    EXPECT_STREQ(dst, "");
    StringTools::copyString("xy", dst);
    EXPECT_STREQ(dst, "xy");
}

TEST(StringToolsTest, JoinKeepsInputsAndTreatsBadLengthsAsEmpty)
{
    int id = -1;
    // Each input adds only its given length, so X and Y are left out. The result is released with
    // the id it reports.
    char* joined = StringTools::addStringTwoString("abX", 2, "cdY", 2, &id);
    EXPECT_STREQ(joined, "abcd");
    M::freex(joined, id);
    joined = StringTools::addStringTwoString(nullptr, "cd", &id);
    EXPECT_STREQ(joined, "cd");
    M::freex(joined, id);
    // A negative length must not size or copy anything.
    joined = StringTools::addStringTwoString("ab", -5, "cd", 2, &id);
    EXPECT_STREQ(joined, "cd");
    M::freex(joined, id);
}

TEST(StringToolsTest, Comparisons)
{
    // compareString returns 1 when equal and 0 otherwise, case-sensitive. Two nulls are equal, but
    // an empty text and null are not. With lengths, the lengths must match too: abc/3 against ab/2
    // gives 0, and only the first two characters of abc and abd are compared.
    EXPECT_EQ(StringTools::compareString(nullptr, nullptr), 1);
    EXPECT_EQ(StringTools::compareString("", nullptr), 0);
    EXPECT_EQ(StringTools::compareString("abc", "abd"), 0);
    EXPECT_EQ(StringTools::compareString("LWSC", "lwsc"), 0);
    EXPECT_EQ(StringTools::compareString("abc", "abc"), 1);
    EXPECT_EQ(StringTools::compareString("abc", 3, "abd", 3), 0);
    EXPECT_EQ(StringTools::compareString("abc", 2, "abd", 2), 1);
    EXPECT_EQ(StringTools::compareString("abc", 3, "ab", 2), 0);
    EXPECT_EQ(StringTools::compareStringAPart("ab", 3, "abcd", 4), 1);
    EXPECT_EQ(StringTools::compareStringAPart("abcde", 6, "abcd", 4), 0);
    EXPECT_EQ(StringTools::compareStringAPart(nullptr, 0, "a", 1), 0);

    // checkFront gives 1 when the second text starts the first, and checkBack when it ends it. A
    // pattern longer than the text gives 0.
    EXPECT_EQ(StringTools::checkFront("LoadObject", 10, "Load", 4), 1);
    EXPECT_EQ(StringTools::checkFront("Lo", 2, "Load", 4), 0);
    EXPECT_EQ(StringTools::checkFront(nullptr, 0, nullptr, 3), 1);
    EXPECT_EQ(StringTools::checkFront("a", 1, nullptr, 0), 0);
    EXPECT_EQ(StringTools::checkBack("wall_ALFA.rgb", 13, "_ALFA.rgb", 9), 1);
    EXPECT_EQ(StringTools::checkBack("a.rgb", 5, "wall_a.rgb", 10), 0);
    EXPECT_EQ(StringTools::checkBack("a.rgb", 5, ".lwo", 4), 0);

    // The value comparisons read digit texts as numbers, so the longer 100 beats 99, and equal
    // values give 0 both ways.
    EXPECT_EQ(StringTools::isStringValueLarger("100", 3, "99", 2), 1);
    EXPECT_EQ(StringTools::isStringValueLarger("99", 2, "99", 2), 0);
    EXPECT_EQ(StringTools::isStringValueLarger("98", 2, "99", 2), 0);
    EXPECT_EQ(StringTools::isStringValueSmaller("99", 2, "100", 3), 1);
    EXPECT_EQ(StringTools::isStringValueSmaller("99", 2, "98", 2), 0);
    EXPECT_EQ(StringTools::isStringValueSmaller("", 0, "", 0), 0);

    // isStringSmaller returns 1 when the first text sorts after or equals the second, and
    // isStringLarger when it sorts before or equals it. Between ab and abc, the NUL of the shorter
    // text decides.
    EXPECT_EQ(StringTools::isStringSmaller("b", 1, "a", 1), 1);
    EXPECT_EQ(StringTools::isStringSmaller("a", 1, "b", 1), 0);
    EXPECT_EQ(StringTools::isStringSmaller("ab", 2, "abc", 3), 0);  // NUL of the shorter decides
    EXPECT_EQ(StringTools::isStringSmaller("abc", 3, "ab", 2), 1);
    EXPECT_EQ(StringTools::isStringSmaller("ab", 2, "ab", 2), 1);
    EXPECT_EQ(StringTools::isStringLarger("a", 1, "b", 1), 1);
    EXPECT_EQ(StringTools::isStringLarger("ab", 2, "abc", 3), 1);
    EXPECT_EQ(StringTools::isStringLarger("ab", 2, "ab", 2), 1);
    EXPECT_EQ(StringTools::isStringLarger("b", 1, "a", 1), 0);
}

TEST(StringToolsTest, Finding)
{
    // forwardFind gives the index of the first match and backFind that of the last, each -1 when
    // absent. A null text gives 0 forward but -1 backward, and searching for 0 finds the
    // terminator at index 3.
    EXPECT_EQ(StringTools::forwardFind("a.b.c", '.'), 1);
    EXPECT_EQ(StringTools::forwardFind("abc", '.'), -1);
    EXPECT_EQ(StringTools::forwardFind("", '.'), -1);
    EXPECT_EQ(StringTools::forwardFind(nullptr, '.'), 0);
    EXPECT_EQ(StringTools::backFind("a.b.c", '.'), 3);
    EXPECT_EQ(StringTools::backFind(nullptr, '.'), -1);
    EXPECT_EQ(StringTools::backFind("abc", 0), 3);
}

// Which cut, at which character, from which text, to which text (null = released).
struct CutCase {
    // Index into the enum below, which picks the cut function.
    int op;
    const char* input;
    // The length passed in, which may disagree with the real text.
    int len;
    char ch;
    // Expected kept text, or null when the input should be released.
    const char* result;
    int resultLen;
};

// The order must match the names table in PrintTo, which is indexed by op.
enum { Begining, ForwardBegining, Back, ForwardBack };

// googletest calls PrintTo for a parameter in failure messages, so each case reads as the call it
// makes.
void PrintTo(const CutCase& c, std::ostream* os)
{
    static const char* const names[] = {"cutTheBegining", "seekForwardAndCutTheBegining", "cutTheBack",
                                        "seekForwardAndCutTheBack"};
    *os << names[c.op] << '(' << c.input << ',' << c.len << ",'" << c.ch << "')";
}

class StringToolsCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(StringToolsCutTest, CutsAndConsumesInput)
{
    const CutCase& c = GetParam();
    char* s = owned(c.input);
    int len = c.len;
    // Starts at 7 so that a change the call makes to the id can be seen.
    int id = 7;
    char* out = nullptr;
    switch (c.op) {
    case Begining: out = StringTools::cutTheBegining(s, &len, c.ch, &id); break;
    case ForwardBegining: out = StringTools::seekForwardAndCutTheBegining(s, &len, c.ch, &id); break;
    case Back: out = StringTools::cutTheBack(s, &len, c.ch, &id); break;
    default: out = StringTools::seekForwardAndCutTheBack(s, &len, c.ch, &id); break;
    }
    // A null result means nothing was kept: the text was released and the length set to 0.
    // seekForwardAndCutTheBack also sets the id to -1.
    if (c.result == nullptr) {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(len, 0);
        if (c.op == ForwardBack) {
            EXPECT_EQ(id, -1);
        }
        return;  // the input was released (ASan reports a leak otherwise)
    }
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, c.result);
    EXPECT_EQ(len, c.resultLen);
    // The two begining cuts return the same pointer, shortened in place.
    if (c.op == Begining || c.op == ForwardBegining) {
        EXPECT_EQ(out, s);  // in place
    }
    M::freex(out, id);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StringToolsCutTest,
    ::testing::Values(CutCase{Begining, "dir/name.lwo", 12, '.', "dir/name", 8},
                      CutCase{Begining, "a.b.c", 5, '.', "a.b", 3}, CutCase{Begining, "name", 4, '.', nullptr, 0},
                      CutCase{ForwardBegining, "x.y.z", 5, '.', "x", 1},
                      CutCase{ForwardBegining, ".y", 2, '.', "", 0},
                      CutCase{ForwardBegining, "", 0, '.', nullptr, 0},
                      CutCase{ForwardBegining, "xyz", 3, '.', nullptr, 0},
                      CutCase{Back, "a/b/x.rgb", 9, '/', "x.rgb", 5}, CutCase{Back, "a/b/", 4, '/', nullptr, 0},
                      CutCase{Back, "abc", 3, '/', nullptr, 0}, CutCase{ForwardBack, "1a03", 4, '1', "a03", 3},
                      CutCase{ForwardBack, "a/b/c", 5, '/', "b/c", 3}, CutCase{ForwardBack, "ab/", 3, '/', nullptr, 0},
                      CutCase{ForwardBack, "", 0, '/', nullptr, 0}, CutCase{ForwardBack, "ab", 2, '/', nullptr, 0},
                      // Lengths that lie about the text never move the cut outside it.
                      CutCase{Begining, "a.b", -4, '.', nullptr, 0}, CutCase{Begining, "a.b", 99, '.', "a", 1},
                      CutCase{Back, "a/bc", 99, '/', "bc", 2}, CutCase{Back, "a/bc", 1, '/', nullptr, 0},
                      CutCase{ForwardBack, "a/bc", -1, '/', nullptr, 0}));

TEST(StringToolsTest, NullCutTouchesNothing)
{
    int len = 5;
    int id = 3;
    // A null text returns null before len or id are touched.
    EXPECT_EQ(StringTools::cutTheBegining(nullptr, &len, '.', &id), nullptr);
    EXPECT_EQ(StringTools::seekForwardAndCutTheBack(nullptr, &len, '.', &id), nullptr);
    EXPECT_EQ(len, 5);
    EXPECT_EQ(id, 3);
}

TEST(StringToolsTest, MoveBackRemovesRangeAndIgnoresPositionsOutsideText)
{
    char text[] = "abcdefg";
    // moveBack removes positions from..to inclusive by shifting the rest down: 2..3 drops c and d,
    // leaving abefg.
    StringTools::moveBack(text, 2, 3, 7);
    EXPECT_STREQ(text, "abefg");
    char keep[] = "abc";
    StringTools::moveBack(keep, 1, 2, 3);    // from at the last character: nothing
    StringTools::moveBack(keep, -4, 0, 3);   // before the text
    StringTools::moveBack(keep, 2, 1, 3);    // reversed range
    EXPECT_STREQ(keep, "abc");
}

TEST(StringToolsTest, FilePathUnderRoot)
{
    EXPECT_EQ(StringTools::theFilePathIsNotUnder("/data/x/../y.txt", 16, "data/y", 6), 1);
    EXPECT_EQ(StringTools::theFilePathIsNotUnder("data/../etc/passwd", 18, "data", 4), 0);
    EXPECT_EQ(StringTools::theFilePathIsNotUnder("../data/a", 9, "data", 4), 1);
    EXPECT_EQ(StringTools::theFilePathIsNotUnder("a/../", 5, "", 0), 1);
    EXPECT_EQ(StringTools::theFilePathIsNotUnder(nullptr, 0, "", -1), 1);
    EXPECT_EQ(StringTools::theFilePathIsNotUnder("a", 1, nullptr, 0), 0);
}

}  // namespace
