#pragma once
// Depth policies of the span filler. A depth value is 65536 · z as a float,
// smaller meaning nearer; a depth-testing mode draws a pixel only where its
// value is strictly below the stored one, and stores it where the pixel stage
// actually wrote the pixel.
//  DepthMedium: one value per pixel from a running w (w of the span's first
//               pixel plus dwdx per pixel), 65536 / w truncated to an
//               unsigned integer (quotients of 2^32 or more saturate).
//  DepthLow:    one value per perspective run, 65536 / w at the run's end
//               (the span's end for the tail), not truncated.
//  DepthSort:   no depth buffer access at all.
// The filler calls startSpan(w, dwdx, pixels) at a span's first pixel,
// startRun(wEnd) before each run or tail, and next() once per pixel; a mode
// with nextDepths(d, n) gives the next n values at once instead.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// 65536 / w cut to an unsigned 32-bit integer, back as float.
inline float depthValue(float w)
{
    const float q = 65536.0f / w;
    if (q >= 0.0f && q < 2147483648.0f)
        return static_cast<float>(static_cast<int32_t>(q));
    if (q >= 0.0f && q < 4294967296.0f)
        return static_cast<float>(static_cast<uint32_t>(q));
    return q < 0.0f ? 0.0f : 4294967295.0f;
}

#if defined(__SSE2__)
// depthValue of four w at once, bit for bit: below 2^23 a float may have a
// fraction to cut; from there on it is an integer already, so only the
// saturation at 2^32 (4294967295.0f rounds to it) and the zero for negative
// quotients remain. NaN saturates too, as in depthValue.
inline __m128 depthValues4(__m128 w)
{
    const __m128 q = _mm_div_ps(_mm_set1_ps(65536.0f), w);
    const __m128 hasFraction = _mm_cmplt_ps(q, _mm_set1_ps(8388608.0f));
    const __m128 cut = _mm_cvtepi32_ps(_mm_cvttps_epi32(q));
    __m128 d = _mm_or_ps(_mm_and_ps(hasFraction, cut), _mm_andnot_ps(hasFraction, q));
    d = _mm_min_ps(d, _mm_set1_ps(4294967296.0f));  // NaN in d gives the second operand
    return _mm_andnot_ps(_mm_cmplt_ps(q, _mm_setzero_ps()), d);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// depthValues4 of eight w, lane by lane (AVX2 code only).
[[gnu::target("avx2,bmi2")]] inline __m256 depthValues8(__m256 w)
{
    const __m256 q = _mm256_div_ps(_mm256_set1_ps(65536.0f), w);
    const __m256 hasFraction = _mm256_cmp_ps(q, _mm256_set1_ps(8388608.0f), _CMP_LT_OS);
    const __m256 cut = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(q));
    __m256 d = _mm256_or_ps(_mm256_and_ps(hasFraction, cut), _mm256_andnot_ps(hasFraction, q));
    d = _mm256_min_ps(d, _mm256_set1_ps(4294967296.0f));  // NaN in d gives the second operand
    return _mm256_andnot_ps(_mm256_cmp_ps(q, _mm256_setzero_ps(), _CMP_LT_OS), d);
}
#endif

// True, with r, when n additions of step to w each add exactly r. Within
// the binade [2^e, 2^(e+1)) of w the floats are the multiples of u = 2^(e-23),
// so rounding w + step to them adds step rounded to a multiple of u, the same
// r every time, as long as every sum stays inside that binade (checked with
// a margin of |r| + u on the first and last value) and step is not a tie
// halfway between two multiples (where rounding to even would depend on w).
// r = fl(w + step) - w is exact there. Inside the binade a float is
// 2^e + m·u with m its low 23 bits, and fl(w + step) lies in it too (or the
// chain leaves it at once), so r = R·u for the difference R of the two bit
// patterns and the bounds are checked on m exactly in integers.
// Positive normal w far from both ends of the float range only; NaN and
// infinities fail every test.
[[gnu::always_inline]] inline bool evenStep(float w, float step, int n, float& r)
{
    const float w1 = w + step;
    r = w1 - w;
    const uint32_t bits = std::bit_cast<uint32_t>(w), bits1 = std::bit_cast<uint32_t>(w1);
    const uint32_t exponent = bits & 0x7F800000u;
    if ((bits >> 31) != 0 || exponent < (27u << 23) || exponent > (200u << 23) || ((bits ^ bits1) >> 23) != 0)
        return false;
    const int64_t R = static_cast<int32_t>(bits1 - bits), m = bits & 0x7FFFFFu;
    const int64_t last = m + static_cast<int64_t>(n) * R, margin = (R < 0 ? -R : R) + 1;
    if (std::min(m, last) < margin || std::max(m, last) + margin >= (int64_t{1} << 23))
        return false;
    const float u = std::bit_cast<float>(exponent) * 0x1p-23f;
    return std::fabs(step - r) != 0.5f * u;  // exact: step and r differ by at most u / 2
}

