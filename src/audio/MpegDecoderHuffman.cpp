// Layer III Huffman decoding of the spectral values.
#include <algorithm>
#include <cstdio>

#include "MpegDecoder.h"
#include "MpegFormulaTables.h"
#include "MpegTables.h"

namespace {

int codeLength(uint32_t word) { return static_cast<int>((word >> 8) & 31); }

// True when the first len bits of a and b agree (always for len 0).
bool samePrefix(uint32_t a, uint32_t b, int len) { return len == 0 || (a >> (32 - len)) == (b >> (32 - len)); }

// The word the next bits w begin with, by search: length << 8 | x << 4 | y,
// or -1 when the table has none.
[[gnu::noinline]] int searchWord(int table, uint32_t w, bool report) {
    const uint32_t* words = MpegTables::tables[table];
    const int last = MpegTables::tableSizes[table] - 1;
    const int k = static_cast<int>(w >> 28);
    const uint32_t lag = w >> 13;
    int p = MpegTables::h_cue[table][k];
    uint32_t e = words[p];
    if (!samePrefix(e, lag << 13, codeLength(e))) {
        if (k == 15) {
            if (report) std::printf(" h_cue clobbered. this is a bug. blip.");
            return -1;
        }
        // Binary search between this prefix's first and the next prefix's
        // last word, then one step to the neighbour when it lands beside.
        const uint32_t key = lag << 13 | 0x1FF;
        int n = MpegTables::h_cue[table][k + 1] - MpegTables::h_cue[table][k];
        int h = n >> 1;
        p += h;
        n -= h;
        while (n > 1) {
            h = n >> 1;
            p = std::clamp(words[p] < key ? p + h : p - h, 0, last);
            n -= h;
        }
        e = words[p];
        if (!samePrefix(e, key, codeLength(e))) e = words[std::clamp(key >= e ? p + 1 : p - 1, 0, last)];
    }
    return static_cast<int>(codeLength(e) << 8 | (e & 0xFF));
}

// The word the next bits w begin with (table already in 0..33), as
// searchWord gives it: mostly one or two look-ups.
[[gnu::always_inline]] inline int lookUp(const MpegFormulaTables& t, int table, uint32_t w, bool report) {
    const int first = t.huffmanFirst[table][w >> 24];
    if (first >= 0) return first;
    if (first < -1) {
        const MpegFormulaTables::HuffmanLink link = t.huffmanLinks[-2 - first];
        const int second = t.huffmanSecond[link.offset + ((w << 8) >> (32 - link.bits))];
        if (second != MpegFormulaTables::huffmanNoWord) return second;
    }
    return searchWord(table, w, report);
}

// The next 32 bits of the main-data ring from bit position pos (any
// value; taken modulo the ring). The ring's first bytes are mirrored past
// its end, so the four bytes never wrap.
[[gnu::always_inline]] inline uint32_t peek(const uint8_t* ring, int pos) {
    const uint8_t* b = ring + ((pos & 32767) >> 3);
    const uint32_t word = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                          static_cast<uint32_t>(b[2]) << 8 | b[3];
    return word << (pos & 7);
}

// The ring's bits from a position on, 32 at a time into a 64-bit window
// that holds at least 33 of them after refill().
class RingBits {
public:
    RingBits(const uint8_t* ring, int pos) : ring(ring), byte((pos & 32767) >> 3), offset(pos & 7) {
        refill();
        skip(offset);
    }
    void refill() {
        if (count > 32) return;
        const uint8_t* b = ring + byte;
        const uint64_t word = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                              static_cast<uint32_t>(b[2]) << 8 | b[3];
        window |= word << (32 - count);
        count += 32;
        loaded += 32;
        byte = (byte + 4) & 4095;   // the mirror serves the bytes past the end
    }
    uint64_t bits() const { return window; }
    uint32_t peek() const { return static_cast<uint32_t>(window >> 32); }
    void skip(int n) {
        window <<= n;
        count -= n;
    }
    unsigned take(int n) {
        const unsigned v = static_cast<unsigned>(window >> (64 - n));
        skip(n);
        return v;
    }
    int bitsUsed() const { return loaded - count - offset; }

private:
    const uint8_t* ring;
    int byte;
    int offset;
    uint64_t window = 0;
    int count = 0;
    int loaded = 0;
};

}  // namespace

