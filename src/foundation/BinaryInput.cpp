/*
 * Holds a whole file in one owned buffer and reads it front to back with a cursor. The header's
 * inline readers share the start, cursor and end pointers, the byte count and the last status with
 * the text and jump methods here. Each load (readFile, readFileAmiga, setInternBuffer) first drops
 * the previous buffer, then puts the cursor at the start and sets the scan status to 1. A text
 * taken by getWord lives in its own allocation, which the next getWord frees.
 */
#include "BinaryInput.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "FileTools.h"
#include "M.h"
#include "NetWorkTools.h"
#include "StringTools.h"

BinaryInput::BinaryInput() : fileTools(new FileTools()), stringTools(new StringTools()) {}

// The word text has its own memory id, so it is freed apart from the file buffer.
BinaryInput::~BinaryInput() {
    releaseBuffer();
    M::freex(word, wordMemoryId);
    delete fileTools;
    delete stringTools;
}

void BinaryInput::releaseBuffer() {
    M::freex(start, memoryId);
    // With start null, available() refuses every read until a new buffer is loaded.
    start = cursor = end = nullptr;
    size = 0;
}

int BinaryInput::readFile(String const& name) { return readFile(name.getString()); }

int BinaryInput::readFile(const char* name) {
    releaseBuffer();
    int n = 0;
    // On return the tool's buffer holds the file, n holds its length and memoryId holds the id to
    // free it with.
    fileStatus = fileTools->readStringFile(name, &n, &memoryId);
    if (fileStatus == 1) {
        setInternBuffer(fileTools->buffer, n, memoryId);
    } else {
        // A partly filled buffer would hand out uninitialised bytes.
        M::freex(fileTools->buffer, memoryId);
    }
    // The buffer now belongs to the reader or has been freed, so the tool must no longer point at
    // it.
    fileTools->buffer = nullptr;
    scanStatus = 1;
    return fileStatus;
}

int BinaryInput::readFileAmiga(String const& name) { return readFileAmiga(name.getString()); }

int BinaryInput::readFileAmiga(const char* name) {
    releaseBuffer();
    int n = 0;
    fileStatus = fileTools->readStringFileAmiga(name, &n);
    if (fileStatus == 1) setInternBuffer(fileTools->buffer, n, -1);
    fileTools->buffer = nullptr;
    scanStatus = 1;
    return fileStatus;
}

void BinaryInput::setInternBuffer(char* buffer, int bufferSize, int bufferMemoryId) {
    if (buffer == nullptr) return;
    // Handing over the buffer already held keeps it instead of freeing it under the new pointers.
    if (buffer != start) releaseBuffer();
    start = cursor = buffer;
    size = bufferSize < 0 ? 0 : bufferSize;
    end = start + size;
    memoryId = bufferMemoryId;
    scanStatus = 1;
}

int BinaryInput::socketSend(int socket) {
    // Nothing loaded sends nothing; otherwise the whole buffer goes out, whatever the cursor
    // position.
    if (start == nullptr) return 0;
    NetWorkTools network;
    return network.sendData(socket, start, size, 4096);
}

char* BinaryInput::getWord() {
    M::freex(word, wordMemoryId);
    word = nullptr;
    if (!available(1)) return nullptr;
    // The search is limited to the bytes left. For example, with "ab\0cd" remaining, length is 2,
    // the cursor moves 3 bytes and the count grows by 3.
    const char* nul = static_cast<const char*>(std::memchr(cursor, 0, static_cast<size_t>(end - cursor)));
    const int length = static_cast<int>((nul != nullptr ? nul : end) - cursor);
    word = static_cast<char*>(M::mallocx(static_cast<unsigned int>(length) + 1, &wordMemoryId));
    if (word == nullptr) return nullptr;
    std::memcpy(word, cursor, static_cast<size_t>(length));
    word[length] = 0;
    // Without a NUL the text ends at the end of the buffer; the cursor stays
    // there (further reads are refused) while the count includes the NUL.
    cursor = nul != nullptr ? cursor + length + 1 : end;
    charCounter += length + 1;
    lastStatus = 1;
    return word;
}

char* BinaryInput::getWord(int n) {
    M::freex(word, wordMemoryId);
    word = nullptr;
    // A negative n or one past the end is refused; n of 0 gives an empty text and moves nothing.
    if (!available(n)) return nullptr;
    word = static_cast<char*>(M::mallocx(static_cast<unsigned int>(n) + 1, &wordMemoryId));
    if (word == nullptr) return nullptr;
    if (n > 0) std::memcpy(word, cursor, static_cast<size_t>(n));
    word[n] = 0;
    cursor += n;
    charCounter += n;
    lastStatus = 1;
    return word;
}

int BinaryInput::jumpForward(int n) {
    lastStatus = 0;
    // A zero step is refused with status 0, although it would move nothing.
    if (n == 0 || start == nullptr || cursor < start) return 0;
    // A negative n moves back: cursor at offset 10 and n of -4 give position 6. Position may equal
    // size, which leaves the cursor at the end.
    const long position = (cursor - start) + static_cast<long>(n);
    if (position < 0 || position > size) return 0;
    cursor = start + position;
    charCounter += n;
    lastStatus = 1;
    return 1;
}

void BinaryInput::setInternBufferPosition(int offset) {
    lastStatus = 0;
    // Offsets from 0 to size inclusive are accepted; the byte count is not changed.
    if (start == nullptr || offset < 0 || offset > size) return;
    cursor = start + offset;
    lastStatus = 1;
}

void BinaryInput::resetScanWord() {
    // Only the cursor and the scan status are reset; the byte count and last status stay as they
    // were.
    cursor = start;
    scanStatus = 1;
}
