#pragma once
// Conversions of the span engine's inner loops, written without branches:
// they run per pixel or per channel, and their range tests depend on data.
#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// (int)(value), saturating where the conversion would be undefined: values
// at or above 2^31 give INT32_MAX, values below -2^31 and NaN INT32_MIN.
inline int32_t truncSaturated(float value)
{
#if defined(__SSE2__)
    // The hardware conversion answers INT32_MIN for every out-of-range
    // value; flipping all bits turns it into INT32_MAX for the large ones.
    const int32_t t = _mm_cvtt_ss2si(_mm_set_ss(value));
    return t ^ -static_cast<int32_t>(value >= 2147483648.0f);
#else
    if (value >= -2147483648.0f && value < 2147483648.0f)
        return static_cast<int32_t>(value);
    return value > 0.0f ? INT32_MAX : INT32_MIN;
#endif
}

// x / n rounded toward zero, as the int division, for 1 <= n <= 15 (the
// tail of a span): a multiply by an exact reciprocal instead of a divide.
// With l = bit width of n - 1 (so 2^l >= n) and m = floor(2^(32+l) / n) + 1,
// (a · m) >> (32 + l) = floor(a / n) for every magnitude a <= 2^31: a · m /
// 2^(32+l) exceeds a / n by a · e / (n · 2^(32+l)) with 0 < e <= n, less
// than 1 / n, too little to reach the next integer. a · m < 2^64.
namespace fixed_detail {

struct Reciprocal {
    uint64_t multiplier;
    int shift;
};

constexpr std::array<Reciprocal, 16> makeReciprocals()
{
    std::array<Reciprocal, 16> table{};
    for (uint32_t n = 1; n < 16; ++n) {
        const int shift = 32 + std::bit_width(n - 1);
        table[n] = {(uint64_t{1} << shift) / n + 1, shift};
    }
    return table;
}

inline constexpr std::array<Reciprocal, 16> kReciprocals = makeReciprocals();

// 1 / n for 1 <= n <= 15 as the least double not below it: exact for powers
// of two, else one step above the rounded quotient (table[0] unused).
constexpr std::array<double, 16> makeInverses()
{
    std::array<double, 16> table{};
    for (uint32_t n = 1; n < 16; ++n) {
        const double rounded = 1.0 / n;
        table[n] = (n & (n - 1)) == 0 ? rounded : std::bit_cast<double>(std::bit_cast<uint64_t>(rounded) + 1);
    }
    return table;
}

inline constexpr std::array<double, 16> kInverses = makeInverses();

}  // namespace fixed_detail

inline int32_t divideShort(int32_t x, int n)
{
    const fixed_detail::Reciprocal& r = fixed_detail::kReciprocals[static_cast<unsigned>(n) & 15u];
    const uint32_t sign = static_cast<uint32_t>(x >> 31);  // 0 or all ones
    const uint32_t magnitude = (static_cast<uint32_t>(x) ^ sign) - sign;
    const uint32_t quotient = static_cast<uint32_t>((uint64_t{magnitude} * r.multiplier) >> r.shift);
    return static_cast<int32_t>((quotient ^ sign) - sign);
}

#if defined(__SSE2__)
// divideShort of four lanes by one n (1 <= n <= 15) in double precision, by
// a multiply instead of a divide (a quarter of its latency on a span's
// tail): with c = kInverses[n] = (1 / n)(1 + e), 0 <= e < 2^-51, fl(x · c)
// lies on the far side of x / n from zero, or on it (rounding is monotonic
// and x / n, where an integer, is a double), and beyond it by less than
// 2^31 · (2^-51 + 2^-53) < 2^-19, while a quotient that is no integer lies
// at least 1/15 short of the next one. So the truncated product is the int
// quotient.
inline __m128i divideShort4(__m128i x, int n)
{
    const __m128d c = _mm_set1_pd(fixed_detail::kInverses[static_cast<unsigned>(n) & 15u]);
    const __m128i low = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(x), c));
    const __m128i high = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(x, x)), c));
    return _mm_unpacklo_epi64(low, high);
}

#if defined(__x86_64__) || defined(__i386__)
// divideShort4 in one multiply of four doubles (AVX2 code only).
[[gnu::target("avx2,bmi2")]] inline __m128i divideShort4Wide(__m128i x, int n)
{
    return _mm256_cvttpd_epi32(
        _mm256_mul_pd(_mm256_cvtepi32_pd(x), _mm256_set1_pd(fixed_detail::kInverses[static_cast<unsigned>(n) & 15u])));
}
#endif

// divideShort of a and b by one n, the same way, in one multiply.
inline void divideShort2(int32_t a, int32_t b, int n, int32_t& qa, int32_t& qb)
{
    const __m128d q = _mm_mul_pd(_mm_setr_pd(a, b), _mm_set1_pd(fixed_detail::kInverses[static_cast<unsigned>(n) & 15u]));
    qa = _mm_cvttsd_si32(q);
    qb = _mm_cvttsd_si32(_mm_unpackhi_pd(q, q));
}
#endif
