// Polyphase synthesis.
#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "MpegDecoder.h"
#include "MpegFormulaTables.h"

namespace {

// The matrixing V[j] = sum S[k] cos((16 + j)(2k + 1) pi/64) has 33 distinct
// rows: by the cosine's symmetries V[16 + d] = -V[16 - d], V[32] = -V[0] and
// V[48 + d] = V[48 - d]. Their entries, stored k by k, let the sums for
// many rows run side by side; each sum still adds its terms in k order, as
// the plain matrix product does, so V comes out the same to the bit.
constexpr int matrixRows = 40;   // 33 rows and padding to whole vectors

struct MatrixingByColumn {
    alignas(32) float m[32][matrixRows] = {};
    MatrixingByColumn() {
        const MpegFormulaTables& t = MpegFormulaTables::get();
        for (int k = 0; k < 32; ++k) {
            for (int r = 0; r <= 16; ++r) m[k][r] = t.matrixing[r][k];
            for (int r = 17; r < 33; ++r) m[k][r] = t.matrixing[r + 16][k];
        }
    }
};

const MatrixingByColumn& matrixingByColumn() {
    static const MatrixingByColumn table;
    return table;
}

// One time slot: matrixing into the history at start, window sums, 16-bit
// samples every channels-th entry of out. Each run of 32 history values the
// window reads starts at a multiple of 32, so it never wraps and the loop
// over j runs on contiguous values. The wide form is the same code encoded
// for AVX2 (no fused multiply-add, the same order of operations in each
// lane), so it gives the same samples.
[[gnu::always_inline]] inline void slotBody(const float* S, int subbands, const float (*matrix)[matrixRows], float* h,
                                            int start, const float* dewindow, int16_t* out, int channels) {
    // Subbands from `subbands` on are zero and add nothing.
    alignas(32) float u[matrixRows] = {};
    for (int k = 0; k < subbands; ++k)
        for (int r = 0; r < matrixRows; ++r) u[r] += matrix[k][r] * S[k];
    float* v = h + start;
    for (int j = 0; j <= 16; ++j) v[j] = u[j];
    for (int d = 1; d < 16; ++d) v[16 + d] = -u[16 - d];
    v[32] = -u[0];
    for (int j = 33; j <= 48; ++j) v[j] = u[j - 16];
    for (int d = 1; d < 16; ++d) v[48 + d] = u[32 - d];

    float sum[32] = {};
    for (int m = 0; m < 8; ++m) {
        const float* d0 = dewindow + 64 * m;
        const float* d1 = d0 + 32;
        const float* h0 = h + ((start + 128 * m) & 1023);
        const float* h1 = h + ((start + 128 * m + 96) & 1023);
        for (int j = 0; j < 32; ++j) {
            sum[j] += d0[j] * h0[j];
            sum[j] += d1[j] * h1[j];
        }
    }
    for (int j = 0; j < 32; ++j) {
        // Truncation toward zero, clipped to the 16-bit range (a NaN from a
        // broken stream becomes -32768 rather than undefined).
        const float clipped = std::min(32767.0f, std::max(-32768.0f, sum[j]));
        out[j * channels] = static_cast<int16_t>(static_cast<int>(clipped));
    }
}

void slot(const float* S, int subbands, const float (*matrix)[matrixRows], float* h, int start, const float* dewindow,
          int16_t* out, int channels) {
    slotBody(S, subbands, matrix, h, start, dewindow, out, channels);
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void slotWide(const float* S, int subbands, const float (*matrix)[matrixRows], float* h,
                                      int start, const float* dewindow, int16_t* out, int channels) {
    slotBody(S, subbands, matrix, h, start, dewindow, out, channels);
}
bool wideAvailable() { return __builtin_cpu_supports("avx2"); }
#else
void slotWide(const float* S, int subbands, const float (*matrix)[matrixRows], float* h, int start,
              const float* dewindow, int16_t* out, int channels) {
    slotBody(S, subbands, matrix, h, start, dewindow, out, channels);
}
bool wideAvailable() { return false; }
#endif

std::atomic<bool> wide{wideAvailable()};  // set by tests while a decode thread may read it

}  // namespace

bool MpegDecoder::setWideSynthesis(bool on) {
    const bool previous = wide;
    wide = on && wideAvailable();
    return previous;
}

void MpegDecoder::poly(int ch, int i) {
    const MpegFormulaTables& t = MpegFormulaTables::get();
    const float(*matrix)[matrixRows] = matrixingByColumn().m;
    ch &= 1;
    historyStart[ch] = (historyStart[ch] - 64) & 1023;
    float S[32];
    int subbands = 0;
    for (int k = 0; k < 32; ++k) {
        S[k] = res[k][i];
        if (S[k] != 0.0f) subbands = k + 1;
    }
    const int channels = nch == 2 ? 2 : 1;
    int16_t* out = sample_buffer + 32 * (i % 18) * channels + ch;
    if (wide) slotWide(S, subbands, matrix, history[ch], historyStart[ch], t.t_dewindow, out, channels);
    else slot(S, subbands, matrix, history[ch], historyStart[ch], t.t_dewindow, out, channels);
}
