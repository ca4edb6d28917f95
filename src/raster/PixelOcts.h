#pragma once
// Eight neighbouring pixels at once (AVX2), for the row filler's wide form
// only (LitSpanFill.h): lane i holds pixel i, in the same 16.16 fixed point
// and with the same lane-by-lane operations as the four-pixel forms of
// PixelQuads.h, so the words and depths are the same. A stage with
//   __m256 shade8Lanes(Pixel* pixels, const ChannelOcts<K>& q) const
// (declared [[gnu::target("avx2,bmi2")]]) shades pixels[0..7] and returns the
// lanes it drew as a mask. Nothing here is reached unless CpuForms::wide().
#include "PixelQuads.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

template <int K>
struct ChannelOcts {
    __m256i q[K > 0 ? K : 1];
};

// Every function below holds AVX2 code: each has the target of its own, and
// is reached only from the wide filler (or a test's entry of the same target).
namespace oct {

// Texel indices lane by lane as quad::fetch4 forms them.
[[gnu::target("avx2,bmi2")]] inline __m256i texelIndex8(uint32_t shift, uint32_t mask, __m256i u, __m256i v)
{
    const __m256i row = _mm256_sll_epi32(_mm256_srli_epi32(v, 16), _mm_cvtsi32_si128(static_cast<int>(shift)));
    return _mm256_and_si256(_mm256_add_epi32(row, _mm256_srli_epi32(u, 16)), _mm256_set1_epi32(static_cast<int>(mask)));
}

// Eight 32-bit texels, lane i from texels[index i].
[[gnu::target("avx2,bmi2")]] inline __m256i fetch8(const uint32_t* texels, uint32_t shift, uint32_t mask, __m256i u,
                                                   __m256i v)
{
    const __m256i index = texelIndex8(shift, mask, u, v);
    alignas(32) uint32_t i[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(i), index);
    asm("" : "+m"(i));  // read back as loads, not moved out lane by lane (see quad::fetch4)
    const __m128i w0 = _mm_cvtsi32_si128(static_cast<int>(texels[i[0]]));
    const __m128i w1 = _mm_cvtsi32_si128(static_cast<int>(texels[i[1]]));
    const __m128i w2 = _mm_cvtsi32_si128(static_cast<int>(texels[i[2]]));
    const __m128i w3 = _mm_cvtsi32_si128(static_cast<int>(texels[i[3]]));
    const __m128i w4 = _mm_cvtsi32_si128(static_cast<int>(texels[i[4]]));
    const __m128i w5 = _mm_cvtsi32_si128(static_cast<int>(texels[i[5]]));
    const __m128i w6 = _mm_cvtsi32_si128(static_cast<int>(texels[i[6]]));
    const __m128i w7 = _mm_cvtsi32_si128(static_cast<int>(texels[i[7]]));
    const __m128i low = _mm_unpacklo_epi64(_mm_unpacklo_epi32(w0, w1), _mm_unpacklo_epi32(w2, w3));
    const __m128i high = _mm_unpacklo_epi64(_mm_unpacklo_epi32(w4, w5), _mm_unpacklo_epi32(w6, w7));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Eight 16-bit texels as the eight 16-bit lanes of one vector.
[[gnu::target("avx2,bmi2")]] inline __m128i fetchWords8(const uint16_t* texels, uint32_t shift, uint32_t mask, __m256i u,
                                                        __m256i v)
{
    const __m256i index = texelIndex8(shift, mask, u, v);
    alignas(32) uint32_t i[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(i), index);
    __m128i w = _mm_cvtsi32_si128(texels[i[0]]);
    w = _mm_insert_epi16(w, texels[i[1]], 1);
    w = _mm_insert_epi16(w, texels[i[2]], 2);
    w = _mm_insert_epi16(w, texels[i[3]], 3);
    w = _mm_insert_epi16(w, texels[i[4]], 4);
    w = _mm_insert_epi16(w, texels[i[5]], 5);
    w = _mm_insert_epi16(w, texels[i[6]], 6);
    return _mm_insert_epi16(w, texels[i[7]], 7);
}

// quad::truncSaturated4, fixedScale4, fieldFloat, maskedFloat, compose888
// lane by lane.
[[gnu::target("avx2,bmi2")]] inline __m256i truncSaturated8(__m256 v)
{
    const __m256i t = _mm256_cvttps_epi32(v);
    return _mm256_xor_si256(t, _mm256_castps_si256(_mm256_cmp_ps(v, _mm256_set1_ps(2147483648.0f), _CMP_GE_OQ)));
}
[[gnu::target("avx2,bmi2")]] inline __m256 fixedScale8(__m256i q)
{
    return _mm256_mul_ps(_mm256_cvtepi32_ps(q), _mm256_set1_ps(1.52587890625e-5f));
}
[[gnu::target("avx2,bmi2")]] inline __m256 fieldFloat8(__m256i w, int shift, int mask)
{
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(w, shift), _mm256_set1_epi32(mask)));
}
[[gnu::target("avx2,bmi2")]] inline __m256 maskedFloat8(__m256i w, int mask)
{
    return _mm256_cvtepi32_ps(_mm256_and_si256(w, _mm256_set1_epi32(mask)));
}
[[gnu::target("avx2,bmi2")]] inline __m256i compose888(__m256i r, __m256i g, __m256i b)
{
    const __m256i byte = _mm256_set1_epi32(255);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(r, byte), 16),
                                           _mm256_slli_epi32(_mm256_and_si256(g, byte), 8)),
                           _mm256_and_si256(b, byte));
}

