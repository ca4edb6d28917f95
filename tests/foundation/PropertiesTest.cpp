/*
 * Tests Properties, which reads whitespace-separated key and value words from a file, and
 * PropertiesR, whose records are a key and two integers. load writes text to a scratch file and
 * reads it back, so every case passes through readFile. Lookups match the exact case and return
 * the first matching key. The cases cover quoting, line breaks, odd word counts, missing and empty
 * files, appending a pair and rereading.
 */
#include "IntArrayList.h"
#include "Properties.h"
#include "PropertiesR.h"
#include "ScratchDir.h"
#include "String.h"
#include "StringArrayList.h"
#include "StringInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Loads text through a file, as the player does.
int load(Properties& p, ScratchDir const& dir, std::string const& text)
{
    dir.write("settings.txt", text);
    // Returns readFile's result as it is; the tests show 1 for a read, 0 for a missing file and 3
    // for an empty one.
    return p.readFile(String("settings.txt"));
}

std::string valueOf(Properties& p, const char* key)
{
    char* v = p.getData(String(key));
    // A missing key becomes "<null>" so that failures print readable text.
    return v ? v : "<null>";
}

struct PropertiesCase {
    const char* name;
    const char* text;
    // The count size() must report, which counts whole key and value pairs.
    int pairs;
    std::vector<std::pair<const char*, const char*>> lookups;  // key, expected value or "<null>"
};

void PrintTo(PropertiesCase const& c, std::ostream* os)
{
    *os << c.name;
}

class PropertiesFileTest : public ::testing::TestWithParam<PropertiesCase> {};

