#pragma once
// Four neighbouring pixels at once for the pixel stages (SSE2): channel
// lanes, the conversions of FixedPoint.h and LitStages.h lane by lane with
// the same single-precision operations in the same order, texel fetches and
// the stores of 16- and 32-bit words. A stage with
//   unsigned shade4(Pixel* pixels, const ChannelQuads<K>& q) const
// shades pixels[0..3] from lane i of each channel and returns bit i set for
// each pixel it drew; the span filler uses it where a whole group of four is
// known to draw (SpanFill.h). Nothing here exists without SSE2.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

// Lane i: channel k of pixel i, 16.16 fixed point as the scalar uint32_t.
template <int K>
struct ChannelQuads {
    __m128i q[K > 0 ? K : 1];
};

namespace quad {

// truncSaturated lane by lane.
inline __m128i truncSaturated4(__m128 v)
{
    const __m128i t = _mm_cvttps_epi32(v);
    return _mm_xor_si128(t, _mm_castps_si128(_mm_cmpge_ps(v, _mm_set1_ps(2147483648.0f))));
}

// (float)(int32_t)q / 65536 as the scalar stages compute it.
inline __m128 fixedScale4(__m128i q) { return _mm_mul_ps(_mm_cvtepi32_ps(q), _mm_set1_ps(1.52587890625e-5f)); }

// Four texels by index: texels[(((v >> 16) << shift) + (u >> 16)) & mask].
template <class Texel>
inline __m128i fetch4(const Texel* texels, uint32_t shift, uint32_t mask, __m128i u, __m128i v)
{
    const __m128i row = _mm_sll_epi32(_mm_srli_epi32(v, 16), _mm_cvtsi32_si128(static_cast<int>(shift)));
    const __m128i index = _mm_and_si128(_mm_add_epi32(row, _mm_srli_epi32(u, 16)), _mm_set1_epi32(static_cast<int>(mask)));
    alignas(16) uint32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
    if constexpr (sizeof(Texel) == 2) {
        // 16-bit words straight into their lanes: one instruction each.
        __m128i w = _mm_cvtsi32_si128(texels[i[0]]);
        w = _mm_insert_epi16(w, texels[i[1]], 2);
        w = _mm_insert_epi16(w, texels[i[2]], 4);
        return _mm_insert_epi16(w, texels[i[3]], 6);
    } else {
        // The indices read back from memory rather than moved out of the
        // vector one by one: loads use the load ports, where the moves and
        // shuffles would queue on the shuffle port the rest of the stage needs.
        asm("" : "+m"(i));
        const auto word = [&](int k) { return _mm_cvtsi32_si128(static_cast<int>(texels[i[k]])); };
        return _mm_unpacklo_epi64(_mm_unpacklo_epi32(word(0), word(1)), _mm_unpacklo_epi32(word(2), word(3)));
    }
}

inline __m128i load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i load4(const uint16_t* p)
{
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

// The low 16 bits of each 32-bit lane as 16-bit lanes 0-3 (4-7 alike).
inline __m128i words4(__m128i w)
{
    const __m128i low = _mm_srai_epi32(_mm_slli_epi32(w, 16), 16);  // packs keeps it unchanged
    return _mm_packs_epi32(low, low);
}

// The low 32 or 16 bits of each lane.
inline void store4(uint32_t* p, __m128i w) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), w); }
inline void store4(uint16_t* p, __m128i w) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), words4(w)); }

inline __m128i field(__m128i w, int shift, int mask)
{
    return _mm_and_si128(_mm_srli_epi32(w, shift), _mm_set1_epi32(mask));
}
inline __m128 fieldFloat(__m128i w, int shift, int mask) { return _mm_cvtepi32_ps(field(w, shift, mask)); }
// A field left in its place in the word (mask below 2^24: exact as a float).
inline __m128 maskedFloat(__m128i w, int mask) { return _mm_cvtepi32_ps(_mm_and_si128(w, _mm_set1_epi32(mask))); }

// Low 16 bits of b | g << 5 | r << 11 (composeRgb565), and the low bytes
// into 0x00RRGGBB (composeRgb888).
inline __m128i compose565(__m128i r, __m128i g, __m128i b)
{
    return _mm_or_si128(_mm_or_si128(b, _mm_slli_epi32(g, 5)), _mm_slli_epi32(r, 11));
}
inline __m128i compose888(__m128i r, __m128i g, __m128i b)
{
    const __m128i byte = _mm_set1_epi32(255);
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(r, byte), 16), _mm_slli_epi32(_mm_and_si128(g, byte), 8)),
                        _mm_and_si128(b, byte));
}

// blendChannel on 16-bit lanes holding channels of up to 8 bits: for every
// difference d = texel - old in [-255, 255], (d · 30583 + 32768) >> 16 equals
// ((8 · d + 9) · 3823) >> 16 (checked over all 511 values), one 16-bit
// high-half product (8 · d + 9 stays within ±2049).
inline __m128i blendChannels16(__m128i old, __m128i texel)
{
    const __m128i d8 = _mm_slli_epi16(_mm_sub_epi16(texel, old), 3);
    return _mm_add_epi16(old, _mm_mulhi_epi16(_mm_add_epi16(d8, _mm_set1_epi16(9)), _mm_set1_epi16(3823)));
}

// RGB565 blend of the old words in 16-bit lanes 0-3 and the texel words in
// lanes 4-7; the result in lanes 0-3.
inline __m128i blend565Words(__m128i words)
{
    const __m128i r = _mm_srli_epi16(words, 11);
    const __m128i g = _mm_and_si128(_mm_srli_epi16(words, 5), _mm_set1_epi16(63));
    const __m128i b = _mm_and_si128(words, _mm_set1_epi16(31));
    const __m128i rg = blendChannels16(_mm_unpacklo_epi64(r, g), _mm_unpackhi_epi64(r, g));
    const __m128i bb = blendChannels16(b, _mm_srli_si128(b, 8));
    return _mm_or_si128(_mm_or_si128(bb, _mm_slli_epi16(rg, 11)), _mm_slli_epi16(_mm_srli_si128(rg, 8), 5));
}

inline __m128i blend565(__m128i old, __m128i texel)
{
    return _mm_unpacklo_epi16(blend565Words(_mm_unpacklo_epi64(words4(old), words4(texel))), _mm_setzero_si128());
}
inline __m128i blend888(__m128i old, __m128i texel)
{
    // Bytes widened to 16-bit lanes; the top bytes blend too and are dropped.
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = blendChannels16(_mm_unpacklo_epi8(old, zero), _mm_unpacklo_epi8(texel, zero));
    const __m128i high = blendChannels16(_mm_unpackhi_epi8(old, zero), _mm_unpackhi_epi8(texel, zero));
    return _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF));
}
inline __m128i blend4(const uint16_t*, __m128i old, __m128i texel) { return blend565(old, texel); }
inline __m128i blend4(const uint32_t*, __m128i old, __m128i texel) { return blend888(old, texel); }

// Lanes where mask is set from a, the others from b.
inline __m128i select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

}  // namespace quad
#endif
