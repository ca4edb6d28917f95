/*
 * Exercises StringInput's two recordings of scanned tokens: binary records in tempBinary, counted
 * in tempBinaryCount, and one line per token in tempString. It also covers replay, where
 * readBinaryFile loads saved records and later scans return them while ignoring the intern buffer.
 * The tests check exact record bytes and counts, and that a recorded pass and its replay yield the
 * same tokens. They also check that replay reports the end through getScanWordStatus, that nothing
 * is recorded during replay, and that an overlong word switches binary recording off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Binary.h"
#include "ScratchDir.h"
#include "StringInput.h"

namespace {

// The explicit length keeps embedded zero bytes that a C-string conversion would cut off.
std::string bytes(const Binary& b) { return std::string(b.getBuffer(), static_cast<size_t>(b.getSize())); }

TEST(StringInputRecordingTest, ScanWordRecordsShortStringRecords)
{
    StringInput input;
    input.setTempBinary(true);
    input.setInternBuffer("LWSC\n3");
    input.scanWord();
    input.scanWord();
    EXPECT_EQ(input.scanWord(), nullptr);  // no word: counted, nothing added
    // The literal is split so that "3" is not taken as part of the preceding hex escape.
    EXPECT_EQ(bytes(input.tempBinary), std::string("\x02\x05LWSC\0\x02\x02"
                                                   "3\0",
                                                   11));
    // Three calls give a count of 3, even though only two records were added.
    EXPECT_EQ(input.tempBinaryCount, 3);
}

TEST(StringInputRecordingTest, IntFloatAndBRecords)
{
    StringInput input;
    input.setTempBinary(true);
    input.setInternBuffer("skipped 12 \"\" 1.5");
    // The scan returns the real word, but its record holds "B", as the expected bytes show.
    EXPECT_STREQ(input.scanWordB(), "skipped");
    EXPECT_EQ(input.scanInt(), 12);
    EXPECT_EQ(input.scanInt(), 0);  // an empty word records 0
    EXPECT_EQ(input.scanFloat(), 1.5f);
    // Past the last word: counted, but no record stands for the word missing.
    EXPECT_EQ(input.scanInt(), 0);
    EXPECT_EQ(input.scanFloat(), 0.0f);
    EXPECT_EQ(input.scanWordB(), nullptr);
    EXPECT_EQ(bytes(input.tempBinary), std::string("\x02\x02"
                                                   "B\0"
                                                   "\x01\x04\x0c\0\0\0"
                                                   "\x01\x04\0\0\0\0"
                                                   "\x00\x04\x00\x00\xc0\x3f",
                                                   22));
    // Seven scan calls, three of them past the last word, give a count of 7.
    EXPECT_EQ(input.tempBinaryCount, 7);
    input.clearTempBinary();
    EXPECT_EQ(input.tempBinary.getSize(), 0);
    EXPECT_EQ(input.tempBinaryCount, 0);
    // Clearing drops the recorded data and the count, but recording stays switched on.
    EXPECT_EQ(input.binaryRecording, 1);
}

TEST(StringInputRecordingTest, StringRecordingOneWordPerLine)
{
    StringInput input;
    input.setTempString(true);
    input.setInternBuffer("a xy");
    input.scanWord();
    input.scanWord();
    EXPECT_STREQ(input.tempString.getString(), "a\nxy\n");
    EXPECT_EQ(input.tempString.getLength(), 5);
    EXPECT_EQ(input.tempStringCount, 2);
    // Even with no word left, scanWordB still writes a "B" line.
    input.scanWordB();  // no word left: still "B"
    input.scanInt();    // no word: only the line break
    EXPECT_STREQ(input.tempString.getString(), "a\nxy\nB\n\n");
    input.clearTempString();
    EXPECT_EQ(input.tempString.getString(), nullptr);
    EXPECT_EQ(input.tempStringCount, 0);
}

// One reader pass in the scene reader's loop form; the same calls are made
// against the text (recording) and against the replayed records.
struct Token {
    char kind;  // 'w' word, 'b' word recorded as B, 'i' int, 'f' float
    std::string text;
};

std::vector<Token> readPass(StringInput& input, const std::string& kinds)
{
    std::vector<Token> out;
    for (char kind : kinds) {
        // The loop stops once the input reports no more words, so a replay that runs out early
        // returns fewer tokens and the size checks catch it.
        if (input.getScanWordStatus() == 0) {
            break;
        }
        Token t{kind, ""};
        if (kind == 'w' || kind == 'b') {
            char* w = kind == 'w' ? input.scanWord() : input.scanWordB();
            t.text = w == nullptr ? "<null>" : w;
        } else if (kind == 'i') {
            t.text = std::to_string(input.scanInt());
        } else {
            t.text = std::to_string(input.scanFloat());
        }
        out.push_back(t);
    }
    return out;
}

TEST(StringInputRecordingTest, RecordedScanReplaysSameWords)
{
    ScratchDir dir;
    const std::string kinds = "wiwwfwiwfw";
    std::vector<Token> recorded;
    {
        StringInput input;
        input.setTempBinary(true);
        // The text includes CRLF, a tab and a quoted path containing a space.
        input.setInternBuffer("LWSC 3\r\nLoadObject \"objects/a b.lwo\" 0.25 Key 7\r\n\tx -1.5 end\n");
        recorded = readPass(input, kinds);
        ASSERT_GT(input.tempBinaryCount, 1);
        EXPECT_EQ(input.tempBinary.writeToFile(String("scene.bb")), 1);
    }
    StringInput replay;
    ASSERT_EQ(replay.readBinaryFile(String("scene.bb")), 1);
    // The buffer set here is ignored; in replay mode the records alone supply the tokens.
    replay.setInternBuffer("text is ignored while replaying");
    std::vector<Token> replayed = readPass(replay, kinds);
    ASSERT_EQ(recorded.size(), kinds.size());
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(replayed[i].text, recorded[i].text) << i;
    }
    // Tracing kinds "wiwwfwiwfw": index 3 is the quoted path, returned without quotes and with its
    // space, index 6 is the int after Key, and index 8 is -1.5.
    EXPECT_EQ(recorded[3].text, "objects/a b.lwo");
    EXPECT_EQ(recorded[6].text, "7");
    EXPECT_EQ(recorded[8].text, std::to_string(-1.5f));
}

TEST(StringInputRecordingTest, ReplayGivesBIntFloatAndEndsStatus)
{
    ScratchDir dir;
    {
        StringInput input;
        input.setTempBinary(true);
        input.setInternBuffer("word 12 1.5");
        input.scanWordB();
        input.scanInt();
        input.scanFloat();
        input.tempBinary.writeToFile(String("t.bb"));
    }
    StringInput replay;
    ASSERT_EQ(replay.readBinaryFile(String("t.bb")), 1);
    // Status stays 1 while unread records remain and drops to 0 once the last one is taken.
    EXPECT_EQ(replay.getScanWordStatus(), 1);
    // The record was written by scanWordB, so it replays "B" rather than "word".
    EXPECT_STREQ(replay.scanWordB(), "B");
    EXPECT_EQ(replay.scanInt(), 12);
    EXPECT_EQ(replay.getScanWordStatus(), 1);
    EXPECT_EQ(replay.scanFloat(), 1.5f);
    EXPECT_EQ(replay.getScanWordStatus(), 0);  // the last record was taken
    replay.scanWord();                         // past the end: no read outside
    EXPECT_EQ(replay.getScanWordStatus(), 0);
}

TEST(StringInputRecordingTest, MissingTokenCacheKeepsTextMode)
{
    ScratchDir dir;
    StringInput input;
    // A missing file returns 0 and leaves the input scanning its text.
    EXPECT_EQ(input.readBinaryFile(String("none.bb")), 0);
    input.setInternBuffer("w");
    EXPECT_STREQ(input.scanWord(), "w");
}

TEST(StringInputRecordingTest, NothingRecordedWhileReplaying)
{
    ScratchDir dir;
    Binary source;
    source.addBString("a");
    source.writeToFile(String("s.bb"));
    StringInput input;
    ASSERT_EQ(input.readBinaryFile(String("s.bb")), 1);
    input.setTempBinary(true);
    input.setTempString(true);
    EXPECT_STREQ(input.scanWord(), "a");
    // Both counts stay 0 because scans during replay add no records.
    EXPECT_EQ(input.tempBinaryCount, 0);
    EXPECT_EQ(input.tempStringCount, 0);
}

// A word whose length does not fit a short record's length byte would
// desynchronise the replay: the recording is dropped and switched off.
TEST(StringInputRecordingTest, OverlongWordAbandonsBinaryRecording)
{
    std::string longest(254, 'x');
    std::string tooLong(255, 'y');
    {
        StringInput input;
        input.setTempBinary(true);
        input.setInternBuffer(("a " + longest).c_str());
        input.scanWord();
        input.scanWord();
        EXPECT_EQ(input.tempBinaryCount, 2);
        // Each record is two header bytes plus the word: "a" costs 2 + 2 and the 254-byte word 2 +
        // 254 + 1, for 261 bytes in all.
        EXPECT_EQ(input.tempBinary.getSize(), (2 + 2) + (2 + 254 + 1));
    }
    StringInput input;
    input.setTempBinary(true);
    input.setInternBuffer(("a " + tooLong + " b 5").c_str());
    input.scanWord();
    EXPECT_EQ(std::string(input.scanWord()), tooLong);  // the scan itself is unaffected
    input.scanWord();
    input.scanInt();
    EXPECT_EQ(input.binaryRecording, 0);
    // Once the 255-byte word is met, everything recorded so far is dropped and the later words "b"
    // and 5 are not recorded either.
    EXPECT_EQ(input.tempBinaryCount, 0);
    EXPECT_EQ(input.tempBinary.getSize(), 0);
}

}  // namespace
