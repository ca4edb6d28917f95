#pragma once
// Pixel stages of the textured mappers for the span filler (SpanFill.h).
// Channels 0 and 1 are u and v in 16.16 fixed point. The texel of (u, v) is
// texels[((v >> 16) · width + (u >> 16)) & mask] on unsigned values: mask is
// width · height - 1 of a power-of-two texture, so a u past the end of a
// texture row runs on into the next row and every index stays inside the
// texture. Texel and pixel have the same word type.
// The filler copies its stage into a local, so texel pointer, shift and mask
// stay in registers although the frame written may alias any word in memory.
#include <array>
#include <bit>
#include <cstdint>

#include "PixelBlend.h"
#include "PixelOcts.h"
#include "PixelQuads.h"

template <class Texel>
struct TexelLookup {
    const Texel* texels;
    uint32_t shift;  // log2 of the width: v · width as a shift
    uint32_t mask;

    Texel operator()(const std::array<uint32_t, 2>& q) const
    {
        return texels[(((q[1] >> 16) << shift) + (q[0] >> 16)) & mask];
    }
#if defined(__SSE2__)
    __m128i operator()(__m128i u, __m128i v) const { return quad::fetch4(texels, shift, mask, u, v); }
#endif
};

// Stages with four-pixel forms (PixelQuads.h) draw 16- and 32-bit words.
template <class Pixel>
inline constexpr bool wideWord = sizeof(Pixel) == 2 || sizeof(Pixel) == 4;

// Widths are powers of two. Any other width still reads inside the texture
// (the mask bounds every index), only from other texels.
template <class Texel>
TexelLookup<Texel> texelLookup(const Texel* texels, int width, int mask)
{
    const uint32_t w = static_cast<uint32_t>(width);
    return {texels, w == 0u ? 0u : static_cast<uint32_t>(std::countr_zero(w)), static_cast<uint32_t>(mask)};
}

// Plain texture: the texel word is copied, 0 included.
template <class Pixel>
struct CopyTexel {
    static constexpr int channels = 2;
    TexelLookup<Pixel> texel;

    bool operator()(Pixel& pixel, const std::array<uint32_t, 2>& q) const
    {
        pixel = texel(q);
        return true;
    }
#if defined(__SSE2__)
    unsigned shade4(Pixel* pixels, const ChannelQuads<2>& q) const
        requires wideWord<Pixel>
    {
        quad::store4(pixels, texel(q.q[0], q.q[1]));
        return 15u;
    }
    // Eight pixels (AVX2; the wide filler's runs of 16), every lane drawn.
    [[gnu::target("avx2,bmi2")]] __m256 shade8Lanes(Pixel* pixels, const ChannelOcts<2>& q) const
        requires wideWord<Pixel>
    {
        if constexpr (sizeof(Pixel) == 2)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels),
                             oct::fetchWords8(texel.texels, texel.shift, texel.mask, q.q[0], q.q[1]));
        else
            oct::store8(pixels, oct::fetch8Inline(texel.texels, texel.shift, texel.mask, q.q[0], q.q[1]));
        return oct::allLanes();
    }
#endif
};

template <class Pixel>
Pixel takeTexel(Pixel, Pixel texel)
{
    return texel;
}
inline uint16_t blendTexel(uint16_t old, uint16_t texel) { return blendRgb565(old, texel); }
inline uint32_t blendTexel(uint32_t old, uint32_t texel) { return blendRgb888(old, texel); }

// Texel word 0 is a hole; every other texel becomes Combine(old pixel, texel).
// Blends says whether Combine is the blend (for the four-pixel form).
template <class Pixel, Pixel (*Combine)(Pixel, Pixel), bool Blends>
struct HoleKeyedTexel {
    static constexpr int channels = 2;
    TexelLookup<Pixel> texel;

