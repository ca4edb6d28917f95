// Hybrid filterbank: inverse MDCT of one subband, windowing, overlap-add
// and frequency inversion.
#include <atomic>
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
// rows sit in vector lanes, k by k: eight lanes, which outside the wide
// form the compiler runs as two halves.
typedef float Lanes __attribute__((vector_size(32)));

struct ImdctTables {
    Lanes longRows[18][3];   // lanes 0..8: rows 0..8; 9..17: rows 18..26; 18..23 zero
    Lanes shortRows[6];      // lanes 0..2: rows 0..2; 3..5: rows 6..8; 6, 7 zero
    float window[4][36];
    float shortWindow[12];
    float sign[2][18];   // even subbands; odd ones, odd samples inverted
    ImdctTables() {
        for (int i = 0; i < 18; ++i) {
            sign[0][i] = 1.0f;
            sign[1][i] = i & 1 ? -1.0f : 1.0f;
        }
        const MpegFormulaTables& t = MpegFormulaTables::get();
        float longs[18][24] = {};
        float shorts[6][8] = {};
        for (int k = 0; k < 18; ++k)
            for (int r = 0; r < 9; ++r) {
                longs[k][r] = t.imdctLong[r][k];
                longs[k][9 + r] = t.imdctLong[18 + r][k];
            }
        for (int k = 0; k < 6; ++k)
            for (int r = 0; r < 3; ++r) {
                shorts[k][r] = t.imdctShort[r][k];
                shorts[k][3 + r] = t.imdctShort[6 + r][k];
            }
        std::memcpy(longRows, longs, sizeof longRows);
        std::memcpy(shortRows, shorts, sizeof shortRows);
        std::memcpy(window, t.win, sizeof window);
        std::memcpy(shortWindow, t.shortWindow, sizeof shortWindow);
    }
};

const ImdctTables tables;

// 36 windowed values of a long, start or stop block.
[[gnu::always_inline]] inline void longBody(const float* X, const float* window, float* z) {
    Lanes a0 = {}, a1 = {}, a2 = {};
#pragma GCC unroll 18
    for (int k = 0; k < 18; ++k) {
        const float x = X[k];
        a0 += tables.longRows[k][0] * x;
        a1 += tables.longRows[k][1] * x;
        a2 += tables.longRows[k][2] * x;
    }
    float a[24];
    std::memcpy(a, &a0, sizeof a0);
    std::memcpy(a + 8, &a1, sizeof a1);
    std::memcpy(a + 16, &a2, sizeof a2);
    for (int i = 0; i < 9; ++i) {
        z[i] = a[i] * window[i];
        z[17 - i] = -a[i] * window[17 - i];
        z[18 + i] = a[9 + i] * window[18 + i];
        z[35 - i] = a[9 + i] * window[35 - i];
    }
}

// The three overlapping windows of a short block.
[[gnu::always_inline]] inline void shortBody(const float* X, const float* window, float* z) {
    Lanes a[3] = {};
    for (int k = 0; k < 6; ++k)
        for (int w = 0; w < 3; ++w) a[w] += tables.shortRows[k] * X[6 * w + k];
    float y[3][12];
    for (int w = 0; w < 3; ++w) {
        float v[8];
        std::memcpy(v, &a[w], sizeof v);
        for (int i = 0; i < 3; ++i) {
            y[w][i] = v[i] * window[i];
            y[w][5 - i] = -v[i] * window[5 - i];
            y[w][6 + i] = v[3 + i] * window[6 + i];
            y[w][11 - i] = v[3 + i] * window[11 - i];
        }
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

bool allZero(const float* x, int n) {
    for (int i = 0; i < n; ++i)
        if (x[i] != 0.0f) return false;
    return true;
}

// One subband: transform, overlap-add and, in odd subbands, frequency
// inversion as a product with -1 (the same value as a negation).
[[gnu::always_inline]] inline void subbandBody(int blockType, const float* X, float* __restrict out,
                                               float* __restrict overlap, bool odd) {
    const float* sign = tables.sign[odd];
    if (allZero(X, 18)) {
        // No transform: the output is the overlap alone.
        for (int i = 0; i < 18; ++i) out[i] = overlap[i] * sign[i];
        std::memset(overlap, 0, 18 * sizeof *overlap);
        return;
    }
    float z[36];
    if (blockType != 2) longBody(X, tables.window[blockType & 3], z);
    else shortBody(X, tables.shortWindow, z);
    for (int i = 0; i < 18; ++i) {
        out[i] = (z[i] + overlap[i]) * sign[i];
        overlap[i] = z[18 + i];
    }
}

void subband(int blockType, const float* X, float* out, float* overlap, bool odd) {
    subbandBody(blockType, X, out, overlap, odd);
}

// The same operations in each lane, encoded for AVX2 (no fused
// multiply-add), so the same values.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void subbandWide(int blockType, const float* X, float* out, float* overlap, bool odd) {
    subbandBody(blockType, X, out, overlap, odd);
}
bool wideAvailable() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
void subbandWide(int blockType, const float* X, float* out, float* overlap, bool odd) {
    subband(blockType, X, out, overlap, odd);
}
bool wideAvailable() { return false; }
#endif

std::atomic<bool> wide{wideAvailable()};  // set by tests while a decode thread may read it

}  // namespace

void MpegDecoder::imdct(int block_type, int sb, int ch) {
    ch &= 1;
    sb &= 31;
    if (wide.load(std::memory_order_relaxed)) subbandWide(block_type, xr[ch] + 18 * sb, res[sb], s[ch][sb], sb & 1);
    else subband(block_type, xr[ch] + 18 * sb, res[sb], s[ch][sb], sb & 1);
}

bool MpegDecoder::setWideLayer3(bool on) {
    const bool previous = wide;
    wide = on && wideAvailable();
    return previous;
}

bool MpegDecoder::wideLayer3() { return wide.load(std::memory_order_relaxed); }
