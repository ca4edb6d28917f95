/*
 * Tests two readers of settings text against small files written into a ScratchDir. ConfigInput
 * reads blocks of the form name { key value ... }; and is queried by block number or name, and by
 * pair number or key. Its scanner position, blockIndex and pairCounts are checked after queries as
 * well as the answers. ExtProperties and ExtPropertiesElement are checked for rows of named
 * key/value pairs. The edge cases covered include a block on one line, a close at the very end of
 * the text, an unreadable file, and words that pair across line ends.
 */
#include "ConfigInput.h"
#include "ExtProperties.h"
#include "ExtPropertiesElement.h"
#include "ScratchDir.h"
#include "String.h"
#include "StringInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Maps a null pointer to "<null>" and a String with no text to "<empty>", so EXPECT_EQ compares
// plain strings and prints readable failures.
std::string text(String const* s)
{
    return s ? (s->getString() ? s->getString() : "<empty>") : "<null>";
}

std::string text(const char* s)
{
    return s ? s : "<null>";
}

// Three blocks: "a" at 0 and 2, "b" at 1. The first "a" has two pairs and keeps the space inside
// its quoted value.
const char* const kBlocks =
    "a {\n  k1 v1\n  k2 \"v 2\"\n};\n"
    "b {\n  k3 v3\n};\n"
    "a {\n  k4 v4\n};\n";

TEST(ConfigInputTest, OneBlockOnOneLine)
{
    ScratchDir dir;
    dir.write("c.txt", "a { k v };\n");
    ConfigInput c;
    c.readFile(String("c.txt"));
    EXPECT_EQ(c.getSize(), 1);
    EXPECT_EQ(text(c.getKey(0)), "a");
    EXPECT_EQ(text(c.getData(0, 0)), "v");
    EXPECT_EQ(c.getStructSize(String("a")), 1);
}

TEST(ConfigInputTest, BlocksByNumberAndName)
{
    ScratchDir dir;
    dir.write("c.txt", kBlocks);
    ConfigInput c;
    c.readFile(String("c.txt"));
    // ASSERT, so the index queries below never run against a wrong block count.
    ASSERT_EQ(c.getSize(), 3);
    EXPECT_EQ(text(c.getKey(1)), "b");
    EXPECT_EQ(text(c.getKey(2)), "a");
    EXPECT_EQ(c.getKey(3), nullptr);
    EXPECT_EQ(c.getKey(-1), nullptr);
    // By name only the first block called "a" is counted, giving 2 here, not the 3 pairs the two
    // "a" blocks hold together.
    EXPECT_EQ(c.getStructSize(String("a")), 2);
    EXPECT_EQ(c.getStructSize(String("b")), 1);
    // Names match case-sensitively, and an unknown name gives -1 rather than 0.
    EXPECT_EQ(c.getStructSize(String("B")), -1);
    EXPECT_EQ(text(c.getData(1, 0)), "v3");
    // The quotes are stripped from the value and its inner space is kept.
    EXPECT_EQ(text(c.getData(String("a"), 1)), "v 2");
    EXPECT_EQ(text(c.getData(String("a"), String("k1"))), "v1");
    // The search goes on into the next block of that name.
    EXPECT_EQ(text(c.getData(String("a"), String("k4"))), "v4");
    EXPECT_EQ(c.getData(String("b"), String("k4")), nullptr);
    EXPECT_EQ(c.getData(String("a"), String("K1")), nullptr);
    // Pair numbers start again at 0 in every block the search moves on to.
    EXPECT_EQ(c.getData(0, 2), nullptr);
    EXPECT_EQ(c.getData(String("zz"), 0), nullptr);
}

TEST(ConfigInputTest, KeyStructurePlacesScanner)
{
    ScratchDir dir;
    dir.write("c.txt", kBlocks);
    ConfigInput c;
    c.readFile(String("c.txt"));
    // The name search starts from the scanner's current position, so the test rewinds first.
    c.input->resetScanWord();
    // After a hit the scanner sits on the first word inside the block, and blockIndex holds its
    // number.
    EXPECT_EQ(c.getKeyStructure(String("b")), 1);
    EXPECT_EQ(c.blockIndex, 1);
    EXPECT_STREQ(c.input->scanWord(), "k3");
    EXPECT_EQ(c.getKeyStructure(String("b")), 0);  // none after the current position
    c.input->resetScanWord();
    EXPECT_EQ(c.getKeyStructure(2), 1);
    EXPECT_STREQ(c.input->scanWord(), "k4");
    c.input->resetScanWord();
    // Moves the scanner just past the first block's close so the next query counts from there.
    ASSERT_EQ(c.input->getScanWord(String("};")), 1);
    EXPECT_EQ(text(c.getType(0)), "b");  // counted from the current position
}

