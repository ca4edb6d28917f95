#pragma once
// Pixel stages of the lit and flat-colour mappers for the span filler
// (SpanFill.h), one per shading kind and frame depth. The two depths follow
// different colour rules on purpose, so each has its own stage:
//  16-bit (RGB565): the light colour multiplies; components are composed as
//    B | G << 5 | R << 11 and cut to 16 bits, never clamped or masked, so an
//    overflowing component runs into the field above.
//  32-bit (0x00RRGGBB): the untextured Gouraud kind adds the light colour to
//    the polygon colour; every channel keeps its low 8 bits (wraps), never
//    clamped.
// Channels arrive in 16.16 fixed point as uint32_t (SpanFill.h); intensities
// and light factors have 65536 for full light. A stage whose static
// heldChannels mask is non-zero keeps those channels at their value at the
// start of each perspective run (the filler does not step them).
// All products are single precision, in the order the comments give; the
// truncations go toward zero (saturating instead of undefined out of range).
// Each stage's shade4 (PixelQuads.h) is the same rule on four pixels, with
// the same operations in the same order or with others shown (below, and in
// tests/raster/LitStageQuadTest.cpp) to give the same words.
#include <array>
#include <cmath>
#include <cstdint>

#include "FixedPoint.h"
#include "PixelOcts.h"
#include "TexelStages.h"

namespace lit_detail {

constexpr float kFixedToFloat = 1.52587890625e-5f;  // 1 / 65536

// (int)(value), saturating where the conversion would be undefined.
inline int32_t truncInt(float value) { return truncSaturated(value); }
// (int)(value) for values known to lie within the int range.
inline int32_t truncInRange(float value) { return static_cast<int32_t>(value); }

inline float fixedScale(uint32_t q) { return static_cast<float>(static_cast<int32_t>(q)) * kFixedToFloat; }

// Low 16 bits of b | g << 5 | r << 11 on two's-complement words: no mask,
// no clamp.
inline uint16_t composeRgb565(int32_t r, int32_t g, int32_t b)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 5) |
                                 (static_cast<uint32_t>(r) << 11));
}

// Each channel's low 8 bits into 0x00RRGGBB.
inline uint32_t composeRgb888(int32_t r, int32_t g, int32_t b)
{
    return ((static_cast<uint32_t>(r) & 255u) << 16) | ((static_cast<uint32_t>(g) & 255u) << 8) |
           (static_cast<uint32_t>(b) & 255u);
}

inline int32_t asr(uint32_t q, int bits) { return static_cast<int32_t>(q) >> bits; }

// A light value s = q / 65536 has |s| <= 2^15. Products that cannot reach
// 2^31 need no saturation: s · a · b with |a| <= 256 and |b| <= 255 stays
// within 255 · 2^23 (s · a within 2^23, exact bounds, rounding monotone), and
// a · s with |a| <= 65535 within 2^31 - 2^15. NaN fails both tests.
inline bool productsInRange(float a, float b) { return std::fabs(a) <= 256.0f && std::fabs(b) <= 255.0f; }
// The same for three lights that multiply texel fields (at most 255) alone.
inline bool lightsInRange(float red, float green, float blue)
{
    return productsInRange(red, 0.0f) && productsInRange(green, 0.0f) && productsInRange(blue, 0.0f);
}
inline bool factorInRange(float a) { return std::fabs(a) <= 65535.0f; }

}  // namespace lit_detail

