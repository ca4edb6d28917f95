// Encoding and checked decoding of vertex lists.
#include "VertexListData.h"

#include "Binary.h"
#include "Parse.h"
#include "StringInput.h"

#include "FloatFixedText.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

namespace {

// Every encoding is assembled in a small staging block handed on a block at
// a time: the lists of a large mesh run to tens of megabytes, and fresh
// memory of that size costs more than writing them.
class TextOut {
public:
    explicit TextOut(VertexListData::Output const& out) : out(out) {}
    ~TextOut() { flush(); }
    TextOut(TextOut const&) = delete;
    TextOut& operator=(TextOut const&) = delete;

    template <std::size_t N>
    void literal(char const (&text)[N])
    {
        append(text, N - 1);
    }
    void append(char const* text, std::size_t n)
    {
        if (n > sizeof stage) {
            flush();
            out(text, n);
            return;
        }
        std::memcpy(room(n), text, n);
        staged += n;
    }
    void character(char c) { *room(1) = c, ++staged; }
    // Room for n (at most a block) more bytes at the end.
    char* room(std::size_t n)
    {
        if (staged + n > sizeof stage)
            flush();
        return stage + staged;
    }
    void advance(std::size_t n) { staged += n; }
    // Counts the bytes up to end (in the room last given) as written.
    void advanceTo(char const* end) { staged = static_cast<std::size_t>(end - stage); }
    std::size_t size() const { return handed + staged; }
    // Where staged bytes stay until the next flush (counted by flushes()).
    std::size_t offsetOf(char const* at) const { return static_cast<std::size_t>(at - stage); }
    char const* at(std::size_t offset) const { return stage + offset; }
    unsigned flushes() const { return flushCount; }
    void flush()
    {
        if (staged != 0)
            out(stage, staged);
        handed += staged;
        staged = 0;
        ++flushCount;
    }

private:
    VertexListData::Output const& out;
    char stage[VertexListData::stagingBlock];
    std::size_t staged = 0;
    std::size_t handed = 0;
    unsigned flushCount = 0;
};

VertexListData::Output appendingTo(std::string& bytes)
{
    return [&bytes](char const* data, std::size_t n) { bytes.append(data, n); };
}

// Ints the text reader gives back exactly (up to nine digits).
bool readsBackExactly(int value)
{
    constexpr int limit = 214748364;
    return value >= -limit && value <= limit;
}

// "%d" at p (room for 12 bytes); back gets the value the text reader
// (Parse::stringToInt) makes of it: the same up to nine digits, beyond that
// whatever it gives. Returns the end of the text.
char* putInt(char* p, int value, int& back)
{
    const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    char* const text = p;
    *p = '-';
    p += value < 0 ? 1 : 0;
    p += FloatFixedText::writeDigits(magnitude, p);
    if (readsBackExactly(value)) {
        back = value;
    } else {
        *p = 0;
        back = Parse::stringToInt(text);
    }
    return p;
}

// putInt's texts remembered by value (a slot per value modulo the table):
// a list's corners name the points near them again and again, and its
// colours and texture numbers repeat.
class IntTexts {
public:
    // The text at p (room for 16 bytes); returns its end.
    char* put(char* p, int value, int& back)
    {
        Entry& entry = entries[static_cast<unsigned>(value) & (slots - 1)];
        if (entry.length != 0 && entry.value == value) {
            std::memcpy(p, entry.text, sizeof entry.text);
            back = value;
            return p + entry.length;
        }
        char* end = putInt(p, value, back);
        if (readsBackExactly(value)) {
            entry.value = value;
            entry.length = static_cast<std::int32_t>(end - p);
            std::memcpy(entry.text, p, sizeof entry.text);
        }
        return end;
    }

private:
    static constexpr std::size_t slots = 4096;
    struct Entry {
        std::int32_t value = 0;
        std::int32_t length = 0;  // 0: empty
        char text[16] = {};
    };
    std::vector<Entry> entries = std::vector<Entry>(slots);
};

int appendInt(TextOut& out, int value)
{
    int back = 0;
    out.advanceTo(putInt(out.room(12), value, back));
    return back;
}

template <std::size_t N>
char* put(char* p, char const (&text)[N])
{
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

// The "%d" texts of 1, 2, 3, ... counted up in place: the record numbers
// of a list run in order.
class RecordNumber {
public:
    // Puts the current number at p (room for 16 bytes), then moves on to
    // the next; returns the end of the text.
    char* put(char* p)
    {
        const std::size_t n = static_cast<std::size_t>(last - first);
        // A fixed-size copy; only the digits count as written.
        std::memcpy(p, text + first, 16);
        int i = last - 1;
        while (i >= first && text[i] == '9')
            text[i--] = '0';
        if (i < first)
            text[--first] = '1';
        else
            ++text[i];
        return p + n;
    }

private:
    // Right-aligned at last; room for more digits than an int has.
    char text[32] = "000000000000000100000000000000";
    int first = 15;
    int last = 16;
};

// "%f", and the value the text reader (Parse::stringToFloat) makes of it,
// remembered for the values met last: a mesh repeats its values (a point's
// texture coordinates in every triangle around it, the rows and columns of
// a grid), and copying a text is far cheaper than forming it.
class FloatTexts {
public:
    // The text at p (room for FloatFixedText::maxLength + 1 bytes); returns
    // its end.
    char* put(char* p, float value, float& back)
    {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        Entry& entry = entries[(bits * 0x9E3779B1u) >> (32 - slotBits)];
        if (entry.length != 0 && entry.bits == bits) {
            std::memcpy(p, entry.text, sizeof entry.text);
            back = entry.back;
            return p + entry.length;
        }
        float readBack;
        const int n = FloatFixedText::write(value, p, &readBack);
        back = readBack;
        if (static_cast<std::size_t>(n) <= sizeof entry.text) {
            entry.bits = bits;
            entry.length = static_cast<std::uint32_t>(n);
            entry.back = readBack;
            std::memcpy(entry.text, p, sizeof entry.text);
        }
        return p + n;
    }

private:
    static constexpr int slotBits = 12;
    struct Entry {
        std::uint32_t bits = 0;
        std::uint32_t length = 0;  // 0: empty
        float back = 0.0f;
        char text[16] = {};
    };
    std::vector<Entry> entries = std::vector<Entry>(std::size_t{1} << slotBits);
};

// A name with a blank or TAB goes in double quotes: the word scanner reads a
// quoted run as one word, without its quotes.
void appendName(TextOut& out, std::string const& name)
{
    if (name.find_first_of(" \t") == std::string::npos) {
        out.append(name.data(), name.size());
        return;
    }
    out.character('"');
    out.append(name.data(), name.size());
    out.character('"');
}

void putLE32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Value sinks of the two binary forms, byte for byte what Binary's
// addNoChunk (untagged values, a length byte before each text) and
// addInt/addFloat/addString (5-byte tag and length headers) write.
struct RawSink {
    TextOut& out;
    void integer(int v) { word(static_cast<std::uint32_t>(v)); }
    void real(float v) { word(std::bit_cast<std::uint32_t>(v)); }
    void text(std::string const& s)
    {
        const std::size_t n = std::strlen(s.c_str());
        if (n > static_cast<std::size_t>(VertexListData::maxNameLength))
            return;
        out.character(static_cast<char>(n + 1));
        out.append(s.c_str(), n + 1);
    }
    void word(std::uint32_t v)
    {
        putLE32(out.room(4), v);
        out.advance(4);
    }
};

struct ChunkedSink {
    TextOut& out;
    void integer(int v) { record(1, static_cast<std::uint32_t>(v)); }
    void real(float v) { record(0, std::bit_cast<std::uint32_t>(v)); }
    void text(std::string const& s)
    {
        const std::size_t n = std::strlen(s.c_str()) + 1;
        char* header = out.room(5);
        header[0] = 2;
        putLE32(header + 1, static_cast<std::uint32_t>(n));
        out.advance(5);
        out.append(s.c_str(), n);
    }
    void record(char tag, std::uint32_t v)
    {
        out.advanceTo(put(out.room(recordSize), tag, v));
    }
    static constexpr std::size_t recordSize = 9;
    // One record at bytes; returns its end.
    static char* put(char* bytes, char tag, std::uint32_t v)
    {
        bytes[0] = tag;
        putLE32(bytes + 1, 4);
        putLE32(bytes + 5, v);
        return bytes + recordSize;
    }
};

// Runs of values and polygon records, value by value for any sink; the raw
// form, whose bytes are the values' own little-endian words, copies them.
template <class Sink>
void values(Sink& sink, std::vector<int> const& v)
{
    for (int x : v)
        sink.integer(x);
}

template <class Sink>
void values(Sink& sink, std::vector<float> const& v)
{
    for (float x : v)
        sink.real(x);
}

template <class Sink>
void polygon(Sink& sink, float const* uv, int colour, int texture)
{
    for (int k = 0; k < 6; ++k)
        sink.real(uv[k]);
    sink.integer(colour);
    sink.integer(texture);
}

constexpr bool littleEndianHost = std::endian::native == std::endian::little;

template <class T>
    requires(sizeof(T) == 4)
void rawValues(RawSink& sink, std::vector<T> const& v)
{
    if (v.empty())
        return;
    if constexpr (littleEndianHost)
        sink.out.append(reinterpret_cast<char const*>(v.data()), v.size() * 4);
    else
        values<RawSink>(sink, v);
}

void values(RawSink& sink, std::vector<int> const& v) { rawValues(sink, v); }
void values(RawSink& sink, std::vector<float> const& v) { rawValues(sink, v); }

// Chunked runs go a block's worth of records at a time.
template <class T>
void chunkedValues(ChunkedSink& sink, std::vector<T> const& v, char tag)
{
    constexpr std::size_t perBlock = 4096;
    for (std::size_t first = 0; first < v.size(); first += perBlock) {
        const std::size_t n = std::min(perBlock, v.size() - first);
        char* bytes = sink.out.room(n * ChunkedSink::recordSize);
        for (std::size_t i = 0; i < n; ++i)
            bytes = ChunkedSink::put(bytes, tag, std::bit_cast<std::uint32_t>(v[first + i]));
        sink.out.advanceTo(bytes);
    }
}

void values(ChunkedSink& sink, std::vector<int> const& v) { chunkedValues(sink, v, 1); }
void values(ChunkedSink& sink, std::vector<float> const& v) { chunkedValues(sink, v, 0); }

void polygon(ChunkedSink& sink, float const* uv, int colour, int texture)
{
    char* bytes = sink.out.room(8 * ChunkedSink::recordSize);
    for (int k = 0; k < 6; ++k)
        bytes = ChunkedSink::put(bytes, 0, std::bit_cast<std::uint32_t>(uv[k]));
    bytes = ChunkedSink::put(bytes, 1, static_cast<std::uint32_t>(colour));
    bytes = ChunkedSink::put(bytes, 1, static_cast<std::uint32_t>(texture));
    sink.out.advanceTo(bytes);
}

void polygon(RawSink& sink, float const* uv, int colour, int texture)
{
    if constexpr (littleEndianHost) {
        char* bytes = sink.out.room(32);
        std::memcpy(bytes, uv, 24);
        std::memcpy(bytes + 24, &colour, 4);
        std::memcpy(bytes + 28, &texture, 4);
        sink.out.advance(32);
    } else {
        polygon<RawSink>(sink, uv, colour, texture);
    }
}

// Both binary forms carry the same values in the same order.
template <class Sink>
void emit(VertexListData const& d, Sink& sink)
{
    sink.integer(d.vertexCount);
    sink.integer(d.triangleCount);
    values(sink, d.corners);
    values(sink, d.points);
    sink.integer(static_cast<int>(d.textureNames.size()));
    for (std::string const& name : d.textureNames)
        sink.text(name);
    for (int t = 0; t < d.triangleCount; ++t) {
        const std::size_t at = static_cast<std::size_t>(t);
        polygon(sink, &d.uv[at * 6], d.colours[at], d.textures[at]);
    }
    if (!d.hasBones) {
        sink.integer(0);
        return;
    }
    sink.integer(1);
    sink.integer(static_cast<int>(d.bones.size()));
    for (auto const& [vertex, weight] : d.bones) {
        sink.integer(vertex);
        sink.real(weight);
    }
}

// Words of a text list, converted at once (the scanner reuses its buffer).
class Words {
public:
    explicit Words(StringInput& input) : input(input) {}
    bool integer(int& value)
    {
        char* word = next();
        value = word ? Parse::stringToInt(word) : 0;
        return word != nullptr;
    }
    bool real(float& value)
    {
        char* word = next();
        value = word ? Parse::stringToFloat(word) : 0.0f;
        return word != nullptr;
    }
    bool text(std::string& value)
    {
        char* word = next();
        value = word ? word : "";
        return word != nullptr;
    }
    // The next word is label, or (prefix) begins with it.
    bool label(char const* expected, bool prefix = false)
    {
        char* word = next();
        if (!word)
            return false;
        return prefix ? std::strncmp(word, expected, std::strlen(expected)) == 0 : std::strcmp(word, expected) == 0;
    }
    // label value label value ...
    template <class T>
    bool labelled(T* values, int n, char const* const* labels)
    {
        for (int i = 0; i < n; ++i) {
            if (!label(labels[i]))
                return false;
            if constexpr (std::is_same_v<T, int>) {
                if (!integer(values[i]))
                    return false;
            } else {
                if (!real(values[i]))
                    return false;
            }
        }
        return true;
    }

private:
    char* next()
    {
        if (ended)
            return nullptr;
        char* word = input.scanWord();
        ended = word == nullptr;
        return word;
    }
    StringInput& input;
    bool ended = false;
};

// value(i) for i from 0 as a random-access range: vector::assign then
// writes each value once, where resize would zero them all first.
template <class F>
class Generated {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::invoke_result_t<F const&, std::size_t>;
    using difference_type = std::ptrdiff_t;
    using pointer = value_type const*;
    using reference = value_type;

    Generated(F const* value, std::size_t i) : value(value), i(i) {}
    value_type operator*() const { return (*value)(i); }
    Generated& operator++() { return ++i, *this; }
    Generated& operator--() { return --i, *this; }
    Generated operator++(int) { return Generated(value, i++); }
    Generated& operator+=(difference_type n) { return i += static_cast<std::size_t>(n), *this; }
    difference_type operator-(Generated const& other) const { return static_cast<difference_type>(i - other.i); }
    bool operator==(Generated const& other) const { return i == other.i; }
    bool operator!=(Generated const& other) const { return i != other.i; }

private:
    F const* value;
    std::size_t i;
};

template <class T, class F>
void assignGenerated(std::vector<T>& v, std::size_t n, F const& value)
{
    v.assign(Generated<F>(&value, 0), Generated<F>(&value, n));
}

// The first words of consecutive records (perRecord of them, each record
// stride bytes) as one random-access range of T, for vector::assign as
// Generated; stepped without a division per value.
template <class T>
class RecordWords {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T const*;
    using reference = T;

    RecordWords(char const* record, std::ptrdiff_t word, std::ptrdiff_t perRecord, std::ptrdiff_t stride)
        : record(record), word(word), perRecord(perRecord), stride(stride)
    {
    }
    T operator*() const;
    RecordWords& operator++()
    {
        if (++word == perRecord)
            word = 0, record += stride;
        return *this;
    }
    RecordWords operator++(int)
    {
        RecordWords before = *this;
        ++*this;
        return before;
    }
    RecordWords& operator--()
    {
        if (word-- == 0)
            word = perRecord - 1, record -= stride;
        return *this;
    }
    RecordWords& operator+=(difference_type n)
    {
        const difference_type at = word + n;
        // Whole records moved, rounded down for a step back.
        const difference_type records = at >= 0 ? at / perRecord : -((perRecord - 1 - at) / perRecord);
        record += records * stride;
        word = at - records * perRecord;
        return *this;
    }
    difference_type operator-(RecordWords const& other) const
    {
        return (record - other.record) / stride * perRecord + (word - other.word);
    }
    bool operator==(RecordWords const& other) const { return record == other.record && word == other.word; }
    bool operator!=(RecordWords const& other) const { return !(*this == other); }

private:
    char const* record;
    std::ptrdiff_t word;
    std::ptrdiff_t perRecord;
    std::ptrdiff_t stride;
};

// The raw list's values read straight from its bytes, as Binary's no-chunk
// reads give them (little-endian words; a text as its length byte, then
// that many bytes holding a NUL), a run at a time: a large list holds
// millions of them. A read past the end gives 0 and fails every read after.
class RawReader {
public:
    RawReader(char const* bytes, long long size) : bytes(bytes), size(bytes ? size : 0) {}
    bool failed() const { return refused; }
    int integer() { return static_cast<int>(fits(4) ? word(take(4)) : 0u); }
    float real() { return std::bit_cast<float>(fits(4) ? word(take(4)) : 0u); }
    char const* text()
    {
        if (!fits(1))
            return nullptr;
        const long long n = static_cast<unsigned char>(bytes[at]);
        if (n < 1 || at + 1 + n > size || !std::memchr(bytes + at + 1, 0, static_cast<std::size_t>(n))) {
            refused = true;
            return nullptr;
        }
        char const* t = bytes + at + 1;
        at += 1 + n;
        return t;
    }
    // The next n bytes, or null when they are not all there.
    char const* block(long long n) { return fits(n) ? take(n) : nullptr; }

    static std::uint32_t word(char const* p)
    {
        const auto* b = reinterpret_cast<unsigned char const*>(p);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }

private:
    bool fits(long long n)
    {
        if (!refused && n <= size - at)
            return true;
        refused = true;
        return false;
    }
    char const* take(long long n)
    {
        char const* p = bytes + at;
        at += n;
        return p;
    }

    char const* bytes;
    long long size;
    long long at = 0;
    bool refused = false;
};

template <class T>
T RecordWords<T>::operator*() const
{
    return std::bit_cast<T>(RawReader::word(record + 4 * word));
}

bool fail(std::string* error, char const* reason)
{
    if (error)
        *error = reason;
    return false;
}

}  // namespace

bool VertexListData::isStorableName(std::string const& name)
{
    return !name.empty() && name.size() <= static_cast<std::size_t>(maxNameLength) &&
           name.find_first_of("\r\n\"") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string VertexListData::text(bool withTextures) const
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(triangleCount) * (withTextures && hasTexturePart ? 200 : 50) +
                  static_cast<std::size_t>(vertexCount) * 50 + 256);
    writeText(withTextures, nullptr, appendingTo(bytes));
    return bytes;
}

