#pragma once
// Word scanner over one whole text held in memory (read from a file through
// FileTools::readStringFile, or copied from a buffer). Words are separated by
// space, TAB, LF and CR; a run in double quotes is one word. Scans forwards or
// backwards, counts rows on CR only, converts words with Parse.
// Word pointers returned belong to the scanner: in per-word mode (default) the
// buffer is released at the next scan, in reuse mode (dontDefragMemory) it is
// overwritten by it; callers copy the word at once.
// It can record every scanned word into a String (one per line) or a Binary of
// short records, and replay such a Binary instead of scanning text.
// A text served by the packed data store points into the store and carries no
// NUL after its last character; it is never copied or released here.
// Main thread only.

#include "Binary.h"
#include "FileTools.h"
#include "NetWorkTools.h"
#include "String.h"
#include "StringTools.h"

class StringInput {
public:
    // Where a text scan stands: enough to resume it exactly (row counting
    // included). The word last handed out is not part of it.
    struct ScanPosition {
        int cursor = 0;
        int rowStart = 0;
        int rowNumber = 1;
        unsigned char wordStatus = 1;
        unsigned char rowStatus = 0;
        bool operator==(ScanPosition const&) const = default;
    };

    StringInput();
    ~StringInput();
    StringInput(StringInput const&) = delete;
    StringInput& operator=(StringInput const&) = delete;

    // Loading. readFile returns the whole-file read status (1 = read).
    int readFile(String name);
    // readFile for a text this process has just written (see
    // FileTools::readWrittenFile): when the file is found unchanged it is not
    // read, the status is 1 and there is no text; the caller holds it.
    int readWrittenFile(String name, FileTools::Written const& written);
    void setInternBuffer(const char* text);           // null ignored
    void setInternBuffer(const char* data, int len);  // null ignored
    void setInternBuffer(Binary* data);               // null ignored
    void setInternBuffer(Binary& data);
    void reset();
    void resetScanWord();
    void resetBackScanWord();

    // Word buffer modes.
    void dontDefragMemory(int n);
    void dontDefragMemory();
    void reserveWordBufferMemory();

    // Scanning; null when there is no word.
    char* scanWord(bool backward);
    char* backScanWord();
    char* scanWord();
    char* scanWordB();
    int scanInt();
    float scanFloat();
    int getScanWord(String word);

    // Status queries.
    int getScanWordStatus();
    // A word that ends the text with no separator after it: by default the
    // status is 0 at once (a list whose names count only with a line end
    // after them); on, it stays 1 until a scan finds no further word, as a
    // replayed record stream does (the scene reader's end marker follows).
    void setLastWordCounts(bool on) { lastWordCounts = on; }
    int getScanRowStatus();
    int getRowNumber() const { return rowNumber; }
    int getFileStatus() const { return fileStatus; }
    char* getInternBuffer() const { return textStart; }
    int getInternBufferSize() const { return textSize; }
    int position() const { return cursor + 1; }
    int getNextRowPosition() const { return rowStart; }

    // Saving and restoring the scan position, to jump back to a place scanned
    // before. A position only means something for the text it was saved on:
    // textVersion() changes whenever the text is replaced or altered by the
    // scanner's own operations (unique across all scanners; bytes written
    // through getInternBuffer() go unseen). A scan that records words or replays a binary
    // source has more state than a position; scansTextOnly() is false then.
    ScanPosition savePosition() const { return {cursor, rowStart, rowNumber, wordStatus, rowStatus}; }
    void restorePosition(ScanPosition const& p);
    unsigned long long textVersion() const { return version; }
    bool scansTextOnly() const { return binarySource == nullptr && stringRecording == 0 && binaryRecording == 0; }

    // Single steps of the scan.
    void skipSpace();
    void backSkipSpace();
    int nextSpace();
    int previosSpace();
    int nextFnutt();
    int previosFnutt();
    void readToNextSpace(char* dst, int n);
    void readToPreviosSpace(char* dst, int n);
    int findHowManyRows(int n);

    // Recording and binary word source.
    void setTempBinary(bool on) { binaryRecording = on ? 1 : 0; }
    void setTempString(bool on) { stringRecording = on ? 1 : 0; }
    void clearTempBinary();
    void clearTempString();
    int readBinaryFile(String name);
    // Makes a stream already in memory the record source, as readBinaryFile
    // does with a file's records; the scanner takes it over (null: none).
    void useBinarySource(Binary* source);

    // Whole-text operations.
    void crypt();
    void deCrypt();
    int writeToFile(String& name);
    int writeToFile(const char* name);
    Binary* cutInternBuffer(int from, int to);            // caller owns the result
    char* cutInternBufferBack(int from, int* memoryId);   // caller owns the result
    int cutInternBufferBegining(int n);
    int socketRecieve(int socket, int size);
    int socketClientGetHttp(int socket);
    int socketServerGetHttp(int socket);

    // Recording results, read directly by the scene reader.
    String tempString;              // recorded words, each followed by LF
    int tempStringCount = 0;
    unsigned char stringRecording = 0;
    Binary tempBinary;              // recorded short records
    int tempBinaryCount = 0;
    unsigned char binaryRecording = 0;

private:
    void releaseText();
    void textChanged();
    void adoptText(char* text, int size, int memoryId);
    int read(String const& name, FileTools::Written const* written);
    void rewind();
    void replaceWordBuffer(int size);
    char* wordBufferFor(int length);
    int countRows(int from, int to, int step);
    void skip(int step);
    char* scanNext(bool backward);
    void recordText(const char* text);
    void recordWord(const char* word, bool asB);
    void abandonBinaryRecording();
    void recordInt(int value, bool found);
    void recordFloat(float value, bool found);
    void nextBinaryRecord();
    int takeHttp(char* received, int headerLength, int size);

    unsigned char quoteMode = 1;
    int textMemoryId = -1;
    int wordMemoryId = -1;
    Binary* binarySource = nullptr;   // owned
    char* spareBuffer = nullptr;      // never set
    char* textStart = nullptr;
    // Positions are indices into the text. The cursor may stand one or two
    // steps outside [0, textSize) after a scan ran off either end; every read
    // of the text checks it first.
    int cursor = 0;
    char* wordBuffer = nullptr;
    int wordBufferSize = 0;
    int textSize = 0;
    int perWordBuffer = 1;
    unsigned char wordStatus = 1;
    unsigned char rowStatus = 0;
    int rowStart = 0;
    int rowNumber = 1;
    int fileStatus = 0;
    StringTools* stringTools = nullptr;
    Binary* pendingData = nullptr;    // owned
    NetWorkTools netWorkTools;
    FileTools fileTools;
    unsigned char binarySourceStatus = 0;
    bool lastWordCounts = false;
    unsigned long long version = 0;
};
