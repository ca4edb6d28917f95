#pragma once
// Sequential reader over a whole file held in memory: bytes, 16/32-bit ints,
// floats and texts, front to back. Little-endian while the big-endian switch
// is clear, big-endian after setBigEndian(true) (object and image formats).
//
// Every read is bounds-checked: a read that would pass the end (or start at a
// cursor before the start) is refused, moves nothing, leaves the count alone,
// returns 0 / null and sets getBinaryStatus() to 0; a successful read sets it
// to 1. The buffer is owned and released with M::freex (which ignores a
// buffer served from the packed data store). getWord results are owned by the
// reader and live until the next getWord or destruction. Not thread-safe.

#include "String.h"

class FileTools;
class StringTools;

class BinaryInput {
public:
    BinaryInput();
    ~BinaryInput();
    BinaryInput(const BinaryInput&) = delete;
    BinaryInput& operator=(const BinaryInput&) = delete;

    // Read status of FileTools::readStringFile.
    int readFile(const char* name);
    int readFile(String const& name);
    // 1 read, 0 failure, 2 no name.
    int readFileAmiga(const char* name);
    int readFileAmiga(String const& name);
    // Takes over a buffer from M::mallocx (null ignored; size < 0 taken as 0).
    void setInternBuffer(char* buffer, int size, int memoryId);
    int socketSend(int socket);

    int getChar();
    int getShort();
    int getInt();
    float getFloat();
    int getShortButGoNotFoward();
    char* getWord();        // up to the NUL (or the end), NUL consumed
    char* getWord(int n);   // exactly n bytes plus a NUL

    int jumpForward(int n);
    void setInternBufferPosition(int offset);
    void setBigEndian(bool on) { bigEndian = on ? 1 : 0; }
    int getBinaryStatus() const { return lastStatus; }
    void resetCharCounter() { charCounter = 0; }
    int getCharCounter() const { return charCounter; }
    int getInternBufferSize() const { return size; }
    char* getInternBuffer() const { return start; }
    int getFileStatus() const { return fileStatus; }
    int getScanBinaryStatus() const { return scanStatus; }
    void resetScanWord();

private:
    void releaseBuffer();
    bool available(long n);
    unsigned int take(int n);   // n bytes in the switch's order; caller checked

    int memoryId = -1;
    int wordMemoryId = -1;
    int fileStatus = 0;
    char* start = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
    char* word = nullptr;
    int size = 0;
    unsigned char scanStatus = 1;
    unsigned char bigEndian = 0;
    unsigned char lastStatus = 0;
    int charCounter = 0;
    FileTools* fileTools = nullptr;
    StringTools* stringTools = nullptr;
};
