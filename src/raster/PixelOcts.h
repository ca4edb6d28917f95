#pragma once
// Eight neighbouring pixels at once (AVX2), for the row filler's wide form
// only (LitSpanFill.h): lane i holds pixel i, in the same 16.16 fixed point
// and with the same lane-by-lane operations as the four-pixel forms of
// PixelQuads.h, so the words and depths are the same. A stage with
//   __m256 shade8Lanes(Pixel* pixels, const ChannelOcts<K>& q) const
// (declared [[gnu::target("avx2,bmi2")]]) shades pixels[0..7] and returns the
// lanes it drew as a mask. Nothing here is reached unless CpuForms::wide().
// Every function holding AVX2 code carries the target itself: a __m256 value
// never crosses into or out of code built for the base instruction set.
#include <cstdint>

#include "PixelQuads.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

template <int K>
struct ChannelOcts {
    __m256i q[K > 0 ? K : 1];
};

namespace oct {

#define OCT_WIDE [[gnu::target("avx2,bmi2")]] inline

// A constant of eight lanes (lanes 4-7 repeat 0-3) that the compiler holds
// as a value it cannot see into: made once where the filler starts, kept in a
// register or read back from the stack as one memory operand. Written as a
// plain constant, GCC 12 builds it again from a 64-bit immediate with a move
// and a broadcast (three instructions) at every use where the fillers run
// short of registers.
template <uint32_t A, uint32_t B = A, uint32_t C = A, uint32_t D = A>
OCT_WIDE __m256i constant8()
{
    __m256i c = _mm256_setr_epi32(static_cast<int>(A), static_cast<int>(B), static_cast<int>(C), static_cast<int>(D),
                                  static_cast<int>(A), static_cast<int>(B), static_cast<int>(C), static_cast<int>(D));
    asm("" : "+x"(c));
    return c;
}

// Lane k of v in all eight lanes (k a constant once unrolled).
OCT_WIDE __m256i broadcast(__m128i v, int k)
{
    switch (k & 3) {
    case 0: return _mm256_broadcastd_epi32(v);
    case 1: return _mm256_broadcastd_epi32(_mm_shuffle_epi32(v, 0x55));
    case 2: return _mm256_broadcastd_epi32(_mm_shuffle_epi32(v, 0xAA));
    default: return _mm256_broadcastd_epi32(_mm_shuffle_epi32(v, 0xFF));
    }
}

// A four-lane constant in both halves.
OCT_WIDE __m256 both(__m128 v) { return _mm256_set_m128(v, v); }

// j · d in lane j (j = 0..7) as the scalar stepping reaches it by j 32-bit
// wrapping additions: the low 32 bits of the product are the same sum
// modulo 2^32, in one instruction instead of seven.
OCT_WIDE __m256i laneOffsets(__m256i d)
{
    return _mm256_mullo_epi32(d, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The halves as four-lane values (pixels 0-3 and 4-7).
OCT_WIDE __m128i low(__m256i v) { return _mm256_castsi256_si128(v); }
OCT_WIDE __m128i high(__m256i v) { return _mm256_extracti128_si256(v, 1); }
OCT_WIDE __m128 low(__m256 v) { return _mm256_castps256_ps128(v); }
OCT_WIDE __m128 high(__m256 v) { return _mm256_extractf128_ps(v, 1); }
OCT_WIDE __m256 join(__m128 lowHalf, __m128 highHalf) { return _mm256_set_m128(highHalf, lowHalf); }

OCT_WIDE __m256 allLanes() { return _mm256_castsi256_ps(_mm256_set1_epi32(-1)); }

// quad::truncSaturated4 lane by lane.
OCT_WIDE __m256i truncSaturated8(__m256 v)
{
    const __m256i t = _mm256_cvttps_epi32(v);
    return _mm256_xor_si256(t, _mm256_castps_si256(_mm256_cmp_ps(v, _mm256_set1_ps(2147483648.0f), _CMP_GE_OS)));
}
template <bool Saturate>
OCT_WIDE __m256i truncTo8(__m256 v)
{
    if constexpr (Saturate)
        return truncSaturated8(v);
    else
        return _mm256_cvttps_epi32(v);
}

// quad::fixedScale4 lane by lane.
OCT_WIDE __m256 fixedScale8(__m256i q)
{
    return _mm256_mul_ps(_mm256_cvtepi32_ps(q), _mm256_set1_ps(1.52587890625e-5f));
}

OCT_WIDE __m256i load8(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
OCT_WIDE __m256i load8(const uint16_t* p)
{
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The low 32 or 16 bits of each lane.
OCT_WIDE void store8(uint32_t* p, __m256i w) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), w); }
OCT_WIDE void store8(uint16_t* p, __m256i w)
{
    // Each half's four low words to its low eight bytes, then the two halves'
    // low quadwords side by side.
    const __m256i words = _mm256_shuffle_epi8(w, constant8<0x05040100u, 0x0D0C0908u, 0x80808080u, 0x80808080u>());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), low(_mm256_permute4x64_epi64(words, 0x08)));
}

