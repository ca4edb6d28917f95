// Hybrid filterbank: inverse MDCT of one subband, windowing, overlap-add
// and frequency inversion.
#include <cstring>

#include "MpegDecoder.h"
#include "MpegFormulaTables.h"

namespace {

// The 36-point kernel cos(pi/72 (2i+19)(2k+1)) has 18 distinct rows: row
// 17 - i is row i negated (i < 9) and row 53 - i equals row i (i in 18..26),
// and the float table holds these symmetries exactly. The 12-point kernel
// likewise has 6: rows 5 - i = -(row i) and 17 - i = row i. Negation is
// exact, so summing the distinct rows only, each over k in order as the
// plain product does, gives the plain product's values to the bit. The
// rows sit in vector lanes, k by k.
constexpr int longLanes = 24;   // rows 0..8 and 18..26, padded to whole vectors
constexpr int shortLanes = 8;   // rows 0..2 and 6..8, padded

struct ImdctRows {
    alignas(32) float longRows[18][longLanes] = {};
    alignas(32) float shortRows[6][shortLanes] = {};
    ImdctRows() {
        const MpegFormulaTables& t = MpegFormulaTables::get();
        for (int k = 0; k < 18; ++k)
            for (int r = 0; r < 9; ++r) {
                longRows[k][r] = t.imdctLong[r][k];
                longRows[k][9 + r] = t.imdctLong[18 + r][k];
            }
        for (int k = 0; k < 6; ++k)
            for (int r = 0; r < 3; ++r) {
                shortRows[k][r] = t.imdctShort[r][k];
                shortRows[k][3 + r] = t.imdctShort[6 + r][k];
            }
    }
};

const ImdctRows& imdctRows() {
    static const ImdctRows rows;
    return rows;
}

bool allZero(const float* x, int n) {
    for (int i = 0; i < n; ++i)
        if (x[i] != 0.0f) return false;
    return true;
}

// 36 windowed values of a long, start or stop block.
void longBlock(const float* X, const float* window, float* z) {
    const ImdctRows& rows = imdctRows();
    alignas(32) float a[longLanes] = {};
    for (int k = 0; k < 18; ++k) {
        const float x = X[k];
        for (int r = 0; r < longLanes; ++r) a[r] += rows.longRows[k][r] * x;
    }
    for (int i = 0; i < 9; ++i) {
        z[i] = a[i] * window[i];
        z[17 - i] = -a[i] * window[17 - i];
        z[18 + i] = a[9 + i] * window[18 + i];
        z[35 - i] = a[9 + i] * window[35 - i];
    }
}

// The three overlapping windows of a short block.
void shortBlock(const float* X, const float* window, float* z) {
    const ImdctRows& rows = imdctRows();
    alignas(32) float a[3][shortLanes] = {};
    for (int k = 0; k < 6; ++k)
        for (int w = 0; w < 3; ++w) {
            const float x = X[6 * w + k];
            for (int r = 0; r < shortLanes; ++r) a[w][r] += rows.shortRows[k][r] * x;
        }
    float y[3][12];
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 3; ++i) {
            y[w][i] = a[w][i] * window[i];
            y[w][5 - i] = -a[w][i] * window[5 - i];
            y[w][6 + i] = a[w][3 + i] * window[6 + i];
            y[w][11 - i] = a[w][3 + i] * window[11 - i];
        }
    // Each value gets its windows' shares in window order, as a sum from
    // zero would.
    std::memset(z, 0, 6 * sizeof *z);
    std::memset(z + 30, 0, 6 * sizeof *z);
    for (int i = 0; i < 6; ++i) {
        z[6 + i] = y[0][i];
        z[12 + i] = y[0][6 + i] + y[1][i];
        z[18 + i] = y[1][6 + i] + y[2][i];
        z[24 + i] = y[2][6 + i];
    }
}

}  // namespace

void MpegDecoder::imdct(int block_type, int sb, int ch) {
    const MpegFormulaTables& t = MpegFormulaTables::get();
    ch &= 1;
    sb &= 31;
    const float* X = xr[ch] + 18 * sb;
    float* out = res[sb];
    float* overlap = s[ch][sb];
    if (allZero(X, 18)) {
        // No transform: the output is the overlap alone.
        for (int i = 0; i < 18; ++i) out[i] = overlap[i];
        std::memset(overlap, 0, 18 * sizeof *overlap);
    } else {
        float z[36];
        if (block_type != 2) longBlock(X, t.win[block_type & 3], z);
        else shortBlock(X, t.shortWindow, z);
        for (int i = 0; i < 18; ++i) {
            out[i] = z[i] + overlap[i];
            overlap[i] = z[18 + i];
        }
    }
    // Frequency inversion of the odd subbands.
    if (sb & 1)
        for (int i = 1; i < 18; i += 2) out[i] = -out[i];
}
