// The block settings reader jumps to indexed places instead of rescanning:
// every query must still answer, and leave the scanner, as the scan would.
#include "ConfigInput.h"
#include "ScratchDir.h"
#include "String.h"
#include "StringInput.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

// The "=" prefix keeps a stored text such as "<null>" distinct from the null and empty markers.
std::string text(String const* s)
{
    return s ? (s->getString() ? std::string("=") + s->getString() : "<empty>") : "<null>";
}

// Everything a query shows to its caller.
std::string snapshot(ConfigInput& c, String const* result)
{
    // Captures every part of the scanner position plus key, value, name and blockIndex, so a query
    // that answers correctly but moves the scanner differently still fails.
    StringInput::ScanPosition p = c.input->savePosition();
    return text(result) + " key" + text(c.key) + " value" + text(c.value) + " name" + text(c.name) + " index " +
           std::to_string(c.blockIndex) + " at " + std::to_string(p.cursor) + "/" + std::to_string(p.rowStart) + "/" +
           std::to_string(p.rowNumber) + "/" + std::to_string(p.wordStatus) + "/" + std::to_string(p.rowStatus) +
           " status " + std::to_string(c.input->getScanWordStatus());
}

// Int results are wrapped in a String so both overloads produce the same snapshot format.
std::string snapshot(ConfigInput& c, int result)
{
    String number(result);
    return snapshot(c, &number);
}

// A text of settings-like words, often malformed: stray or missing "{" and
// "};", empty and open quotes, CR rows, a "};" where a value belongs.
std::string randomText(std::mt19937& random)
{
    // "{" and "};" are listed twice to make them more frequent; "\"open" leaves a quote that is
    // never closed.
    static const char* const words[] = {"a",  "b",    "{",  "};", "};", "k1", "k2", "v", "\"\"",
                                        "\"x y\"", "\"a\"", "\r\n", "\n", "c",  "{",  "\"open"};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(words)) - 1);
    int count = std::uniform_int_distribution<int>(0, 40)(random);
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += words[pick(random)];
        // One separator in four is a tab.
        out += random() % 4 == 0 ? "\t" : " ";
    }
    if (random() % 2 == 0 && !out.empty())
        out.pop_back();  // a last word ending exactly at the text's end
    return out;
}

TEST(ConfigInputIndexTest, AnswersAsARescanWould)
{
    ScratchDir dir;
    // A fixed seed makes any failing text reproducible from the printed message.
    std::mt19937 random(17);
    // Includes names no block can have, such as "x y", an empty name and "{".
    const char* const names[] = {"a", "b", "c", "x y", "", "{"};
    const char* const keys[] = {"k1", "k2", "v", "};", "x y"};
    for (int round = 0; round < 300; ++round) {
        // Round 0 is a well-formed file with a repeated block name; every later round uses random
        // text.
        std::string file = round == 0 ? "a { k1 v1 k2 v2 };\nb { k1 w };\na { k2 u };\n" : randomText(random);
        dir.write("c.txt", file);
        ConfigInput fast;
        ConfigInput scan;
        fast.readFile(String("c.txt"));
        scan.readFile(String("c.txt"));
        // Recording makes the scanner keep more than a position: no jumps.
        scan.input->setTempString(true);
        // Both readers parse the same bytes, so the block counts must match before any query runs.
        ASSERT_EQ(fast.getSize(), scan.getSize());
        for (int q = 0; q < 40; ++q) {
            // Values 0 to 7 select a query; 8 falls to the default, where the caller scans words
            // itself.
            int op = static_cast<int>(random() % 9);
            // n runs from -1 to 4, so negative and out-of-range numbers are queried too.
            int n = static_cast<int>(random() % 6) - 1;
            String wanted(names[random() % std::size(names)]);
            String wantedKey(keys[random() % std::size(keys)]);
            std::string a;
            std::string b;
            switch (op) {
            case 0: a = snapshot(fast, fast.getKey(n)); b = snapshot(scan, scan.getKey(n)); break;
            case 1: a = snapshot(fast, fast.getType(n)); b = snapshot(scan, scan.getType(n)); break;
            case 2: a = snapshot(fast, fast.getKeyStructure(n)); b = snapshot(scan, scan.getKeyStructure(n)); break;
            case 3:
                a = snapshot(fast, fast.getKeyStructure(wanted));
                b = snapshot(scan, scan.getKeyStructure(wanted));
                break;
            case 4: a = snapshot(fast, fast.getStructSize(wanted)); b = snapshot(scan, scan.getStructSize(wanted)); break;
            // The pair number is one more than the block number, so the indices run from 0 up to
            // 5.
            case 5: a = snapshot(fast, fast.getData(n, n + 1)); b = snapshot(scan, scan.getData(n, n + 1)); break;
            case 6: a = snapshot(fast, fast.getData(wanted, n)); b = snapshot(scan, scan.getData(wanted, n)); break;
            case 7:
                a = snapshot(fast, fast.getData(wanted, wantedKey));
                b = snapshot(scan, scan.getData(wanted, wantedKey));
                break;
            default: {
                // The caller scans on by itself, or starts over.
                if (n < 0) {
                    fast.input->resetScanWord();
                    scan.input->resetScanWord();
                }
                String fw(fast.input->scanWord());
                String sw(scan.input->scanWord());
                a = snapshot(fast, &fw);
                b = snapshot(scan, &sw);
            }
            }
            // The message carries the query, its arguments and the whole text, so the case can be
            // replayed.
            ASSERT_EQ(a, b) << "query " << op << " n " << n << " name " << text(&wanted) << " key "
                            << text(&wantedKey) << " in \"" << file << "\"";
        }
    }
}

