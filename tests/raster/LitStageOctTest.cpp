// The eight-pixel forms of the row filler's AVX2 encoding: each stage's
// shade8Lanes against its four-pixel form on pixels 0-3 and 4-7, the run's
// 16 depths taken eight at a time against nextDepths16, and whole triangles
// drawn with the wide forms on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "CpuForms.h"
#include "DepthMode.h"
#include "LitMapper.h"
#include "LitSpanFill.h"
#include "LitStages.h"
#include "LitTestKit.h"
#include "TGMapareFMedium16.h"
#include "TGMapareFSort16.h"
#include "TGRGBMapareFMedium16.h"
#include "TGRGBMapareFSort16.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
namespace {

// shade8Lanes on pixels[0..7] with channel k of pixel j at q[k][j]; the
// drawn mask into drawn[0..7]. Values cross only through memory.
template <int K, class Pixel, class Stage>
[[gnu::target("avx2,bmi2")]] void shadeEight(const Stage& stage, Pixel* pixels, const uint32_t (&q)[K][8],
                                             int32_t* drawn)
{
    ChannelOcts<K> lanes;
    for (int k = 0; k < K; ++k)
        lanes.q[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q[k]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(drawn), _mm256_castps_si256(stage.shade8Lanes(pixels, lanes)));
}

// The four-pixel form (with its mask as the filler takes it) on pixels
// first .. first+3.
template <int K, class Pixel, class Stage>
void shadeFour(const Stage& stage, Pixel* pixels, const uint32_t (&q)[K][8], int first, int32_t* drawn)
{
    ChannelQuads<K> lanes;
    for (int k = 0; k < K; ++k)
        lanes.q[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q[k] + first));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(drawn),
                     _mm_castps_si128(lit_fill_detail::shadeLanes(pixels + first, lanes, stage)));
}

// Channel values that matter: zero, the ends of the fixed-point ranges and
// the saturation limits of the products, with neighbours.
const std::vector<uint32_t>& edgeValues()
{
    static const std::vector<uint32_t> values = {0u,          1u,          65535u,      65536u,      65537u,
                                                 0xFF0000u,   0xFFFFFFu,   1u << 24,    0x7FFFFFFFu, 0x80000000u,
                                                 0x80000001u, 0xFFFF0000u, 0xFFFFFFFFu, 0xFFFE8000u, 0x00FF8000u};
    return values;
}

// Every stage's eight words and mask equal its four-pixel form's on the
// channel values channels(rng, round, q) gives, over random old pixels;
// context names the case in a failure.
template <int K, class Pixel, class Stage, class Channels>
void expectOctsMatchQuads(const Stage& stage, unsigned seed, int rounds, Channels channels,
                          const std::string& context = "")
{
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        uint32_t q[K][8];
        channels(rng, round, q);
        Pixel wide[8], four[8];
        for (int j = 0; j < 8; ++j)
            wide[j] = four[j] = static_cast<Pixel>(rng());
        int32_t drawnWide[8], drawnFour[8];
        shadeEight<K>(stage, wide, q, drawnWide);
        shadeFour<K>(stage, four, q, 0, drawnFour);
        shadeFour<K>(stage, four, q, 4, drawnFour + 4);
        for (int j = 0; j < 8; ++j) {
            if (wide[j] != four[j] || drawnWide[j] != drawnFour[j]) {  // (a plain test: this runs often)
                std::ostringstream lanes;
                for (int k = 0; k < K; ++k)
                    lanes << " 0x" << std::hex << q[k][j];
                FAIL() << typeid(Stage).name() << context << " round " << round << " pixel " << j << " channels"
                       << lanes.str() << std::hex << ": word 0x" << +wide[j] << " mask " << drawnWide[j]
                       << ", four-pixel form 0x" << +four[j] << " mask " << drawnFour[j];
            }
        }
    }
}

// Whole words, and edge values mixed in lane by lane.
template <int K>
void anyChannels(std::mt19937& rng, int round, uint32_t (&q)[K][8])
{
    const std::vector<uint32_t>& edges = edgeValues();
    for (int k = 0; k < K; ++k)
        for (int j = 0; j < 8; ++j) {
            const uint32_t r = rng();
            q[k][j] = round % 3 == 0 ? r : (round % 3 == 1 ? edges[r % edges.size()] : r & 0x01FFFFFFu);
        }
}

template <int K, class Pixel, class Stage>
void expectOctsMatchQuads(const Stage& stage, unsigned seed)
{
    expectOctsMatchQuads<K, Pixel>(stage, seed, 20000, anyChannels<K>);
}