#if defined(__SSE2__)
namespace quad {
// truncSaturated4, or the bare conversion where the values are known to lie
// below 2^31 (the two differ only there).
template <bool Saturate>
inline __m128i truncTo4(__m128 v)
{
    if constexpr (Saturate)
        return truncSaturated4(v);
    else
        return _mm_cvttps_epi32(v);
}

// Every lane of the three lights on 0..65535: a light below 1.0 and not
// negative (the top halves all zero).
inline bool lightsBelowOne(__m128i r, __m128i g, __m128i b)
{
    const __m128i top = _mm_cmpeq_epi16(_mm_or_si128(_mm_or_si128(r, g), b), _mm_setzero_si128());
    return (_mm_movemask_epi8(top) & 0xCCCC) == 0xCCCC;
}

// A texel field f times a light q of 0..65535 as the scalar stages take it,
// (int)((float)f · ((float)q / 65536)): for f < 256 the product f · q stays
// below 2^24, so every float step is exact and the truncation is
// floor(f · q / 65536), the high half of the 16-bit product.
// 0x00RRGGBB texels (top byte ignored) and lights on 0..65535: the three
// products as a 0x00RRGGBB word. Red and blue are multiplied as the two
// 16-bit halves of each lane; green where it lies, as in lightFields565.
inline __m128i lightBytes(__m128i texel, __m128i r, __m128i g, __m128i b)
{
    const __m128i redBlue =
        _mm_mulhi_epu16(_mm_and_si128(texel, _mm_set1_epi32(0x00FF00FF)), _mm_or_si128(b, _mm_slli_epi32(r, 16)));
    const __m128i greenField = _mm_set1_epi32(0xFF00);
    const __m128i green = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(texel, greenField), g), greenField);
    return _mm_or_si128(redBlue, green);  // every product below 255
}

// RGB565 texels and lights on 0..65535: the three products as an RGB565
// word in the low half of each lane. A field multiplied in place,
// (f << s) · q >> 16, is (f · q) << s plus lower bits, which the field's
// mask clears.
inline __m128i lightFields565(__m128i texel, __m128i r, __m128i g, __m128i b)
{
    const __m128i redGreen = _mm_set1_epi32(0x07E0F800);
    const __m128i fields = _mm_and_si128(_mm_or_si128(texel, _mm_slli_epi32(texel, 16)), redGreen);
    const __m128i rg = _mm_and_si128(_mm_mulhi_epu16(fields, _mm_or_si128(r, _mm_slli_epi32(g, 16))), redGreen);
    const __m128i blue = _mm_mulhi_epu16(_mm_and_si128(texel, _mm_set1_epi32(31)), b);
    return _mm_or_si128(_mm_or_si128(rg, _mm_srli_epi32(rg, 16)), blue);
}
}  // namespace quad
#endif

// The RGB565 word of a packed 0x00RRGGBB colour: top 5, 6, 5 bits of red,
// green and blue, the lower bits dropped (no rounding).
inline uint16_t colourWordToRgb565(uint32_t word)
{
    return static_cast<uint16_t>(((word >> 8) & 0xF800u) | ((word >> 5) & 0x07E0u) | ((word >> 3) & 0x001Fu));
}

// Flat colour: every drawn pixel gets the colour word unchanged.
template <class Pixel>
struct FlatColourStage {
    static constexpr int channels = 0;
    Pixel colour;

    bool operator()(Pixel& pixel, const std::array<uint32_t, 0>&) const
    {
        pixel = colour;
        return true;
    }
#if defined(__SSE2__)
    unsigned shade4(Pixel* pixels, const ChannelQuads<0>&) const
        requires wideWord<Pixel>
    {
        quad::store4(pixels, _mm_set1_epi32(static_cast<int>(colour)));
        return 15u;
    }
#endif
};

// The Gouraud kinds' products need the saturating truncation only when a
// light or colour is out of the range productsInRange/factorInRange allow;
// the shading picks the stage with InRange = true once per triangle when they
// are in range, so the four-pixel form has no test per group.
// Their four-pixel forms take the 1/65536 of the intensity (and the field's
// place in the texel word) into the light constant: scaling by a power of
// two is exact, so fl(fl(q · light / 2^(16+k)) · (f · 2^k)) is
// fl(fl(s · light) · f) bit for bit, except where a scaled value would fall
// below the normal range, and there every product is far below 1 and
// truncates to 0 both ways. Only the in-range forms fold; the saturating
// ones keep the scalar order of operations.
namespace lit_detail {
constexpr float kScale16 = 1.52587890625e-5f;  // 2^-16
inline int32_t truncTo(bool saturate, float value) { return saturate ? truncInt(value) : truncInRange(value); }
}  // namespace lit_detail

