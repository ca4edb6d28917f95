// Polyphase synthesis.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "MpegDecoder.h"
#include "MpegFormulaTables.h"

namespace {

// 1 / (2 cos((2k + 1) pi / 2N)) at [N/2 + k] for the sizes N = 2 .. 32 of
// the fast cosine transform.
struct DctFactors {
    double f[32] = {};
    DctFactors() {
        const double pi = 3.14159265358979323846;
        for (int n = 2; n <= 32; n *= 2)
            for (int k = 0; k < n / 2; ++k) f[n / 2 + k] = 0.5 / std::cos((2 * k + 1) * pi / (2 * n));
    }
};

const DctFactors& dctFactors() {
    static const DctFactors table;
    return table;
}

// X[n] = sum x[k] cos(n (2k + 1) pi / 2N) in place, by halving: the sums and
// the scaled differences of mirrored inputs give the even and the odd
// outputs through two transforms of half the size (80 multiplies for 32).
// In double its rounding stays far below a float's last bit, so the float
// values it yields are the exact sums rounded once. T is double or a vector
// of doubles, one time slot in each lane: every lane runs the same
// operations, so a slot's values do not depend on how many run together.
template <int N, typename T>
[[gnu::always_inline]] inline void dct(T* x, const double* factors) {
    if constexpr (N > 1) {
        constexpr int half = N / 2;
        T a[half], b[half];
        for (int k = 0; k < half; ++k) {
            a[k] = x[k] + x[N - 1 - k];
            b[k] = (x[k] - x[N - 1 - k]) * factors[half + k];
        }
        dct<half>(a, factors);
        dct<half>(b, factors);
        for (int m = 0; m < half - 1; ++m) {
            x[2 * m] = a[m];
            x[2 * m + 1] = b[m] + b[m + 1];
        }
        x[N - 2] = a[half - 1];
        x[N - 1] = b[half - 1];
    }
}

// The matrixing V[j] = sum S[k] cos((16 + j)(2k + 1) pi/64) from the
// transform A of S: V[j] = A[16 + j] for j <= 16 (A[32] = 0), and by the
// cosine's symmetries V[j] = -A[48 - j] for 17 <= j <= 48 and -A[j - 48]
// from there.
[[gnu::always_inline]] inline void unfold(const float* a, float* v) {
    for (int j = 0; j < 16; ++j) v[j] = a[16 + j];
    v[16] = 0.0f;
    for (int j = 17; j <= 48; ++j) v[j] = -a[48 - j];
    for (int j = 49; j < 64; ++j) v[j] = -a[j - 48];
}

// The matrixing of one slot.
[[gnu::always_inline]] inline void matrixing(const float* S, float* v) {
    double x[32];
    for (int k = 0; k < 32; ++k) x[k] = S[k];
    dct<32>(x, dctFactors().f);
    float a[32];
    for (int n = 0; n < 32; ++n) a[n] = static_cast<float>(x[n]);
    unfold(a, v);
}

// The scaled window, aligned so the vector forms' loads never straddle a
// cache line.
struct AlignedWindow {
    alignas(64) float d[512];
    AlignedWindow() { std::memcpy(d, MpegFormulaTables::get().t_dewindow, sizeof d); }
};

const float* dewindow() {
    static const AlignedWindow table;
    return table.d;
}

// Truncation toward zero, clipped to the 16-bit range (a NaN from a broken
// stream becomes -32768 rather than undefined).
inline int16_t toSample(float sum) {
    const float clipped = std::min(32767.0f, std::max(-32768.0f, sum));
    return static_cast<int16_t>(static_cast<int>(clipped));
}

// The window sums of one time slot from the history with the newest
// matrixing at start: each of the 32 sums adds its 16 products in the same
// order in every form, so all forms give the same samples. Each run of 32
// history values the window reads starts at a multiple of 32 and never
// wraps.
void windowPlain(const float* h, int start, const float* dewindow, int16_t* out, int channels) {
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
    for (int j = 0; j < 32; ++j) out[j * channels] = toSample(sum[j]);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The vector forms transform four slots at once, one in each lane of a
// vector of doubles. The slots of a block arrive one by one with the whole
// block already in res, so the matrixing of the next slots is done ahead and
// kept with the inputs it was done for; a slot whose input differs from the
// kept one (a caller that fills res slot by slot) is transformed anew.
using Lanes = double __attribute__((vector_size(32)));
using FloatLanes = float __attribute__((vector_size(16)));

// Up to four consecutive slots of res from first on: their inputs to
// input, their matrixing to output.
[[gnu::always_inline]] inline void matrixingAhead(const float (*res)[18], int first, int count, float (*input)[32],
                                                  float (*output)[64]) {
    Lanes x[32];
    for (int k = 0; k < 32; k += 4) {
        __m128 rows[4];   // rows[q]: the slots' values of subband k + q
        for (int q = 0; q < 4; ++q) {
            const float* row = res[k + q] + first;
            // A whole load where four slots are left; past slot 17 lanes are 0.
            rows[q] = count == 4 ? _mm_loadu_ps(row)
                                 : _mm_setr_ps(row[0], count > 1 ? row[1] : 0.0f, count > 2 ? row[2] : 0.0f, 0.0f);
            x[k + q] = __builtin_convertvector(reinterpret_cast<FloatLanes&>(rows[q]), Lanes);
        }
        _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
        for (int l = 0; l < 4; ++l) _mm_storeu_ps(input[l] + k, rows[l]);
    }
    dct<32>(x, dctFactors().f);
    alignas(16) float a[4][32];
    for (int n = 0; n < 32; n += 4) {
        __m128 values[4];   // values[q]: A[n + q] of each slot
        for (int q = 0; q < 4; ++q) {
            const FloatLanes narrow = __builtin_convertvector(x[n + q], FloatLanes);
            values[q] = reinterpret_cast<const __m128&>(narrow);
        }
        _MM_TRANSPOSE4_PS(values[0], values[1], values[2], values[3]);
        for (int l = 0; l < 4; ++l) _mm_store_ps(a[l] + n, values[l]);
    }
    for (int l = 0; l < count; ++l) unfold(a[l], output[l]);
}

// The matrixing of slot i of channel ch (input S) into v, from what is
// kept when it was done ahead. kept: channel, first slot, number of slots.
[[gnu::always_inline]] inline void matrixingKept(const float (*res)[18], int i, int ch, const float* S, float* v,
                                                 float (*input)[32], float (*output)[64], int* kept) {
    uint32_t nonZero = 0;
    for (int k = 0; k < 32; ++k) nonZero |= std::bit_cast<uint32_t>(S[k]) & 0x7FFFFFFFu;
    if (nonZero == 0) {
        std::memset(v, 0, 64 * sizeof *v);
        return;
    }
    const int ahead = i - kept[1];
    if (ch == kept[0] && ahead >= 0 && ahead < kept[2]) {
        uint32_t differ = 0;
        for (int k = 0; k < 32; ++k) differ |= std::bit_cast<uint32_t>(S[k]) ^ std::bit_cast<uint32_t>(input[ahead][k]);
        if (differ == 0) {
            std::memcpy(v, output[ahead], 64 * sizeof *v);
            return;
        }
    }
    const int count = std::clamp(18 - i, 1, 4);
    matrixingAhead(res, i, count, input, output);
    kept[0] = ch;
    kept[1] = i;
    kept[2] = count;
    std::memcpy(v, output[0], 64 * sizeof *v);
}

void matrixingSse2(const float (*res)[18], int i, int ch, const float* S, float* v, float (*input)[32],
                   float (*output)[64], int* kept) {
    matrixingKept(res, i, ch, S, v, input, output, kept);
}

[[gnu::target("avx2")]] void matrixingAvx2(const float (*res)[18], int i, int ch, const float* S, float* v,
                                           float (*input)[32], float (*output)[64], int* kept) {
    matrixingKept(res, i, ch, S, v, input, output, kept);
}

// Four sums at a time. A stereo slot fills every other 16-bit entry: the
// low halves of the 32-bit samples are the left entries, shifted up they
// are the right ones, merged with the other channel's entries already
// there.
void windowSse2(const float* h, int start, const float* dewindow, int16_t* out, int channels, int ch) {
    __m128 sum[8];
    for (__m128& s : sum) s = _mm_setzero_ps();
    for (int m = 0; m < 8; ++m) {
        const float* d0 = dewindow + 64 * m;
        const float* d1 = d0 + 32;
        const float* h0 = h + ((start + 128 * m) & 1023);
        const float* h1 = h + ((start + 128 * m + 96) & 1023);
        for (int q = 0; q < 8; ++q) {
            sum[q] = _mm_add_ps(sum[q], _mm_mul_ps(_mm_loadu_ps(d0 + 4 * q), _mm_loadu_ps(h0 + 4 * q)));
            sum[q] = _mm_add_ps(sum[q], _mm_mul_ps(_mm_loadu_ps(d1 + 4 * q), _mm_loadu_ps(h1 + 4 * q)));
        }
    }
    // max returns its second operand for a NaN: -32768, as toSample.
    const __m128 low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
    __m128i samples[8];
    for (int q = 0; q < 8; ++q) samples[q] = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(sum[q], low), high));
    if (channels == 1) {
        for (int q = 0; q < 8; q += 2)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * q), _mm_packs_epi32(samples[q], samples[q + 1]));
        return;
    }
    int16_t* frame = out - ch;
    const __m128i lowHalves = _mm_set1_epi32(0xFFFF);
    for (int q = 0; q < 8; ++q) {
        __m128i* at = reinterpret_cast<__m128i*>(frame + 8 * q);
        const __m128i other = _mm_loadu_si128(at);
        const __m128i mine = ch == 0 ? _mm_and_si128(samples[q], lowHalves) : _mm_slli_epi32(samples[q], 16);
        const __m128i kept = ch == 0 ? _mm_andnot_si128(lowHalves, other) : _mm_and_si128(other, lowHalves);
        _mm_storeu_si128(at, _mm_or_si128(mine, kept));
    }
}

