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

}  // namespace

int MpegDecoder::huffman_decode(int table, int* x, int* y) {
    table = std::clamp(table, 0, 33);
    const uint32_t* words = MpegTables::tables[table];
    const int last = MpegTables::tableSizes[table] - 1;
    const int byte = data >> 3;
    const uint32_t w = (static_cast<uint32_t>(buffer[byte]) << 24 | static_cast<uint32_t>(buffer[byte + 1]) << 16 |
                        static_cast<uint32_t>(buffer[byte + 2]) << 8 | buffer[byte + 3])
                       << (data & 7);
    // Most words are short: one look-up by the next 8 bits finds them.
    static const int16_t (*const first)[256] = MpegFormulaTables::get().huffmanFirst;
    const int shortWord = first[table][w >> 24];
    if (shortWord >= 0) {
        const uint32_t e = words[shortWord];
        data = (data + codeLength(e)) & 32767;
        *x = static_cast<int>((e >> 4) & 15);
        *y = static_cast<int>(e & 15);
        return codeLength(e);
    }
    const int k = static_cast<int>(w >> 28);
    const uint32_t lag = w >> 13;

    int p = MpegTables::h_cue[table][k];
    uint32_t e = words[p];
    int len = codeLength(e);
    if (!samePrefix(e, lag << 13, len)) {
        if (k == 15) {
            if (output) std::printf(" h_cue clobbered. this is a bug. blip.");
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
        len = codeLength(e);
        if (!samePrefix(e, key, len)) {
            p = std::clamp(key >= e ? p + 1 : p - 1, 0, last);
            e = words[p];
            len = codeLength(e);
        }
    }
    data = (data + len) & 32767;
    *x = static_cast<int>((e >> 4) & 15);
    *y = static_cast<int>(e & 15);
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

    int* row = is[ch];
    int counted = 0;
    int j = 0;
    int x = 0, y = 0;
    for (; j < bv; j += 2) {
        const int region = j < r0 ? 0 : j < r1 ? 1 : 2;
        const int table = info->table_select[gr][ch][region] & 31;
        const int linbits = MpegTables::t_linbits[table];
        const int len = huffman_decode(table, &x, &y);
        if (len < 0) {
            x = y = 0;
        } else {
            counted += len;
        }
        if (x == 15 && linbits > 0) {
            x += static_cast<int>(getbits(linbits));
            counted += linbits;
        }
        if (x != 0) {
            if (getbits(1)) x = -x;
            ++counted;
        }
        if (y == 15 && linbits > 0) {
            y += static_cast<int>(getbits(linbits));
            counted += linbits;
        }
        if (y != 0) {
            if (getbits(1)) y = -y;
            ++counted;
        }
        row[j] = x;
        row[j + 1] = y;
    }

    const int limit = info->part2_3_length[gr][ch] - part2_length;
    const int quadTable = 32 + (info->count1table_select[gr][ch] & 1);
    while (counted < limit && j <= 575) {
        int q = 0, unused = 0;
        const int len = huffman_decode(quadTable, &q, &unused);
        if (len < 0) break;
        for (int bit = 8, i = 0; bit > 0; bit >>= 1, ++i) {
            int v = 0;
            if (q & bit) {
                v = getbits(1) ? -1 : 1;
                ++counted;
            }
            row[j + i] = v;
        }
        j += 4;
        counted += len;
    }
    if (counted != limit) data = ((data + limit - counted) % 32768 + 32768) % 32768;
    if (j > 575) {
        non_zero[ch] = 576;
    } else {
        non_zero[ch] = j;
        std::fill(row + j, row + 576, 0);
    }
    return 1;
}