TEST(ConfigInputTest, HeadersAreTakenTwoWordsAtATime)
{
    ScratchDir dir;
    ConfigInput c;
    dir.write("skip.txt", "x y a { k v };\n");
    c.readFile(String("skip.txt"));
    EXPECT_EQ(c.getSize(), 1);
    // The words "x y" take the first header slot, and "a {" follows as a block with one pair.
    EXPECT_EQ(c.pairCounts.getInt(0), 1);
    // Queries are stricter or looser than the count: by number any two words
    // make a header, by name a header without "{" skips to the next "};".
    EXPECT_EQ(text(c.getKey(0)), "x");
    // "x y" has no "{", so the skip to "};" passes over "a" and the name is never found.
    EXPECT_EQ(c.getStructSize(String("a")), -1);

    dir.write("shifted.txt", "x a { k v };\n");
    // With an odd number of words before the block the two-word pairing is off by one, and no
    // block is counted; the count from the earlier file does not carry over.
    c.readFile(String("shifted.txt"));
    EXPECT_EQ(c.getSize(), 0);
}

TEST(ConfigInputTest, CloseAtTextEndRecordsNoPairCount)
{
    ScratchDir dir;
    // No line end follows "};", so the block is counted but its pair count is never recorded.
    dir.write("c.txt", "a { k v };");
    ConfigInput c;
    c.readFile(String("c.txt"));
    EXPECT_EQ(c.getSize(), 1);
    EXPECT_EQ(c.pairCounts.count, 0);
    EXPECT_EQ(c.getStructSize(String("a")), -1);
}

TEST(ConfigInputTest, UnreadableFileIsLogged)
{
    ScratchDir dir;
    // The error log is written under Error, so that folder must exist.
    dir.makeDir("Error");
    ConfigInput c;
    c.readFile(String("missing.txt"));
    c.readFile(String("missing.txt"));
    // Each failed read appends one line, so two reads give two.
    EXPECT_EQ(dir.read("Error/configInData.txt"), "Couldnt read config file...\nCouldnt read config file...\n");
    EXPECT_EQ(c.getSize(), 0);
    EXPECT_EQ(c.getKey(0), nullptr);
    EXPECT_EQ(c.getData(0, 0), nullptr);
    EXPECT_EQ(c.getData(String("a"), String("k")), nullptr);
    EXPECT_EQ(c.getStructSize(String("a")), -1);
}

TEST(ExtPropertiesElementTest, PairsByIndexAndKey)
{
    // A null second argument leaves info without text.
    ExtPropertiesElement row("row", nullptr);
    EXPECT_STREQ(row.name.getString(), "row");
    EXPECT_EQ(row.info.getString(), nullptr);
    row.addLast("k", "v");
    row.addLast("K", "w");
    row.addLast("k", "later");
    EXPECT_EQ(row.getSize(), 3);
    EXPECT_EQ(text(row.getKey(1)), "K");
    EXPECT_EQ(text(row.getData(2)), "later");
    EXPECT_EQ(row.getKey(3), nullptr);
    EXPECT_EQ(row.getData(-1), nullptr);
    EXPECT_EQ(text(row.getKeyData("k")), "v");
    EXPECT_EQ(text(row.getKeyData("K")), "w");
    EXPECT_EQ(row.getKeyData("x"), nullptr);
}

TEST(ExtPropertiesTest, WordsPairIntoTheCurrentRow)
{
    ScratchDir dir;
    // LF and CR LF line ends alike: a returned word clears the row status, so
    // the following rows' words keep pairing into the first row.
    dir.write("e.txt", "row1 k1 v1\r\nrow2 k2 v2 \n");
    ExtProperties e;
    e.readFile("e.txt");
    ASSERT_NE(e.rows, nullptr);
    ASSERT_EQ(e.rows->getSize(), 1);
    ExtPropertiesElement* row = e.rows->getObject(0);
    EXPECT_STREQ(row->name.getString(), "row1");
    // The reader sets info itself.
    EXPECT_STREQ(row->info.getString(), "info");
    ASSERT_EQ(row->getSize(), 2);
    EXPECT_EQ(text(e.getData(0, 0)), "v1");
    EXPECT_EQ(text(row->getKey(1)), "row2");
    EXPECT_EQ(text(e.getData(0, 1)), "k2");
    EXPECT_EQ(e.getData(0, 2), nullptr);  // v2 is a key without a value
    EXPECT_EQ(e.getData(1, 0), nullptr);
}

TEST(ExtPropertiesTest, LastWordAtTextEndIsNotUsed)
{
    ScratchDir dir;
    ExtProperties e;
    // The final word ends at the text end and is dropped, so "k v" never becomes a pair.
    dir.write("a.txt", "r k v");
    e.readFile("a.txt");
    ASSERT_EQ(e.rows->getSize(), 1);
    EXPECT_EQ(e.rows->getObject(0)->getSize(), 0);

    // Reading again reuses the same ExtProperties, and only the new file's row remains.
    dir.write("b.txt", "name\n");
    e.readFile("b.txt");
    ASSERT_EQ(e.rows->getSize(), 1);
    EXPECT_STREQ(e.rows->getObject(0)->name.getString(), "name");
    EXPECT_EQ(e.rows->getObject(0)->getSize(), 0);
}

TEST(ExtPropertiesTest, MissingFileGivesNoRows)
{
    ScratchDir dir;
    ExtProperties e;
    // Before any read, getData already returns null.
    EXPECT_EQ(e.getData(0, 0), nullptr);
    e.readFile("missing.txt");
    ASSERT_NE(e.rows, nullptr);
    EXPECT_EQ(e.rows->getSize(), 0);
    EXPECT_EQ(e.getData(0, 0), nullptr);
}

}  // namespace