// 16-bit Gouraud intensity. colour* are the polygon's components already in
// field units (red, blue × 0.125; green × 0.25). R = (int)(s · light · colour).
template <bool InRange = false>
struct GouraudStage16 {
    static constexpr int channels = 1;
    float lightRed, lightGreen, lightBlue;
    float colourRed, colourGreen, colourBlue;
#if defined(__SSE2__)
    // Broadcast once: rebuilt per group they cost two instructions each.
    __m128 lightRed4 = light4(lightRed), lightGreen4 = light4(lightGreen), lightBlue4 = light4(lightBlue);
    __m128 colourRed4 = _mm_set1_ps(colourRed), colourGreen4 = _mm_set1_ps(colourGreen),
           colourBlue4 = _mm_set1_ps(colourBlue);
    static __m128 light4(float light) { return _mm_set1_ps(InRange ? light * lit_detail::kScale16 : light); }
#endif

    bool inRange() const
    {
        using lit_detail::productsInRange;
        return productsInRange(lightRed, colourRed) && productsInRange(lightGreen, colourGreen) &&
               productsInRange(lightBlue, colourBlue);
    }
    GouraudStage16<true> inRangeForm() const
    {
        return {lightRed, lightGreen, lightBlue, colourRed, colourGreen, colourBlue};
    }

    bool operator()(uint16_t& pixel, const std::array<uint32_t, 1>& q) const
    {
        using namespace lit_detail;
        const float s = fixedScale(q[0]);
        pixel = composeRgb565(truncTo(!InRange, s * lightRed * colourRed), truncTo(!InRange, s * lightGreen * colourGreen),
                              truncTo(!InRange, s * lightBlue * colourBlue));
        return true;
    }
#if defined(__SSE2__)
    // Always inlined: left out of line, the AVX2 fillers called a legacy-SSE
    // copy of it for every group and ran at half speed.
    [[gnu::always_inline]] unsigned shade4(uint16_t* pixels, const ChannelQuads<1>& q) const
    {
        using namespace quad;
        // In range: q · (light / 65536), else s · light.
        const __m128 s = InRange ? _mm_cvtepi32_ps(q.q[0]) : fixedScale4(q.q[0]);
        const __m128i r = truncTo4<!InRange>(_mm_mul_ps(_mm_mul_ps(s, lightRed4), colourRed4));
        const __m128i g = truncTo4<!InRange>(_mm_mul_ps(_mm_mul_ps(s, lightGreen4), colourGreen4));
        const __m128i b = truncTo4<!InRange>(_mm_mul_ps(_mm_mul_ps(s, lightBlue4), colourBlue4));
        store4(pixels, compose565(r, g, b));
        return 15u;
    }
#endif
#if defined(__x86_64__) || defined(__i386__)
    // shade4 on eight pixels, lane by lane.
    [[gnu::target("avx2,bmi2")]] __m256 shade8Lanes(uint16_t* pixels, const ChannelOcts<1>& q) const
    {
        using namespace oct;
        const __m256 s = InRange ? _mm256_cvtepi32_ps(q.q[0]) : fixedScale8(q.q[0]);
        const __m256i r = truncTo8<!InRange>(_mm256_mul_ps(_mm256_mul_ps(s, both(lightRed4)), both(colourRed4)));
        const __m256i g = truncTo8<!InRange>(_mm256_mul_ps(_mm256_mul_ps(s, both(lightGreen4)), both(colourGreen4)));
        const __m256i b = truncTo8<!InRange>(_mm256_mul_ps(_mm256_mul_ps(s, both(lightBlue4)), both(colourBlue4)));
        store8(pixels, compose565(r, g, b));
        return allLanes();
    }
#endif
};

// 32-bit Gouraud intensity: (polygon colour + light colour) · s per channel,
// polygon colour in 0..255. Held = 1 gives the Sort class's colour per run.
template <unsigned Held, bool InRange = false>
struct GouraudStage32 {
    static constexpr int channels = 1;
    static constexpr unsigned heldChannels = Held;
    float lightRed, lightGreen, lightBlue;
    float colourRed, colourGreen, colourBlue;
#if defined(__SSE2__)
    __m128 red4 = factor4(colourRed + lightRed), green4 = factor4(colourGreen + lightGreen),
           blue4 = factor4(colourBlue + lightBlue);
    static __m128 factor4(float f) { return _mm_set1_ps(InRange ? f * lit_detail::kScale16 : f); }
#endif

