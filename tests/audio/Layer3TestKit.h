#pragma once
// Shared pieces of the layer III unit tests: the code-form switch, the
// Huffman code words, and the inverse MDCT from its definition in double
// precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "MpegDecoder.h"
#include "MpegTables.h"

// Picks the layer III code form for a scope (plain or AVX2) and restores it.
class Layer3Form {
public:
    explicit Layer3Form(bool wide) : previous(MpegDecoder::setWideLayer3(wide)) {}
    ~Layer3Form() { MpegDecoder::setWideLayer3(previous); }
    Layer3Form(Layer3Form const&) = delete;
    Layer3Form& operator=(Layer3Form const&) = delete;
    static bool wideAvailable() {
        const bool previous = MpegDecoder::setWideLayer3(true);
        return MpegDecoder::setWideLayer3(previous);
    }

private:
    bool previous;
};

// The code word of (x, y), or of the count1 quadruple x, in a table.
inline uint32_t codeOf(int table, int x, int y) {
    for (int i = 0; i < MpegTables::tableSizes[table]; ++i) {
        const uint32_t w = MpegTables::tables[table][i];
        if (static_cast<int>((w >> 4) & 15) == x && static_cast<int>(w & 15) == y) return w;
    }
    ADD_FAILURE() << "no code for " << x << "," << y << " in table " << table;
    return 0;
}

// Window value i (0..35) of block type 0, 1 or 3 (type 2's three short
// windows are applied inside imdctDefinition).
inline double imdctWindow(int type, int i) {
    constexpr double pi = std::numbers::pi;
    const double longWin = std::sin(pi / 36 * (i + 0.5));
    if (type == 0) return longWin;
    if (type == 1) return i < 18 ? longWin : i < 24 ? 1.0 : i < 30 ? std::sin(pi / 12 * (i - 18 + 0.5)) : 0.0;
    return i < 6 ? 0.0 : i < 12 ? std::sin(pi / 12 * (i - 6 + 0.5)) : i < 18 ? 1.0 : longWin;
}

// The 36 windowed outputs of one subband's inverse transform (X: its 18
// lines), before the overlap-add.
inline std::vector<double> imdctDefinition(int type, const float* X) {
    constexpr double pi = std::numbers::pi;
    std::vector<double> z(36, 0.0);
    if (type != 2) {
        for (int i = 0; i < 36; ++i) {
            double x = 0.0;
            for (int k = 0; k < 18; ++k) x += X[k] * std::cos(pi / 72 * (2 * i + 19) * (2 * k + 1));
            z[i] = x * imdctWindow(type, i);
        }
        return z;
    }
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 12; ++i) {
            double y = 0.0;
            for (int k = 0; k < 6; ++k) y += X[6 * w + k] * std::cos(pi / 24 * (2 * i + 7) * (2 * k + 1));
            z[6 + 6 * w + i] += y * std::sin(pi / 12 * (i + 0.5));
        }
    return z;
}
