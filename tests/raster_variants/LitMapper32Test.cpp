// The 32-bit lit and flat-colour mappers: the worked colours of every kind
// in all three depth modes (the untextured Gouraud kind adds its light
// colour, channels wrap at 8 bits), the fast span engine against the plain
// reference twin, the one light value per run of the Sort classes, and the
// Low depth rule.
#include <gtest/gtest.h>

#include <typeinfo>

#include "LitTestKit.h"
#include "TColourMapareFLow.h"
#include "TColourMapareFMedium.h"
#include "TColourMapareFSort.h"
#include "TGMapareFLow.h"
#include "TGMapareFMedium.h"
#include "TGMapareFSort.h"
#include "TGRGBMapareFLow.h"
#include "TGRGBMapareFMedium.h"
#include "TGRGBMapareFSort.h"
#include "TUVGMapareFLow.h"
#include "TUVGMapareFMedium.h"
#include "TUVGMapareFSort.h"
#include "TUVGRGBMapareFLow.h"
#include "TUVGRGBMapareFMedium.h"
#include "TUVGRGBMapareFSort.h"

namespace {

constexpr uint32_t kFill = 0x5A5A5A5A;

// Polygon colour as the 32-bit dispatch writes it: the 8-bit components.
template <class M>
void setPolygonColour(M& m, uint32_t word)
{
    // Takes the 0x00RRGGBB word apart into three floats from 0 to 255 and ignores the top byte, so
    // 0xC86432 becomes 200, 100 and 50.
    m.colourRed = static_cast<float>((word >> 16) & 255);
    m.colourGreen = static_cast<float>((word >> 8) & 255);
    m.colourBlue = static_cast<float>(word & 255);
}

// Forwards to expectLitColour with 32-bit pixels. The prepare callback gets the mapper, so each
// case can set its colour and light on it. The frame starts at fill, which defaults to kFill.
template <class M, class Prepare>
void expectColour(const char* what, TMapareData* polygon, const uint32_t* texel, uint32_t expected, Prepare prepare,
                  uint32_t fill = kFill)
{
    expectLitColour<M, uint32_t>(what, polygon, texel, expected, prepare, fill);
}

// Each channel is trunc((polygon byte + light) × intensity) and only its low 8 bits are kept. For
// example, 0xFF8000 with light 0.5 gives 255.5, 128.5 and 0.5, which truncate to 0xFF8000. White
// with light 1 gives 256, which wraps to 0. Red 255 + 1 and green 255 + 45 give 256 → 0 and 300 →
// 44 (0x2C), while blue stays 255.
TEST(Gouraud32, WorkedColours)
{
    struct Case {
        const char* what;
        float intensity;
        std::array<float, 3> light;
        uint32_t polygon;
        uint32_t expected;
    };
    const Case cases[] = {
        {"light 0.5 adds: 255.5, 128.5, 0.5", 1.0f, {0.5f, 0.5f, 0.5f}, 0xFF8000, 0xFF8000},
        {"intensity 1 on white, light 1: 256 wraps to 0", 1.0f, {1, 1, 1}, 0xFFFFFF, 0x000000},
        {"intensity 0.5, no light", 0.5f, {0, 0, 0}, 0xC86432, 0x643219},
        {"light above 1 adds unclamped", 1.0f, {1.2f, 1.2f, 1.2f}, 0x646464, 0x656565},
        {"256 gives 0, 300 gives 44", 1.0f, {1, 45, 0}, 0xFFFFFF, 0x002CFF},
    };
    // A fresh polygon is built for each case, with one channel, the intensity, equal at every
    // corner.
    for (const Case& c : cases) {
        auto polygon = uniformPolygon({c.intensity});
        // The lambda runs once for each listed class, and tag names that class. Medium, Low and
        // Sort must all give the same worked colour.
        forEachMapper<TGMapareFMedium, TGMapareFLow, TGMapareFSort>([&](auto tag) {
            using M = typename decltype(tag)::type;
            expectColour<M>(c.what, polygon.get(), nullptr, c.expected, [&](M& m) {
                setPolygonColour(m, c.polygon);
                setLight(m, c.light);
            });
        });
    }
}

// The expected word is the 'intensity 0.5, no light' case above: 200, 100 and 50 halved give
// 0x643219. So whatever light a mapper holds before setLight is called adds nothing.
TEST(Gouraud32, BeforeAnyLightIsWrittenThePolygonColourIsScaled)
{
    auto polygon = uniformPolygon({0.5f});
    forEachMapper<TGMapareFMedium, TGMapareFLow, TGMapareFSort>([&](auto tag) {
        using M = typename decltype(tag)::type;
        expectColour<M>("no light", polygon.get(), nullptr, 0x643219, [](M& m) { setPolygonColour(m, 0xC86432); });
    });
}

// The three channels are scaled by 255 and added into the word with carries rather than masked per
// byte. Blue 1.004 × 255 = 256.02 truncates to 256, which lands as 0x000100. Red 256 reaches bit
// 24, and 0.5 and 0.25 give 127.5 → 0x7F and 63.75 → 0x3F.
TEST(RgbGouraud32, WorkedColours)
{
    struct Case {
        const char* what;
        std::array<float, 3> rgb;
        uint32_t expected;
    };
    const Case cases[] = {
        {"full light", {1, 1, 1}, 0xFFFFFF},
        {"0.5, 0.25, 0: 127.5, 63.75, 0", {0.5f, 0.25f, 0.0f}, 0x7F3F00},
        {"blue 256 carries into green", {0, 0, 1.004f}, 0x000100},
        {"red 256 reaches bit 24", {1.004f, 0, 0}, 0x01000000},
        {"1.2 (306) carries unclamped", {1.2f, 1.2f, 1.2f}, (306u << 16) + (306u << 8) + 306u},
    };
    for (const Case& c : cases) {
        // The polygon's three channels are the red, green and blue light, the same at every
        // corner.
        auto polygon = uniformPolygon({c.rgb[0], c.rgb[1], c.rgb[2]});
        forEachMapper<TGRGBMapareFMedium, TGRGBMapareFLow, TGRGBMapareFSort>([&](auto tag) {
            using M = typename decltype(tag)::type;
            // Nothing is set on the mapper: the colour comes from the polygon's channels alone.
            expectColour<M>(c.what, polygon.get(), nullptr, c.expected, [](M&) {});
        });
    }
}

// The mapper's colour word is written to each covered pixel unchanged, zero included. The polygon
// carries no channels.
TEST(FlatColour32, EveryPixelGetsTheColourWord)
{
    auto polygon = uniformPolygon({});
    for (uint32_t colour : {0x00FFFFFFu, 0x00123456u, 0x00000000u}) {
        forEachMapper<TColourMapareFMedium, TColourMapareFLow, TColourMapareFSort>([&](auto tag) {
            using M = typename decltype(tag)::type;
            expectColour<M>("flat", polygon.get(), nullptr, colour, [&](M& m) { m.colour = colour; });
        });
    }
}

// Each byte is trunc(intensity × light × texel byte), keeping 8 bits, and the frame's top byte
// survives. For example, 200 × 2.0 = 400 wraps to 144 (0x90), and 200 × 1.5 = 300 wraps to 44
// (0x2C). Likewise 0xFF × 0.5 = 127.5 gives 0x7F, and 0x01 × 0.5 gives 0.
TEST(TexturedGouraud32, WorkedColours)
{
    struct Case {
        const char* what;
        float intensity;
        std::array<float, 3> light;
        uint32_t texel;
        uint32_t expected;  // over a frame whose top byte is 0xAB: kept
    };
    const Case cases[] = {
        {"full light gives the texel", 1.0f, {1, 1, 1}, 0x00C86432, 0xABC86432},
        {"intensity 0.5 on white", 0.5f, {1, 1, 1}, 0x00FFFFFF, 0xAB7F7F7F},
        {"light 0.5: 127.5, 64, 0.5", 1.0f, {0.5f, 0.5f, 0.5f}, 0x00FF8001, 0xAB7F4000},
        {"light 2.0 and 1.5 on 200: 400, 300 wrap", 1.0f, {2.0f, 1.5f, 1.0f}, 0x00C8C8C8, 0xAB902CC8},
        {"the texel's top byte is not drawn", 1.0f, {1, 1, 1}, 0xFF010203, 0xAB010203},
    };
    for (const Case& c : cases) {
        // Channels 0 and 1 stay zero. Channel 2 carries the intensity, the channel the textured
        // reference below scales by.
        auto polygon = uniformPolygon({0.0f, 0.0f, c.intensity});
        forEachMapper<TUVGMapareFMedium, TUVGMapareFLow, TUVGMapareFSort>([&](auto tag) {
            using M = typename decltype(tag)::type;
            // The fill 0xAB000000 gives every frame pixel a top byte that a correct draw must
            // leave in place.
            expectColour<M>(
                c.what, polygon.get(), &c.texel, c.expected,
                [&](M& m) { m.lightBlue = c.light[2], m.lightGreen = c.light[1], m.lightRed = c.light[0]; },
                0xAB000000);
        });
    }
}

// With no light written, all three colour bytes come out zero even on a white texel, while the
// frame's 0xAB top byte is kept. This differs from the untextured kind above, where the polygon
// colour is still drawn.
TEST(TexturedGouraud32, BeforeAnyLightIsWrittenTheColourBytesAreZero)
{
    const uint32_t white = 0x00FFFFFF;
    auto polygon = uniformPolygon({0.0f, 0.0f, 1.0f});
    forEachMapper<TUVGMapareFMedium, TUVGMapareFLow, TUVGMapareFSort>([&](auto tag) {
        using M = typename decltype(tag)::type;
        expectColour<M>("no light", polygon.get(), &white, 0xAB000000, [](M&) {}, 0xABFFFFFF);
    });
}

// Each texel byte is multiplied by its own channel and truncated, wrapping at 8 bits. For example,
// 200 × 0.75 = 150 (0x96) and 200 × 1.5 = 300 → 44. The whole word is written, so a texel top byte
// of 0xFF still gives 0 there.
TEST(TexturedRgb32, WorkedColours)
{
    struct Case {
        const char* what;
        std::array<float, 3> rgb;
        uint32_t texel;
        uint32_t expected;  // whole word written: top byte 0
    };
    const Case cases[] = {
        {"full light gives the texel", {1, 1, 1}, 0xFFC86432, 0x00C86432},
        {"1.0, 0.75, 0 on 255, 200, 200", {1.0f, 0.75f, 0.0f}, 0x00FFC8C8, 0x00FF9600},
        {"1.5 on 200 wraps to 44", {1.5f, 1.5f, 1.5f}, 0x00C8C8C8, 0x002C2C2C},
        {"0.5 on 255 gives 127", {0.5f, 0.5f, 0.5f}, 0x00FFFFFF, 0x007F7F7F},
    };
    for (const Case& c : cases) {
        // Five channels: two zeros, then the red, green and blue factors that the reference reads
        // as q[2], q[3] and q[4].
        auto polygon = uniformPolygon({0.0f, 0.0f, c.rgb[0], c.rgb[1], c.rgb[2]});
        forEachMapper<TUVGRGBMapareFMedium, TUVGRGBMapareFLow, TUVGRGBMapareFSort>([&](auto tag) {
            using M = typename decltype(tag)::type;
            expectColour<M>(c.what, polygon.get(), &c.texel, c.expected, [](M&) {}, 0xAB000000);
        });
    }
}

// --- One light value per run in the Sort classes of the Gouraud kinds. ---

// A span of 20 pixels in row 0 with an intensity rising along it: pixels 0
// to 15 carry the colour of pixel 0's intensity, 16 to 19 that of pixel 16.
template <class M>
void expectIntensityHeldPerRun(std::vector<float> channelsAtLeft, std::vector<float> channelsAtRight)
{
    // Row 0 runs from x 0 to 20.5, so exactly pixels 0 to 19 are drawn, as the asserts below
    // require.
    const std::array<TestCorner, 3> c = {{{0, 0, 1}, {20.5f, 0, 1}, {0, 40, 1}}};
    // Each channel's array holds its values at corners 0, 1 and 2. Corners 0 and 2 share the left
    // value, so the channel changes only along x.
    std::vector<std::array<float, 3>> perCorner;
    for (size_t i = 0; i < channelsAtLeft.size(); ++i)
        perCorner.push_back({channelsAtLeft[i], channelsAtRight[i], channelsAtLeft[i]});
    auto polygon = makePolygon(perCorner);
    const uint32_t white = 0x00FFFFFF;
    // A mapper of its own, not the shared instance, so the light and colour set here stay local to
    // this test.
    M m;
    setTextureSize(m, 1);
    // Only classes with a colourRed member get the white polygon colour. The textured kind takes
    // its colour from the white texel instead.
    if constexpr (requires { m.colourRed; })
        setPolygonColour(m, 0xFFFFFF);
    setLight(m, {1, 1, 1});
    MapperFrame<uint32_t> frame(24, 40, kFill);
    drawLit(m, frame, c, polygon.get(), &white);
    // These two checks pin the span to 20 pixels, so the runs below are 0 to 15 and 16 to 19.
    ASSERT_NE(frame.at(19, 0), kFill);
    ASSERT_EQ(frame.at(20, 0), kFill);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(frame.at(x, 0), frame.at(0, 0)) << "x " << x;
    for (int x = 16; x < 20; ++x)
        EXPECT_EQ(frame.at(x, 0), frame.at(16, 0)) << "x " << x;
    // The intensity really does change between the runs, so a mapper that held one value over the
    // whole span would fail here.
    EXPECT_NE(frame.at(0, 0), frame.at(16, 0));
}

TEST(SortHoldsLight32, GouraudColourOncePerRun)
{
    expectIntensityHeldPerRun<TGMapareFSort>({0.1f}, {0.9f});
}

TEST(SortHoldsLight32, TexturedGouraudIntensityOncePerRun)
{
    expectIntensityHeldPerRun<TUVGMapareFSort>({0, 0, 0.1f}, {0, 0, 0.9f});
}

// --- The fast engine against the plain twin, on random triangles. ---

int32_t trunc(float v) { return static_cast<int32_t>(v); }
// Turns a 16.16 fixed-point value into a float: 65536 becomes 1.0.
float scale(int32_t q) { return static_cast<float>(q) * (1.0f / 65536.0f); }
// Keeps only the low 8 bits of each channel, which is where the wrap in the expected colours
// happens: 300 becomes 44.
uint32_t rgb888(int32_t r, int32_t g, int32_t b)
{
    return (static_cast<uint32_t>(r) & 255) << 16 | (static_cast<uint32_t>(g) & 255) << 8 | (static_cast<uint32_t>(b) & 255);
}
float byteOf(uint32_t t, int shift) { return static_cast<float>((t >> shift) & 255); }

using Texture = std::vector<uint32_t>;
using Channels = LitChannels;

// The random texels' top bytes are set too.
template <class M, class Setup, class Scaled, class Rule>
void compareWithReference(int channels, unsigned held, Setup setup, Scaled scaled, Rule rule)
{
    // Forwards with kFill as the frame fill. Sort classes pass a nonzero held value (1 where the
    // scaled channel is channel 0, 4 where it is channel 2), and every other class passes 0.
    compareLitWithReference<M>(832, kFill, channels, held, setup, scaled, rule);
}

// A class counts as Sort by its DepthMode type, not by its name.
template <class M>
constexpr bool isSortClass = std::is_same_v<typename M::DepthMode, DepthSort>;

// Expected pixel: trunc((colour byte + light) × s), where s is channel 0 as a fraction of 65536.
// For example, with s = 1, red is trunc(192 + 1.1) = 193.
TEST(LitReference32, Gouraud)
{
    forEachMapper<TGMapareFMedium, TGMapareFLow, TGMapareFSort>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(
            1, isSortClass<M> ? 1u : 0u,
            [](M& m) {
                setPolygonColour(m, 0xC08040);
                setLight(m, {1.1f, 0.9f, 0.7f});
            },
            [](const Channels& ch, int c) { return asGiven(ch, c); },
            [](uint32_t, const std::vector<int32_t>& q, const Texture&) {
                const float s = scale(q[0]);
                return rgb888(trunc((192.0f + 1.1f) * s), trunc((128.0f + 0.9f) * s), trunc((64.0f + 0.7f) * s));
            });
    });
}