struct DepthMedium {
    static constexpr bool testsDepth = true;
    float wPix = 0.0f;
    float dwdx = 0.0f;
    // Set by startSpan when the whole span's chain of w adds the exact r at
    // every pixel (see evenStep); wholeCut when, besides, every w lies at or
    // above 2^-14, so every quotient is positive and below 2^31 and the cut
    // needs no range handling.
    float r = 0.0f;
    bool even = false;
    bool wholeCut = false;

    // pixels: the span's length when known (0: runs are judged one by one).
    void startSpan(float w, float stepX, int pixels = 0)
    {
        wPix = w;
        dwdx = stepX;
        even = pixels >= 8 && evenStep(w, stepX, pixels, r);
        wholeCut = even && (std::bit_cast<uint32_t>(w) & 0x7F800000u) >= (113u << 23);
    }
    void startRun(float) {}
    float next()
    {
        const float d = depthValue(wPix);
        wPix += dwdx;
        return d;
    }
#if defined(__SSE2__)
    // Values at w0 + k · step, lanes k, on a chain known to add step exactly.
    [[gnu::always_inline]] __m128 evenDepths4(__m128 w0, __m128 step, __m128 k) const
    {
        const __m128 w = _mm_add_ps(w0, _mm_mul_ps(k, step));
        if (wholeCut)
            return _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_div_ps(_mm_set1_ps(65536.0f), w)));
        return depthValues4(w);
    }

    // nextDepths(d, 16) as four vectors, held in registers by the caller.
    [[gnu::always_inline]] void nextDepths16(__m128 (&d)[4])
    {
        if (even) {
            const __m128 w0 = _mm_set1_ps(wPix), step = _mm_set1_ps(r);
            __m128 k = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
            for (int j = 0; j < 4; ++j, k = _mm_add_ps(k, _mm_set1_ps(4.0f)))
                d[j] = evenDepths4(w0, step, k);
            wPix += 16.0f * r;
            return;
        }
        alignas(16) float v[16];
        nextDepths(v, 16);
        for (int j = 0; j < 4; ++j)
            d[j] = _mm_load_ps(v + 4 * j);
    }
#endif

#if defined(__x86_64__) || defined(__i386__)
    // nextDepths16 as two vectors of eight (AVX2 code only): the same chain,
    // the same quotients and cuts, half the divisions.
    [[gnu::target("avx2,bmi2")]] void nextDepthOcts(__m256 (&d)[2])
    {
        float runStep = r;
        if (even || evenStep(wPix, dwdx, 16, runStep)) {
            const __m256 w0 = _mm256_set1_ps(wPix), step = _mm256_set1_ps(runStep);
            __m256 k = _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
            for (int j = 0; j < 2; ++j, k = _mm256_add_ps(k, _mm256_set1_ps(8.0f))) {
                const __m256 w = _mm256_add_ps(w0, _mm256_mul_ps(k, step));
                d[j] = wholeCut ? _mm256_cvtepi32_ps(_mm256_cvttps_epi32(_mm256_div_ps(_mm256_set1_ps(65536.0f), w)))
                                : depthValues8(w);
            }
            wPix += 16.0f * runStep;
            return;
        }
        alignas(32) float w[16];
        for (int i = 0; i < 16; ++i) {
            w[i] = wPix;
            wPix += dwdx;
        }
        d[0] = depthValues8(_mm256_load_ps(w));
        d[1] = depthValues8(_mm256_load_ps(w + 8));
    }
