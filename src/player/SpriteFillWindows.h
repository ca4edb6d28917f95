#pragma once
// The texel windows shared by SpriteFill's wide forms (SpriteFill.cpp,
// SpriteFillLanes.cpp, SpriteFillRectangle.cpp): runs of up to 16 pixels
// keyed into the frame from windows of a texture row loaded whole and
// permuted, and the rows of runs built on them. AVX2 callers only; no
// state. Main thread only, as SpriteFill.
#if defined(__x86_64__) || defined(__i386__)
#include <cstdint>

#include <immintrin.h>

#include "FixedPoint.h"
#include "SpanFill.h"

namespace spriteWindows {

// The texel windows below: n (1 <= n <= 16) pixels from u stepping by du in
// the texture row at index base, keyed into frame, from windows of the
// texture row loaded whole and permuted. Only where u steps forwards by at
// most two texels a pixel, without a wrap of u or of the index (false,
// nothing drawn, otherwise): eight pixels then span at most 15 texels and
// sixteen at most 31, and a window moved back from the texture's end still
// holds them.
inline bool windowFits(int n, uint32_t u, uint32_t du, uint32_t base, uint32_t mask)
{
    // n <= 16: the run's growth fits in 32 bits, so a wrap of u is a carry.
    if (du > 0x20000u)
        return false;
    const uint32_t last = u + du * static_cast<uint32_t>(n - 1);
    return last >= u && uint64_t{base} + (last >> 16) <= mask;
}

// First texel of the window of size texels for a group from u on.
inline uint32_t windowStart(uint32_t u, uint32_t base, uint32_t mask, uint32_t size)
{
    const uint32_t start = base + (u >> 16);
    return start > mask - (size - 1u) ? mask - (size - 1u) : start;
}

// Window positions of four pixels from u on (steps: 0, du, 2du, 3du).
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i windowLanes(uint32_t u, __m128i steps, uint32_t offset)
{
    return _mm_add_epi32(_mm_srli_epi32(_mm_add_epi32(_mm_set1_epi32(static_cast<int>(u)), steps), 16),
                         _mm_set1_epi32(static_cast<int>(offset)));
}

// The window of 16 texels for eight pixels from u = first on (steps: 0,
// du, .. 7du): its first texel, and each pixel's place in it.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i windowAt(uint32_t first, __m256i steps, uint32_t base,
                                                                     uint32_t mask, uint32_t& start)
{
    start = base + (first >> 16);
    if (start <= mask - 15u)
        // Starting at the first pixel's texel: only its fraction moves the
        // places (u does not wrap within the run).
        return _mm256_srli_epi32(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first & 0xFFFFu)), steps), 16);
    start = mask - 15u;
    return _mm256_add_epi32(_mm256_srli_epi32(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first)), steps), 16),
                            _mm256_set1_epi32(static_cast<int>(base - start)));
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool windowRun(uint32_t* frame, int n, uint32_t u, uint32_t du,
                                                                   const uint32_t* texels, uint32_t base,
                                                                   uint32_t mask, const uint32_t*)
{
    if (!windowFits(n, u, du, base, mask))
        return false;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i steps = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(du)), lane);
    for (int i = 0; i < n; i += 8) {
        const uint32_t first = u + static_cast<uint32_t>(i) * du;
        uint32_t start;
        const __m256i at = windowAt(first, steps, base, mask, start);
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + start));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + start + 8));
        const __m256i t = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, at),
                                             _mm256_permutevar8x32_epi32(high, at),
                                             _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7)));
        const __m256i hole = _mm256_cmpeq_epi32(t, _mm256_setzero_si256());
        __m256i* out = reinterpret_cast<__m256i*>(frame + i);
        if (n - i >= 8) {
            _mm256_storeu_si256(out, _mm256_blendv_epi8(t, _mm256_loadu_si256(out), hole));
        } else {
            const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out), _mm256_andnot_si256(hole, valid), t);
        }
    }
    return true;
}