// Red keeps the top half of its 16.16 word in place, which is its integer part shifted up 16.
// Green's and blue's integer parts are added at bits 8 and 0, so an overflow carries into the next
// channel, as in the worked RGB cases.
TEST(LitReference32, RgbGouraud)
{
    forEachMapper<TGRGBMapareFMedium, TGRGBMapareFLow, TGRGBMapareFSort>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(
            3, 0, [](M&) {}, [](const Channels& ch, int c) { return asGiven(ch, c, 255.0f); },
            [](uint32_t, const std::vector<int32_t>& q, const Texture&) {
                return (static_cast<uint32_t>(q[0]) & 0xFFFF0000u) + (static_cast<uint32_t>(q[1] >> 16) << 8) +
                       static_cast<uint32_t>(q[2] >> 16);
            });
    });
}

// Every covered pixel must hold the colour word, whatever the channels interpolate to.
TEST(LitReference32, FlatColour)
{
    forEachMapper<TColourMapareFMedium, TColourMapareFLow, TColourMapareFSort>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(
            0, 0, [](M& m) { m.colour = 0x00123456; }, [](const Channels& ch, int c) { return asGiven(ch, c); },
            [](uint32_t, const std::vector<int32_t>&, const Texture&) { return 0x00123456u; });
    });
}