std::string VertexListData::textAndReadBack(VertexListData& readBack, bool* readsBack) const
{
    std::string bytes;
    textAndReadBack(readBack, readsBack, appendingTo(bytes));
    return bytes;
}

void VertexListData::textAndReadBack(VertexListData& readBack, bool* readsBack, Output const& out) const
{
    readBack = VertexListData();
    readBack.triangleCount = triangleCount;
    readBack.vertexCount = vertexCount;
    readBack.corners.resize(corners.size());
    readBack.points.resize(points.size());
    const bool full = hasTexturePart;
    if (full) {
        readBack.hasTexturePart = true;
        readBack.textureNames = textureNames;
        readBack.uv.resize(uv.size());
        readBack.colours.resize(colours.size());
        readBack.textures.resize(textures.size());
        readBack.hasBones = hasBones;
        readBack.bones.resize(bones.size());
    }
    const std::size_t size = writeText(true, &readBack, out);
    if (!full)
        readBack.clearTexturePart();
    // What the reader would refuse or take differently is left to the
    // reader: the caller then reads the text back as before.
    constexpr std::size_t exactCount = 214748364;  // larger counts read back as something else
    bool same = size <= static_cast<std::size_t>(INT_MAX) && triangleCount >= 0 && vertexCount >= 0 &&
                textureNames.size() <= exactCount && bones.size() <= exactCount &&
                readBack.triangleCount == triangleCount && readBack.vertexCount == vertexCount &&
                (static_cast<long long>(triangleCount) + vertexCount) * 14 <= static_cast<long long>(size) &&
                readBack.checkCorners(nullptr);
    for (std::string const& name : readBack.textureNames)
        same = same && isStorableName(name);
    *readsBack = same;
}

