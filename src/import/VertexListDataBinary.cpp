// Raw and chunked binary encodings of vertex lists and their checked decoding.
#include "VertexListData.h"

#include "Binary.h"
#include "VertexListDataInternal.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

using namespace VertexListDataParts;

namespace {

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

}  // namespace

// Binary records stop at 2 GB; a list that large (never met in practice)
// is left to Binary itself.
bool VertexListData::fitsBinary() const
{
    long long bound = 64 + 99LL * triangleCount + 27LL * vertexCount + 18LL * static_cast<long long>(bones.size()) +
                      260LL * static_cast<long long>(textureNames.size());
    return bound <= INT_MAX;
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

namespace {

// Streamed through the sink when the list fits the form's limits; otherwise
// encoded whole by `whole`.
template <class Sink, class Whole>
void writeThrough(VertexListData const& d, VertexListData::Output const& to, Whole whole)
{
    if (!d.fitsBinary()) {
        std::string bytes = whole();
        to(bytes.data(), bytes.size());
        return;
    }
    TextOut out(to);
    Sink sink{out};
    emit(d, sink);
}

}  // namespace

void VertexListData::writeRaw(Output const& to) const
{
    writeThrough<RawSink>(*this, to, [this] { return encodedByBinary(false); });
}

void VertexListData::writeChunked(Output const& to) const
{
    writeThrough<ChunkedSink>(*this, to, [this] { return encodedByBinary(true); });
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