TEST_P(PropertiesFileTest, CountsPairsAndAnswersLookups)
{
    PropertiesCase const& c = GetParam();
    ScratchDir dir;
    Properties p;
    ASSERT_EQ(load(p, dir, c.text), 1);
    // Words pair up in order regardless of line breaks; a trailing odd word makes no pair, and an
    // empty quoted value shifts the pairing so that b pairs with c.
    EXPECT_EQ(p.size(), c.pairs);
    for (auto const& [key, expected] : c.lookups)
        EXPECT_EQ(valueOf(p, key), expected) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PropertiesFileTest,
    ::testing::Values(
        PropertiesCase{"QuotedValueAndCase",
                       "width 640\nheight 480\nname \"a b\"",
                       3,
                       {{"width", "640"}, {"height", "480"}, {"name", "a b"}, {"Width", "<null>"}, {"640", "<null>"}}},
        PropertiesCase{"FirstKeyWins", "k 1\r\nk 2\r\n", 2, {{"k", "1"}}},
        PropertiesCase{"LastPairWithoutLineEnd", "a 1\nb 2", 2, {{"a", "1"}, {"b", "2"}}},
        PropertiesCase{"PairsIgnoreLineBreaks", "a\n1 b\t\t2\n", 2, {{"a", "1"}, {"b", "2"}}},
        PropertiesCase{"EmptyQuotedValueShiftsPairs", "a \"\" b c\n", 1, {{"b", "c"}, {"a", "<null>"}}},
        PropertiesCase{"OddWordCount", "a 1 b", 1, {{"a", "1"}, {"b", "<null>"}}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(PropertiesTest, MissingFileHoldsNothing)
{
    ScratchDir dir;
    Properties p;
    ASSERT_EQ(load(p, dir, "a 1\n"), 1);
    // The failed read also drops the pairs held from the earlier file.
    EXPECT_EQ(p.readFile(String("missing.txt")), 0);
    EXPECT_EQ(p.size(), 0);
    EXPECT_EQ(p.getData(String("a")), nullptr);
    EXPECT_EQ(p.getDataIndex(String("a")), -1);
    EXPECT_EQ(load(p, dir, ""), 3);  // an empty file is a failed read
    EXPECT_EQ(p.size(), 0);
    EXPECT_EQ(p.getData(String("a")), nullptr);
}

TEST(PropertiesTest, IndexedAccess)
{
    ScratchDir dir;
    Properties p;
    load(p, dir, "a 1\nb 2\nc \"3 4\"\n");
    // getDataIndex gives the pair's position and matches the exact case.
    EXPECT_EQ(p.getDataIndex(String("c")), 2);
    EXPECT_EQ(p.getDataIndex(String("a")), 0);
    EXPECT_EQ(p.getDataIndex(String("C")), -1);
    EXPECT_STREQ(p.getData(1)->getString(), "2");
    EXPECT_STREQ(p.getKey(2)->getString(), "c");
    // The quotes are stripped from the stored value.
    EXPECT_STREQ(p.getData(2)->getString(), "3 4");
}

// A pair past the last one is made of missing words: both Strings are empty,
// whether or not the text ends with a line break.
TEST(PropertiesTest, IndexedAccessPastTheLastPairIsEmpty)
{
    for (const char* text : {"a 1\nb 2", "a 1\nb 2\n"}) {
        ScratchDir dir;
        Properties p;
        load(p, dir, text);
        EXPECT_STREQ(p.getData(1)->getString(), "2") << text;
        // Past the last pair, getData and getKey return Strings whose text is null, not null
        // pointers.
        EXPECT_EQ(p.getData(2)->getString(), nullptr) << text;
        EXPECT_EQ(p.getKey(5)->getString(), nullptr) << text;
    }
}

TEST(PropertiesTest, AddKeyAppendsQuotedPair)
{
    ScratchDir dir;
    Properties p;
    load(p, dir, "a 1");
    // addKey appends a line with the value quoted to the input text, and lookups find it at once.
    p.addKey(String("k"), String("v w"));
    EXPECT_EQ(std::string(p.input->getInternBuffer(), static_cast<size_t>(p.input->getInternBufferSize())),
              "a 1\nk \"v w\"");
    EXPECT_EQ(valueOf(p, "k"), "v w");
    EXPECT_EQ(valueOf(p, "a"), "1");
    EXPECT_EQ(p.size(), 1);  // the count is not redone
    // writeToFile returns 0 here and creates no file.
    EXPECT_EQ(p.writeToFile(String("out.txt")), 0);
    EXPECT_FALSE(dir.exists("out.txt"));
}

TEST(PropertiesTest, RemoveAllKeysKeepsText)
{
    ScratchDir dir;
    Properties p;
    load(p, dir, "a 1\n");
    p.removeAllKeys();
    // removeAllKeys leaves the text, so lookups still answer.
    EXPECT_EQ(valueOf(p, "a"), "1");
}

TEST(PropertiesRTest, RecordsOfKeyAndTwoNumbers)
{
    ScratchDir dir;
    dir.write("r.txt", "a 1 2\nb 3 4\nc 5");
    PropertiesR p;
    ASSERT_EQ(p.readFile(String("r.txt")), 1);
    // "c 5" lacks its second number, so only two records count.
    EXPECT_EQ(p.size(), 2);
    int first = -9;
    int second = -9;
    p.getData(String("b"), &first, &second);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 4);
    first = second = -9;
    // An absent key, one of another case, an incomplete record or a number finds nothing, and the
    // outputs stay untouched.
    for (const char* absent : {"B", "c", "5"}) {
        p.getData(String(absent), &first, &second);
        EXPECT_EQ(first, -9) << absent;
        EXPECT_EQ(second, -9) << absent;
    }
}

TEST(PropertiesRTest, MissingFileKeepsNoLists)
{
    ScratchDir dir;
    PropertiesR p;
    EXPECT_EQ(p.readFile(String("none.txt")), 0);
    EXPECT_EQ(p.size(), 0);
    // A failed read leaves no key list.
    EXPECT_EQ(p.keys, nullptr);
    int first = 7;
    // With no lists, getData leaves first as it was, even with a null second pointer.
    p.getData(String("a"), &first, nullptr);
    EXPECT_EQ(first, 7);
}

TEST(PropertiesRTest, RereadingReplacesLists)
{
    ScratchDir dir;
    dir.write("r.txt", "a 1 2\n");
    dir.write("s.txt", "x 8 9\ny 6 5\n");
    PropertiesR p;
    p.readFile(String("r.txt"));
    p.readFile(String("s.txt"));
    // The second read replaces the first file's records: the size is 2 and y is found.
    EXPECT_EQ(p.size(), 2);
    int first = 0;
    int second = 0;
    p.getData(String("y"), &first, &second);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(second, 5);
}

}  // namespace