// The values are taken from this list; each number also goes to back (when
// given) as the value reading its text gives. Records are formed whole in
// the staging block, in room for their longest form.
std::size_t VertexListData::writeText(bool withTextures, VertexListData* back, Output const& to) const
{
    const bool full = withTextures && hasTexturePart;
    TextOut out(to);
    FloatTexts floats;
    IntTexts ints;
    int ignoredInt = 0;
    float ignoredFloat = 0.0f;
    auto intOut = [&](int& field) -> int& { return back ? field : ignoredInt; };
    auto floatOut = [&](float& field) -> float& { return back ? field : ignoredFloat; };
    VertexListData& target = back ? *back : const_cast<VertexListData&>(*this);
    constexpr std::size_t number = 16;  // a record number's room
    constexpr std::size_t integer = 16;  // an int text copied whole from IntTexts
    constexpr std::size_t real = FloatFixedText::maxLength + 1;

    out.literal("VertexList\nNumberOfPolygons: ");
    intOut(target.triangleCount) = appendInt(out, triangleCount);
    out.literal("\nNumberOfVertices: ");
    intOut(target.vertexCount) = appendInt(out, vertexCount);
    out.character('\n');
    RecordNumber triangleNumber;
    for (int t = 0; t < triangleCount; ++t) {
        const std::size_t at = static_cast<std::size_t>(t) * 3;
        char* p = out.room(32 + number + 3 * integer);
        p = triangleNumber.put(put(p, "Points"));
        p = ints.put(put(p, "\nPoint1: "), corners[at], intOut(target.corners[at]));
        p = ints.put(put(p, " Point2: "), corners[at + 1], intOut(target.corners[at + 1]));
        p = ints.put(put(p, " Point3: "), corners[at + 2], intOut(target.corners[at + 2]));
        *p++ = '\n';
        out.advanceTo(p);
    }
    RecordNumber vertexNumber;
    for (int v = 0; v < vertexCount; ++v) {
        const std::size_t at = static_cast<std::size_t>(v) * 3;
        char* p = out.room(32 + number + 3 * real);
        p = vertexNumber.put(put(p, "Vertex"));
        p = floats.put(put(p, "\nX: "), points[at], floatOut(target.points[at]));
        p = floats.put(put(p, " Y: "), points[at + 1], floatOut(target.points[at + 1]));
        p = floats.put(put(p, " Z: "), points[at + 2], floatOut(target.points[at + 2]));
        *p++ = '\n';
        out.advanceTo(p);
    }
    if (!full) {
        out.flush();
        return out.size();
    }

    out.literal("TextureSize ");
    appendInt(out, static_cast<int>(textureNames.size()));
    out.character('\n');
    for (std::size_t k = 0; k < textureNames.size(); ++k) {
        out.literal("TextureName");
        appendInt(out, static_cast<int>(k) + 1);
        out.character(' ');
        appendName(out, textureNames[k]);
        out.character('\n');
    }
    // A polygon with the values of the one before it has its text, still
    // staged unless a block went out since.
    RecordNumber polygonNumber;
    std::size_t bodyOffset = 0, bodyLength = 0;
    unsigned bodyBlock = 0;
    for (int t = 0; t < triangleCount; ++t) {
        const std::size_t at = static_cast<std::size_t>(t);
        const std::size_t first = at * 6;
        char* p = out.room(128 + number + 6 * real + 2 * integer);
        p = polygonNumber.put(put(p, "Polygon"));
        *p++ = '\n';
        if (t > 0 && bodyLength != 0 && out.flushes() == bodyBlock && colours[at] == colours[at - 1] &&
            textures[at] == textures[at - 1] && std::memcmp(&uv[first], &uv[first - 6], 6 * sizeof(float)) == 0) {
            std::memcpy(p, out.at(bodyOffset), bodyLength);
            for (std::size_t k = 0; k < 6; ++k)
                floatOut(target.uv[first + k]) = target.uv[first - 6 + k];
            intOut(target.colours[at]) = target.colours[at - 1];
            intOut(target.textures[at]) = target.textures[at - 1];
            out.advanceTo(p + bodyLength);
            continue;
        }
        char* const body = p;
        p = floats.put(put(p, "U1: "), uv[first], floatOut(target.uv[first]));
        p = floats.put(put(p, " V1: "), uv[first + 1], floatOut(target.uv[first + 1]));
        p = floats.put(put(p, " U2: "), uv[first + 2], floatOut(target.uv[first + 2]));
        p = floats.put(put(p, " V2: "), uv[first + 3], floatOut(target.uv[first + 3]));
        p = floats.put(put(p, " U3: "), uv[first + 4], floatOut(target.uv[first + 4]));
        p = floats.put(put(p, " V3: "), uv[first + 5], floatOut(target.uv[first + 5]));
        p = ints.put(put(p, " Colour: "), colours[at], intOut(target.colours[at]));
        p = ints.put(put(p, " Texture: "), textures[at], intOut(target.textures[at]));
        *p++ = '\n';
        bodyOffset = out.offsetOf(body);
        bodyLength = static_cast<std::size_t>(p - body);
        bodyBlock = out.flushes();
        out.advanceTo(p);
    }
    if (hasBones) {
        out.literal("BoneSize ");
        appendInt(out, static_cast<int>(bones.size()));
        out.character('\n');
        for (std::size_t k = 0; k < bones.size(); ++k) {
            char* p = out.room(16 + integer + real);
            p = putInt(p, bones[k].first, intOut(target.bones[k].first));
            p = floats.put(put(p, " : "), bones[k].second, floatOut(target.bones[k].second));
            *p++ = '\n';
            out.advanceTo(p);
        }
    }
    out.flush();
    return out.size();
}