    bool inRange() const
    {
        using lit_detail::factorInRange;
        return factorInRange(colourRed + lightRed) && factorInRange(colourGreen + lightGreen) &&
               factorInRange(colourBlue + lightBlue);
    }
    GouraudStage32<Held, true> inRangeForm() const
    {
        return {lightRed, lightGreen, lightBlue, colourRed, colourGreen, colourBlue};
    }

    bool operator()(uint32_t& pixel, const std::array<uint32_t, 1>& q) const
    {
        using namespace lit_detail;
        const float s = fixedScale(q[0]);
        pixel = composeRgb888(truncTo(!InRange, (colourRed + lightRed) * s),
                              truncTo(!InRange, (colourGreen + lightGreen) * s),
                              truncTo(!InRange, (colourBlue + lightBlue) * s));
        return true;
    }
#if defined(__SSE2__)
    // Always inlined, as GouraudStage16's.
    [[gnu::always_inline]] unsigned shade4(uint32_t* pixels, const ChannelQuads<1>& q) const
    {
        using namespace quad;
        const __m128 s = InRange ? _mm_cvtepi32_ps(q.q[0]) : fixedScale4(q.q[0]);
        const __m128i r = truncTo4<!InRange>(_mm_mul_ps(red4, s));
        const __m128i g = truncTo4<!InRange>(_mm_mul_ps(green4, s));
        const __m128i b = truncTo4<!InRange>(_mm_mul_ps(blue4, s));
        store4(pixels, compose888(r, g, b));
        return 15u;
    }
#endif
#if defined(__x86_64__) || defined(__i386__)
    // shade4 on eight pixels, lane by lane.
    [[gnu::target("avx2,bmi2")]] __m256 shade8Lanes(uint32_t* pixels, const ChannelOcts<1>& q) const
    {
        using namespace oct;
        const __m256 s = InRange ? _mm256_cvtepi32_ps(q.q[0]) : fixedScale8(q.q[0]);
        const __m256i r = truncTo8<!InRange>(_mm256_mul_ps(both(red4), s));
        const __m256i g = truncTo8<!InRange>(_mm256_mul_ps(both(green4), s));
        const __m256i b = truncTo8<!InRange>(_mm256_mul_ps(both(blue4), s));
        store8(pixels, compose888(r, g, b));
        return allLanes();
    }
#endif
};

// 16-bit RGB Gouraud: channels on 0..255 in 16.16; each field keeps the top
// bits of its integer part, (R >> 19) << 11 | (G >> 18) << 5 | B >> 19.
struct RgbGouraudStage16 {
    static constexpr int channels = 3;

    bool operator()(uint16_t& pixel, const std::array<uint32_t, 3>& q) const
    {
        using namespace lit_detail;
        pixel = composeRgb565(asr(q[0], 19), asr(q[1], 18), asr(q[2], 19));
        return true;
    }
#if defined(__SSE2__)
    unsigned shade4(uint16_t* pixels, const ChannelQuads<3>& q) const
    {
        using namespace quad;
        store4(pixels, compose565(_mm_srai_epi32(q.q[0], 19), _mm_srai_epi32(q.q[1], 18), _mm_srai_epi32(q.q[2], 19)));
        return 15u;
    }
#endif
#if defined(__x86_64__) || defined(__i386__)
    // shade4 on eight pixels, lane by lane.
    [[gnu::target("avx2,bmi2")]] __m256 shade8Lanes(uint16_t* pixels, const ChannelOcts<3>& q) const
    {
        using namespace oct;
        store8(pixels, compose565(_mm256_srai_epi32(q.q[0], 19), _mm256_srai_epi32(q.q[1], 18),
                                  _mm256_srai_epi32(q.q[2], 19)));
        return allLanes();
    }
#endif
};

