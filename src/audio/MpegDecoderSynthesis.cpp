// Hybrid filterbank (inverse MDCT with overlap) and polyphase synthesis.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "MpegDecoder.h"
#include "MpegFormulaTables.h"

void MpegDecoder::imdct(int block_type, int sb, int ch) {
    const MpegFormulaTables& t = MpegFormulaTables::get();
    const float* X = xr[ch] + 18 * sb;
    float z[36];
    if (block_type != 2) {
        const float* window = t.win[block_type & 3];
        for (int i = 0; i < 36; ++i) {
            float x = 0.0f;
            for (int k = 0; k < 18; ++k) x += X[k] * t.imdctLong[i][k];
            z[i] = x * window[i];
        }
    } else {
        std::memset(z, 0, sizeof z);
        for (int w = 0; w < 3; ++w) {
            for (int i = 0; i < 12; ++i) {
                float y = 0.0f;
                for (int k = 0; k < 6; ++k) y += X[6 * w + k] * t.imdctShort[i][k];
                z[6 + 6 * w + i] += y * t.shortWindow[i];
            }
        }
    }
    float* out = res[sb];
    float* overlap = s[ch][sb];
    for (int i = 0; i < 18; ++i) {
        out[i] = z[i] + overlap[i];
        overlap[i] = z[18 + i];
    }
    // Frequency inversion of the odd subbands.
    if (sb & 1)
        for (int i = 1; i < 18; i += 2) out[i] = -out[i];
}

namespace {

// The matrixing V[j] = sum S[k] cos((16 + j)(2k + 1) pi/64) is a 32-point
// DCT-II X[i] = sum S[k] cos((2k + 1) i pi/64) read at i = 16 + j and
// folded by the cosine's symmetries. The DCT splits in halves (even outputs
// from the sums, odd ones from the scaled differences), 80 multiplications
// instead of 2048.
template <int N>
struct DctHalving {
    float scale[N / 2];   // 1 / (2 cos((2n + 1) pi / 2N))
    DctHalving() {
        for (int n = 0; n < N / 2; ++n)
            scale[n] = static_cast<float>(0.5 / std::cos((2 * n + 1) * 3.14159265358979323846 / (2 * N)));
    }
};

template <int N>
const DctHalving<N> dctHalving;

template <int N>
[[gnu::always_inline]] inline void dct(const float* in, float* out) {
    if constexpr (N == 2) {
        out[0] = in[0] + in[1];
        out[1] = (in[0] - in[1]) * 0.70710678118654752f;
    } else {
        float sums[N / 2], differences[N / 2];
        for (int n = 0; n < N / 2; ++n) {
            sums[n] = in[n] + in[N - 1 - n];
            differences[n] = (in[n] - in[N - 1 - n]) * dctHalving<N>.scale[n];
        }
        float even[N / 2], odd[N / 2];
        dct<N / 2>(sums, even);
        dct<N / 2>(differences, odd);
        for (int k = 0; k < N / 2 - 1; ++k) {
            out[2 * k] = even[k];
            out[2 * k + 1] = odd[k] + odd[k + 1];
        }
        out[N - 2] = even[N / 2 - 1];
        out[N - 1] = odd[N / 2 - 1];
    }
}

// One time slot: matrixing into the history at start, window sums, 16-bit
// samples every channels-th entry of out. Each run of 32 history values the
// window reads starts at a multiple of 32, so it never wraps and the loop
// over j runs on contiguous values. The wide form is the same code encoded
// for AVX2 (no fused multiply-add, the same order of operations in each
// lane), so it gives the same samples.
[[gnu::always_inline]] inline void slotBody(const float* S, float* h, int start, const float* dewindow, int16_t* out,
                                            int channels) {
    float X[32];
    dct<32>(S, X);
    float* v = h + start;
    for (int j = 0; j < 16; ++j) v[j] = X[16 + j];
    v[16] = 0.0f;
    for (int j = 17; j < 48; ++j) v[j] = -X[48 - j];
    for (int j = 48; j < 64; ++j) v[j] = -X[j - 48];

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

void slot(const float* S, float* h, int start, const float* dewindow, int16_t* out, int channels) {
    slotBody(S, h, start, dewindow, out, channels);
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void slotWide(const float* S, float* h, int start, const float* dewindow, int16_t* out,
                                      int channels) {
    slotBody(S, h, start, dewindow, out, channels);
}
bool wideAvailable() { return __builtin_cpu_supports("avx2"); }
#else
void slotWide(const float* S, float* h, int start, const float* dewindow, int16_t* out, int channels) {
    slotBody(S, h, start, dewindow, out, channels);
}
bool wideAvailable() { return false; }
#endif

bool wide = wideAvailable();

}  // namespace

bool MpegDecoder::setWideSynthesis(bool on) {
    const bool previous = wide;
    wide = on && wideAvailable();
    return previous;
}

void MpegDecoder::poly(int ch, int i) {
    const MpegFormulaTables& t = MpegFormulaTables::get();
    ch &= 1;
    historyStart[ch] = (historyStart[ch] - 64) & 1023;
    float S[32];
    for (int k = 0; k < 32; ++k) S[k] = res[k][i];
    const int channels = nch == 2 ? 2 : 1;
    int16_t* out = sample_buffer + 32 * (i % 18) * channels + ch;
    if (wide) slotWide(S, history[ch], historyStart[ch], t.t_dewindow, out, channels);
    else slot(S, history[ch], historyStart[ch], t.t_dewindow, out, channels);
}