    bool operator()(Pixel& pixel, const std::array<uint32_t, 2>& q) const
    {
        const Pixel t = texel(q);
        if (t == 0)
            return false;
        pixel = Combine(pixel, t);
        return true;
    }
#if defined(__SSE2__)
    unsigned shade4(Pixel* pixels, const ChannelQuads<2>& q) const
        requires wideWord<Pixel>
    {
        const __m128i t = texel(q.q[0], q.q[1]);
        const __m128i hole = _mm_cmpeq_epi32(t, _mm_setzero_si128());
        const unsigned drawn = ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(hole))) & 15u;
        if (drawn == 0)
            return 0;
        combine4(pixels, t, hole);
        return drawn;
    }
    // The same with the drawn lanes as a mask (the filler's depth stores take
    // it as it is); a group of holes alone writes its own words back. Forced
    // inline with combine4: left to GCC, the AVX2 filler called a base-form
    // copy of it for its tails and mixed groups.
    [[gnu::always_inline]] __m128 shade4Lanes(Pixel* pixels, const ChannelQuads<2>& q) const
        requires wideWord<Pixel>
    {
        const __m128i t = texel(q.q[0], q.q[1]);
        const __m128i hole = _mm_cmpeq_epi32(t, _mm_setzero_si128());
        combine4(pixels, t, hole);
        return _mm_castsi128_ps(_mm_xor_si128(hole, _mm_set1_epi32(-1)));
    }

    // shade4Lanes on eight pixels (AVX2; the wide filler's runs of 16).
    [[gnu::target("avx2,bmi2")]] __m256 shade8Lanes(Pixel* pixels, const ChannelOcts<2>& q) const
        requires wideWord<Pixel>
    {
        if constexpr (sizeof(Pixel) == 2) {
            const __m128i t = oct::fetchWords8(texel.texels, texel.shift, texel.mask, q.q[0], q.q[1]);
            const __m128i hole = _mm_cmpeq_epi16(t, _mm_setzero_si128());
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
            __m128i out = t;
            if constexpr (Blends)
                out = oct::blend565(old, t);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_blendv_epi8(out, old, hole));
            return _mm256_castsi256_ps(_mm256_cvtepi16_epi32(_mm_xor_si128(hole, _mm_set1_epi32(-1))));
        } else {
            const __m256i t = oct::fetch8Inline(texel.texels, texel.shift, texel.mask, q.q[0], q.q[1]);
            const __m256i hole = _mm256_cmpeq_epi32(t, _mm256_setzero_si256());
            const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
            __m256i out = t;
            if constexpr (Blends)
                out = oct::blend888(old, t);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), _mm256_blendv_epi8(out, old, hole));
            return _mm256_castsi256_ps(_mm256_xor_si256(hole, _mm256_set1_epi32(-1)));
        }
    }

private:
    [[gnu::always_inline]] static void combine4(Pixel* pixels, __m128i t, __m128i hole)
    {
        if constexpr (Blends && sizeof(Pixel) == 2) {
            // RGB565 stays in 16-bit lanes from load to store.
            const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels));
            const __m128i t16 = quad::words4(t);
            const __m128i out = quad::blend565Words(_mm_unpacklo_epi64(old, t16));
            const __m128i hole16 = _mm_cmpeq_epi16(t16, _mm_setzero_si128());
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels), quad::select(hole16, old, out));
            return;
        }
        const __m128i old = quad::load4(pixels);
        __m128i out = t;
        if constexpr (Blends)
            out = quad::blend4(pixels, old, t);
        quad::store4(pixels, quad::select(hole, old, out));  // holes keep their word
    }
#endif
};


// Sprite: every word but 0 is copied.
template <class Pixel>
using KeyedTexel = HoleKeyedTexel<Pixel, takeTexel<Pixel>, false>;

// Transparent: every texel but 0 is blended 119/255 over the pixel.
template <class Pixel>
using BlendTexel = HoleKeyedTexel<Pixel, blendTexel, true>;
