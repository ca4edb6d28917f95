#pragma once
// Helpers shared by the parts of VertexListData: the staging block every
// encoding is written through, and the failure every reader reports.

#include "VertexListData.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace VertexListDataParts {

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

inline VertexListData::Output appendingTo(std::string& bytes)
{
    return [&bytes](char const* data, std::size_t n) { bytes.append(data, n); };
}

inline bool fail(std::string* error, char const* reason)
{
    if (error)
        *error = reason;
    return false;
}

}  // namespace VertexListDataParts