#endif

#if defined(__x86_64__) || defined(__i386__)
    // nextDepths(d, n) for n = 1..16 as one or two vectors of eight (AVX2
    // code only), without a loop over groups of four: d is written in whole
    // eights, the entries past n with values no caller reads.
    [[gnu::target("avx2,bmi2")]] void nextDepthsWide(float* d, int n)
    {
        float runStep = r;
        if (even || (n >= 8 && evenStep(wPix, dwdx, n, runStep))) {
            const __m256 w0 = _mm256_set1_ps(wPix), step = _mm256_set1_ps(runStep);
            const __m256 k = _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
            for (int j = 0; j < (n > 8 ? 2 : 1); ++j) {
                const __m256 w = _mm256_add_ps(w0, _mm256_mul_ps(_mm256_add_ps(k, _mm256_set1_ps(8.0f * j)), step));
                _mm256_storeu_ps(d + 8 * j, wholeCut ? _mm256_cvtepi32_ps(_mm256_cvttps_epi32(_mm256_div_ps(_mm256_set1_ps(65536.0f), w)))
                                                     : depthValues8(w));
            }
            wPix += static_cast<float>(n) * runStep;
            return;
        }
        alignas(32) float w[16];
        for (int i = 0; i < 16; ++i)
            w[i] = 1.0f;
        for (int i = 0; i < n; ++i) {
            w[i] = wPix;
            wPix += dwdx;
        }
        _mm256_storeu_ps(d, depthValues8(_mm256_load_ps(w)));
        if (n > 8)
            _mm256_storeu_ps(d + 8, depthValues8(_mm256_load_ps(w + 8)));
    }
#endif

    // The values of n <= 16 calls of next() into d[0 .. n-1]; d holds 16.
    // The divisions and cuts go four at a time. The running w is a chain of
    // roundings; where it stays well inside one binade each addition adds
    // the same exact amount r (see evenStep), so w_k = w_0 + k · r holds bit
    // for bit and the chain need not be walked. Elsewhere (and for short
    // tails) it is walked.
    [[gnu::always_inline]] void nextDepths(float* d, int n)
    {
#if defined(__SSE2__)
        float runStep = r;
        if (even || (n >= 8 && evenStep(wPix, dwdx, n, runStep))) {  // short chains cost less than the test
            const __m128 w0 = _mm_set1_ps(wPix), step = _mm_set1_ps(runStep);
            __m128 k = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
            for (int i = 0; i < n; i += 4, k = _mm_add_ps(k, _mm_set1_ps(4.0f)))
                _mm_storeu_ps(d + i, evenDepths4(w0, step, k));
            wPix += static_cast<float>(n) * runStep;
            return;
        }
        alignas(16) float w[16];
        int i = 0;
        for (; i < n; ++i) {
            w[i] = wPix;
            wPix += dwdx;
        }
        for (; (i & 3) != 0; ++i)
            w[i] = 1.0f;
        for (i = 0; i < n; i += 4)
            _mm_storeu_ps(d + i, depthValues4(_mm_load_ps(w + i)));
#else
        for (int i = 0; i < n; ++i)
            d[i] = next();
#endif
    }
};

struct DepthLow {
    static constexpr bool testsDepth = true;
    float runDepth = 0.0f;

    void startSpan(float, float, int = 0) {}
    void startRun(float wEnd) { runDepth = 65536.0f / wEnd; }
    float next() const { return runDepth; }
    void nextDepths(float* d, int n) const
    {
        for (int i = 0; i < n; ++i)
            d[i] = runDepth;
    }
#if defined(__SSE2__)
    void nextDepths16(__m128 (&d)[4]) const
    {
        for (int j = 0; j < 4; ++j)
            d[j] = _mm_set1_ps(runDepth);
    }
#endif
};

struct DepthSort {
    static constexpr bool testsDepth = false;

    void startSpan(float, float, int = 0) {}
    void startRun(float) {}
    float next() const { return 0.0f; }
};