// 32-bit RGB Gouraud: (R with its fraction cleared) + (G >> 16 << 8) +
// (B >> 16), plain 32-bit addition: a channel past 255 carries into the
// next one up, a negative one borrows from it.
struct RgbGouraudStage32 {
    static constexpr int channels = 3;

    bool operator()(uint32_t& pixel, const std::array<uint32_t, 3>& q) const
    {
        using namespace lit_detail;
        pixel = (q[0] & 0xFFFF0000u) + (static_cast<uint32_t>(asr(q[1], 16)) << 8) + static_cast<uint32_t>(asr(q[2], 16));
        return true;
    }
#if defined(__SSE2__)
    unsigned shade4(uint32_t* pixels, const ChannelQuads<3>& q) const
    {
        using namespace quad;
        const __m128i red = _mm_and_si128(q.q[0], _mm_set1_epi32(static_cast<int>(0xFFFF0000u)));
        store4(pixels, _mm_add_epi32(_mm_add_epi32(red, _mm_slli_epi32(_mm_srai_epi32(q.q[1], 16), 8)),
                                     _mm_srai_epi32(q.q[2], 16)));
        return 15u;
    }
#endif
#if defined(__x86_64__) || defined(__i386__)
    // shade4 on eight pixels, lane by lane.
    [[gnu::target("avx2,bmi2")]] __m256 shade8Lanes(uint32_t* pixels, const ChannelOcts<3>& q) const
    {
        const __m256i red = _mm256_and_si256(q.q[0], _mm256_set1_epi32(static_cast<int>(0xFFFF0000u)));
        oct::store8(pixels, _mm256_add_epi32(_mm256_add_epi32(red, _mm256_slli_epi32(_mm256_srai_epi32(q.q[1], 16), 8)),
                                             _mm256_srai_epi32(q.q[2], 16)));
        return oct::allLanes();
    }
#endif
};

// 16-bit textured Gouraud: channels u, v, intensity. Each texel field times
// s · light: R = (int)(s · lightRed · r5). In range, the four-pixel form
// multiplies the fields where they lie in the word (red · 2^11, green · 2^5).
template <bool InRange = false>
struct TexturedGouraudStage16 {
    static constexpr int channels = 3;
    TexelLookup<uint16_t> texel;
    float lightRed, lightGreen, lightBlue;
#if defined(__SSE2__)
    __m128 lightRed4 = light4(lightRed, 0x1p-27f), lightGreen4 = light4(lightGreen, 0x1p-21f),
           lightBlue4 = light4(lightBlue, 0x1p-16f);
    static __m128 light4(float light, float scale) { return _mm_set1_ps(InRange ? light * scale : light); }
#endif

    bool inRange() const { return lit_detail::lightsInRange(lightRed, lightGreen, lightBlue); }
    TexturedGouraudStage16<true> inRangeForm() const { return {texel, lightRed, lightGreen, lightBlue}; }

