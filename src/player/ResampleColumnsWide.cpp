// The AVX2 forms of the resampled row: eight output pixels per block from
// one or two unaligned loads of the source row and a lane move.
#include "ResampleColumns.h"

#include <immintrin.h>

#include <cstddef>

// Each block follows its planned kind, and the pixels after the last whole block are taken one at
// a time.
[[gnu::target("avx2")]] void ResampleColumns::row32Wide(uint32_t const* line, uint32_t* target) const
{
    std::size_t const blocks = blockKind_.size();
    for (std::size_t b = 0; b < blocks; ++b) {
        uint32_t* out = target + b * 8;
        uint32_t const* from = line + blockBase_[b];
        switch (blockKind_[b]) {
        case OneLoad: {
            __m256i const lanes = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(lanes32_.data() + b * 8));
            __m256i const a = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(from));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(a, lanes));
            break;
        }
        case TwoLoads: {
            __m256i const lanes = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(lanes32_.data() + b * 8));
            // Both loads are permuted with the same relative & 7 indices, and blendv takes c
            // wherever second32_ is -1. For example, relative 9 picks lane 1 of from + 8, which is
            // from[9].
            __m256i const a = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<__m256i const*>(from)), lanes);
            __m256i const c = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<__m256i const*>(from + 8)), lanes);
            __m256i const second = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(second32_.data() + b * 8));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_blendv_epi8(a, c, second));
            break;
        }
        case EveryOther: {
            // Half size: the even lanes of two loads, then the quarters in order.
            __m256 const a = _mm256_loadu_ps(reinterpret_cast<float const*>(from));
            __m256 const c = _mm256_loadu_ps(reinterpret_cast<float const*>(from + 8));
            // 0x88 keeps elements 0 and 2 of each 128-bit half of a and c, giving a0 a2 c0 c2 | a4
            // a6 c4 c6. The 0xD8 order (quarters 0, 2, 1, 3) then gives a0 a2 a4 a6 c0 c2 c4 c6.
            __m256i const even = _mm256_castps_si256(_mm256_shuffle_ps(a, c, 0x88));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute4x64_epi64(even, 0xD8));
            break;
        }
        case Lookup:
            lookup(line, target, b * 8, b * 8 + 8);
            break;
        }
    }
    lookup(line, target, blocks * 8, static_cast<std::size_t>(width_));
}

[[gnu::target("avx2")]] void ResampleColumns::row16Wide(uint16_t const* line, uint16_t* target) const
{
    std::size_t const blocks = blockKind_.size();
    for (std::size_t b = 0; b < blocks; ++b) {
        uint16_t* out = target + b * 8;
        uint16_t const* from = line + blockBase_[b];
        switch (blockKind_[b]) {
        case OneLoad:
        case TwoLoads:
        case EveryOther: {
            // EveryOther blocks in 16 bits take the same shuffle path. A OneLoad block skips the
            // second load, because its second shuffle is all 0x80 and would only add zeros.
            __m128i const first = _mm_loadu_si128(reinterpret_cast<__m128i const*>(bytes16First_.data() + b * 16));
            __m128i pixels = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(from)), first);
            if (blockKind_[b] != OneLoad) {
                __m128i const second =
                    _mm_loadu_si128(reinterpret_cast<__m128i const*>(bytes16Second_.data() + b * 16));
                pixels = _mm_or_si128(
                    pixels, _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(from + 8)), second));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixels);
            break;
        }
        case Lookup:
            lookup(line, target, b * 8, b * 8 + 8);
            break;
        }
    }
    lookup(line, target, blocks * 8, static_cast<std::size_t>(width_));
}

[[gnu::target("avx2")]] void ResampleColumns::halfRow32(uint32_t const* line, uint32_t* target, char const* ahead) const
{
    std::size_t x = 0;
    // Because x + 16 <= halfPixels_ <= sourceWidth / 2, the 32 pixels read from line + 2x end at
    // or before the end of the row.
    for (; x + 16 <= halfPixels_; x += 16) {
        if (ahead) {
            // The same 128 bytes of the next row; a prefetch never faults.
            _mm_prefetch(ahead + 8 * x, _MM_HINT_T0);
            _mm_prefetch(ahead + 8 * x + 64, _MM_HINT_T0);
        }
        float const* from = reinterpret_cast<float const*>(line + 2 * x);
        __m256 const a = _mm256_loadu_ps(from), b = _mm256_loadu_ps(from + 8);
        __m256 const c = _mm256_loadu_ps(from + 16), d = _mm256_loadu_ps(from + 24);
        // The even lanes of each pair of loads, then their quarters in order.
        __m256i* out = reinterpret_cast<__m256i*>(target + x);
        _mm256_storeu_si256(out, _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88)), 0xD8));
        _mm256_storeu_si256(out + 1,
                            _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(c, d, 0x88)), 0xD8));
    }
    // This covers pixels from the last whole group of sixteen up to width_, including any pixels
    // past halfPixels_.
    lookup(line, target, x, static_cast<std::size_t>(width_));
}

[[gnu::target("avx2")]] void ResampleColumns::halfRow16(uint16_t const* line, uint16_t* target, char const* ahead) const
{
    // On x86's little-endian lanes, the low 16 bits of each 32-bit pair hold the even pixel.
    __m256i const low = _mm256_set1_epi32(0xFFFF);
    std::size_t x = 0;
    for (; x + 16 <= halfPixels_; x += 16) {
        if (ahead)
            _mm_prefetch(ahead + 4 * x, _MM_HINT_T0);
        __m256i const* from = reinterpret_cast<__m256i const*>(line + 2 * x);
        // Each even pixel is the low half of a 32-bit lane; the pack cannot
        // saturate what the mask leaves, and interleaves the halves' quarters.
        __m256i const a = _mm256_and_si256(_mm256_loadu_si256(from), low);
        __m256i const b = _mm256_and_si256(_mm256_loadu_si256(from + 1), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x),
                            _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8));
    }
    lookup(line, target, x, static_cast<std::size_t>(width_));
}