// The same with eight sums at a time, no fused multiply-add.
[[gnu::target("avx2")]] void windowAvx2(const float* h, int start, const float* dewindow, int16_t* out, int channels,
                                        int ch) {
    __m256 sum[4];
    for (__m256& s : sum) s = _mm256_setzero_ps();
    for (int m = 0; m < 8; ++m) {
        const float* d0 = dewindow + 64 * m;
        const float* d1 = d0 + 32;
        const float* h0 = h + ((start + 128 * m) & 1023);
        const float* h1 = h + ((start + 128 * m + 96) & 1023);
        for (int q = 0; q < 4; ++q) {
            sum[q] = _mm256_add_ps(sum[q], _mm256_mul_ps(_mm256_loadu_ps(d0 + 8 * q), _mm256_loadu_ps(h0 + 8 * q)));
            sum[q] = _mm256_add_ps(sum[q], _mm256_mul_ps(_mm256_loadu_ps(d1 + 8 * q), _mm256_loadu_ps(h1 + 8 * q)));
        }
    }
    const __m256 low = _mm256_set1_ps(-32768.0f), high = _mm256_set1_ps(32767.0f);
    __m256i samples[4];
    for (int q = 0; q < 4; ++q)
        samples[q] = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(sum[q], low), high));
    if (channels == 1) {
        for (int q = 0; q < 4; q += 2) {
            // The pack interleaves the two inputs by 128-bit halves.
            const __m256i packed = _mm256_packs_epi32(samples[q], samples[q + 1]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * q), _mm256_permute4x64_epi64(packed, 0xD8));
        }
        return;
    }
    int16_t* frame = out - ch;
    for (int q = 0; q < 4; ++q) {
        __m256i* at = reinterpret_cast<__m256i*>(frame + 16 * q);
        const __m256i other = _mm256_loadu_si256(at);
        const __m256i merged = ch == 0 ? _mm256_blend_epi16(other, samples[q], 0x55)
                                       : _mm256_blend_epi16(other, _mm256_slli_epi32(samples[q], 16), 0xAA);
        _mm256_storeu_si256(at, merged);
    }
}