    bool operator()(uint16_t& pixel, const std::array<uint32_t, 3>& q) const
    {
        using namespace lit_detail;
        const uint16_t t = texel({q[0], q[1]});
        const float s = fixedScale(q[2]);
        pixel = composeRgb565(truncTo(!InRange, s * lightRed * static_cast<float>((t >> 11) & 31)),
                              truncTo(!InRange, s * lightGreen * static_cast<float>((t >> 5) & 63)),
                              truncTo(!InRange, s * lightBlue * static_cast<float>(t & 31)));
        return true;
    }
#if defined(__SSE2__)
    unsigned shade4(uint16_t* pixels, const ChannelQuads<3>& q) const
    {
        using namespace quad;
        // The texel pointer, shift and mask passed as they are: called through
        // the lookup, GCC may leave a specialised clone of it, which the AVX2
        // filler's flatten cannot inline.
        const __m128i t = fetch4(texel.texels, texel.shift, texel.mask, q.q[0], q.q[1]);
        __m128i r, g, b;
        if constexpr (InRange) {
            const __m128 s = _mm_cvtepi32_ps(q.q[2]);
            r = _mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(s, lightRed4), maskedFloat(t, 0xF800)));
            g = _mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(s, lightGreen4), maskedFloat(t, 0x07E0)));
            b = _mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(s, lightBlue4), maskedFloat(t, 31)));
        } else {
            const __m128 s = fixedScale4(q.q[2]);
            r = truncSaturated4(_mm_mul_ps(_mm_mul_ps(s, lightRed4), fieldFloat(t, 11, 31)));
            g = truncSaturated4(_mm_mul_ps(_mm_mul_ps(s, lightGreen4), fieldFloat(t, 5, 63)));
            b = truncSaturated4(_mm_mul_ps(_mm_mul_ps(s, lightBlue4), fieldFloat(t, 0, 31)));
        }
        store4(pixels, compose565(r, g, b));
        return 15u;
    }
    // shade4 on eight pixels (AVX2); all eight are drawn.
    [[gnu::target("avx2,bmi2")]] __m256 shade8Lanes(uint16_t* pixels, const ChannelOcts<3>& q) const
    {
        using namespace oct;
        const __m256i t = fetch8(texel.texels, texel.shift, texel.mask, q.q[0], q.q[1]);
        __m256i r, g, b;
        litFields8<InRange>(t, q.q[2], lightRed4, lightGreen4, lightBlue4, {11, 31, 5, 63, 31}, r, g, b);
        store8(pixels, compose565(r, g, b));
        return allLanes();
    }
#endif
};

// 32-bit textured Gouraud: each texel byte times (s · light), low 8 bits
// stored into its byte; bits 24-31 of the pixel keep what they held.
// Held = 4 (the intensity) gives the Sort class's one intensity per run.
// In range, the four-pixel form multiplies the bytes where they lie in the
// word (red · 2^16, green · 2^8).
template <unsigned Held, bool InRange = false>
struct TexturedGouraudStage32 {
    static constexpr int channels = 3;
    static constexpr unsigned heldChannels = Held;
    TexelLookup<uint32_t> texel;
    float lightRed, lightGreen, lightBlue;
#if defined(__SSE2__)
    __m128 lightRed4 = light4(lightRed, 0x1p-32f), lightGreen4 = light4(lightGreen, 0x1p-24f),
           lightBlue4 = light4(lightBlue, 0x1p-16f);
    static __m128 light4(float light, float scale) { return _mm_set1_ps(InRange ? light * scale : light); }
#endif

    bool inRange() const { return lit_detail::lightsInRange(lightRed, lightGreen, lightBlue); }
    TexturedGouraudStage32<Held, true> inRangeForm() const { return {texel, lightRed, lightGreen, lightBlue}; }

    bool operator()(uint32_t& pixel, const std::array<uint32_t, 3>& q) const
    {
        using namespace lit_detail;
        const uint32_t t = texel({q[0], q[1]});
        const float s = fixedScale(q[2]);
        const int32_t r = truncTo(!InRange, (s * lightRed) * static_cast<float>((t >> 16) & 255));
        const int32_t g = truncTo(!InRange, (s * lightGreen) * static_cast<float>((t >> 8) & 255));
        const int32_t b = truncTo(!InRange, (s * lightBlue) * static_cast<float>(t & 255));
        pixel = (pixel & 0xFF000000u) | composeRgb888(r, g, b);
        return true;
    }
#if defined(__SSE2__)
    unsigned shade4(uint32_t* pixels, const ChannelQuads<3>& q) const
    {
        using namespace quad;
        const __m128i t = texel(q.q[0], q.q[1]);
        __m128i r, g, b;
        if constexpr (InRange) {
            const __m128 s = _mm_cvtepi32_ps(q.q[2]);
            r = _mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(s, lightRed4), maskedFloat(t, 0xFF0000)));
            g = _mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(s, lightGreen4), maskedFloat(t, 0xFF00)));
            b = _mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(s, lightBlue4), maskedFloat(t, 255)));
        } else {
            const __m128 s = fixedScale4(q.q[2]);
            r = truncSaturated4(_mm_mul_ps(_mm_mul_ps(s, lightRed4), fieldFloat(t, 16, 255)));
            g = truncSaturated4(_mm_mul_ps(_mm_mul_ps(s, lightGreen4), fieldFloat(t, 8, 255)));
            b = truncSaturated4(_mm_mul_ps(_mm_mul_ps(s, lightBlue4), fieldFloat(t, 0, 255)));
        }
        const __m128i top = _mm_and_si128(load4(pixels), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
        store4(pixels, _mm_or_si128(top, compose888(r, g, b)));
        return 15u;
    }
    // shade4 on eight pixels (AVX2); all eight are drawn.
    [[gnu::target("avx2,bmi2")]] __m256 shade8Lanes(uint32_t* pixels, const ChannelOcts<3>& q) const
    {
        using namespace oct;
        const __m256i t = fetch8(texel.texels, texel.shift, texel.mask, q.q[0], q.q[1]);
        __m256i r, g, b;
        litFields8<InRange>(t, q.q[2], lightRed4, lightGreen4, lightBlue4, {16, 255, 8, 255, 255}, r, g, b);
        const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
        const __m256i top = _mm256_and_si256(old, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), _mm256_or_si256(top, compose888(r, g, b)));
        return _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    }