// The frame's top byte is kept. Each colour byte is trunc(s × light × texel byte), with light 1.2,
// 1.0 and 0.8 for red, green and blue, and s taken from channel 2.
TEST(LitReference32, TexturedGouraud)
{
    forEachMapper<TUVGMapareFMedium, TUVGMapareFLow, TUVGMapareFSort>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(
            3, isSortClass<M> ? 4u : 0u, [](M& m) { m.lightBlue = 0.8f, m.lightGreen = 1.0f, m.lightRed = 1.2f; },
            textured, [](uint32_t old, const std::vector<int32_t>& q, const Texture& tex) {
                const uint32_t t = texelAt(tex, q);
                const float s = scale(q[2]);
                return (old & 0xFF000000u) | rgb888(trunc(s * 1.2f * byteOf(t, 16)), trunc(s * 1.0f * byteOf(t, 8)),
                                                    trunc(s * 0.8f * byteOf(t, 0)));
            });
    });
}

// Each texel byte is scaled by its own channel, q[2] to q[4]. The old pixel is ignored, so the
// random texels' top bytes never reach the frame.
TEST(LitReference32, TexturedRgb)
{
    forEachMapper<TUVGRGBMapareFMedium, TUVGRGBMapareFLow, TUVGRGBMapareFSort>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(5, 0, [](M&) {}, textured,
                                [](uint32_t, const std::vector<int32_t>& q, const Texture& tex) {
                                    const uint32_t t = texelAt(tex, q);
                                    return rgb888(trunc(byteOf(t, 16) * scale(q[2])), trunc(byteOf(t, 8) * scale(q[3])),
                                                  trunc(byteOf(t, 0) * scale(q[4])));
                                });
    });
}