int MpegDecoder::huffman_decode(int table, int* x, int* y) {
    table = std::clamp(table, 0, 33);
    const int e = lookUp(MpegFormulaTables::get(), table, peek(buffer, data), output != 0);
    if (e < 0) return -1;
    const int len = e >> 8;
    data = (data + len) & 32767;
    *x = (e >> 4) & 15;
    *y = e & 15;
    return len;
}

int MpegDecoder::decode_huffman_data(SIDE_INFO* info, int gr, int ch, int part2_length) {
    gr &= 1;
    ch &= 1;
    // big_values above 288 would run past the spectrum.
    const int bv = std::min(2 * info->big_values[gr][ch], 576);
    int r0, r1;
    if (!info->window_switching_flag[gr][ch] && info->block_type[gr][ch] == 0) {
        const int region1 = info->region0_count[gr][ch] + info->region1_count[gr][ch] + 1;
        r0 = t_l[std::min(info->region0_count[gr][ch], 21)] + 1;
        // The band table has 22 entries; a region past it ends at the spectrum's end.
        r1 = region1 <= 21 ? t_l[region1] + 1 : 576;
        r0 = std::min(r0, bv);
        r1 = std::min(r1, bv);
    } else if (info->block_type[gr][ch] == 2) {
        // Short and mixed blocks alike: the first three short bands, 36
        // lines. (At the lower sampling frequencies the eight long bands of
        // start and stop blocks reach further, to line 54.)
        r0 = std::min((t_s[2] + 1) * 3, bv);
        r1 = bv;
    } else {
        r0 = std::min(t_l[7] + 1, bv);
        r1 = bv;
    }

    const MpegFormulaTables& tables = MpegFormulaTables::get();
    const bool report = output != 0;
    int* row = is[ch];
    const int start = data;
    RingBits bits(buffer, start);
    int j = 0;
    const int ends[3] = {r0, r1, bv};
    for (int region = 0; region < 3; ++region) {
        const int table = info->table_select[gr][ch][region] & 31;
        const int linbits = MpegTables::t_linbits[table];
        const uint32_t* pairs = tables.huffmanPairs[tables.huffmanPairRow[table]];
        for (; j < ends[region]; j += 2) {
            // Without escapes the word (at most 19 bits) and its two sign
            // bits come from one refill.
            bits.refill();
            if (const uint32_t pair = pairs[bits.peek() >> (32 - MpegFormulaTables::huffmanPairBits)]) {
                row[j] = static_cast<int8_t>(pair & 0xFF);
                row[j + 1] = static_cast<int8_t>((pair >> 8) & 0xFF);
                bits.skip(static_cast<int>(pair >> 16));
                continue;
            }
            const int e = lookUp(tables, table, bits.peek(), report);
            if (e < 0) {
                row[j] = row[j + 1] = 0;
                continue;
            }
            const int len = e >> 8;
            int x = (e >> 4) & 15, y = e & 15;
            if (linbits == 0 || (x < 15 && y < 15)) {
                // The sign bits follow the word in the same window.
                const uint64_t signs = bits.bits() << len;
                const int xSign = x != 0;
                if (signs >> 63 && xSign) x = -x;
                if ((signs << xSign) >> 63 && y != 0) y = -y;
                bits.skip(len + xSign + (y != 0));
                row[j] = x;
                row[j + 1] = y;
                continue;
            }
            bits.skip(len);
            if (linbits > 0 && x == 15) {
                bits.refill();
                x += static_cast<int>(bits.take(linbits));
            }
            if (x != 0 && bits.take(1)) x = -x;
            if (linbits > 0 && y == 15) {
                bits.refill();
                y += static_cast<int>(bits.take(linbits));
            }
            if (y != 0 && bits.take(1)) y = -y;
            row[j] = x;
            row[j + 1] = y;
        }
    }

    const int limit = info->part2_3_length[gr][ch] - part2_length;
    const int quadTable = 32 + (info->count1table_select[gr][ch] & 1);
    while (bits.bitsUsed() < limit && j <= 575) {
        bits.refill();
        const int e = lookUp(tables, quadTable, bits.peek(), report);
        if (e < 0) break;
        bits.skip(e >> 8);
        for (int bit = 8, i = 0; bit > 0; bit >>= 1, ++i) row[j + i] = e & (bit << 4) ? (bits.take(1) ? -1 : 1) : 0;
        j += 4;
    }
    // The granule ends where its length says, whatever the values used.
    data = ((start + limit) % 32768 + 32768) % 32768;
    if (j > 575) {
        non_zero[ch] = 576;
    } else {
        non_zero[ch] = j;
        std::fill(row + j, row + 576, 0);
    }
    return 1;
}