// Counts are checked against what the input could hold before anything is
// allocated, so a damaged count cannot ask for gigabytes.
bool VertexListData::setSizes(long long triangles, long long vertices, long long available, int perRecord,
                              std::string* error)
{
    if (triangles < 0 || vertices < 0)
        return fail(error, "negative count");
    if ((triangles + vertices) * perRecord > available)
        return fail(error, "counts larger than the data");
    triangleCount = static_cast<int>(triangles);
    vertexCount = static_cast<int>(vertices);
    corners.assign(static_cast<std::size_t>(triangles) * 3, 0);
    points.assign(static_cast<std::size_t>(vertices) * 3, 0.0f);
    return true;
}

bool VertexListData::checkCorners(std::string* error) const
{
    for (int c : corners)
        if (c < 0 || c >= vertexCount)
            return fail(error, "corner index outside the points");
    return true;
}

void VertexListData::clearTexturePart()
{
    textureNames.clear();
    uv.assign(static_cast<std::size_t>(triangleCount) * 6, 0.0f);
    colours.assign(static_cast<std::size_t>(triangleCount), 0);
    textures.assign(static_cast<std::size_t>(triangleCount), 0);
    hasTexturePart = false;
    hasBones = false;
    bones.clear();
}

bool VertexListData::readText(StringInput& input, bool withTextures, std::string* error)
{
    input.dontDefragMemory();
    Words words(input);
    int header[2] = {0, 0};
    static char const* const headerLabels[2] = {"NumberOfPolygons:", "NumberOfVertices:"};
    if (!words.label("VertexList") || !words.labelled(header, 2, headerLabels))
        return fail(error, "no header");
    // A triangle or vertex record is at least 14 characters.
    if (!setSizes(header[0], header[1], input.getInternBufferSize(), 14, error))
        return false;
    // Labels are checked so that a damaged list cannot be read out of step.
    static char const* const pointLabels[3] = {"Point1:", "Point2:", "Point3:"};
    static char const* const axisLabels[3] = {"X:", "Y:", "Z:"};
    for (int t = 0; t < triangleCount; ++t)
        if (!words.label("Points", true) || !words.labelled(&corners[static_cast<std::size_t>(t) * 3], 3, pointLabels))
            return fail(error, "triangles cut short or damaged");
    for (int v = 0; v < vertexCount; ++v)
        if (!words.label("Vertex", true) || !words.labelled(&points[static_cast<std::size_t>(v) * 3], 3, axisLabels))
            return fail(error, "points cut short or damaged");
    if (!checkCorners(error))
        return false;
    clearTexturePart();
    if (!withTextures)
        return true;

    // A full list may end after the points: no texture part.
    std::string word;
    if (!words.text(word))
        return true;
    if (word != "TextureSize")
        return fail(error, "damaged texture part");
    hasTexturePart = true;
    int names = 0;
    if (!words.integer(names))
        return fail(error, "texture count missing");
    if (names < 0 || names > input.getInternBufferSize())
        return fail(error, "bad texture count");
    textureNames.resize(static_cast<std::size_t>(names));
    for (std::string& name : textureNames) {
        if (!words.label("TextureName", true) || !words.text(name))
            return fail(error, "texture names cut short or damaged");
        if (!isStorableName(name))
            return fail(error, "texture name too long for the raw vertex list");
    }
    static char const* const uvLabels[6] = {"U1:", "V1:", "U2:", "V2:", "U3:", "V3:"};
    static char const* const colourLabel[1] = {"Colour:"};
    static char const* const textureLabel[1] = {"Texture:"};
    for (int t = 0; t < triangleCount; ++t) {
        std::size_t at = static_cast<std::size_t>(t);
        if (!words.label("Polygon", true) || !words.labelled(&uv[at * 6], 6, uvLabels) ||
            !words.labelled(&colours[at], 1, colourLabel) || !words.labelled(&textures[at], 1, textureLabel))
            return fail(error, "polygons cut short or damaged");
    }
    if (!words.text(word) || word != "BoneSize")
        return true;
    int count = 0;
    if (!words.integer(count))
        return fail(error, "bone count missing");
    if (count < 0 || count > input.getInternBufferSize())
        return fail(error, "bad bone count");
    hasBones = true;
    bones.resize(static_cast<std::size_t>(count));
    for (auto& [vertex, weight] : bones)
        if (!words.integer(vertex) || !words.label(":") || !words.real(weight))
            return fail(error, "bone weights cut short");
    return true;
}

