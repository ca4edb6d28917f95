// The eight-pixel forms (shade8Lanes) of the texel stages against their
// four-pixel forms on pixels 0-3 and 4-7: the same words and drawn lanes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "CpuForms.h"
#include "LitStages.h"
#include "MapperTestKit.h"
#include "TexelStages.h"

#if defined(__SSE2__)
namespace {

template <int K>
using Lanes = std::array<std::array<uint32_t, 8>, K>;

template <class Pixel>
struct Shaded {
    std::array<Pixel, 8> words;
    std::array<uint32_t, 8> drawn;  // all ones or zero per pixel
};

// The test's entry into the AVX2 code: the vectors stay inside it.
template <class Pixel, int K, class Stage>
[[gnu::target("avx2,bmi2")]] void shadeOct(const Stage& stage, const Lanes<K>& lanes, Shaded<Pixel>& out)
{
    ChannelOcts<K> q;
    for (int k = 0; k < K; ++k)
        q.q[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes[k].data()));
    const __m256 drawn = stage.shade8Lanes(out.words.data(), q);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.drawn.data()), _mm256_castps_si256(drawn));
}

template <class Pixel, int K, class Stage>
void shadeQuads(const Stage& stage, const Lanes<K>& lanes, Shaded<Pixel>& out)
{
    for (int half = 0; half < 2; ++half) {
        ChannelQuads<K> q;
        for (int k = 0; k < K; ++k)
            q.q[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes[k].data() + 4 * half));
        __m128 drawn;
        if constexpr (requires { stage.shade4Lanes(out.words.data(), q); })
            drawn = stage.shade4Lanes(out.words.data() + 4 * half, q);
        else
            drawn = _mm_castsi128_ps(stage.shade4(out.words.data() + 4 * half, q) == 15u ? _mm_set1_epi32(-1)
                                                                                         : _mm_setzero_si128());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.drawn.data() + 4 * half), _mm_castps_si128(drawn));
    }
}

template <class Pixel, int K, class Stage>
void expectOctMatchesQuads(const Stage& stage, const Lanes<K>& lanes, const std::array<Pixel, 8>& frame)
{
    Shaded<Pixel> oct{frame, {}}, quads{frame, {}};
    shadeOct<Pixel, K>(stage, lanes, oct);
    shadeQuads<Pixel, K>(stage, lanes, quads);
    for (int i = 0; i < 8; ++i) {
        if (oct.words[i] != quads.words[i] || oct.drawn[i] != quads.drawn[i]) {
            ADD_FAILURE() << "pixel " << i << " (u 0x" << std::hex << lanes[0][i] << " v 0x" << lanes[1][i]
                          << "): word 0x" << +oct.words[i] << " drawn " << oct.drawn[i] << ", want 0x"
                          << +quads.words[i] << " drawn " << quads.drawn[i];
            return;
        }
    }
}

// Channel values for u and v: random words, and words that reach the
// texture's last texel, its first, and wrap past its end.
template <class Rng>
uint32_t coordinate(Rng& rng, int width, int height, bool isV)
{
    const uint32_t extent = static_cast<uint32_t>(isV ? height : width);
    switch (rng() % 6) {
    case 0: return static_cast<uint32_t>(rng());
    case 1: return ((extent - 1u) << 16) | static_cast<uint32_t>(rng() & 0xFFFF);  // last row / column
    case 2: return 0xFFFF0000u | static_cast<uint32_t>(rng() & 0xFFFF);          // -1: wraps to the end
    case 3: return (extent << 16) + static_cast<uint32_t>(rng() % 3) * 0x10000u;  // one past: wraps
    case 4: return static_cast<uint32_t>(rng() & 0xFFFF);                          // first
    default: return static_cast<uint32_t>(rng() % (4u * extent)) << 16;
    }
}

struct TextureShape {
    int width, height;
};
// Powers of two, one texel, one row, and widths that are not (3 x 3: the
// mask still bounds every index, so the last texel is an even index).
const std::array<TextureShape, 6> kShapes = {{{64, 32}, {1, 1}, {2, 1}, {8, 1}, {256, 4}, {3, 3}}};

// Texels as exactly sized lists: holes (0) in a given share, else random.
template <class Pixel, class Rng>
std::vector<Pixel> texture(Rng& rng, const TextureShape& shape, int holeShare)
{
    std::vector<Pixel> texels(static_cast<size_t>(shape.width * shape.height));
    for (Pixel& t : texels) {
        t = static_cast<Pixel>(rng());
        if (static_cast<int>(rng() % 100) < holeShare || t == 0)
            t = static_cast<Pixel>(rng() % 100 < 50 ? 0 : 1);
    }
    return texels;
}

template <class Pixel, template <class> class Stage>
void checkHoleKeyedStage(uint32_t seed)
{
    std::mt19937 rng(seed);
    for (const TextureShape& shape : kShapes) {
        for (int holeShare : {0, 30, 100}) {
            const std::vector<Pixel> texels = texture<Pixel>(rng, shape, holeShare);
            const Stage<Pixel> stage{texelLookup(texels.data(), shape.width, shape.width * shape.height - 1)};
            for (int round = 0; round < 400 && !::testing::Test::HasFailure(); ++round) {
                Lanes<2> lanes;
                std::array<Pixel, 8> frame;
                for (int i = 0; i < 8; ++i) {
                    lanes[0][i] = coordinate(rng, shape.width, shape.height, false);
                    lanes[1][i] = coordinate(rng, shape.width, shape.height, true);
                    frame[i] = static_cast<Pixel>(rng());
                }
                expectOctMatchesQuads<Pixel, 2>(stage, lanes, frame);
            }
        }
    }
}

