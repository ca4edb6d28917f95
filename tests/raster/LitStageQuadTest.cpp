// The four-pixel forms of the lit pixel stages against their scalar forms
// over whole input ranges, where the four-pixel form computes the same
// words by other operations (integer products in place of float ones).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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

}  // namespace
#endif