// Binary records stop at 2 GB; a list that large (never met in practice)
// is left to Binary itself.
bool VertexListData::fitsBinary() const
{
    long long bound = 64 + 99LL * triangleCount + 27LL * vertexCount + 18LL * static_cast<long long>(bones.size()) +
                      260LL * static_cast<long long>(textureNames.size());
    return bound <= INT_MAX;
}

long long VertexListData::textLengthBound() const
{
    long long names = 64;
    for (std::string const& name : textureNames)
        names += 32 + static_cast<long long>(name.size());
    return 128 + 80LL * triangleCount + 180LL * vertexCount +
           (hasTexturePart ? 380LL * triangleCount + names + 64LL * static_cast<long long>(bones.size()) : 0);
}

std::string VertexListData::rawBytes() const
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(12 + 12LL * vertexCount + 44LL * triangleCount + 8LL * bones.size()));
    writeRaw(appendingTo(bytes));
    return bytes;
}

std::string VertexListData::chunkedBytes() const
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(27 + 27LL * vertexCount + 99LL * triangleCount + 18LL * bones.size()));
    writeChunked(appendingTo(bytes));
    return bytes;
}

void VertexListData::writeRaw(Output const& to) const
{
    if (!fitsBinary()) {
        std::string bytes = encodedByBinary(false);
        to(bytes.data(), bytes.size());
        return;
    }
    TextOut out(to);
    RawSink sink{out};
    emit(*this, sink);
}