TEST(StageOcts, Gouraud32MatchesItsFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    // Lights within range (the in-range form folds the scale), and lights
    // far past it, where the products saturate.
    const GouraudStage32<0u> near{0.3f, 1.2f, 0.0f, 200.0f, 17.0f, 255.0f};
    const GouraudStage32<0u> far{70000.0f, -3.0e6f, 1.0e9f, 255.0f, 0.0f, 128.0f};
    ASSERT_TRUE(near.inRange());
    ASSERT_FALSE(far.inRange());
    expectOctsMatchQuads<1, uint32_t>(near, 1);
    expectOctsMatchQuads<1, uint32_t>(near.inRangeForm(), 2);
    expectOctsMatchQuads<1, uint32_t>(far, 3);
    expectOctsMatchQuads<1, uint32_t>(GouraudStage32<1u, true>{0.0f, 0.5f, 1.0f, 10.0f, 20.0f, 30.0f}, 4);
}

TEST(StageOcts, RgbGouraud32MatchesItsFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    expectOctsMatchQuads<3, uint32_t>(RgbGouraudStage32{}, 5);
}

TEST(StageOcts, Gouraud16MatchesItsFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    const GouraudStage16<> near{0.3f, 1.2f, 0.0f, 25.0f, 63.0f, 31.0f};
    const GouraudStage16<> far{70000.0f, -3.0e6f, 1.0e9f, 31.0f, 0.0f, 16.0f};
    ASSERT_TRUE(near.inRange());
    ASSERT_FALSE(far.inRange());
    expectOctsMatchQuads<1, uint16_t>(near, 6);
    expectOctsMatchQuads<1, uint16_t>(near.inRangeForm(), 7);
    expectOctsMatchQuads<1, uint16_t>(far, 8);
}

TEST(StageOcts, RgbGouraud16MatchesItsFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    expectOctsMatchQuads<3, uint16_t>(RgbGouraudStage16{}, 9);
}

// --- The textured stages: u, v from small textures. ---

// u or v as 16.16: anywhere, on the last texel row or column, one short of
// zero (wraps to the texture's end), one past the end (wraps to its start),
// or on the first.
uint32_t coordinate(std::mt19937& rng, int extent)
{
    const uint32_t e = static_cast<uint32_t>(extent), frac = rng() & 0xFFFFu;
    switch (rng() % 5) {
    case 0: return rng();
    case 1: return ((e - 1u) << 16) | frac;
    case 2: return 0xFFFF0000u | frac;
    case 3: return (e << 16) | frac;
    default: return frac;
    }
}

// Textures with their texel list sized exactly (a read past the end fails
// under the address sanitizer), 0 and 0xFFFF among the texels.
struct TextureCase {
    int width, height;
};
const TextureCase kTextures[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 3}, {64, 32}};

template <class Texel>
std::vector<Texel> texture(std::mt19937& rng, const TextureCase& shape)
{
    std::vector<Texel> texels(static_cast<size_t>(shape.width * shape.height));
    for (Texel& t : texels)
        t = static_cast<Texel>(rng());
    texels.front() = static_cast<Texel>(~Texel{0});
    texels.back() = texels.size() > 1 ? Texel{0} : texels.back();
    return texels;
}