// quad::blendChannels16 on sixteen 16-bit lanes.
[[gnu::target("avx2,bmi2")]] inline __m256i blendChannels16(__m256i old, __m256i texel)
{
    const __m256i d8 = _mm256_slli_epi16(_mm256_sub_epi16(texel, old), 3);
    return _mm256_add_epi16(old, _mm256_mulhi_epi16(_mm256_add_epi16(d8, _mm256_set1_epi16(9)), _mm256_set1_epi16(3823)));
}

// quad::blend888 on eight words (each 128-bit half as the four-pixel form).
[[gnu::target("avx2,bmi2")]] inline __m256i blend888(__m256i old, __m256i texel)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = blendChannels16(_mm256_unpacklo_epi8(old, zero), _mm256_unpacklo_epi8(texel, zero));
    const __m256i high = blendChannels16(_mm256_unpackhi_epi8(old, zero), _mm256_unpackhi_epi8(texel, zero));
    return _mm256_and_si256(_mm256_packus_epi16(low, high), _mm256_set1_epi32(0x00FFFFFF));
}

// quad::blend565Words on eight old and eight texel words (16-bit lanes).
[[gnu::target("avx2,bmi2")]] inline __m128i blend565(__m128i old, __m128i texel)
{
    const __m256i words = _mm256_inserti128_si256(_mm256_castsi128_si256(old), texel, 1);
    const __m256i r = _mm256_srli_epi16(words, 11);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi16(words, 5), _mm256_set1_epi16(63));
    const __m256i b = _mm256_and_si256(words, _mm256_set1_epi16(31));
    // red of old and texel beside green of old and texel
    const __m256i rg = blendChannels16(_mm256_permute2x128_si256(r, g, 0x20), _mm256_permute2x128_si256(r, g, 0x31));
    const __m256i bb = blendChannels16(b, _mm256_permute2x128_si256(b, b, 0x11));
    return _mm_or_si128(_mm_or_si128(_mm256_castsi256_si128(bb), _mm_slli_epi16(_mm256_castsi256_si128(rg), 11)),
                        _mm_slli_epi16(_mm256_extracti128_si256(rg, 1), 5));
}

}  // namespace oct

#endif