#endif
};

// 16-bit textured RGB Gouraud: channels u, v, R, G, B; Red = (int)(r5 · R/65536).
// A field times a light (|R/65536| <= 2^15) stays within the int range.
struct TexturedRgbStage16 {
    static constexpr int channels = 5;
    TexelLookup<uint16_t> texel;

    bool operator()(uint16_t& pixel, const std::array<uint32_t, 5>& q) const
    {
        using namespace lit_detail;
        const uint16_t t = texel({q[0], q[1]});
        pixel = composeRgb565(truncInRange(static_cast<float>((t >> 11) & 31) * fixedScale(q[2])),
                              truncInRange(static_cast<float>((t >> 5) & 63) * fixedScale(q[3])),
                              truncInRange(static_cast<float>(t & 31) * fixedScale(q[4])));
        return true;
    }
#if defined(__SSE2__)
    // A field (at most 63) times a light (|s| <= 2^15) stays below 2^31:
    // the bare conversion equals the saturating one.
    // Lights on 0..65535 (below 1.0), the common case, take the fields'
    // products in 16-bit lanes (quad::lightFields565).
    unsigned shade4(uint16_t* pixels, const ChannelQuads<5>& q) const
    {
        using namespace quad;
        const __m128i t = texel(q.q[0], q.q[1]);
        if (lightsBelowOne(q.q[2], q.q[3], q.q[4])) {
            store4(pixels, lightFields565(t, q.q[2], q.q[3], q.q[4]));
            return 15u;
        }
        const __m128i r = _mm_cvttps_epi32(_mm_mul_ps(fieldFloat(t, 11, 31), fixedScale4(q.q[2])));
        const __m128i g = _mm_cvttps_epi32(_mm_mul_ps(fieldFloat(t, 5, 63), fixedScale4(q.q[3])));
        const __m128i b = _mm_cvttps_epi32(_mm_mul_ps(fieldFloat(t, 0, 31), fixedScale4(q.q[4])));
        store4(pixels, compose565(r, g, b));
        return 15u;
    }
    // shade4 on eight pixels (AVX2). Both of shade4's paths give the same
    // words on a lane whose lights lie on 0..65535 (its float products are
    // exact there), so the 16-bit one is taken when all eight lanes qualify
    // and the float one otherwise.
    [[gnu::target("avx2,bmi2")]] __m256 shade8Lanes(uint16_t* pixels, const ChannelOcts<5>& q) const
    {
        using namespace oct;
        const __m256i t = fetch8(texel.texels, texel.shift, texel.mask, q.q[0], q.q[1]);
        if (lightsBelowOne(q.q[2], q.q[3], q.q[4])) {
            store8(pixels, lightFields565(t, q.q[2], q.q[3], q.q[4]));
            return allLanes();
        }
        const __m256i r = _mm256_cvttps_epi32(_mm256_mul_ps(fieldFloat8(t, 11, 31), fixedScale8(q.q[2])));
        const __m256i g = _mm256_cvttps_epi32(_mm256_mul_ps(fieldFloat8(t, 5, 63), fixedScale8(q.q[3])));
        const __m256i b = _mm256_cvttps_epi32(_mm256_mul_ps(fieldFloat8(t, 0, 31), fixedScale8(q.q[4])));
        store8(pixels, compose565(r, g, b));
        return allLanes();
    }
#endif
};