void VertexListData::writeChunked(Output const& to) const
{
    if (!fitsBinary()) {
        std::string bytes = encodedByBinary(true);
        to(bytes.data(), bytes.size());
        return;
    }
    TextOut out(to);
    ChunkedSink sink{out};
    emit(*this, sink);
}

std::string VertexListData::encodedByBinary(bool chunked) const
{
    struct Raw {
        Binary& out;
        void integer(int v) { out.addNoChunk(v); }
        void real(float v) { out.addNoChunk(v); }
        void text(std::string const& s) { out.addNoChunk(s.c_str()); }
    };
    struct Chunked {
        Binary& out;
        void integer(int v) { out.addInt(v); }
        void real(float v) { out.addFloat(v); }
        void text(std::string const& s) { out.addString(s.c_str()); }
    };
    Binary out;
    if (chunked) {
        Chunked sink{out};
        emit(*this, sink);
    } else {
        Raw sink{out};
        emit(*this, sink);
    }
    return out.getBuffer() == nullptr ? std::string() : std::string(out.getBuffer(), static_cast<std::size_t>(out.getSize()));
}

bool VertexListData::viewRaw(char const* bytes, long long size, bool withTextures, RawView* view,
                             std::string* error)
{
    RawReader in(bytes, size);
    if (!bytes)
        size = 0;
    int vertices = in.integer();
    int triangles = in.integer();
    if (in.failed())
        return fail(error, "no counts");
    // Geometry is 12 bytes per triangle and per point; the texture part
    // adds 32 per triangle and at least the name count and bone flag.
    const long long fixed = withTextures ? 8 + 8 : 8;
    if (triangles < 0 || vertices < 0)
        return fail(error, "negative count");
    const long long needed = fixed + 12LL * vertices + (withTextures ? 44LL : 12LL) * triangles;
    if (needed > size)
        return fail(error, "counts larger than the data");
    view->triangleCount = triangles;
    view->vertexCount = vertices;
    view->corners = in.block(12LL * triangles);
    view->points = in.block(12LL * vertices);
    view->polygons = nullptr;
    view->textureNames.clear();
    view->hasTexturePart = false;
    view->hasBones = false;
    view->bones.clear();
    if (!view->corners || !view->points)
        return fail(error, "geometry cut short");
    // Unsigned: a negative index is as far outside as a large one. Ored
    // over the whole block, no early exit, so the loop vectorises.
    std::uint32_t outside = 0;
    const std::uint32_t limit = static_cast<std::uint32_t>(vertices);
    for (std::size_t i = 0; i < static_cast<std::size_t>(triangles) * 3; ++i)
        outside |= RawView::word(view->corners + 4 * i) >= limit ? 1u : 0u;
    if (outside)
        return fail(error, "corner index outside the points");
    if (!withTextures)
        return true;

    view->hasTexturePart = true;
    int names = in.integer();
    // Every name takes at least its length byte and NUL, and the polygons
    // after them 32 bytes each: a count is trusted no further than that.
    const long long geometry = 12LL + 12LL * vertices + 12LL * triangles;
    if (names < 0 || 2LL * names + 32LL * triangles + 4 > size - geometry)
        return fail(error, "bad texture count");
    // Grown as names are read, so memory follows the bytes present.
    for (int n = 0; n < names; ++n) {
        char const* text = in.text();
        if (!text)
            return fail(error, "texture names cut short");
        view->textureNames.emplace_back(text);
    }
    view->polygons = in.block(32LL * triangles);
    int flag = in.integer();
    if (!view->polygons || in.failed())
        return fail(error, "polygons cut short");
    if (flag != 1)
        return true;
    int count = in.integer();
    if (in.failed() || count < 0 || 8LL * count > size)
        return fail(error, "bad bone count");
    view->hasBones = true;
    view->bones.resize(static_cast<std::size_t>(count));
    for (auto& [vertex, weight] : view->bones) {
        vertex = in.integer();
        weight = in.real();
    }
    if (in.failed())
        return fail(error, "bone weights cut short");
    return true;
}