// Lights far past 1: products beyond the int range saturate (low byte 0xFF)
// instead of wrapping.
int32_t saturated(float v) { return v >= 2147483648.0f ? INT32_MAX : static_cast<int32_t>(v); }

// For example, green light 2e7 on a texel byte of 255 at s = 1 gives 5.1e9, past 2147483648, so
// that byte is expected to be 0xFF. Red light 300 on the same byte gives 76500, which fits in an
// int and wraps as usual.
TEST(LitReference32, LightsPastTheIntRangeSaturate)
{
    forEachMapper<TGMapareFMedium, TGMapareFLow, TGMapareFSort>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(
            1, isSortClass<M> ? 1u : 0u,
            [](M& m) {
                setPolygonColour(m, 0xC08040);
                setLight(m, {2e9f, 7e4f, 1.0f});
            },
            [](const Channels& ch, int c) { return asGiven(ch, c); },
            [](uint32_t, const std::vector<int32_t>& q, const Texture&) {
                const float s = scale(q[0]);
                return rgb888(saturated((192.0f + 2e9f) * s), saturated((128.0f + 7e4f) * s),
                              saturated((64.0f + 1.0f) * s));
            });
    });
    forEachMapper<TUVGMapareFMedium, TUVGMapareFLow, TUVGMapareFSort>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(
            3, isSortClass<M> ? 4u : 0u, [](M& m) { m.lightBlue = 1.0f, m.lightGreen = 2e7f, m.lightRed = 300.0f; },
            textured, [](uint32_t old, const std::vector<int32_t>& q, const Texture& tex) {
                const uint32_t t = texelAt(tex, q);
                const float s = scale(q[2]);
                return (old & 0xFF000000u) | rgb888(saturated(s * 300.0f * byteOf(t, 16)),
                                                    saturated(s * 2e7f * byteOf(t, 8)),
                                                    saturated(s * 1.0f * byteOf(t, 0)));
            });
    });
}