// The first m pixels of a group's texels t, laid down one by one (the
// group's last ones would pass the run).
template <class Pixel>
[[gnu::always_inline]] inline void keyedPart(Pixel* frame, __m128i t, int m)
{
    alignas(16) Pixel words[16 / sizeof(Pixel)];
    _mm_store_si128(reinterpret_cast<__m128i*>(words), t);
    for (int j = 0; j < m; ++j)
        if (words[j] != 0)
            frame[j] = words[j];
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool windowRun(uint16_t* frame, int n, uint32_t u, uint32_t du,
                                                                   const uint16_t* texels, uint32_t base,
                                                                   uint32_t mask, const uint16_t* rowEnd)
{
    if (!windowFits(n, u, du, base, mask))
        return false;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i steps = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(du)), lane);
    for (int i = 0; i < n; i += 8) {
        const uint32_t first = u + static_cast<uint32_t>(i) * du;
        uint32_t start;
        const __m256i at = windowAt(first, steps, base, mask, start);
        // The window as eight pairs of words: each pixel takes its pair, then
        // the half of it its word is.
        const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + start));
        const __m256i words = _mm256_and_si256(
            _mm256_srlv_epi32(_mm256_permutevar8x32_epi32(pairs, _mm256_srli_epi32(at, 1)),
                              _mm256_slli_epi32(_mm256_and_si256(at, _mm256_set1_epi32(1)), 4)),
            _mm256_set1_epi32(0xFFFF));
        const __m128i t = _mm_packus_epi32(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        if (n - i >= 8) {
            __m128i* out = reinterpret_cast<__m128i*>(frame + i);
            _mm_storeu_si128(out, _mm_blendv_epi8(t, _mm_loadu_si128(out), _mm_cmpeq_epi16(t, _mm_setzero_si128())));
        } else if (rowEnd != nullptr && frame + i + 8 <= rowEnd) {
            // The group whole, the pixels past the run as they were.
            __m128i* out = reinterpret_cast<__m128i*>(frame + i);
            const __m128i keep =
                _mm_andnot_si128(_mm_cmpeq_epi16(t, _mm_setzero_si128()),
                                 _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(n - i)),
                                                 _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7)));
            _mm_storeu_si128(out, _mm_blendv_epi8(_mm_loadu_si128(out), t, keep));
        } else {
            keyedPart<uint16_t>(frame + i, t, n - i);
        }
    }
    return true;
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool windowRun(uint8_t* frame, int n, uint32_t u, uint32_t du,
                                                                   const uint8_t* texels, uint32_t base,
                                                                   uint32_t mask, const uint8_t* rowEnd)
{
    if (!windowFits(n, u, du, base, mask))
        return false;
    const uint32_t start = windowStart(u, base, mask, 32u);
    const uint32_t offset = base - start;
    const __m128i steps = _mm_mullo_epi32(_mm_set1_epi32(static_cast<int>(du)), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i at = _mm_packus_epi16(
        _mm_packus_epi32(windowLanes(u, steps, offset), windowLanes(u + 4u * du, steps, offset)),
        _mm_packus_epi32(windowLanes(u + 8u * du, steps, offset), windowLanes(u + 12u * du, steps, offset)));
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + start));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + start + 16));
    const __m128i t = _mm_blendv_epi8(_mm_shuffle_epi8(low, at), _mm_shuffle_epi8(high, at),
                                      _mm_cmpgt_epi8(at, _mm_set1_epi8(15)));
    if (n == 16) {
        __m128i* out = reinterpret_cast<__m128i*>(frame);
        _mm_storeu_si128(out, _mm_blendv_epi8(t, _mm_loadu_si128(out), _mm_cmpeq_epi8(t, _mm_setzero_si128())));
    } else if (rowEnd != nullptr && frame + 16 <= rowEnd) {
        // The group whole, the pixels past the run as they were.
        __m128i* out = reinterpret_cast<__m128i*>(frame);
        const __m128i keep = _mm_andnot_si128(
            _mm_cmpeq_epi8(t, _mm_setzero_si128()),
            _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(n)),
                           _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)));
        _mm_storeu_si128(out, _mm_blendv_epi8(_mm_loadu_si128(out), t, keep));
    } else {
        keyedPart<uint8_t>(frame, t, n);
    }
    return true;
}

template <class Pixel>
[[gnu::target("avx2"), gnu::always_inline]] inline void keyedRun(Pixel* frame, int n, uint32_t u, uint32_t du,
                                                                  const Pixel* texels, uint32_t base, uint32_t mask,
                                                                  const Pixel* rowEnd = nullptr)
{
    if (windowRun(frame, n, u, du, texels, base, mask, rowEnd))
        return;
    for (int i = 0; i < n; ++i, u += du) {
        const Pixel t = texels[(base + (u >> 16)) & mask];
        if (t != 0)
            frame[i] = t;
    }
}

// segment<true>'s runs with their pixels laid down at once.
// The last run of a row of segment<true> (n < 16 pixels from u = qw, q).
template <class Pixel>
[[gnu::target("avx2"), gnu::always_inline]] inline void scaledTail(Pixel* frame, int n, float qw, uint32_t q,
                                                                    uint32_t base, float dqdx, const Pixel* texels,
                                                                    uint32_t mask, const Pixel* rowEnd)
{
    if (n == 1) {
        keyedRun(frame, 1, q, 0u, texels, base, mask, rowEnd);
    } else if (n > 0) {
        const uint32_t qEnd = toFixed((qw + dqdx * static_cast<float>(n)) * 65536.0f);
        keyedRun(frame, n, q, static_cast<uint32_t>(divideShort(static_cast<int32_t>(qEnd - q), n)), texels, base,
                 mask, rowEnd);
    }
}

template <class Pixel>
[[gnu::target("avx2")]] void scaledRowWide(Pixel* frame, int n, float qw, uint32_t q, uint32_t base, float dqdx,
                                           float dqdx16, const Pixel* texels, uint32_t mask,
                                           const Pixel* rowEnd = nullptr)
{
    while (n > 15) {
        qw += dqdx16;
        const uint32_t qEnd = toFixed(qw * 65536.0f);
        keyedRun(frame, 16, q, static_cast<uint32_t>(static_cast<int32_t>(qEnd - q) >> 4), texels, base, mask, rowEnd);
        q = qEnd;
        frame += 16;
        n -= 16;
    }
    scaledTail(frame, n, qw, q, base, dqdx, texels, mask, rowEnd);
}

}  // namespace spriteWindows
#endif