// quad::compose565 and quad::compose888 lane by lane.
OCT_WIDE __m256i compose565(__m256i r, __m256i g, __m256i b)
{
    return _mm256_or_si256(_mm256_or_si256(b, _mm256_slli_epi32(g, 5)), _mm256_slli_epi32(r, 11));
}
OCT_WIDE __m256i compose888(__m256i r, __m256i g, __m256i b)
{
    const __m256i byte = _mm256_set1_epi32(255);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(r, byte), 16),
                                           _mm256_slli_epi32(_mm256_and_si256(g, byte), 8)),
                           _mm256_and_si256(b, byte));
}

// Lanes where mask is set from a, the others from b.
OCT_WIDE __m256i select(__m256i mask, __m256i a, __m256i b)
{
    return _mm256_or_si256(_mm256_and_si256(mask, a), _mm256_andnot_si256(mask, b));
}

// Depths d where drawn is set, the stored values elsewhere.
OCT_WIDE void storeDepths(float* depth, __m256 d, __m256 drawn)
{
    _mm256_storeu_ps(depth, _mm256_or_ps(_mm256_and_ps(drawn, d), _mm256_andnot_ps(drawn, _mm256_loadu_ps(depth))));
}

// Texel indices lane by lane as quad::fetch4 forms them.
OCT_WIDE __m256i texelIndex8(uint32_t shift, uint32_t mask, __m256i u, __m256i v)
{
    const __m256i row = _mm256_sll_epi32(_mm256_srli_epi32(v, 16), _mm_cvtsi32_si128(static_cast<int>(shift)));
    return _mm256_and_si256(_mm256_add_epi32(row, _mm256_srli_epi32(u, 16)), _mm256_set1_epi32(static_cast<int>(mask)));
}

// Eight 32-bit texels, lane i from texels[index i], the indices as
// quad::fetch4 forms them (every one inside the texture), by one gather.
// Measured on the bench machine against eight loads from the indices stored
// and read back: the large textured triangles 5-40 % faster. The instruction
// counts of a profiler take the gather as one and say more than that.
OCT_WIDE __m256i fetch8(const uint32_t* texels, uint32_t shift, uint32_t mask, __m256i u, __m256i v)
{
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), texelIndex8(shift, mask, u, v), 4);
}
// The same for the texture stages, forced inline (as fetchWords8): as a call
// it made the filler spill its live vectors twice a run.
[[gnu::always_inline]] OCT_WIDE __m256i fetch8Inline(const uint32_t* texels, uint32_t shift, uint32_t mask, __m256i u,
                                                     __m256i v)
{
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), texelIndex8(shift, mask, u, v), 4);
}

// Eight 16-bit texels as the eight 16-bit lanes of one vector, by loads
// from the indices.
[[gnu::always_inline]] OCT_WIDE __m128i loadWords8(const uint16_t* texels, uint32_t shift, uint32_t mask, __m256i u,
                                                   __m256i v)
{
    alignas(32) uint32_t i[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(i), texelIndex8(shift, mask, u, v));
    __m128i w = _mm_cvtsi32_si128(texels[i[0]]);
    w = _mm_insert_epi16(w, texels[i[1]], 1);
    w = _mm_insert_epi16(w, texels[i[2]], 2);
    w = _mm_insert_epi16(w, texels[i[3]], 3);
    w = _mm_insert_epi16(w, texels[i[4]], 4);
    w = _mm_insert_epi16(w, texels[i[5]], 5);
    w = _mm_insert_epi16(w, texels[i[6]], 6);
    return _mm_insert_epi16(w, texels[i[7]], 7);
}