// 32-bit textured RGB Gouraud: each texel byte times its light factor, low 8
// bits kept; the whole word is written, bits 24-31 zero.
struct TexturedRgbStage32 {
    static constexpr int channels = 5;
    TexelLookup<uint32_t> texel;

    bool operator()(uint32_t& pixel, const std::array<uint32_t, 5>& q) const
    {
        using namespace lit_detail;
        const uint32_t t = texel({q[0], q[1]});
        pixel = composeRgb888(truncInRange(static_cast<float>((t >> 16) & 255) * fixedScale(q[2])),
                              truncInRange(static_cast<float>((t >> 8) & 255) * fixedScale(q[3])),
                              truncInRange(static_cast<float>(t & 255) * fixedScale(q[4])));
        return true;
    }
#if defined(__SSE2__)
    // A byte (at most 255) times a light (|s| <= 2^15) stays below 2^31:
    // the bare conversion equals the saturating one.
    // Lights on 0..65535 (below 1.0), the common case, take the bytes'
    // products in 16-bit lanes (quad::lightBytes).
    unsigned shade4(uint32_t* pixels, const ChannelQuads<5>& q) const
    {
        using namespace quad;
        const __m128i t = texel(q.q[0], q.q[1]);
        if (lightsBelowOne(q.q[2], q.q[3], q.q[4])) {
            store4(pixels, lightBytes(t, q.q[2], q.q[3], q.q[4]));
            return 15u;
        }
        const __m128i r = _mm_cvttps_epi32(_mm_mul_ps(fieldFloat(t, 16, 255), fixedScale4(q.q[2])));
        const __m128i g = _mm_cvttps_epi32(_mm_mul_ps(fieldFloat(t, 8, 255), fixedScale4(q.q[3])));
        const __m128i b = _mm_cvttps_epi32(_mm_mul_ps(fieldFloat(t, 0, 255), fixedScale4(q.q[4])));
        store4(pixels, compose888(r, g, b));
        return 15u;
    }
    // shade4 on eight pixels (AVX2), the 16-bit products when all eight
    // pixels' lights are below 1.0; all eight are drawn.
    [[gnu::target("avx2,bmi2")]] __m256 shade8Lanes(uint32_t* pixels, const ChannelOcts<5>& q) const
    {
        using namespace oct;
        const __m256i t = fetch8(texel.texels, texel.shift, texel.mask, q.q[0], q.q[1]);
        if (lightsBelowOne(q.q[2], q.q[3], q.q[4])) {
            store8(pixels, lightBytes(t, q.q[2], q.q[3], q.q[4]));
            return allLanes();
        }
        const __m256i r = _mm256_cvttps_epi32(_mm256_mul_ps(fieldFloat8(t, 16, 255), fixedScale8(q.q[2])));
        const __m256i g = _mm256_cvttps_epi32(_mm256_mul_ps(fieldFloat8(t, 8, 255), fixedScale8(q.q[3])));
        const __m256i b = _mm256_cvttps_epi32(_mm256_mul_ps(fieldFloat8(t, 0, 255), fixedScale8(q.q[4])));
        store8(pixels, compose888(r, g, b));
        return allLanes();
    }
#endif
};

// The texture-only walk over the five-channel edge state: the texel word
// copied unchanged.
template <class Pixel>
struct CopyTexelOf5 {
    static constexpr int channels = 5;
    TexelLookup<Pixel> texel;

    bool operator()(Pixel& pixel, const std::array<uint32_t, 5>& q) const
    {
        pixel = texel({q[0], q[1]});
        return true;
    }
};