// --- Depth rules. ---

// Low: every pixel of a run is tested against, and stores, the run-end depth
// 65536 · z; the light channels still step per pixel.
TEST(LitDepth32, LowRunsShareTheRunEndDepth)
{
    // Depth rises along row 0, from z 2 on the left edge to z 10 at x 44, so successive runs end
    // at different depths.
    const std::array<TestCorner, 3> c = {{{0, 0, 2}, {44, 0, 10}, {0, 40, 2}}};
    // Channel 2, the red factor, is 0.2 at corners 0 and 2 and 1.0 at corner 1. It therefore rises
    // along x, while green and blue stay at 1.
    auto polygon = makePolygon({{0, 0, 0}, {0, 0, 0}, {0.2f, 1.0f, 0.2f}, {1, 1, 1}, {1, 1, 1}});
    const uint32_t white = 0x00FFFFFF;
    // The shared Low instance is used, with a one-texel texture so every pixel reads the white
    // texel.
    auto& m = *TUVGRGBMapareFLow::getInstance();
    m.textureWidth = m.textureHeight = 1;
    MapperFrame<uint32_t> frame(48, 48);
    drawLit(m, frame, c, polygon.get(), &white);

    const std::vector<ReferencePixel> row0 = referenceRow(c, 0);
    // More than 32 pixels means row 0 holds at least two full runs of 16.
    ASSERT_GT(row0.size(), 32u);
    expectRunEndDepths(frame, row0);
    // The runs store different depths because z grows to the right.
    EXPECT_LT(frame.depthAt(0, 0), frame.depthAt(16, 0));
    // Pixels 0 and 15 share one run and one stored depth, yet their red differs, which shows the
    // light still steps per pixel.
    EXPECT_NE(frame.at(0, 0), frame.at(15, 0));
}