// Eight 16-bit texels, each in the low half of its 32-bit lane (the high
// half another texel), by one gather of the 32-bit pairs that start at even
// indices: pair k holds texels 2k and 2k + 1, so for a mask that is odd
// (an even texel count) every read stays inside the texture; a gather of
// 32-bit words at the texels themselves would read past the last one.
[[gnu::always_inline]] OCT_WIDE __m256i gatherPairs8(const uint16_t* texels, __m256i index)
{
    const __m256i pairs = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), _mm256_srli_epi32(index, 1), 4);
    return _mm256_srlv_epi32(pairs, _mm256_slli_epi32(_mm256_and_si256(index, _mm256_set1_epi32(1)), 4));
}

// Eight 16-bit texels as the eight 16-bit lanes of one vector: gathered in
// pairs where the mask is odd (measured faster than eight loads), loaded one
// by one for odd texel counts (a single texel, or sizes not powers of two).
[[gnu::always_inline]] OCT_WIDE __m128i fetchWords8(const uint16_t* texels, uint32_t shift, uint32_t mask, __m256i u,
                                                    __m256i v)
{
    if ((mask & 1u) == 0u)
        return loadWords8(texels, shift, mask, u, v);
    const __m256i words = _mm256_shuffle_epi8(gatherPairs8(texels, texelIndex8(shift, mask, u, v)),
                                              constant8<0x05040100u, 0x0D0C0908u, 0x80808080u, 0x80808080u>());
    return low(_mm256_permute4x64_epi64(words, 0x08));
}

// Eight 16-bit texels, one to a 32-bit lane (zero-extended), as
// quad::fetch4 gives four.
OCT_WIDE __m256i fetch8(const uint16_t* texels, uint32_t shift, uint32_t mask, __m256i u, __m256i v)
{
    if ((mask & 1u) == 0u)
        return _mm256_cvtepu16_epi32(loadWords8(texels, shift, mask, u, v));
    return _mm256_and_si256(gatherPairs8(texels, texelIndex8(shift, mask, u, v)), _mm256_set1_epi32(0xFFFF));
}

// quad::fieldFloat and quad::maskedFloat lane by lane.
OCT_WIDE __m256 fieldFloat8(__m256i w, int shift, int mask)
{
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(w, shift), _mm256_set1_epi32(mask)));
}
OCT_WIDE __m256 maskedFloat8(__m256i w, int mask) { return _mm256_cvtepi32_ps(_mm256_and_si256(w, _mm256_set1_epi32(mask))); }

// quad::blendChannels16 on sixteen 16-bit lanes.
OCT_WIDE __m256i blendChannels16(__m256i old, __m256i texel)
{
    const __m256i d8 = _mm256_slli_epi16(_mm256_sub_epi16(texel, old), 3);
    return _mm256_add_epi16(old, _mm256_mulhi_epi16(_mm256_add_epi16(d8, _mm256_set1_epi16(9)), _mm256_set1_epi16(3823)));
}

// quad::blend888 on eight words (each 128-bit half as the four-pixel form).
OCT_WIDE __m256i blend888(__m256i old, __m256i texel)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i bytes03 = blendChannels16(_mm256_unpacklo_epi8(old, zero), _mm256_unpacklo_epi8(texel, zero));
    const __m256i bytes47 = blendChannels16(_mm256_unpackhi_epi8(old, zero), _mm256_unpackhi_epi8(texel, zero));
    return _mm256_and_si256(_mm256_packus_epi16(bytes03, bytes47), _mm256_set1_epi32(0x00FFFFFF));
}

