/*
 * Exercises StringInput's word scanner on in-memory texts and small files. setInternBuffer loads a
 * text, and then scanWord, scanInt and scanFloat walk it forward; getScanWordStatus stays 1 while
 * words remain and drops to 0 at the end. Spaces, tabs, CR and LF separate words, double quotes
 * group a word with spaces inside it, and only CR advances the row count. backScanWord walks the
 * same text from its end after resetBackScanWord. The remaining tests pin down positions, size
 * limits, null inputs and the reused word buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchDir.h"
#include "StringInput.h"

namespace {

// Maps a null word to "<null>", so an expected null can be compared as text and a failed
// expectation prints readably.
std::string word(const char* w) { return w == nullptr ? "<null>" : w; }

// Words up to the first null result.
std::vector<std::string> forwardWords(StringInput& input)
{
    std::vector<std::string> words;
    // Stops at the first null, so the null from an empty quoted word would end the list even with
    // text left after it.
    for (char* w = input.scanWord(false); w != nullptr; w = input.scanWord(false)) {
        words.emplace_back(w);
    }
    return words;
}

TEST(StringInputTest, SeparatorsQuotesAndRows)
{
    StringInput input;
    // The two spaces after a yield no empty word, the CR of \r\n moves the row from 1 to 2, and
    // the quotes keep the space inside x y.
    input.setInternBuffer("a  b\r\n\"x y\" e");
    EXPECT_EQ(word(input.scanWord(false)), "a");
    EXPECT_EQ(word(input.scanWord(false)), "b");
    EXPECT_EQ(input.getRowNumber(), 1);
    EXPECT_EQ(word(input.scanWord(false)), "x y");
    EXPECT_EQ(input.getRowNumber(), 2);
    EXPECT_EQ(input.getScanRowStatus(), 0);
    EXPECT_EQ(word(input.scanWord(false)), "e");
    EXPECT_EQ(input.getScanWordStatus(), 0);  // the last word ends the text
    EXPECT_EQ(input.scanWord(false), nullptr);
}

// Each scan of the loop the scene reader runs (scan while the status is 1),
// with the status after it.
std::vector<std::string> scansWithStatus(const char* text, bool lastWordCounts)
{
    StringInput input;
    input.setLastWordCounts(lastWordCounts);
    input.setInternBuffer(text);
    std::vector<std::string> scans;
    // The status is already 0 before any scan of an empty text, so the loop never runs for "". The
    // guard caps at ten scans a loop that never reaches 0.
    for (int guard = 0; input.getScanWordStatus() != 0 && guard < 10; ++guard) {
        const std::string w = word(input.scanWord());
        scans.push_back(w + "/" + std::to_string(input.getScanWordStatus()));
    }
    return scans;
}

TEST(StringInputTest, LastWordWithoutSeparatorCountsOnlyWhenAsked)
{
    using Scans = std::vector<std::string>;
    // With lastWordCounts false, the last word comes back together with status 0, so a caller that
    // keeps only words scanned with status 1 would lose b. With true, b keeps status 1, and one
    // more scan returns null with 0.
    EXPECT_EQ(scansWithStatus("a b", false), (Scans{"a/1", "b/0"}));
    EXPECT_EQ(scansWithStatus("a b", true), (Scans{"a/1", "b/1", "<null>/0"}));
    // A line end, spaces or a quote after the last word: the same either way.
    for (bool counts : {false, true}) {
        EXPECT_EQ(scansWithStatus("a b\n", counts), (Scans{"a/1", "b/1", "<null>/0"}));
        EXPECT_EQ(scansWithStatus("a b \t", counts), (Scans{"a/1", "b/1", "<null>/0"}));
        EXPECT_EQ(scansWithStatus("a b\r", counts), (Scans{"a/1", "b/1", "<null>/0"}));
        EXPECT_EQ(scansWithStatus("", counts), (Scans{}));
        // A lone quote at the end opens no word, so after a there is only the final null with
        // status 0.
        EXPECT_EQ(scansWithStatus("a \"", counts), (Scans{"a/1", "<null>/0"}));
    }
    // A closing quote at the very end counts as the end of the text, so a quoted last word follows
    // the same rule as an unquoted one.
    EXPECT_EQ(scansWithStatus("a \"b c\"", false), (Scans{"a/1", "b c/0"}));
    EXPECT_EQ(scansWithStatus("a \"b c\"", true), (Scans{"a/1", "b c/1", "<null>/0"}));

    StringInput numbers;
    numbers.setLastWordCounts(true);
    numbers.setInternBuffer("7 0.5");
    // scanInt and scanFloat follow the same status rule. 0.5 keeps status 1 because lastWordCounts
    // is true, and the next scanFloat finds no word, returns 0.0 and sets the status to 0.
    EXPECT_EQ(numbers.scanInt(), 7);
    EXPECT_EQ(numbers.scanFloat(), 0.5f);
    EXPECT_EQ(numbers.getScanWordStatus(), 1);
    EXPECT_EQ(numbers.scanFloat(), 0.0f);
    EXPECT_EQ(numbers.getScanWordStatus(), 0);
}

TEST(StringInputTest, TabsAndTrailingSeparatorDeliverAllWords)
{
    StringInput input;
    input.setInternBuffer("\tone\ttwo three\n");
    std::vector<std::string> words;
    // Only words scanned while the status stays nonzero are kept. That works here because the
    // trailing newline leaves status 1 after three; a last word that ended the text would come
    // with status 0 and be dropped. The leading tab yields no empty word.
    while (input.getScanWordStatus() != 0) {
        char* w = input.scanWord();
        if (input.getScanWordStatus() != 0) {
            words.emplace_back(word(w));
        }
    }
    EXPECT_EQ(words, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(StringInputTest, EmptyQuotedWordIsNullWithStatusOne)
{
    StringInput input;
    input.setInternBuffer("\"\" x");
    // Unlike the end of the text, an empty pair of quotes gives null with status 1, so a loop must
    // test the status, not the pointer, to go on to x.
    EXPECT_EQ(input.scanWord(false), nullptr);
    EXPECT_EQ(input.getScanWordStatus(), 1);
    EXPECT_EQ(word(input.scanWord(false)), "x");
}

TEST(StringInputTest, UnclosedQuoteTakesRestOfText)
{
    StringInput input;
    input.setInternBuffer("a \"rest of it");
    EXPECT_EQ(word(input.scanWord(false)), "a");
    // Without a closing quote the word runs to the end of the text, spaces included, and still
    // reports status 1.
    EXPECT_EQ(word(input.scanWord(false)), "rest of it");
    EXPECT_EQ(input.getScanWordStatus(), 1);
    EXPECT_EQ(input.scanWord(false), nullptr);
    EXPECT_EQ(input.getScanWordStatus(), 0);
}

TEST(StringInputTest, QuoteAsLastCharacterGivesNoWord)
{
    StringInput input;
    input.setInternBuffer("a \"");
    EXPECT_EQ(word(input.scanWord(false)), "a");
    EXPECT_EQ(input.scanWord(false), nullptr);
    EXPECT_EQ(input.getScanWordStatus(), 0);
}

TEST(StringInputTest, RowsCountOnCarriageReturnOnly)
{
    struct Case {
        const char* text;
        int rows;
    } cases[] = {{"a\nb\nc", 1}, {"a\r\nb\r\nc", 3}, {"a\rb\rc", 3}, {"a\r\r\nc", 3}, {"\"a\rb\" c", 2}};
    for (const Case& c : cases) {
        StringInput input;
        input.setInternBuffer(c.text);
        forwardWords(input);
        EXPECT_EQ(input.getRowNumber(), c.rows) << c.text;
    }
}

TEST(StringInputTest, BackwardScanning)
{
    StringInput input;
    input.setInternBuffer("one two");
    // Backward scanning starts from the end of the text after resetBackScanWord, so words come out
    // last first.
    input.resetBackScanWord();
    EXPECT_EQ(word(input.backScanWord()), "two");
    EXPECT_EQ(word(input.backScanWord()), "one");
    EXPECT_EQ(input.backScanWord(), nullptr);

    // The trailing \r and the two spaces are skipped going backwards, and the quoted word comes
    // out whole, without its quotes.
    input.setInternBuffer("x\r\n\"a b\"  y\r");
    input.resetBackScanWord();
    EXPECT_EQ(word(input.backScanWord()), "y");
    EXPECT_EQ(word(input.backScanWord()), "a b");
    EXPECT_EQ(word(input.backScanWord()), "x");
    // The row starts at 1, and each CR crossed backwards subtracts one: 1 - 2 = -1.
    EXPECT_EQ(input.getRowNumber(), -1);  // two CRs passed backwards
    EXPECT_EQ(input.backScanWord(), nullptr);
}

TEST(StringInputTest, BackwardUnclosedQuoteStaysInsideText)
{
    StringInput input;
    // Going backwards, a quote with no partner before it does not carry the scan past the start of
    // the text. ab and cd come out, then null with status 0.
    input.setInternBuffer("cd\" ab");
    input.resetBackScanWord();
    EXPECT_EQ(word(input.backScanWord()), "ab");
    EXPECT_EQ(word(input.backScanWord()), "cd");
    EXPECT_EQ(input.backScanWord(), nullptr);
    EXPECT_EQ(input.getScanWordStatus(), 0);
}

TEST(StringInputTest, IntAndFloatWords)
{
    StringInput input;
    // Words that do not read as plain numbers give 0. Here that includes 214748365 and the
    // exponent form 1.5e-005, while a leading dot, as in .5, is accepted.
    input.setInternBuffer("12 -0 214748365 abc 1.5e-005 -2.25 .5");
    EXPECT_EQ(input.scanInt(), 12);
    EXPECT_EQ(input.scanInt(), 0);
    EXPECT_EQ(input.scanInt(), 0);
    EXPECT_EQ(input.scanInt(), 0);
    EXPECT_EQ(input.scanFloat(), 0.0f);
    EXPECT_FLOAT_EQ(input.scanFloat(), -2.25f);
    EXPECT_FLOAT_EQ(input.scanFloat(), 0.5f);
    EXPECT_EQ(input.scanInt(), 0);      // no word left
    EXPECT_EQ(input.scanFloat(), 0.0f);
}

TEST(StringInputTest, ReuseModeReadsWholeSingleWordFile)
{
    ScratchDir dir;
    dir.write("one.txt", "singleword");
    StringInput input;
    // After dontDefragMemory, scanned words go into one reused buffer, so scanning the word again
    // returns the same pointer. The size of 10 is the file's length, with no terminator counted.
    input.dontDefragMemory(1000);
    EXPECT_EQ(input.readFile(String("one.txt")), 1);
    EXPECT_EQ(input.getFileStatus(), 1);
    EXPECT_EQ(input.getInternBufferSize(), 10);
    char* w = input.scanWord();
    EXPECT_STREQ(w, "singleword");
    char* again = (input.resetScanWord(), input.scanWord());
    EXPECT_EQ(again, w);  // the one reused buffer
}

TEST(StringInputTest, SmallReuseBufferAfterLoadGrows)
{
    StringInput input;
    input.setInternBuffer("short averyveryverylongword");
    // A reuse buffer of 2, set after the text is loaded, still returns the 21-character word
    // whole.
    input.dontDefragMemory(2);
    EXPECT_EQ(word(input.scanWord()), "short");
    EXPECT_EQ(word(input.scanWord()), "averyveryverylongword");
}

TEST(StringInputTest, MissingFileLeavesNoText)
{
    ScratchDir dir;
    StringInput input;
    // A missing file returns 0 and leaves no text, and every scan then gives null or 0 with status
    // 0. An empty file name returns 2 instead.
    EXPECT_EQ(input.readFile(String("missing.txt")), 0);
    EXPECT_EQ(input.getFileStatus(), 0);
    EXPECT_EQ(input.getInternBuffer(), nullptr);
    EXPECT_EQ(input.scanWord(), nullptr);
    EXPECT_EQ(input.getScanWordStatus(), 0);
    EXPECT_EQ(input.scanInt(), 0);
    EXPECT_EQ(input.scanFloat(), 0.0f);
    EXPECT_EQ(input.readFile(String()), 2);
    input.resetBackScanWord();
    EXPECT_EQ(input.backScanWord(), nullptr);
}

TEST(StringInputTest, NullBuffersAreIgnored)
{
    StringInput input;
    input.setInternBuffer("keep");
    input.setInternBuffer(static_cast<const char*>(nullptr));
    input.setInternBuffer(nullptr, 5);
    input.setInternBuffer(static_cast<Binary*>(nullptr));
    EXPECT_EQ(word(input.scanWord()), "keep");
}

TEST(StringInputTest, ScanStopsAtTextSize)
{
    const char bytes[] = {'a', 'b', ' ', 'c', 'd', 'X', 'X'};
    StringInput input;
    // The size limits the scan even without a NUL: five bytes give ab and cd, and the XX after
    // them is never read. A negative size is stored as 0 and gives no words.
    input.setInternBuffer(bytes, 5);
    EXPECT_EQ(forwardWords(input), (std::vector<std::string>{"ab", "cd"}));
    input.setInternBuffer(bytes, -3);
    EXPECT_EQ(input.getInternBufferSize(), 0);
    EXPECT_EQ(input.scanWord(), nullptr);
}

TEST(StringInputTest, GetScanWordFindsExactWord)
{
    StringInput input;
    // getScanWord scans forward until a whole word equals the target, case included. Load and
    // Object do not match, and the scan stops just after LoadObject.
    input.setInternBuffer("Load Object LoadObject x");
    EXPECT_EQ(input.getScanWord(String("LoadObject")), 1);
    EXPECT_EQ(word(input.scanWord()), "x");
    input.resetScanWord();
    // After resetScanWord the search starts over, and the lowercase target never equals
    // LoadObject, so it returns 0.
    EXPECT_EQ(input.getScanWord(String("loadobject")), 0);
}

TEST(StringInputTest, PositionsAndRewind)
{
    StringInput input;
    input.setInternBuffer("ab\r\ncd");
    input.scanWord();
    // position() counts from 1: reset gives 1, and after ab it is 3, the CR at the end of the
    // first row.
    EXPECT_EQ(input.position(), 3);
    input.scanWord();
    EXPECT_EQ(input.getNextRowPosition(), 3);
    input.reset();
    EXPECT_EQ(input.position(), 1);
    EXPECT_EQ(input.getRowNumber(), 1);
    EXPECT_EQ(word(input.scanWord()), "ab");
}

TEST(StringInputTest, SingleSteps)
{
    StringInput input;
    input.setInternBuffer("abc d\r\n\"q\"");
    // nextSpace and nextFnutt return offsets from 0 (the space at 3, the quote at 7) without
    // moving the scan position, since readToNextSpace then still copies from a. nextFnutt passes
    // the CR, so the row becomes 2.
    EXPECT_EQ(input.nextSpace(), 3);
    EXPECT_EQ(input.nextFnutt(), 7);
    EXPECT_EQ(input.getRowNumber(), 2);
    char dst[8] = {};
    input.readToNextSpace(dst, 2);
    EXPECT_EQ(std::string(dst, 2), "ab");
    EXPECT_EQ(input.position(), 3);
    input.skipSpace();
    EXPECT_EQ(input.position(), 3);  // on 'c', no separator to skip
    char back[4] = {};
    input.readToPreviosSpace(back, 3);
    EXPECT_EQ(std::string(back, 3), "abc");
    input.resetScanWord();
    char all[128] = {};
    input.readToNextSpace(all, 100);  // never past the text
    // The ten-character text ends at position 11, one past its last character.
    EXPECT_EQ(input.position(), 11);
    input.resetScanWord();
    // From position 1, one row forward stops at 6, the CR. Two more rows fail with 0 and end the
    // scan, because the text holds only one CR.
    EXPECT_EQ(input.findHowManyRows(1), 1);
    EXPECT_EQ(input.position(), 6);
    EXPECT_EQ(input.findHowManyRows(2), 0);
    EXPECT_EQ(input.getScanWordStatus(), 0);
}

}  // namespace
