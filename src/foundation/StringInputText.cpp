// Operations on the loaded text as a whole: nibble swap, writing, cutting and
// the socket receivers (which sit on the network stubs and get no data).
#include "StringInput.h"

#include "BinaryTools.h"
#include "M.h"

// Marks the text altered first, so positions saved before stop matching textVersion(), then swaps
// each byte's halves: 0x4A gives 0xA4 (0x4A0 | 0x04, masked to 0xFF). With no text only the mark
// happens.
void StringInput::crypt()
{
    textChanged();
    for (int i = 0; textStart != nullptr && i < textSize; ++i) {
        auto b = static_cast<unsigned char>(textStart[i]);
        textStart[i] = static_cast<char>(((b << 4) | (b >> 4)) & 0xFF);
    }
}

// The swap is its own inverse.
void StringInput::deCrypt() { crypt(); }

int StringInput::writeToFile(String& name) { return writeToFile(name.getString()); }

// With no text, a file of one zero byte is still written; otherwise exactly textSize bytes are
// written, with no trailing NUL.
int StringInput::writeToFile(const char* name)
{
    if (textStart == nullptr) {
        const char zero = 0;
        return fileTools.writeFile(name, &zero, 1);
    }
    return fileTools.writeFile(name, textStart, textSize);
}

// Always returns a new Binary, empty unless 0 <= from < to <= textSize; from 2 and to 5 copy bytes
// 2..4.
Binary* StringInput::cutInternBuffer(int from, int to)
{
    auto* part = new Binary();
    if (textStart != nullptr && from >= 0 && from < textSize && to > 0 && to <= textSize && from < to) {
        part->setBinary(textStart + from, to - from);
    }
    return part;
}

char* StringInput::cutInternBufferBack(int from, int* memoryId)
{
    // from must be 1..textSize-1; textSize 10 with from 4 gives 6 bytes plus a NUL, in a block
    // whose id mallocx writes to memoryId.
    if (textStart == nullptr || from <= 0 || from >= textSize) {
        return nullptr;
    }
    int n = textSize - from;
    char* tail = static_cast<char*>(M::mallocx(static_cast<unsigned int>(n + 1), memoryId));
    if (tail != nullptr) {
        StringTools::copyString(textStart + from, n, tail);
    }
    return tail;
}

// Keeps only the first n bytes, ended by a NUL at n, marks the text altered and scans again from
// the start; n 0 drops the text, and n at or past textSize returns 0 and changes nothing.
int StringInput::cutInternBufferBegining(int n)
{
    if (textStart == nullptr || n < 0 || n >= textSize) {
        return 0;
    }
    if (n == 0) {
        releaseText();
        rewind();
        return 1;
    }
    textSize = n;
    textStart[n] = 0;
    textChanged();
    rewind();
    return 1;
}

int StringInput::socketRecieve(int socket, int size)
{
    if (pendingData != nullptr) {
        // Requests only what pending data lacks: size 1000 with 200 pending asks for 800; the
        // joined block puts the pending bytes first and size is back to 1000.
        size -= pendingData->getSize();
    }
    char* received = netWorkTools.recieveData(socket, 4096, size);
    if (received != nullptr) {
        int memoryId = -1;
        if (pendingData != nullptr) {
            BinaryTools tools;
            char* joined = tools.copyBufferToBuffer(pendingData->getBuffer(), pendingData->getSize(), received,
                                                    size, &memoryId);
            size += pendingData->getSize();
            M::freex(received, -1);
            delete pendingData;
            pendingData = nullptr;
            received = joined;
        }
        adoptText(received, received == nullptr ? 0 : size, memoryId);
        return 1;
    }
    releaseText();
    if (pendingData != nullptr) {
        setInternBuffer(pendingData->getBuffer(), pendingData->getSize());
        delete pendingData;
        pendingData = nullptr;
        return 1;
    }
    return 0;
}

// The received bytes up to headerLength stay as the text; the rest is kept
// back as pending data for the next receive.
int StringInput::takeHttp(char* received, int headerLength, int size)
{
    if (received == nullptr) {
        return 0;
    }
    setInternBuffer(received, size);
    delete pendingData;
    // Taken before the text is shortened, as cutInternBuffer checks against textSize: size 300
    // with headerLength 120 leaves a 120-byte text and 180 pending bytes.
    pendingData = cutInternBuffer(headerLength, size);
    if (headerLength == 0) {
        releaseText();
        rewind();
    } else if (headerLength > 0 && headerLength < size) {
        cutInternBufferBegining(headerLength);
    }
    M::freex(received, -1);
    return 1;
}

int StringInput::socketClientGetHttp(int socket)
{
    int headerLength = 0;
    int size = 0;
    char* received = netWorkTools.recieveClientHttpData(socket, 2, 4096, &headerLength, &size);
    return takeHttp(received, headerLength, size);
}

int StringInput::socketServerGetHttp(int socket)
{
    int headerLength = 0;
    int size = 0;
    char* received = netWorkTools.recieveHttpData(socket, 4, 2000, &headerLength, &size);
    return takeHttp(received, headerLength, size);
}
