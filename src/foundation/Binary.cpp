/*
 * Builds and reads the tagged byte stream declared in the header. Writers encode every 4-byte
 * value with writeLE32 and route each add through append, which grows an owned block. Readers
 * first check with fullRecordAt, shortLength or noChunkFits that a record lies inside the data,
 * and call refuse on any overrun, which leaves readError set until reset. The float, int and
 * string cursors each walk full records of their own tag, while the untyped, short and no-chunk
 * walks all move the one generalCursor. The index lookup advances the string and int cursors in
 * step to read (name, offset, size) entries.
 */
#include "Binary.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#include "BinaryTools.h"
#include "FileTools.h"
#include "M.h"

namespace {

// Assembles the value lowest byte first, so the result does not depend on the host's byte order.
std::uint32_t readLE32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

void writeLE32(char* p, std::uint32_t v) {
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

int decodeInt(const char* p) { return static_cast<int>(readLE32(p)); }
// The bits are reinterpreted, not converted, so a float round-trips exactly.
float decodeFloat(const char* p) { return std::bit_cast<float>(readLE32(p)); }

// Longest text a one-byte length (text length + 1) can describe.
constexpr int MaxShortText = 254;

}  // namespace

Binary::Binary() : fileTools(new FileTools()) {}

Binary::~Binary() {
    delete fileTools;
    M::freex(data, memoryId);
}

void Binary::reset() {
    memoryId = -1;
    generalCursor = floatCursor = stringCursor = intCursor = 0;
    savedIntCursor = savedFloatCursor = savedStringCursor = 0;
    readError = false;
}

void Binary::release() {
    M::freex(data, memoryId);
    data = nullptr;
    size = 0;
    capacity = 0;
    // reset runs after the free because it clears the memoryId that freex needs.
    reset();
}

int Binary::readFile(const String& name) { return readFile(name.getString()); }

int Binary::readFile(const char* name) { return read(name, nullptr); }

int Binary::readWrittenFile(const char* name, FileTools::Written const& written) { return read(name, &written); }

int Binary::read(const char* name, FileTools::Written const* written) {
    // The old data goes first, so a failed read leaves an empty stream rather than the previous
    // one.
    release();
    int n = 0;
    int status = written != nullptr ? fileTools->readWrittenFile(name, &n, &memoryId, *written)
                                    : fileTools->readStringFile(name, &n, &memoryId);
    // Only a complete read (status 1 with a buffer) is adopted; size and capacity both become n,
    // so the first append moves the bytes to a new block.
    if (status == 1 && fileTools->buffer != nullptr) {
        data = fileTools->buffer;
        size = n;
        capacity = n;
    } else {
        // A partly read buffer is not a stream: walking it would read
        // uninitialised bytes.
        M::freex(fileTools->buffer, memoryId);
    }
    // Cleared on both paths, so fileTools no longer points at bytes that data now holds or that
    // were just freed.
    fileTools->buffer = nullptr;
    return status;
}

void Binary::setBinary(const char* bytes, int n) {
    release();
    if (bytes == nullptr || n < 0) return;
    char* copy = static_cast<char*>(M::mallocx(static_cast<unsigned int>(n), &memoryId));
    if (copy == nullptr) return;
    // The caller's bytes are copied, so its buffer may change or be freed afterwards.
    if (n > 0) std::memcpy(copy, bytes, static_cast<size_t>(n));
    data = copy;
    size = n;
    capacity = n;
}

int Binary::writeToFile(const String& name) { return writeToFile(name.getString()); }

int Binary::writeToFile(const char* name) {
    if (data == nullptr) return 0;
    return fileTools->writeFile(name, data, size);
}

Binary* Binary::addBinary(Binary* other) {
    // Both streams must hold data; the result is other's bytes followed by this one's, and neither
    // input changes.
    if (other == nullptr || other->data == nullptr || other->size <= 0 || data == nullptr || size <= 0) return nullptr;
    // The sum is taken in long long so that two large sizes cannot wrap past INT_MAX.
    if (static_cast<long long>(other->size) + size > INT_MAX) return nullptr;
    auto* result = new Binary();
    BinaryTools tools;
    char* joined = tools.copyBufferToBuffer(other->data, other->size, data, size, &result->memoryId);
    if (joined == nullptr) {
        delete result;
        return nullptr;
    }
    result->data = joined;
    result->size = other->size + size;
    // capacity equals size, so the first append to the result moves it to a larger block.
    result->capacity = result->size;
    return result;
}

// Appends grow the buffer geometrically so building a large stream record by
// record stays linear. A buffer that came from a file or a copy has no spare
// room (capacity == size), so the first append always moves it into a block of
// our own; data served from the packed store is therefore never written.
bool Binary::append(const char* header, int headerBytes, const char* payload, int n) {
    // All sizes are summed in long long: with size INT_MAX - 3, a 5-byte header and 4 payload
    // bytes pass INT_MAX and the append is refused with the stream untouched.
    long long grown = static_cast<long long>(size) + headerBytes + n;
    if (n < 0 || grown > INT_MAX) return false;
    if (grown > capacity) {
        // Doubling keeps appends linear: capacity 100 and a need of 105 allocate 200 bytes; when
        // doubling passes INT_MAX the exact need is taken instead.
        long long wanted = std::max<long long>(grown, 2LL * capacity);
        if (wanted > INT_MAX) wanted = grown;
        char* buffer = static_cast<char*>(M::mallocx(static_cast<unsigned int>(wanted), &memoryId));
        if (buffer == nullptr) return false;
        if (size > 0) std::memcpy(buffer, data, static_cast<size_t>(size));
        M::freex(data, memoryId);
        data = buffer;
        capacity = static_cast<int>(wanted);
    }
    if (headerBytes > 0) std::memcpy(data + size, header, static_cast<size_t>(headerBytes));
    if (n > 0) std::memcpy(data + size + headerBytes, payload, static_cast<size_t>(n));
    // size moves only after both copies.
    size = static_cast<int>(grown);
    return true;
}

void Binary::appendFull(char tag, const char* payload, int n) {
    char header[headerSize];
    header[0] = tag;
    // A full header is 5 bytes, tag then length, so an int record takes 9; append's result is
    // dropped, so a failed add leaves the stream unchanged with no signal.
    writeLE32(header + 1, static_cast<std::uint32_t>(n));
    append(header, headerSize, payload, n);
}

void Binary::appendShort(char tag, const char* payload, int n) {
    // The length fits one byte only up to 255: 4 for numbers, and the short-text limit keeps a
    // text with its NUL at most 255.
    const char header[shortHeaderSize] = {tag, static_cast<char>(n)};
    append(header, shortHeaderSize, payload, n);
}

void Binary::addFloat(float value) {
    char payload[4];
    writeLE32(payload, std::bit_cast<std::uint32_t>(value));
    appendFull(TagFloat, payload, 4);
}

void Binary::addInt(int value) {
    char payload[4];
    writeLE32(payload, static_cast<std::uint32_t>(value));
    appendFull(TagInt, payload, 4);
}

void Binary::addString(const String& text) {
    if (text.getString() == nullptr) return;
    // The NUL is stored too: "abc" becomes a 4-byte payload in a 9-byte record.
    appendFull(TagString, text.getString(), text.getLength() + 1);
}

void Binary::addString(const char* text) {
    if (text == nullptr) return;
    appendFull(TagString, text, static_cast<int>(std::strlen(text)) + 1);
}

void Binary::addCharBuffer(const char* bytes, int n) {
    if (bytes == nullptr || n < 0) return;
    // n == 0 still writes a 5-byte record with an empty payload.
    appendFull(TagCharBuffer, bytes, n);
}

void Binary::addBFloat(float value) {
    char payload[4];
    writeLE32(payload, std::bit_cast<std::uint32_t>(value));
    appendShort(TagFloat, payload, 4);
}

void Binary::addBInt(int value) {
    char payload[4];
    writeLE32(payload, static_cast<std::uint32_t>(value));
    appendShort(TagInt, payload, 4);
}

void Binary::addBString(const String& text) {
    // 254 characters plus the NUL make 255, the largest one-byte length; 255 characters would wrap
    // it to 0.
    if (text.getString() == nullptr || text.getLength() > MaxShortText) return;
    appendShort(TagString, text.getString(), text.getLength() + 1);
}

void Binary::addBString(const char* text) { addBString(String(text)); }

void Binary::addNoChunk(int value) {
    char payload[4];
    writeLE32(payload, static_cast<std::uint32_t>(value));
    // No header at all, so the reader must take values back in the order and types they were
    // added.
    append(nullptr, 0, payload, 4);
}

void Binary::addNoChunk(float value) {
    char payload[4];
    writeLE32(payload, std::bit_cast<std::uint32_t>(value));
    append(nullptr, 0, payload, 4);
}

void Binary::addNoChunk(const String& text) {
    if (text.getString() == nullptr || text.getLength() > MaxShortText) return;
    // The length byte counts the NUL: "hi" is stored as 3, 'h', 'i', 0.
    const char header[1] = {static_cast<char>(text.getLength() + 1)};
    append(header, 1, text.getString(), text.getLength() + 1);
}

void Binary::addNoChunk(const char* text) { addNoChunk(String(text)); }

void Binary::setChunk(char* buffer, int tag, int length) {
    if (buffer == nullptr) return;
    // Writes at offset size of the caller's buffer, not of data, so this stream is unchanged.
    buffer[size] = static_cast<char>(tag);
    writeLE32(buffer + size + 1, static_cast<std::uint32_t>(length));
}

void Binary::setChunkB(char* buffer, char tag, unsigned char length) {
    if (buffer == nullptr) return;
    buffer[size] = tag;
    buffer[size + 1] = static_cast<char>(length);
}

// Decodes little-endian like every other read; a null pointer gives 0.
int Binary::bigEndianFixInt(const char* p) { return p == nullptr ? 0 : decodeInt(p); }
float Binary::bigEndianFixFloat(const char* p) { return p == nullptr ? 0.0f : decodeFloat(p); }

// ---- full-record walks ------------------------------------------------------

bool Binary::fullRecordAt(int off, int* length) const {
    // Bounds are tested in long long so an offset near INT_MAX cannot wrap, and the header must
    // fit before its length is read.
    if (data == nullptr || off < 0 || static_cast<long long>(off) + headerSize > size) return false;
    int n = decodeInt(data + off + 1);
    // A length with the top bit set decodes negative and is refused like one running past the end.
    if (n < 0 || static_cast<long long>(off) + headerSize + n > size) return false;
    if (length != nullptr) *length = n;
    return true;
}

int Binary::nextFullRecord(int off) const {
    int n = 0;
    if (!fullRecordAt(off, &n)) return -1;
    // A record at 0 with a 4-byte payload is followed by the next at 9.
    return off + headerSize + n;
}

// Moves *cursor from a record start to the first record of the tag at or
// after it; a record that does not fit ends the walk as corrupt.
int Binary::seekTyped(char tag, int* cursor) {
    while (*cursor < size) {
        if (!fullRecordAt(*cursor, nullptr)) {
            // The cursor is parked at the end so later forward calls return 0 at once instead of
            // rereading the bad record.
            refuse();
            *cursor = size;
            return 0;
        }
        // On a hit the cursor rests on the record's tag byte, where the value getters expect it.
        if (data[*cursor] == tag) return 1;
        *cursor = nextFullRecord(*cursor);
    }
    return 0;
}

int Binary::resetTyped(char tag, int* cursor) {
    *cursor = 0;
    if (data == nullptr || size <= 0) return 0;
    return seekTyped(tag, cursor);
}

int Binary::forwardTyped(char tag, int* cursor) {
    if (*cursor >= size) return 0;
    // The current record is stepped over first, so a cursor resting on a hit moves on to the next
    // record of its tag.
    int next = nextFullRecord(*cursor);
    if (next < 0) {
        refuse();
        *cursor = size;
        return 0;
    }
    *cursor = next;
    return seekTyped(tag, cursor);
}

int Binary::payloadInt(int off, int headerBytes, int length) {
    // A payload shorter than 4 bytes is refused; a longer one yields only its first 4 bytes.
    if (data == nullptr || off < 0 || length < 4 || static_cast<long long>(off) + headerBytes + 4 > size) {
        refuse();
        return 0;
    }
    return decodeInt(data + off + headerBytes);
}

float Binary::payloadFloat(int off, int headerBytes, int length) {
    if (data == nullptr || off < 0 || length < 4 || static_cast<long long>(off) + headerBytes + 4 > size) {
        refuse();
        return 0.0f;
    }
    return decodeFloat(data + off + headerBytes);
}

// A text must end with a NUL inside its payload, or its user would read on.
char* Binary::payloadString(int off, int headerBytes, int length) {
    // The NUL may lie anywhere in the payload: "ab" plus NUL, length 3, passes, while "abc" of
    // length 3 is refused.
    if (data == nullptr || off < 0 || length < 1 || static_cast<long long>(off) + headerBytes + length > size ||
        std::memchr(data + off + headerBytes, 0, static_cast<size_t>(length)) == nullptr) {
        refuse();
        return nullptr;
    }
    return data + off + headerBytes;
}

int Binary::fullLength(int off) const {
    int n = -1;
    return fullRecordAt(off, &n) ? n : -1;
}

int Binary::resetInternIndexForFloat() { return resetTyped(TagFloat, &floatCursor); }
int Binary::internIndexForwardForFloat() { return forwardTyped(TagFloat, &floatCursor); }
// floatHeaderSize equals headerSize, so a float sits after the same 5-byte header as an int.
float Binary::getFloat() { return payloadFloat(floatCursor, floatHeaderSize, fullLength(floatCursor)); }

int Binary::resetInternIndexForInt() { return resetTyped(TagInt, &intCursor); }
int Binary::internIndexForwardForInt() { return forwardTyped(TagInt, &intCursor); }
int Binary::getInt() { return payloadInt(intCursor, headerSize, fullLength(intCursor)); }

int Binary::resetInternIndexForString() { return resetTyped(TagString, &stringCursor); }
int Binary::internIndexForwardForString() { return forwardTyped(TagString, &stringCursor); }
char* Binary::getString() { return payloadString(stringCursor, headerSize, fullLength(stringCursor)); }

// Only the three typed cursors are saved; generalCursor is not.
void Binary::tempInternIndex() {
    savedIntCursor = intCursor;
    savedFloatCursor = floatCursor;
    savedStringCursor = stringCursor;
}

void Binary::restoreTempInternIndex() {
    intCursor = savedIntCursor;
    floatCursor = savedFloatCursor;
    stringCursor = savedStringCursor;
}

int Binary::resetInternIndex() {
    generalCursor = 0;
    // Returns 1 for any non-empty data without checking the first record; the getters check it.
    return data != nullptr && size > 0 ? 1 : 0;
}

int Binary::internIndexForward() {
    if (generalCursor >= size) return 0;
    int next = nextFullRecord(generalCursor);
    if (next < 0) {
        refuse();
        generalCursor = size;
        return 0;
    }
    generalCursor = next;
    // Returns 0 once the step lands exactly on the end, so the first record is read before the
    // first forward and the last one before the forward that returns 0.
    return generalCursor < size ? 1 : 0;
}

int Binary::getChunkInt() { return payloadInt(generalCursor, headerSize, fullLength(generalCursor)); }
float Binary::getChunkFloat() { return payloadFloat(generalCursor, floatHeaderSize, fullLength(generalCursor)); }
char* Binary::getChunkString() {
    int n = fullLength(generalCursor);
    if (n < 0) {
        refuse();
        return nullptr;
    }
    // Unlike getString, the payload is handed out whatever its tag and without a search for a NUL.
    return data + generalCursor + headerSize;
}

// ---- short records ---------------------------------------------------------

int Binary::shortLength(int off) const {
    if (data == nullptr || off < 0 || static_cast<long long>(off) + shortHeaderSize > size) return -1;
    // The length byte is read unsigned, so 0xFF means 255, not -1.
    int n = static_cast<unsigned char>(data[off + 1]);
    return static_cast<long long>(off) + shortHeaderSize + n > size ? -1 : n;
}

int Binary::resetInternIndexB() {
    generalCursor = 0;
    return size != 0 ? 1 : 0;
}

int Binary::internIndexForwardB() {
    if (generalCursor >= size) return 0;
    int n = shortLength(generalCursor);
    if (n < 0) {
        refuse();
        generalCursor = size;
        return 0;
    }
    // A short int record moves the cursor by 2 + 4 = 6 bytes.
    generalCursor += shortHeaderSize + n;
    return generalCursor < size ? 1 : 0;
}

int Binary::getChunkBInt() { return payloadInt(generalCursor, shortHeaderSize, shortLength(generalCursor)); }
float Binary::getChunkBFloat() { return payloadFloat(generalCursor, shortHeaderSize, shortLength(generalCursor)); }
char* Binary::getChunkBString() { return payloadString(generalCursor, shortHeaderSize, shortLength(generalCursor)); }

// ---- no-chunk values -------------------------------------------------------

void Binary::resetInternIndexNoChunk() { generalCursor = 0; }

bool Binary::noChunkFits(int n) {
    // The value must lie wholly inside the data; on refusal the cursor does not move.
    if (data != nullptr && generalCursor >= 0 && static_cast<long long>(generalCursor) + n <= size) return true;
    refuse();
    return false;
}

int Binary::getNoChunkInt() {
    if (!noChunkFits(4)) return 0;
    // The cursor moves first and the value is decoded from the 4 bytes just passed.
    generalCursor += 4;
    return decodeInt(data + generalCursor - 4);
}

float Binary::getNoChunkFloat() {
    if (!noChunkFits(4)) return 0.0f;
    generalCursor += 4;
    return decodeFloat(data + generalCursor - 4);
}

char* Binary::getNoChunkString() {
    if (!noChunkFits(1)) return nullptr;
    int n = static_cast<unsigned char>(data[generalCursor]);
    // The length byte counts the NUL, and payloadString checks that the whole text lies in the
    // data with its NUL inside; on refusal the cursor stays put.
    char* text = payloadString(generalCursor, 1, n);
    if (text != nullptr) generalCursor += 1 + n;
    return text;
}

// ---- indexed reads ---------------------------------------------------------

int Binary::walkNth(char tag, int n, int* length) {
    if (data == nullptr || size <= 0 || n < 0) return -1;
    // Every record is checked on the way, whatever its tag, so a bad record before the n-th one
    // ends the search as corrupt.
    int count = 0;
    for (int off = 0; off < size;) {
        int recordLength = 0;
        if (!fullRecordAt(off, &recordLength)) {
            refuse();
            return -1;
        }
        if (length != nullptr) *length = recordLength;
        // The post-increment compares before counting, so n = 0 matches the first record of the
        // tag.
        if (data[off] == tag && count++ == n) return off;
        off += headerSize + recordLength;
    }
    return -1;
}

float Binary::getFloat(int n) {
    int off = walkNth(TagFloat, n, nullptr);
    return off < 0 ? 0.0f : payloadFloat(off, floatHeaderSize, fullLength(off));
}

int Binary::getInt(int n) {
    int off = walkNth(TagInt, n, nullptr);
    return off < 0 ? 0 : payloadInt(off, headerSize, fullLength(off));
}

char* Binary::getString(int n) {
    int off = walkNth(TagString, n, nullptr);
    return off < 0 ? nullptr : payloadString(off, headerSize, fullLength(off));
}

char* Binary::getCharBuffer(int n, int* length) { return getChunk(TagCharBuffer, length, n); }

char* Binary::getChunk(char tag, int* length, int n) {
    int off = walkNth(tag, n, length);
    // The pointer is to the payload; *length, when given, holds its byte count.
    return off < 0 ? nullptr : data + off + headerSize;
}

// ---- index triples ---------------------------------------------------------

// Walks name records from the string cursor and int pairs from the int
// cursor; on a hit both rest on the entry found.
int Binary::lookup(const String& name, int* offset, int* sizeOut) {
    // Each entry is one name string record and two int records, offset then size, consumed in step
    // by the two cursors.
    if (name.getString() == nullptr) return 0;
    for (;;) {
        // The positions at the entry's start are kept so that a hit can leave the cursors there.
        const int nameCursor = stringCursor;
        const int numberCursor = intCursor;
        const char* text = getString();
        // A missing or bad name record ends the search as a miss.
        if (text == nullptr) return 0;
        const bool more = internIndexForwardForString() == 1;
        // Each int is read only while its cursor is inside the data; an entry short of either int
        // can never match.
        const bool haveOffset = intCursor < size;
        const int entryOffset = haveOffset ? getInt() : 0;
        internIndexForwardForInt();
        const bool haveSize = intCursor < size;
        const int entrySize = haveSize ? getInt() : 0;
        internIndexForwardForInt();
        if (haveOffset && haveSize && std::strcmp(text, name.getString()) == 0) {
            // Both cursors go back to the entry start, so a following getDataSpecial for the same
            // name finds this entry again.
            stringCursor = nameCursor;
            intCursor = numberCursor;
            *offset = entryOffset;
            *sizeOut = entrySize;
            return 1;
        }
        // The last name has been tried once its forward step found no further string.
        if (!more) return 0;
    }
}

int Binary::getDataSpecial(const String& name, int* offset, int* sizeOut) {
    if (data == nullptr || size <= 0) return 0;
    tempInternIndex();
    if (lookup(name, offset, sizeOut) == 1) return 1;
    // On a miss the cursors return to where they stood, so the caller keeps its place.
    restoreTempInternIndex();
    return 0;
}

int Binary::getData(const String& name, int* offset, int* sizeOut) {
    if (data == nullptr || size <= 0) return 0;
    // Both cursors start at the first name and the first int record.
    resetInternIndexForString();
    resetInternIndexForInt();
    return lookup(name, offset, sizeOut);
}
