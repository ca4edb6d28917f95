#pragma once
// Reads the values of one object chunk straight from the bytes the
// BinaryInput holds, for the loops that read a value per point or polygon.
// Same rules as the BinaryInput's big-endian reads: a read that would pass
// the end of the bytes is refused, moves nothing, gives 0 and clears ok();
// a read that succeeds sets it. count() goes on from the input's char
// count. finish() moves the input past what was read.

#include "BinaryInput.h"

#include <bit>
#include <cstdint>

class LwoChunkReader {
public:
    explicit LwoChunkReader(BinaryInput& input)
        : input(input),
          begin(reinterpret_cast<const unsigned char*>(input.getInternBuffer()) + input.getInternBufferPosition()),
          at(begin),
          end(reinterpret_cast<const unsigned char*>(input.getInternBuffer()) + input.getInternBufferSize()),
          counterBase(input.getCharCounter())
    {
    }
    LwoChunkReader(LwoChunkReader const&) = delete;
    LwoChunkReader& operator=(LwoChunkReader const&) = delete;

    int u2() { return has(2) ? static_cast<std::int16_t>(take(2)) : 0; }
    int u4() { return has(4) ? static_cast<int>(take(4)) : 0; }
    float f4() { return has(4) ? std::bit_cast<float>(take(4)) : 0.0f; }
    // A point or polygon index, -1 when it cannot be read. LWO2: from a first
    // byte 0xFF on, four bytes (24 bits kept); else, and always in LWOB, two.
    int index(bool lwo2)
    {
        if (!has(2))
            return -1;
        if (lwo2 && at[0] == 0xFF) {
            if (!has(4))
                return -1;
            return static_cast<int>(take(4) & 0x00FFFFFF);
        }
        return static_cast<int>(take(2));
    }

    // For a loop that reads many values itself: the unread bytes run from
    // position() to limit(); skip(n) then moves past the n it took, as
    // reads that succeeded.
    const unsigned char* position() const { return at; }
    const unsigned char* limit() const { return end; }
    void skip(long n)
    {
        at += n;
        status = true;
    }

    bool ok() const { return status; }
    int count() const { return counterBase + static_cast<int>(at - begin); }
    void finish()
    {
        if (at != begin)
            input.jumpForward(static_cast<int>(at - begin));
        begin = at;
    }

private:
    bool has(long n)
    {
        status = n <= end - at;
        return status;
    }
    unsigned take(int n)
    {
        unsigned value = 0;
        for (int i = 0; i < n; ++i)
            value = value << 8 | at[i];
        at += n;
        return value;
    }

    BinaryInput& input;
    const unsigned char* begin;
    const unsigned char* at;
    const unsigned char* end;
    int counterBase;
    bool status = false;
};