// expectOctsMatchQuads for a textured stage: channels 0 and 1 are u and v
// over the texture, the others from light(rng, round).
template <int K, class Pixel, class Stage, class Light>
void expectTexturedOctsMatchQuads(const Stage& stage, const TextureCase& shape, Light light, unsigned seed)
{
    auto channels = [&](std::mt19937& rng, int round, uint32_t (&q)[K][8]) {
        for (int j = 0; j < 8; ++j) {
            q[0][j] = coordinate(rng, shape.width);
            q[1][j] = coordinate(rng, shape.height);
        }
        light(rng, round, q);
    };
    expectOctsMatchQuads<K, Pixel>(stage, seed, 2000, channels,
                                   " " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
}

TEST(StageOcts, TexturedGouraud16MatchesItsFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    struct LightCase {
        float red, green, blue;
    };
    // In range (the in-range form folds the field's place into the light),
    // at the range's ends, and far past it (saturating products).
    const LightCase lights[] = {{1.2f, 1.0f, 0.8f},     {0.0f, -0.0f, 1e-40f}, {255.9f, 256.0f, -0.7f},
                                {256.5f, 0.3f, 2.5f},   {70000.0f, -3.0e6f, 1.0e9f}, {-1e9f, 300.0f, 1e6f}};
    // Intensities at 0, at full, past it, at the int range's ends, beyond
    // (negative as int) and anywhere.
    auto intensity = [](std::mt19937& rng, int round, uint32_t (&q)[3][8]) {
        const std::vector<uint32_t>& edges = edgeValues();
        for (int j = 0; j < 8; ++j)
            q[2][j] = round % 2 ? edges[rng() % edges.size()] : static_cast<uint32_t>(rng()) >> (rng() % 32);
    };
    unsigned seed = 40;
    for (const TextureCase& shape : kTextures) {
        std::mt19937 rng(seed);
        const std::vector<uint16_t> texels = texture<uint16_t>(rng, shape);
        for (const LightCase& l : lights) {
            const TexturedGouraudStage16<> stage{
                texelLookup(texels.data(), shape.width, shape.width * shape.height - 1), l.red, l.green, l.blue};
            expectTexturedOctsMatchQuads<3, uint16_t>(stage, shape, intensity, ++seed);
            if (stage.inRange())
                expectTexturedOctsMatchQuads<3, uint16_t>(stage.inRangeForm(), shape, intensity, ++seed);
        }
    }
}

// The textured RGB stages take 16-bit products when every light of all
// eight pixels lies below one (0..65535) and float products otherwise. Lights
// per lane below one, at one, above and negative: all eight alike, mixed
// lane by lane, one group of four below one beside a group that is not, and
// all below one but a single light (every channel of every pixel in turn).
void rgbLights(std::mt19937& rng, int round, uint32_t (&q)[5][8])
{
    const std::vector<uint32_t>& edges = edgeValues();
    auto below = [&] { return rng() % 4 == 0 ? (rng() % 2 ? 0u : 65535u) : static_cast<uint32_t>(rng() & 0xFFFFu); };
    auto other = [&] {
        switch (rng() % 4) {
        case 0: return 65536u;
        case 1: return edges[rng() % edges.size()];
        case 2: return 0x80000000u | static_cast<uint32_t>(rng());
        default: return static_cast<uint32_t>(rng()) >> (rng() % 32);
        }
    };
    for (int k = 2; k < 5; ++k)
        for (int j = 0; j < 8; ++j) {
            switch (round % 5) {
            case 0: q[k][j] = below(); break;
            case 1: q[k][j] = other(); break;
            case 2: q[k][j] = rng() % 2 ? below() : other(); break;
            case 3: q[k][j] = j < 4 || rng() % 4 != 0 ? below() : other(); break;
            default: q[k][j] = below(); break;
            }
        }
    if (round % 5 == 4) {
        const int lane = round / 5;
        q[2 + lane % 3][(lane / 3) % 8] = rng() % 2 ? 65536u | (rng() & 0xFFFFu) : other();
    }
}

template <class Stage, class Texel>
void expectRgbOctsMatchQuads(unsigned seed)
{
    for (const TextureCase& shape : kTextures) {
        std::mt19937 rng(seed);
        const std::vector<Texel> texels = texture<Texel>(rng, shape);
        const Stage stage{texelLookup(texels.data(), shape.width, shape.width * shape.height - 1)};
        expectTexturedOctsMatchQuads<5, Texel>(stage, shape, rgbLights, ++seed);
    }
}

TEST(StageOcts, TexturedRgb32MatchesItsFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    expectRgbOctsMatchQuads<TexturedRgbStage32, uint32_t>(30);
}

TEST(StageOcts, TexturedRgb16MatchesItsFourPixelForm)
{
    REQUIRE_WIDE_FORMS();
    expectRgbOctsMatchQuads<TexturedRgbStage16, uint16_t>(80);
}

// --- The run's 16 depths eight at a time. ---

[[gnu::target("avx2,bmi2")]] void wideDepths(DepthMedium& mode, float* out)
{
    __m256 d[2];
    lit_fill_detail::nextDepthOcts(mode, d);
    _mm256_storeu_ps(out, d[0]);
    _mm256_storeu_ps(out + 8, d[1]);
}

void quadDepths(DepthMedium& mode, float* out)
{
    __m128 d[4];
    mode.nextDepths16(d);
    for (int j = 0; j < 4; ++j)
        _mm_storeu_ps(out + 4 * j, d[j]);
}

// Spans whose w chain adds one exact step (with every quotient cut plainly
// or with its range handled) and spans walked pixel by pixel: w near zero,
// negative, huge, steps across binades, NaN; every value bit for bit.
TEST(StageOcts, MediumDepthsEightAtATimeEqualNextDepths16)
{
    REQUIRE_WIDE_FORMS();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<std::array<float, 2>> spans = {{1.0f, 0.0f},
                                               {0.03f, 0.0001f},
                                               {1.0e-5f, 1.0e-7f},
                                               {1.0e-5f, -1.0e-6f},
                                               {-0.5f, 0.01f},
                                               {0.0f, 1.0e-6f},
                                               {1.0e-12f, 1.0e-13f},
                                               {3.0e38f, 1.0e37f},
                                               {0.999f, 0.0001f},
                                               {std::numeric_limits<float>::quiet_NaN(), 0.1f},
                                               {1.0f, std::numeric_limits<float>::infinity()}};
    for (int i = 0; i < 3000; ++i) {
        const float w = std::ldexp(unit(rng) + 0.01f, static_cast<int>(rng() % 40) - 30);
        const float step = (unit(rng) - 0.5f) * w * std::ldexp(1.0f, -static_cast<int>(rng() % 12));
        spans.push_back({w, step});
    }
    for (const auto& [w, step] : spans)
        for (int pixels : {0, 16, 48, 640}) {
            DepthMedium wide, four;
            wide.startSpan(w, step, pixels);
            four.startSpan(w, step, pixels);
            for (int run = 0; run < 3; ++run) {
                float dw[16], d4[16];
                wideDepths(wide, dw);
                quadDepths(four, d4);
                ASSERT_EQ(std::memcmp(dw, d4, sizeof dw), 0)
                    << "w " << w << " step " << step << " pixels " << pixels << " run " << run;
                ASSERT_EQ(std::memcmp(&wide.wPix, &four.wPix, sizeof(float)), 0) << "w " << w << " step " << step;
            }
        }
}

[[gnu::target("avx2,bmi2")]] void wideTail(DepthMedium& mode, float* d, int n) { mode.nextDepthsWide(d, n); }

// A tail's depths in groups of eight equal the values of single steps, for
// every tail length, on spans known even and not, and leave w where the
// single steps leave it.
TEST(StageOcts, MediumTailDepthsEqualSingleSteps)
{
    REQUIRE_WIDE_FORMS();
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<std::array<float, 2>> spans = {{1.0f, 0.0f},          {0.03f, 0.0001f},  {1.0e-5f, 1.0e-7f},
                                               {1.0e-5f, -1.0e-6f},   {-0.5f, 0.01f},    {0.0f, 1.0e-6f},
                                               {1.0e-12f, 1.0e-13f},  {3.0e38f, 1.0e37f}, {0.999f, 0.0001f},
                                               {std::numeric_limits<float>::quiet_NaN(), 0.1f}};
    for (int i = 0; i < 2000; ++i) {
        const float w = std::ldexp(unit(rng) + 0.01f, static_cast<int>(rng() % 40) - 30);
        const float step = (unit(rng) - 0.5f) * w * std::ldexp(1.0f, -static_cast<int>(rng() % 12));
        spans.push_back({w, step});
    }
    for (const auto& [w, step] : spans)
        for (int n = 1; n <= 16; ++n)
            for (int pixels : {0, n, n + 16}) {
                DepthMedium tail, one;
                tail.startSpan(w, step, pixels);
                one.startSpan(w, step);
                float d[16];
                wideTail(tail, d, n);
                for (int k = 0; k < n; ++k) {
                    const float want = one.next();
                    ASSERT_EQ(std::memcmp(&d[k], &want, sizeof want), 0)
                        << "w " << w << " step " << step << " n " << n << " pixel " << k;
                }
                ASSERT_EQ(std::memcmp(&tail.wPix, &one.wPix, sizeof(float)), 0) << "w " << w << " step " << step;
            }
}

// --- Whole triangles with the wide forms on and off. ---

class Gouraud32Medium : public LitMapper<Gouraud32Medium, uint32_t, DepthMedium, GouraudShading32> {};
class Gouraud32Sort : public LitMapper<Gouraud32Sort, uint32_t, DepthSort, GouraudShading32> {};
class RgbGouraud32Medium : public LitMapper<RgbGouraud32Medium, uint32_t, DepthMedium, RgbGouraudShading32> {};
class RgbGouraud32Sort : public LitMapper<RgbGouraud32Sort, uint32_t, DepthSort, RgbGouraudShading32> {};
class TexturedRgb32Medium : public LitMapper<TexturedRgb32Medium, uint32_t, DepthMedium, TexturedRgbShading32> {};
class TexturedRgb32Sort : public LitMapper<TexturedRgb32Sort, uint32_t, DepthSort, TexturedRgbShading32> {};

// Restores the wide setting a test found.
struct WideSetting {
    bool saved = CpuForms::wide();
    ~WideSetting() { CpuForms::setWide(saved); }
};

// Random triangles (long spans, lights in and out of range, negative ones
// too) drawn by M with the wide forms and without, into a fresh frame each
// and then into one frame kept across triangles (runs partly in front);
// frames and depths equal after every triangle. Textured kinds read a
// 16 x 16 texture of random words, u and v wrapping past its edges.
template <class M, class Pixel>
void expectWideDrawsAsBase(unsigned seed, int channels, float lightScale)
{
    WideSetting restore;
    std::mt19937 rng(seed);
    constexpr int width = 160, height = 100;
    std::uniform_real_distribution<float> px(-5, width + 5), py(-5, height + 5), pz(1, 30), value(-0.2f, 1.5f),
        light(-lightScale, lightScale);
    const Pixel fill = static_cast<Pixel>(0x5A5A5Au);
    M m;
    setTextureSize(m, 16);
    std::vector<Pixel> texels(16 * 16);
    std::mt19937 texelRng(seed);
    for (Pixel& t : texels)
        t = static_cast<Pixel>(texelRng());
    MapperFrame<Pixel> sharedWide(width, height, fill), sharedBase(width, height, fill);
    for (int pass = 0; pass < 2; ++pass)
        for (int n = 0; n < 60; ++n) {
            std::array<TestCorner, 3> corners;
            for (auto& c : corners)
                c = TestCorner{std::clamp(px(rng), 0.0f, width - 1.0f), std::clamp(py(rng), 0.0f, height - 1.0f),
                               pz(rng)};
            LitChannels ch(static_cast<size_t>(channels));
            for (auto& list : ch)
                for (float& v : list)
                    v = value(rng);
            auto polygon = makePolygon(ch);
            if constexpr (requires { m.lightRed; }) {
                setLight(m, {light(rng), light(rng), light(rng)});
                m.colourRed = 255.0f * value(rng);
                m.colourGreen = 255.0f * value(rng);
                m.colourBlue = 255.0f * value(rng);
            }
            MapperFrame<Pixel> freshWide(width, height, fill), freshBase(width, height, fill);
            MapperFrame<Pixel>& wide = pass == 0 ? freshWide : sharedWide;
            MapperFrame<Pixel>& base = pass == 0 ? freshBase : sharedBase;
            CpuForms::setWide(true);
            drawLit(m, wide, corners, polygon.get(), texels.data());
            CpuForms::setWide(false);
            drawLit(m, base, corners, polygon.get(), texels.data());
            ASSERT_EQ(wide.frame, base.frame) << typeid(M).name() << " pass " << pass << " triangle " << n;
            ASSERT_EQ(wide.depth, base.depth) << typeid(M).name() << " pass " << pass << " triangle " << n;
        }
}

TEST(WideFiller, DrawsAsTheBaseFormUntexturedGouraud)
{
    REQUIRE_WIDE_FORMS();
    for (float lightScale : {1.0f, 1.0e6f}) {
        expectWideDrawsAsBase<Gouraud32Medium, uint32_t>(21, 1, lightScale);
        expectWideDrawsAsBase<Gouraud32Sort, uint32_t>(22, 1, lightScale);
        expectWideDrawsAsBase<TGMapareFMedium16, uint16_t>(23, 1, lightScale);
        expectWideDrawsAsBase<TGMapareFSort16, uint16_t>(24, 1, lightScale);
    }
    expectWideDrawsAsBase<RgbGouraud32Medium, uint32_t>(25, 3, 1.0f);
    expectWideDrawsAsBase<RgbGouraud32Sort, uint32_t>(26, 3, 1.0f);
    expectWideDrawsAsBase<TGRGBMapareFMedium16, uint16_t>(27, 3, 1.0f);
    expectWideDrawsAsBase<TGRGBMapareFSort16, uint16_t>(28, 3, 1.0f);
}

TEST(WideFiller, DrawsAsTheBaseFormTexturedRgb)
{
    REQUIRE_WIDE_FORMS();
    expectWideDrawsAsBase<TexturedRgb32Medium, uint32_t>(29, 5, 1.0f);
    expectWideDrawsAsBase<TexturedRgb32Sort, uint32_t>(30, 5, 1.0f);
}

}  // namespace
#endif