TEST(ConfigInputIndexTest, ManyQueriesOnALargeFileStayCheap)
{
    // 20,000 blocks of three pairs, and one block of 20,000 pairs, each block
    // and key queried: a rescan per query would take hours here.
    const int blocks = 20000;
    std::string file;
    for (int b = 0; b < blocks; ++b) {
        std::string n = std::to_string(b);
        // Block N holds k1 aN, k2 bN and k3 cN.
        file += "block" + n + " {\n  k1 a" + n + "\n  k2 b" + n + "\n  k3 c" + n + "\n};\n";
    }
    file += "big {\n";
    for (int k = 0; k < blocks; ++k)
        file += "  key" + std::to_string(k) + " value" + std::to_string(k) + "\n";
    file += "};\n";
    ScratchDir dir;
    dir.write("big.txt", file);

    // std::clock measures processor time, not wall time.
    const std::clock_t start = std::clock();
    ConfigInput c;
    c.readFile(String("big.txt"));
    // The 20,000 small blocks plus the single "big" block.
    ASSERT_EQ(c.getSize(), blocks + 1);
    for (int b = 0; b < blocks; ++b) {
        std::string n = std::to_string(b);
        String name(("block" + n).c_str());
        ASSERT_EQ(text(c.getKey(b)), "=block" + n);
        ASSERT_EQ(text(c.getData(b, 1)), "=b" + n);
        ASSERT_EQ(c.getStructSize(name), 3);
        ASSERT_EQ(text(c.getData(name, String("k3"))), "=c" + n);
        // Key lookups in "big" go as deep as its 20,000th pair.
        ASSERT_EQ(text(c.getData(String("big"), String(("key" + n).c_str()))), "=value" + n);
        // A pair number b picks the b-th pair of "big", whose value is valueb.
        ASSERT_EQ(text(c.getData(String("big"), b)), "=value" + n);
    }
    // Queries leave the scanner where callers expect to go on from.
    c.input->resetScanWord();
    // A name query after the indexed queries still leaves the scanner on the block's first key, as
    // a scan would.
    EXPECT_EQ(c.getKeyStructure(String("block7")), 1);
    EXPECT_STREQ(c.input->scanWord(), "k1");
    EXPECT_EQ(c.getData(String("none"), String("k1")), nullptr);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    // The 120,000 is six queries for each of the 20,000 blocks.
    EXPECT_LT(seconds, 20.0) << "processor seconds for 120,000 queries";
}

TEST(StringInputPositionTest, SavesAndRestoresTheScan)
{
    StringInput in;
    // The quoted second word spans a CR LF, so its row count differs from its word count.
    in.setInternBuffer("one \"two\r\nrows\"\r\nthree four");
    unsigned long long loaded = in.textVersion();
    EXPECT_STREQ(in.scanWord(), "one");
    StringInput::ScanPosition mark = in.savePosition();
    // The quotes are stripped and the CR LF inside them is kept.
    EXPECT_STREQ(in.scanWord(), "two\r\nrows");
    EXPECT_STREQ(in.scanWord(), "three");
    int rows = in.getRowNumber();
    // The CR LF inside the quotes and the one after them each count as a row, so row 3 is reached
    // at "three".
    EXPECT_EQ(rows, 3);
    StringInput::ScanPosition later = in.savePosition();
    in.restorePosition(mark);
    // Restoring also brings back the row number, not only the cursor.
    EXPECT_EQ(in.getRowNumber(), 1);
    EXPECT_STREQ(in.scanWord(), "two\r\nrows");
    EXPECT_STREQ(in.scanWord(), "three");
    // Scanning again from a restored position reaches the same position as the first time.
    EXPECT_TRUE(in.savePosition() == later);
    EXPECT_STREQ(in.scanWord(), "four");
    // The status is 0 once the last word has been read.
    EXPECT_EQ(in.getScanWordStatus(), 0);
    in.restorePosition(later);
    // Restoring the earlier position also restores its status of 1.
    EXPECT_EQ(in.getScanWordStatus(), 1);
    EXPECT_STREQ(in.scanWord(), "four");

    // Any change of the text makes saved positions stale.
    EXPECT_EQ(in.textVersion(), loaded);
    // Changing the text in place bumps the version, so any saved positions become stale.
    in.crypt();
    EXPECT_NE(in.textVersion(), loaded);
    unsigned long long swapped = in.textVersion();
    in.setInternBuffer("other");
    EXPECT_NE(in.textVersion(), swapped);
    StringInput second;
    // Versions differ even between separate objects, so a position saved in one object does not
    // match another.
    EXPECT_NE(second.textVersion(), in.textVersion());

    EXPECT_TRUE(in.scansTextOnly());
    in.setTempString(true);
    // Recording turns scansTextOnly off, which is why the rescan copy in AnswersAsARescanWould
    // sets it.
    EXPECT_FALSE(in.scansTextOnly());
}

}  // namespace