TEST(TexelStageOcts, TransparentThirtyTwoBitMatchesFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    checkHoleKeyedStage<uint32_t, BlendTexel>(1);
}

TEST(TexelStageOcts, TransparentRgb565MatchesFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    checkHoleKeyedStage<uint16_t, BlendTexel>(2);
}

TEST(TexelStageOcts, PlainThirtyTwoBitMatchesFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    checkHoleKeyedStage<uint32_t, CopyTexel>(5);  // holes too: a plain texture copies word 0
}

TEST(TexelStageOcts, PlainRgb565MatchesFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    checkHoleKeyedStage<uint16_t, CopyTexel>(6);
}

TEST(TexelStageOcts, KeyedThirtyTwoBitMatchesFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    checkHoleKeyedStage<uint32_t, KeyedTexel>(3);
}

TEST(TexelStageOcts, KeyedRgb565MatchesFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    checkHoleKeyedStage<uint16_t, KeyedTexel>(4);
}

// Every pair of byte values meets in the blend: old byte a, texel byte b.
TEST(TexelStageOcts, TransparentBlendMatchesForEveryBytePair)
{
    REQUIRE_WIDE_FORMS();
    std::vector<uint32_t> texels(256);
    for (uint32_t b = 0; b < 256; ++b)
        texels[b] = b * 0x010101u | 0x5A000000u;  // the top byte is dropped by the blend
    const BlendTexel<uint32_t> stage{texelLookup(texels.data(), 256, 255)};
    for (uint32_t a = 0; a < 256 && !HasFailure(); ++a) {
        for (uint32_t b = 0; b < 256; b += 8) {
            Lanes<2> lanes{};
            std::array<uint32_t, 8> frame;
            for (uint32_t i = 0; i < 8; ++i) {
                lanes[0][i] = (b + i) << 16;
                frame[i] = a * 0x010203u;
            }
            expectOctMatchesQuads<uint32_t, 2>(stage, lanes, frame);
        }
    }
    // RGB565: every field value against every other of its width.
    std::vector<uint16_t> words(64);
    for (uint32_t f = 0; f < 64; ++f)
        words[f] = static_cast<uint16_t>((f & 31) << 11 | f << 5 | (f & 31));
    const BlendTexel<uint16_t> stage16{texelLookup(words.data(), 64, 63)};
    for (uint32_t a = 0; a < 64 && !HasFailure(); ++a) {
        for (uint32_t b = 0; b < 64; b += 8) {
            Lanes<2> lanes{};
            std::array<uint16_t, 8> frame;
            for (uint32_t i = 0; i < 8; ++i) {
                lanes[0][i] = (b + i) << 16;
                frame[i] = words[a];
            }
            expectOctMatchesQuads<uint16_t, 2>(stage16, lanes, frame);
        }
    }
}

// Textured Gouraud 32: the general and the in-range form, intensities and
// lights of every size, saturating products included.
TEST(TexelStageOcts, TexturedGouraudThirtyTwoBitMatchesFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    std::mt19937 rng(5);
    std::vector<uint32_t> texels(64 * 16);
    for (uint32_t& t : texels)
        t = static_cast<uint32_t>(rng());
    texels[0] = 0xFFFFFFFFu;
    texels[1] = 0u;
    const std::vector<uint32_t> edgeIntensities = {0u,          1u,          65535u,      65536u,     0x7FFFFFFFu,
                                                   0x80000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0x01000000u};
    const std::vector<float> lights = {0.0f, -0.0f, 1e-40f, 0.3f, 1.0f, 2.5f, 255.9f, 256.0f, -0.7f, 300.0f, 1e6f, -1e9f};
    for (float red : lights) {
        for (int trial = 0; trial < 60 && !HasFailure(); ++trial) {
            const float green = lights[rng() % lights.size()], blue = lights[rng() % lights.size()];
            const TexturedGouraudStage32<0> stage{texelLookup(texels.data(), 64, 64 * 16 - 1), red, green, blue};
            Lanes<3> lanes;
            std::array<uint32_t, 8> frame;
            for (int i = 0; i < 8; ++i) {
                lanes[0][i] = coordinate(rng, 64, 16, false);
                lanes[1][i] = coordinate(rng, 64, 16, true);
                lanes[2][i] = rng() % 2 ? edgeIntensities[rng() % edgeIntensities.size()]
                                        : static_cast<uint32_t>(rng()) >> (rng() % 32);
                frame[i] = static_cast<uint32_t>(rng());
            }
            expectOctMatchesQuads<uint32_t, 3>(stage, lanes, frame);
            if (stage.inRange())
                expectOctMatchesQuads<uint32_t, 3>(stage.inRangeForm(), lanes, frame);
        }
    }
}

}  // namespace
#endif
