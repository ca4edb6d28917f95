/*
 * Builds, once, the derived tables the decoder reads: the synthesis window scaled to 16-bit
 * output, the IMDCT windows and kernels, i^(4/3), requantizer and stereo factors, short-block
 * reorder maps, and Huffman lookups. The constructor runs each step in order. buildHuffman fills
 * first- and second-level lookups and then derives the pair tables from them, so its two passes
 * must stay in that order.
 */
#include "MpegFormulaTables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "MpegTables.h"

const MpegFormulaTables& MpegFormulaTables::get() {
    // A function-local static is built on first call, and C++ makes that construction happen once
    // even across threads.
    static const MpegFormulaTables tables;
    return tables;
}

MpegFormulaTables::MpegFormulaTables() : win{}, t_nli{}, t_dd{}, t_is2{}, t_downmix{} {
    std::copy(MpegTables::synthesisWindow, MpegTables::synthesisWindow + 512, t_dewindow);
    // premultiply is run on the copy just made; its flag stops a second scaling.
    premultiply();
    imdct_init();
    calculate_t43();
    for (int q = 1; q < 18; ++q) {
        // nb, the bits per sample, follows from the class's level count 2^nb - 1.
        const int nb = static_cast<int>(std::lround(std::log2(MpegTables::t_nlevels[q] + 1.0)));
        t_nli[q] = static_cast<float>(std::ldexp(1.0, 1 - nb));
        t_dd[q] = static_cast<float>(MpegTables::t_d[q] - 1.0);
    }
    for (int id = 0; id < 2; ++id) {
        for (int sf = 0; sf < 3; ++sf) {
            const int* t_s = MpegTables::t_b8_s[id][sf];
            int line = 0;
            for (int band = 0; band < 13; ++band) {
                const int start = band ? t_s[band - 1] + 1 : 0;
                for (int w = 0; w < 3; ++w)
                    for (int f = start; f <= t_s[band] && line < 576; ++f)
                        t_reorder[id][sf][line++] = static_cast<uint16_t>(18 * (f / 6) + 6 * w + f % 6);
            }
        }
    }
    const double pi = std::numbers::pi;
    // Position p gives 1/(1 + tan(p pi/12)), e.g. 0.5 at p 3, and position 6 gives 0.
    for (int pos = 0; pos < 7; ++pos) t_is[pos] = pos == 6 ? 0.0f : static_cast<float>(1.0 / (1.0 + std::tan(pos * pi / 12)));
    for (int j = 0; j < 16; ++j) {
        // The rows are 2^(-j/4) and 2^(-j/2), and t_downmix averages each with 1. For example, j 2
        // in row 1 gives 0.5 and 0.75.
        t_is2[0][j] = static_cast<float>(std::pow(2.0, -j / 4.0));
        t_is2[1][j] = static_cast<float>(std::pow(2.0, -j / 2.0));
        t_downmix[0][j] = (1.0f + t_is2[0][j]) / 2.0f;
        t_downmix[1][j] = (1.0f + t_is2[1][j]) / 2.0f;
    }
    for (int i = 0; i < 4; ++i) {
        tab[i] = static_cast<float>(std::pow(2.0, i / 4.0));
        tabi[i] = static_cast<float>(std::pow(2.0, -i / 4.0));
    }
    buildHuffman();
}

// The synthesis window D to the output scale: the window sums are then the
// 16-bit samples, 32767 times the reconstructed value (the matrixing gives
// the standard's V, not twice it).
void MpegFormulaTables::premultiply() {
    // Without the flag, a second call would multiply the window by 32767 again.
    if (premultiplied) return;
    for (float& d : t_dewindow) d = static_cast<float>(d * 32767.0);
    premultiplied = true;
}