// quad::blend565Words on eight old and eight texel words (16-bit lanes).
OCT_WIDE __m128i blend565(__m128i old, __m128i texel)
{
    const __m256i words = _mm256_inserti128_si256(_mm256_castsi128_si256(old), texel, 1);
    const __m256i r = _mm256_srli_epi16(words, 11);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi16(words, 5), _mm256_set1_epi16(63));
    const __m256i b = _mm256_and_si256(words, _mm256_set1_epi16(31));
    // red then green: old and texel halves side by side
    const __m256i rg = blendChannels16(_mm256_permute2x128_si256(r, g, 0x20), _mm256_permute2x128_si256(r, g, 0x31));
    const __m256i bb = blendChannels16(b, _mm256_permute2x128_si256(b, b, 0x11));
    return _mm_or_si128(_mm_or_si128(low(bb), _mm_slli_epi16(low(rg), 11)), _mm_slli_epi16(high(rg), 5));
}


// quad::lightsBelowOne on eight lanes: every light on 0..65535.
OCT_WIDE bool lightsBelowOne(__m256i r, __m256i g, __m256i b)
{
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
    return _mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(r, g), b), top) != 0;
}

// quad::lightFields565 lane by lane.
OCT_WIDE __m256i lightFields565(__m256i texel, __m256i r, __m256i g, __m256i b)
{
    const __m256i redGreen = _mm256_set1_epi32(0x07E0F800);
    const __m256i fields = _mm256_and_si256(_mm256_or_si256(texel, _mm256_slli_epi32(texel, 16)), redGreen);
    const __m256i rg =
        _mm256_and_si256(_mm256_mulhi_epu16(fields, _mm256_or_si256(r, _mm256_slli_epi32(g, 16))), redGreen);
    const __m256i blue = _mm256_mulhi_epu16(_mm256_and_si256(texel, _mm256_set1_epi32(31)), b);
    return _mm256_or_si256(_mm256_or_si256(rg, _mm256_srli_epi32(rg, 16)), blue);
}

// quad::lightBytes (LitStages.h) lane by lane: 0x00RRGGBB texels times
// lights on 0..65535 in 16-bit products.
OCT_WIDE __m256i lightBytes(__m256i texel, __m256i r, __m256i g, __m256i b)
{
    const __m256i redBlue = _mm256_mulhi_epu16(_mm256_and_si256(texel, _mm256_set1_epi32(0x00FF00FF)),
                                               _mm256_or_si256(b, _mm256_slli_epi32(r, 16)));
    const __m256i greenField = _mm256_set1_epi32(0xFF00);
    const __m256i green = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(texel, greenField), g), greenField);
    return _mm256_or_si256(redBlue, green);
}

// The textured Gouraud stages' channels of eight texels: each field (at its
// shift, max its width) times (s · light), as their four-pixel forms. In
// range the field is taken where it lies in the word, its place folded into
// the light; otherwise the products saturate.
struct FieldPlaces {
    int redShift, redMax, greenShift, greenMax, blueMax;
};

template <bool InRange>
OCT_WIDE void litFields8(__m256i t, __m256i intensity, const __m128& lightRed4, const __m128& lightGreen4,
                         const __m128& lightBlue4, FieldPlaces f, __m256i& r, __m256i& g, __m256i& b)
{
    const __m256 red = _mm256_broadcast_ps(&lightRed4), green = _mm256_broadcast_ps(&lightGreen4),
                 blue = _mm256_broadcast_ps(&lightBlue4);
    if constexpr (InRange) {
        const __m256 s = _mm256_cvtepi32_ps(intensity);
        r = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_mul_ps(s, red), maskedFloat8(t, f.redMax << f.redShift)));
        g = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_mul_ps(s, green), maskedFloat8(t, f.greenMax << f.greenShift)));
        b = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_mul_ps(s, blue), maskedFloat8(t, f.blueMax)));
    } else {
        const __m256 s = fixedScale8(intensity);
        r = truncSaturated8(_mm256_mul_ps(_mm256_mul_ps(s, red), fieldFloat8(t, f.redShift, f.redMax)));
        g = truncSaturated8(_mm256_mul_ps(_mm256_mul_ps(s, green), fieldFloat8(t, f.greenShift, f.greenMax)));
        b = truncSaturated8(_mm256_mul_ps(_mm256_mul_ps(s, blue), fieldFloat8(t, 0, f.blueMax)));
    }
}

#undef OCT_WIDE

}  // namespace oct

#endif
