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

#include <bit>
#include <cstdint>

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

    // Inline: object and image readers call these once per value.
    int getChar() { return available(1) ? static_cast<int>(take(1)) : 0; }
    int getShort() { return available(2) ? static_cast<std::int16_t>(take(2)) : 0; }
    int getInt() { return available(4) ? static_cast<int>(take(4)) : 0; }
    float getFloat() { return available(4) ? std::bit_cast<float>(take(4)) : 0.0f; }
    int getShortButGoNotFoward()
    {
        if (!available(2))
            return 0;
        int value = static_cast<std::int16_t>(take(2));
        cursor -= 2;
        charCounter -= 2;
        return value;
    }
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
    // The cursor as an offset into the buffer (0 without one).
    int getInternBufferPosition() const { return start ? static_cast<int>(cursor - start) : 0; }
    int getFileStatus() const { return fileStatus; }
    int getScanBinaryStatus() const { return scanStatus; }
    void resetScanWord();

private:
    void releaseBuffer();
    bool available(long n)
    {
        lastStatus = 0;
        if (start == nullptr || cursor < start || n < 0)
            return false;
        return n <= end - cursor;
    }
    // n bytes in the switch's order; the caller checked they are there.
    unsigned int take(int n)
    {
        const auto* b = reinterpret_cast<const unsigned char*>(cursor);
        unsigned int value = 0;
        for (int i = 0; i < n; ++i) {
            int shift = bigEndian ? 8 * (n - 1 - i) : 8 * i;
            value |= static_cast<unsigned int>(b[i]) << shift;
        }
        cursor += n;
        charCounter += n;
        lastStatus = 1;
        return value;
    }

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