// The windows of the long, start and stop blocks, and the inverse MDCT's
// kernels with the short window.
void MpegFormulaTables::imdct_init() {
    const double pi = std::numbers::pi;
    for (int i = 0; i < 36; ++i) {
        const double longWin = std::sin(pi / 36 * (i + 0.5));
        win[0][i] = static_cast<float>(longWin);
        // The start window is the long sine for 0-17, then 1 for 18-23, a falling short sine for
        // 24-29 and 0 after. Type 3 mirrors it and type 2 is left zero here.
        win[1][i] = static_cast<float>(i < 18 ? longWin : i < 24 ? 1.0 : i < 30 ? std::sin(pi / 12 * (i - 18 + 0.5)) : 0.0);
        win[2][i] = 0.0f;
        win[3][i] = static_cast<float>(i < 6 ? 0.0 : i < 12 ? std::sin(pi / 12 * (i - 6 + 0.5)) : i < 18 ? 1.0 : longWin);
        for (int k = 0; k < 18; ++k) imdctLong[i][k] = static_cast<float>(std::cos(pi / 72 * (2 * i + 19) * (2 * k + 1)));
    }
    for (int i = 0; i < 12; ++i) {
        shortWindow[i] = static_cast<float>(std::sin(pi / 12 * (i + 0.5)));
        for (int k = 0; k < 6; ++k) imdctShort[i][k] = static_cast<float>(std::cos(pi / 24 * (2 * i + 7) * (2 * k + 1)));
    }
}

// i^(4/3) in double, stored as floats, up to the largest escape value.
void MpegFormulaTables::calculate_t43() {
    for (int i = 0; i < power43Size; ++i) t_43[i] = static_cast<float>(std::pow(static_cast<double>(i), 4.0 / 3.0));
}