bool VertexListData::readRaw(Binary& raw, bool withTextures, std::string* error)
{
    RawView view;
    if (!viewRaw(raw.getBuffer(), raw.getSize(), withTextures, &view, error))
        return false;
    const std::size_t T = static_cast<std::size_t>(view.triangleCount);
    triangleCount = view.triangleCount;
    vertexCount = view.vertexCount;
    assignGenerated(corners, T * 3, [bytes = view.corners](std::size_t i) { return static_cast<int>(RawView::word(bytes + 4 * i)); });
    assignGenerated(points, static_cast<std::size_t>(vertexCount) * 3, [bytes = view.points](std::size_t i) {
        return std::bit_cast<float>(RawView::word(bytes + 4 * i));
    });
    if (!withTextures) {
        clearTexturePart();
        return true;
    }
    textureNames = std::move(view.textureNames);
    hasTexturePart = true;
    hasBones = view.hasBones;
    bones = std::move(view.bones);
    char const* const polygons = view.polygons;
    // Records of six floats (the uv) and two ints (colour, texture).
    uv.assign(RecordWords<float>(polygons, 0, 6, 32), RecordWords<float>(polygons + 32 * T, 0, 6, 32));
    assignGenerated(colours, T, [polygons](std::size_t i) { return static_cast<int>(RawView::word(polygons + 32 * i + 24)); });
    assignGenerated(textures, T, [polygons](std::size_t i) { return static_cast<int>(RawView::word(polygons + 32 * i + 28)); });
    return true;
}