TEST(LitDepth32, EqualDepthDoesNotDraw)
{
    // All five channels are 1, so the textured kinds read full light and the RGB kinds full
    // colour.
    auto polygon = uniformPolygon({1, 1, 1, 1, 1});
    const uint32_t white = 0x00FFFFFF;
    // Every listed class tests depth. The Sort classes are left out.
    forEachMapper<TGMapareFMedium, TGMapareFLow, TGRGBMapareFMedium, TGRGBMapareFLow, TColourMapareFMedium,
                  TColourMapareFLow, TUVGMapareFMedium, TUVGMapareFLow, TUVGRGBMapareFMedium, TUVGRGBMapareFLow>(
        [&](auto tag) {
            expectEqualDepthDoesNotDraw<typename decltype(tag)::type>(polygon.get(), &white, kFill);
        });
}

// The unshaded second walk of the textured RGB kind copies texel words.
template <class M>
struct UnshadedWalk : M {
    // This overrides draw so that the same triangle set-up reaches drawtpolyperspsubtriseg2, the
    // second walk, directly. The texture is bound first, then cornerValues fills five values per
    // corner.
    void draw(TPolytri* t, TMapareData* polygon)
    {
        this->bindTexture(t);
        std::array<std::array<float, 5>, 3> v{};
        this->cornerValues(polygon, v);
        std::array<SetupCorner<5>, 3> corners = {makeSetupCorner<5>(t->x0, t->y0, t->z0, v[0]),
                                                 makeSetupCorner<5>(t->x1, t->y1, t->z1, v[1]),
                                                 makeSetupCorner<5>(t->x2, t->y2, t->z2, v[2])};
        // Each (a, b) pair that setupTriangle produces is handed to the second walk.
        setupTriangle<5>(corners, this->span, [this](int a, int b) { this->drawtpolyperspsubtriseg2(a, b); });
    }
};

TEST(TexturedRgb32, SecondWalkCopiesTexelsUnshaded)
{
    // The texel has a top byte of 0xFF, and the lights are 0.5. A covered pixel equal to this
    // exact word shows that nothing was halved and that the top byte was copied rather than
    // cleared.
    const uint32_t texel = 0xFFC86432;
    auto polygon = uniformPolygon({0, 0, 0.5f, 0.5f, 0.5f});
    // Only Medium and Sort are run through the second walk here.
    forEachMapper<TUVGRGBMapareFMedium, TUVGRGBMapareFSort>([&](auto tag) {
        UnshadedWalk<typename decltype(tag)::type> m;
        m.textureWidth = m.textureHeight = 1;
        MapperFrame<uint32_t> frame(8, 8, kFill);
        frame.bind(m);
        TPolytri t = makeTriangle(unitDepthTriangle(), &texel);
        m.draw(&t, polygon.get());
        // Covered pixels must hold the texel word, and every other pixel must still hold kFill.
        EXPECT_TRUE(coveredPixelsAre<uint32_t>(frame, unitDepthTriangle(), texel, kFill));
    });
}

}  // namespace
