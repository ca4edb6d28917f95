// The four-pixel forms of the lit pixel stages against their scalar forms
// over whole input ranges, where the four-pixel form computes the same
// words by other operations (integer products in place of float ones).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "LitStages.h"

#if defined(__SSE2__)
namespace {

// The three lights of a pixel: every light of 0..65535 (the integer path)
// in every channel, through different bijections so each channel meets
// every light with every field; then lights around and past that range (the
// float path), negatives included, each in one channel with the others in
// range, and in all three.
std::vector<std::array<uint32_t, 3>> lightsToTry()
{
    std::vector<std::array<uint32_t, 3>> lights;
    for (uint32_t q = 0; q < 65536; ++q)
        lights.push_back({q, 65535u - q, q ^ 0x5A5Au});
    for (int32_t q : {65536, 65537, 65793, 65794, 70000, 131071, 131072, 1 << 24, INT32_MAX, -1, -65535, -65536,
                      INT32_MIN}) {
        const uint32_t u = static_cast<uint32_t>(q);
        for (const std::array<uint32_t, 3>& l : {std::array<uint32_t, 3>{u, 1000u, 65535u}, {40000u, u, 3u},
                                                 {65535u, 77u, u}, {u, u, u}})
            lights.push_back(l);
    }
    return lights;
}

// Pixel words of shade4 for four texels at u = first .. first+3 (v = 0)
// against the scalar stage on the same channel values.
template <class Pixel, class Stage>
void expectQuadMatchesScalar(const Stage& stage, uint32_t first, const std::array<uint32_t, 3>& light, Pixel fill)
{
    ChannelQuads<5> lanes;
    lanes.q[0] = _mm_slli_epi32(_mm_add_epi32(_mm_set1_epi32(static_cast<int>(first)), _mm_setr_epi32(0, 1, 2, 3)), 16);
    lanes.q[1] = _mm_setzero_si128();
    for (int k = 0; k < 3; ++k)
        lanes.q[2 + k] = _mm_set1_epi32(static_cast<int>(light[k]));
    alignas(16) Pixel quadWords[4] = {fill, fill, fill, fill};
    if (stage.shade4(quadWords, lanes) != 15u)
        FAIL() << "not all four drawn";
    for (uint32_t j = 0; j < 4; ++j) {
        Pixel scalar = fill;
        stage(scalar, {(first + j) << 16, 0u, light[0], light[1], light[2]});
        if (quadWords[j] != scalar)  // (a plain test: this runs millions of times)
            FAIL() << "texel " << first + j << " lights " << light[0] << " " << light[1] << " " << light[2]
                   << ": 0x" << std::hex << +quadWords[j] << ", want 0x" << +scalar;
    }
}

// Every byte value in every channel (texel i holds i in all three, its top
// byte junk) with every light.
TEST(TexturedRgbQuads, ThirtyTwoBitWordsMatchTheScalarStageForEveryByteAndLight)
{
    std::vector<uint32_t> texels(256);
    for (uint32_t i = 0; i < 256; ++i)
        texels[i] = i * 0x010101u | (i ^ 0x5Au) << 24;
    const TexturedRgbStage32 stage{texelLookup(texels.data(), 256, 255)};
    for (const std::array<uint32_t, 3>& q : lightsToTry())
        for (uint32_t first = 0; first < 256 && !HasFatalFailure(); first += 4)
            expectQuadMatchesScalar<uint32_t>(stage, first, q, 0xA5A5A5A5u);
}

// Every field value (texel i: red and blue i mod 32, green i) with every light.
TEST(TexturedRgbQuads, Rgb565WordsMatchTheScalarStageForEveryFieldAndLight)
{
    std::vector<uint16_t> texels(64);
    for (uint32_t i = 0; i < 64; ++i)
        texels[i] = static_cast<uint16_t>((i & 31) << 11 | i << 5 | (i & 31));
    const TexturedRgbStage16 stage{texelLookup(texels.data(), 64, 63)};
    for (const std::array<uint32_t, 3>& q : lightsToTry())
        for (uint32_t first = 0; first < 64 && !HasFatalFailure(); first += 4)
            expectQuadMatchesScalar<uint16_t>(stage, first, q, uint16_t{0xA5A5});
}

// --- The Gouraud kinds' in-range forms: the intensity's 1/65536 and the
// field's place folded into the light constant. ---

// Intensities of every magnitude, both signs, and the edges of the range.
std::vector<uint32_t> intensitiesToTry()
{
    std::vector<uint32_t> q = {0u, 1u, 2u, 3u, 65535u, 65536u, 65537u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFF0000u};
    std::mt19937 rng(36);
    for (int i = 0; i < 400; ++i)
        q.push_back(static_cast<uint32_t>(rng()) >> (rng() % 32));
    return q;
}

// In-range lights (|light| <= 256): zero of both signs, values so small
// that the folded constants or products leave the normal range, ordinary
// and edge values.
const std::vector<float> kLights = {0.0f,     -0.0f,     1e-45f,   1e-40f, 0x1p-120f, 0x1p-100f, 0x1p-95f, 0x1p-90f,
                                    1e-30f,   1e-10f,    0.3f,     0.9f,   1.0f,      1.2f,      2.5f,     255.9f,
                                    256.0f,   -0.7f,     -256.0f,  0x1.fffffep-1f};

// shade4 of the in-range form on four pixels (intensity lanes from
// intensities at i .. i+3, texel words from words at i .. i+3) against
// the general stage's scalar form.
template <class Pixel, int K, class Stage, class General>
void expectInRangeQuadMatches(const Stage& stage, const General& general, const std::vector<uint32_t>& q,
                              const std::vector<Pixel>* words)
{
    ASSERT_TRUE(general.inRange());
    for (size_t i = 0; i + 4 <= q.size() && !::testing::Test::HasFatalFailure(); ++i) {
        alignas(16) uint32_t lanes[4];
        for (int j = 0; j < 4; ++j)
            lanes[j] = q[i + j];
        ChannelQuads<K> quads;
        if constexpr (K == 3) {
            quads.q[0] = _mm_slli_epi32(_mm_setr_epi32(0, 1, 2, 3), 16);
            quads.q[1] = _mm_slli_epi32(_mm_set1_epi32(static_cast<int>(i % (words->size() / 4))), 16);
        }
        quads.q[K - 1] = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
        alignas(16) Pixel out[4] = {Pixel(0xA5A5A5A5u), Pixel(0x5A5A5A5Au), Pixel(0xFFFFFFFFu), 0};
        alignas(16) Pixel want[4];
        std::copy(out, out + 4, want);
        stage.shade4(out, quads);
        for (uint32_t j = 0; j < 4; ++j) {
            std::array<uint32_t, K> scalar{};
            if constexpr (K == 3)
                scalar = {j << 16, static_cast<uint32_t>(i % (words->size() / 4)) << 16, lanes[j]};
            else
                scalar = {lanes[j]};
            general(want[j], scalar);
            if (out[j] != want[j])
                FAIL() << "intensity " << lanes[j] << ": 0x" << std::hex << +out[j] << ", want 0x" << +want[j];
        }
    }
}

template <class Pixel>
std::vector<Pixel> texelWords(int rows)
{
    std::vector<Pixel> words = {0, Pixel(0xFFFFFFFFu), Pixel(0x00FF00FFu), Pixel(0xFF00FF00u)};
    std::mt19937 rng(7);
    while (words.size() < static_cast<size_t>(4 * rows))
        words.push_back(static_cast<Pixel>(rng()));
    return words;
}

TEST(GouraudQuads, InRangeFormsMatchTheScalarStageForEveryMagnitude)
{
    const std::vector<uint32_t> q = intensitiesToTry();
    for (float light : kLights)
        for (float colour : {0.0f, 1.0f, 7.5f, 31.0f, 63.0f, 255.0f, -3.0f}) {
            const GouraudStage16<> g16{light, light * 0.5f, -light, colour, colour, colour};
            expectInRangeQuadMatches<uint16_t, 1>(g16.inRangeForm(), g16, q, nullptr);
            const GouraudStage32<0> g32{light, light * 0.5f, -light, colour, colour * 100.0f, -colour};
            expectInRangeQuadMatches<uint32_t, 1>(g32.inRangeForm(), g32, q, nullptr);
            if (HasFatalFailure())
                FAIL() << "light " << light << " colour " << colour;
        }
}

TEST(TexturedGouraudQuads, InRangeFormsMatchTheScalarStageForEveryMagnitude)
{
    const std::vector<uint32_t> q = intensitiesToTry();
    const std::vector<uint16_t> words16 = texelWords<uint16_t>(64);
    const std::vector<uint32_t> words32 = texelWords<uint32_t>(64);
    for (float light : kLights) {
        const TexturedGouraudStage16<> t16{texelLookup(words16.data(), 4, 255), light, -light, light * 0.75f};
        expectInRangeQuadMatches<uint16_t, 3>(t16.inRangeForm(), t16, q, &words16);
        const TexturedGouraudStage32<0> t32{texelLookup(words32.data(), 4, 255), light, -light, light * 0.75f};
        expectInRangeQuadMatches<uint32_t, 3>(t32.inRangeForm(), t32, q, &words32);
        if (HasFatalFailure())
            FAIL() << "light " << light;
    }
}

}  // namespace
#endif