// Words hold the code left-aligned in the top byte, its length in bits 8-12 and the value in the
// low byte. A first-level entry is length << 8 | value, -1 for the search, or -2 - n for
// second-level link n.
void MpegFormulaTables::buildHuffman() {
    auto lengthOf = [](uint32_t word) { return static_cast<int>((word >> 8) & 31); };
    auto entryOf = [&](uint32_t word) { return static_cast<uint16_t>(lengthOf(word) << 8 | (word & 0xFF)); };
    int links = 0, used = 0;
    for (int t = 0; t < 34; ++t) {
        int16_t* first = huffmanFirst[t];
        const uint32_t* words = MpegTables::tables[t];
        const int size = MpegTables::tableSizes[t];
        // Tables sharing their words share their levels.
        const int same = static_cast<int>(std::find(MpegTables::tables, MpegTables::tables + t, words) - MpegTables::tables);
        // A table reusing another's words copies its first level, including links, which still
        // point at the same second-level entries.
        if (same < t) {
            std::copy(huffmanFirst[same], huffmanFirst[same] + 256, first);
            continue;
        }
        for (int v = 0; v < 256; ++v) first[v] = -1;
        // Bits covered by two words (no prefix code) are left to the search.
        bool taken[256] = {};
        bool clash[256] = {};
        int longest[256] = {};
        for (int p = 0; p < size; ++p) {
            const uint32_t word = words[p];
            const int len = lengthOf(word);
            // The top byte is masked to the code's own bits. For example, a 3-bit code 101 starts
            // at 0xA0 and fills the 32 entries from 0xA0 to 0xBF.
            const int start = static_cast<int>(word >> 24) & (0xFF00 >> std::min(len, 8)) & 0xFF;
            if (len > 8) {
                // Codes longer than 8 bits only record the longest length under their first byte;
                // a short code over the same byte marks a clash.
                longest[start] = std::max(longest[start], len);
                if (taken[start]) clash[start] = true;
                continue;
            }
            for (int v = start; v < start + (256 >> len); ++v) {
                if (taken[v] || longest[v]) clash[v] = true;
                taken[v] = true;
                first[v] = static_cast<int16_t>(entryOf(word));
            }
        }
        for (int v = 0; v < 256; ++v) {
            if (clash[v]) first[v] = -1;
            if (clash[v] || longest[v] == 0) continue;
            const int bits = longest[v] - 8;
            if (links == 256 || used + (1 << bits) > huffmanSecondSize) continue;   // left to the search
            uint16_t* second = huffmanSecond + used;
            std::fill(second, second + (1 << bits), huffmanNoWord);
            bool clean = true;
            for (int p = 0; p < size; ++p) {
                const uint32_t word = words[p];
                const int len = lengthOf(word);
                if (len <= 8 || static_cast<int>(word >> 24) != v) continue;
                // These are the code's bits after the first byte, aligned down, so a code shorter
                // than the longest fills 2^(longest - len) entries. For example, a 10-bit code
                // under an 11-bit longest fills 2 entries.
                const int from = static_cast<int>((word >> (24 - bits)) & ((1u << bits) - 1)) & ~((1 << (longest[v] - len)) - 1);
                for (int u = from; u < from + (1 << (longest[v] - len)); ++u) {
                    if (second[u] != huffmanNoWord) clean = false;
                    second[u] = entryOf(word);
                }
            }
            // used is not advanced, so an abandoned block is overwritten by the next link.
            if (!clean) continue;
            huffmanLinks[links] = {static_cast<uint16_t>(used), static_cast<uint8_t>(bits)};
            first[v] = static_cast<int16_t>(-2 - links);
            ++links;
            used += 1 << bits;
        }
    }

    int rows = 0;
    // Each of tables 0-31 gets a pair row, shared by tables with the same words and the same
    // escape use.
    for (int t = 0; t < 32; ++t) {
        const bool escapes = MpegTables::t_linbits[t] > 0;
        int same = 0;
        while (same < t && (MpegTables::tables[same] != MpegTables::tables[t] || (MpegTables::t_linbits[same] > 0) != escapes))
            ++same;
        if (same < t) {
            huffmanPairRow[t] = huffmanPairRow[same];
            continue;
        }
        huffmanPairRow[t] = static_cast<uint8_t>(rows);
        uint32_t* pairs = huffmanPairs[rows++];
        for (uint32_t v = 0; v < (1u << huffmanPairBits); ++v) {
            pairs[v] = 0;
            const uint32_t w = v << (32 - huffmanPairBits);
            int e = huffmanFirst[t][w >> 24];
            if (e < -1) {
                const HuffmanLink link = huffmanLinks[-2 - e];
                e = huffmanSecond[link.offset + ((w << 8) >> (32 - link.bits))];
                if (e == huffmanNoWord) continue;
            }
            if (e < 0) continue;
            const int len = e >> 8;
            int x = (e >> 4) & 15, y = e & 15;
            // Escape values need linbits beyond the code and are left to the slower path.
            if (escapes && (x == 15 || y == 15)) continue;
            if (len + (x != 0) + (y != 0) > huffmanPairBits) continue;
            int at = len;
            // One sign bit follows the code for each nonzero value, x first.
            auto sign = [&](int value) {
                if (value == 0) return 0;
                const bool negative = (w << at++) >> 31;
                return negative ? -value : value;
            };
            x = sign(x);
            y = sign(y);
            if (at == 0) continue;   // a word of no bits (table 0) reads nothing
            // The packed entry is bits consumed << 16, with y and x as signed bytes. For example,
            // a 4-bit code with x -1 and y 2 gives 0x0602FF.
            pairs[v] = static_cast<uint32_t>(at) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 | static_cast<uint32_t>(x & 0xFF);
        }
    }
}

int MpegFormulaTables::layer2Table(int samplingFrequency, int channelRate) {
    // Only these per-channel rates select a table; any other rate returns -1.
    const bool low = channelRate == 32 || channelRate == 48;
    const bool middle = channelRate == 56 || channelRate == 64 || channelRate == 80;
    const bool high = channelRate == 96 || channelRate == 112 || channelRate == 128 || channelRate == 160 || channelRate == 192;
    // Index 0 is 44.1 kHz, 1 is 48 kHz, 2 is 32 kHz.
    if (low) return samplingFrequency == 2 ? 3 : 2;
    if (middle) return 0;
    if (high) return samplingFrequency == 1 ? 0 : 1;
    return -1;
}