MpegDecoder::SynthesisForm bestForm() {
    return __builtin_cpu_supports("avx2") ? MpegDecoder::SynthesisForm::avx2 : MpegDecoder::SynthesisForm::sse2;
}
#else
MpegDecoder::SynthesisForm bestForm() { return MpegDecoder::SynthesisForm::plain; }
#endif

std::atomic<MpegDecoder::SynthesisForm> form{bestForm()};  // set by tests while a decode thread may read it

}  // namespace

MpegDecoder::SynthesisForm MpegDecoder::setSynthesisForm(SynthesisForm wanted) {
    return form.exchange(std::min(wanted, bestForm()));
}

void MpegDecoder::poly(int ch, int i) {
    const float* window = dewindow();
    ch &= 1;
    historyStart[ch] = (historyStart[ch] - 64) & 1023;
    float* h = history[ch];
    float* v = h + historyStart[ch];
    const int channels = nch == 2 ? 2 : 1;
    int16_t* out = sample_buffer + 32 * (i % 18) * channels + ch;
    alignas(32) float S[32];
    for (int k = 0; k < 32; ++k) S[k] = res[k][i];
    switch (form.load(std::memory_order_relaxed)) {
#if defined(__x86_64__) && defined(__GNUC__)
    case SynthesisForm::avx2:
        matrixingAvx2(res, i, ch, S, v, aheadInput, aheadOutput, ahead);
        windowAvx2(h, historyStart[ch], window, out, channels, ch);
        return;
    case SynthesisForm::sse2:
        matrixingSse2(res, i, ch, S, v, aheadInput, aheadOutput, ahead);
        windowSse2(h, historyStart[ch], window, out, channels, ch);
        return;
#endif
    default:
        matrixing(S, v);
        windowPlain(h, historyStart[ch], window, out, channels);
    }
}
