// The RGB565 lit and flat-colour mappers: the worked colours of every kind
// in all three depth modes, the fast span engine against the plain reference
// twin, and the Low and Sort depth rules.
#include <gtest/gtest.h>

#include <typeinfo>

#include "LitStages.h"
#include "LitTestKit.h"
#include "TColourMapareFLow16.h"
#include "TColourMapareFMedium16.h"
#include "TColourMapareFSort16.h"
#include "TGMapareFLow16.h"
#include "TGMapareFMedium16.h"
#include "TGMapareFSort16.h"
#include "TGRGBMapareFLow16.h"
#include "TGRGBMapareFMedium16.h"
#include "TGRGBMapareFSort16.h"
#include "TUVGMapareFLow16.h"
#include "TUVGMapareFMedium16.h"
#include "TUVGMapareFSort16.h"
#include "TUVGRGBMapareFLow16.h"
#include "TUVGRGBMapareFMedium16.h"
#include "TUVGRGBMapareFSort16.h"

namespace {

// Background for every lit frame. It differs from each worked colour, black included, so an
// undrawn pixel never passes as a drawn one.
constexpr uint16_t kFill = 0x5A5A;

// Polygon colour in RGB565 field units, as the polygon dispatch writes it.
template <class M>
void setPolygonColour(M& m, uint32_t word)
{
    // The bytes of 0xRRGGBB are scaled to field units: red and blue divided by 8 (0 to 31.875),
    // green by 4 (0 to 63.75). For example, 0xC08040 gives 24, 32 and 8.
    m.colourRed = static_cast<float>((word >> 16) & 255) * 0.125f;
    m.colourGreen = static_cast<float>((word >> 8) & 255) * 0.25f;
    m.colourBlue = static_cast<float>(word & 255) * 0.125f;
}

template <class M, class Prepare>
void expectColour(const char* what, TMapareData* polygon, const uint16_t* texel, uint16_t expected, Prepare prepare)
{
    // Passes kFill as the background, so every worked-colour test uses the same one.
    expectLitColour<M, uint16_t>(what, polygon, texel, expected, prepare, kFill);
}

TEST(Gouraud16, WorkedColours)
{
    struct Case {
        const char* what;
        float intensity;
        std::array<float, 3> light;
        uint16_t expected;
    };
    // Fields are truncated, never rounded or clamped. White in field units is 31.875, 63.75,
    // 31.875. Half of that truncates to 15, 31, 15. 1.2 times it gives 38, 76, 38, which overflow
    // their 5- and 6-bit fields and carry into the field above.
    const Case cases[] = {
        {"intensity 1 on white", 1.0f, {1, 1, 1}, 0xFFFF},
        {"intensity 0.5", 0.5f, {1, 1, 1}, (15 << 11) | (31 << 5) | 15},
        {"light 1.2 runs over the fields", 1.0f, {1.2f, 1.2f, 1.2f}, static_cast<uint16_t>(38 * 2048 + 76 * 32 + 38)},
        {"red light only", 1.0f, {1, 0, 0}, 0xF800},
    };
    for (const Case& c : cases) {
        auto polygon = uniformPolygon({c.intensity});
        // The same case runs on the Medium, Low and Sort forms of the kind.
        forEachMapper<TGMapareFMedium16, TGMapareFLow16, TGMapareFSort16>([&](auto tag) {
            using M = typename decltype(tag)::type;
            expectColour<M>(c.what, polygon.get(), nullptr, c.expected, [&](M& m) {
                setPolygonColour(m, 0xFFFFFF);
                setLight(m, c.light);
            });
        });
    }
}

TEST(Gouraud16, BeforeAnyLightIsWrittenEveryPixelIsBlack)
{
    auto polygon = uniformPolygon({1.0f});
    forEachMapper<TGMapareFMedium16, TGMapareFLow16, TGMapareFSort16>([&](auto tag) {
        using M = typename decltype(tag)::type;
        expectColour<M>("no light", polygon.get(), nullptr, 0x0000, [](M& m) { setPolygonColour(m, 0xFFFFFF); });
    });
}

TEST(RgbGouraud16, WorkedColours)
{
    struct Case {
        const char* what;
        std::array<float, 3> rgb;
        uint16_t expected;
    };
    // The record holds three channels in 0..1, scaled by 255. 0.5 gives 127.5, whose integer part
    // 127, shifted down 3 and 2 bits, is 15 and 31. 1.2 gives 306, which becomes 38 and 76.
    const Case cases[] = {
        {"full light on white", {1, 1, 1}, 0xFFFF},
        {"half light: integer parts 127", {0.5f, 0.5f, 0.5f}, (15 << 11) | (31 << 5) | 15},
        {"1.2 (306) runs over the fields", {1.2f, 1.2f, 1.2f}, static_cast<uint16_t>(38 * 2048 + 76 * 32 + 38)},
        {"red only", {1, 0, 0}, 0xF800},
    };
    for (const Case& c : cases) {
        auto polygon = uniformPolygon({c.rgb[0], c.rgb[1], c.rgb[2]});
        forEachMapper<TGRGBMapareFMedium16, TGRGBMapareFLow16, TGRGBMapareFSort16>([&](auto tag) {
            using M = typename decltype(tag)::type;
            expectColour<M>(c.what, polygon.get(), nullptr, c.expected, [](M&) {});
        });
    }
}

TEST(FlatColour16, ColourWordsBecomeRgb565WithoutRounding)
{
    struct Case {
        uint32_t word;
        uint16_t expected;
    };
    // Each byte keeps only its top bits: 0x80 gives 16 and 32, while 0x07, 0x03, 0x07 drop to zero
    // instead of rounding up.
    const Case cases[] = {
        {0xFFFFFF, 0xFFFF},
        {0x808080, (16 << 11) | (32 << 5) | 16},
        {0x070307, 0x0000},
        {0xFF0000, 0xF800},
    };
    auto polygon = uniformPolygon({});
    for (const Case& c : cases) {
        // The conversion helper is checked on its own, then its result is drawn by all three
        // flat-colour mappers.
        EXPECT_EQ(colourWordToRgb565(c.word), c.expected) << std::hex << c.word;
        forEachMapper<TColourMapareFMedium16, TColourMapareFLow16, TColourMapareFSort16>([&](auto tag) {
            using M = typename decltype(tag)::type;
            expectColour<M>("flat", polygon.get(), nullptr, c.expected,
                            [&](M& m) { m.colour = colourWordToRgb565(c.word); });
        });
    }
}

TEST(TexturedGouraud16, WorkedColours)
{
    struct Case {
        const char* what;
        float intensity;
        std::array<float, 3> light;
        uint16_t texel;
        uint16_t expected;
    };
    // The record is u, v, intensity, and each texel field is scaled by intensity × light and
    // truncated. 0x1234 at full light keeps its fields 2, 17, 20. Light 2 on 16, 32, 16 gives 32,
    // 64, 32, which all overflow: red drops off the top, green carries into red's low bit and blue
    // into green's.
    const Case cases[] = {
        {"full light gives the texel", 1.0f, {1, 1, 1}, 0x1234, 0x1234},
        {"intensity 0.5 on a white texel", 0.5f, {1, 1, 1}, 0xFFFF, (15 << 11) | (31 << 5) | 15},
        {"red light only", 1.0f, {1, 0, 0}, 0xFFFF, 0xF800},
        {"light 2.0 runs over the fields", 1.0f, {2, 2, 2}, (16 << 11) | (32 << 5) | 16, (1 << 11) | (1 << 5)},
    };
    for (const Case& c : cases) {
        auto polygon = uniformPolygon({0.0f, 0.0f, c.intensity});
        forEachMapper<TUVGMapareFMedium16, TUVGMapareFLow16, TUVGMapareFSort16>([&](auto tag) {
            using M = typename decltype(tag)::type;
            expectColour<M>(c.what, polygon.get(), &c.texel, c.expected, [&](M& m) {
                m.lightBlue = c.light[2], m.lightGreen = c.light[1], m.lightRed = c.light[0];
            });
        });
    }
}

TEST(TexturedGouraud16, BeforeAnyLightIsWrittenEveryPixelIsBlack)
{
    const uint16_t white = 0xFFFF;
    auto polygon = uniformPolygon({0.0f, 0.0f, 1.0f});
    forEachMapper<TUVGMapareFMedium16, TUVGMapareFLow16, TUVGMapareFSort16>([&](auto tag) {
        using M = typename decltype(tag)::type;
        expectColour<M>("no light", polygon.get(), &white, 0x0000, [](M&) {});
    });
}

// Texture coordinates come through the record in texture widths; the wrap
// runs over the whole texel buffer: on 64 × 64, u = 64.5 and v = 3 texels
// read row 4, column 0; v = 64 and u = 5 read row 0, column 5.
TEST(TexturedGouraud16, RecordCoordinatesWrapOverTheWholeTexture)
{
    // Each texel holds its own index, row · 64 + column, so the drawn colour names the texel that
    // was read.
    std::vector<uint16_t> texels(64 * 64);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint16_t>(i);
    struct Case {
        float u, v;
        uint16_t expected;
    };
    for (const Case& c : {Case{64.5f, 3.0f, 4 * 64}, Case{5.0f, 64.0f, 5}}) {
        // Record coordinates are in texture widths, hence the division by 64.
        auto polygon = uniformPolygon({c.u / 64.0f, c.v / 64.0f, 1.0f});
        auto& m = *TUVGMapareFSort16::getInstance();
        m.textureWidth = m.textureHeight = 64;
        setLight(m, {1, 1, 1});
        MapperFrame<uint16_t> frame(8, 8, kFill);
        drawLit(m, frame, unitDepthTriangle(), polygon.get(), texels.data());
        // Every covered pixel must show the expected texel, and every other pixel must still be
        // kFill.
        EXPECT_TRUE(coveredPixelsAre<uint16_t>(frame, unitDepthTriangle(), c.expected, kFill)) << c.u << ", " << c.v;
    }
}

TEST(TexturedRgb16, WorkedColours)
{
    struct Case {
        const char* what;
        std::array<float, 3> rgb;
        uint16_t texel;
        uint16_t expected;
    };
    // Same worked colours as the intensity form, but with a separate light per channel in the
    // record (u, v, r, g, b).
    const Case cases[] = {
        {"full light gives the texel", {1, 1, 1}, 0x1234, 0x1234},
        {"half light on a white texel", {0.5f, 0.5f, 0.5f}, 0xFFFF, (15 << 11) | (31 << 5) | 15},
        {"red light only", {1, 0, 0}, 0xFFFF, 0xF800},
        {"light 2.0 runs over the fields", {2, 2, 2}, (16 << 11) | (32 << 5) | 16, (1 << 11) | (1 << 5)},
    };
    for (const Case& c : cases) {
        auto polygon = uniformPolygon({0.0f, 0.0f, c.rgb[0], c.rgb[1], c.rgb[2]});
        forEachMapper<TUVGRGBMapareFMedium16, TUVGRGBMapareFLow16, TUVGRGBMapareFSort16>([&](auto tag) {
            using M = typename decltype(tag)::type;
            expectColour<M>(c.what, polygon.get(), &c.texel, c.expected, [](M&) {});
        });
    }
}

// --- The fast engine against the plain twin, on random triangles. ---

int32_t trunc(float v) { return static_cast<int32_t>(v); }
// Converts 16.16 fixed-point values back to float: 65536 becomes 1.0.
float scale(int32_t q) { return static_cast<float>(q) * (1.0f / 65536.0f); }
uint16_t rgb565(int32_t r, int32_t g, int32_t b)
{
    // Fields are ORed without masking, so an oversized channel spills into the field above, as the
    // worked overflow cases expect of the mappers.
    return static_cast<uint16_t>(static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 5 |
                                 static_cast<uint32_t>(r) << 11);
}

using Texture = std::vector<uint16_t>;
using Channels = LitChannels;

// The 16-bit rules never read the old pixel.
template <class M, class Setup, class Scaled, class Rule>
void compareWithReference(int channels, Setup setup, Scaled scaled, Rule rule)
{
    // The rule receives the interpolated fixed-point channels q and the texture, and returns the
    // expected pixel; the old-pixel argument is dropped.
    compareLitWithReference<M>(316, kFill, channels, 0, setup, scaled,
                               [&](uint16_t, const std::vector<int32_t>& q, const Texture& t) { return rule(q, t); });
}

TEST(LitReference16, Gouraud)
{
    forEachMapper<TGMapareFMedium16, TGMapareFLow16, TGMapareFSort16>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(
            1,
            [](M& m) {
                setPolygonColour(m, 0xC08040);  // 24, 32, 8 in field units
                setLight(m, {1.1f, 0.9f, 0.7f});
            },
            [](const Channels& ch, int c) { return asGiven(ch, c); },
            [](const std::vector<int32_t>& q, const Texture&) {
                const float s = scale(q[0]);
                // Fixed-point intensity × light × the polygon's field units, each truncated. At
                // intensity 1 this gives 26, 28 and 5, from 24 · 1.1 = 26.4, 32 · 0.9 = 28.8 and 8
                // · 0.7 = 5.6.
                return rgb565(trunc(s * 1.1f * 24.0f), trunc(s * 0.9f * 32.0f), trunc(s * 0.7f * 8.0f));
            });
    });
}

TEST(LitReference16, RgbGouraud)
{
    forEachMapper<TGRGBMapareFMedium16, TGRGBMapareFLow16, TGRGBMapareFSort16>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(
            3, [](M&) {}, [](const Channels& ch, int c) { return asGiven(ch, c, 255.0f); },
            [](const std::vector<int32_t>& q, const Texture&) {
                // Channels arrive scaled to 0..255 in 16.16, so a shift of 16 gives the integer
                // part, and 3 or 2 more bits give the 5- or 6-bit field. For example, 127.5 ·
                // 65536 >> 19 is 15.
                return rgb565(q[0] >> 19, q[1] >> 18, q[2] >> 19);
            });
    });
}

TEST(LitReference16, FlatColour)
{
    forEachMapper<TColourMapareFMedium16, TColourMapareFLow16, TColourMapareFSort16>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(
            0, [](M& m) { m.colour = 0x1234; }, [](const Channels& ch, int c) { return asGiven(ch, c); },
            [](const std::vector<int32_t>&, const Texture&) { return uint16_t{0x1234}; });
    });
}

TEST(LitReference16, TexturedGouraud)
{
    forEachMapper<TUVGMapareFMedium16, TUVGMapareFLow16, TUVGMapareFSort16>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(
            3, [](M& m) { m.lightBlue = 0.8f, m.lightGreen = 1.0f, m.lightRed = 1.2f; }, textured,
            [](const std::vector<int32_t>& q, const Texture& tex) {
                // texelAt picks the texel from the interpolated u and v; q[2] is the intensity,
                // the record's third channel.
                const uint16_t t = texelAt(tex, q);
                const float s = scale(q[2]);
                // Each texel field is multiplied by intensity and its own light, then truncated;
                // light 1.2 on red can pass 31 and spill.
                return rgb565(trunc(s * 1.2f * static_cast<float>(t >> 11)),
                              trunc(s * 1.0f * static_cast<float>((t >> 5) & 63)),
                              trunc(s * 0.8f * static_cast<float>(t & 31)));
            });
    });
}

TEST(LitReference16, TexturedRgb)
{
    forEachMapper<TUVGRGBMapareFMedium16, TUVGRGBMapareFLow16, TUVGRGBMapareFSort16>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(5, [](M&) {}, textured, [](const std::vector<int32_t>& q, const Texture& tex) {
            // q[2], q[3] and q[4] are the record's red, green and blue lights, each scaling its
            // own texel field.
            const uint16_t t = texelAt(tex, q);
            return rgb565(trunc(static_cast<float>(t >> 11) * scale(q[2])),
                          trunc(static_cast<float>((t >> 5) & 63) * scale(q[3])),
                          trunc(static_cast<float>(t & 31) * scale(q[4])));
        });
    });
}

// Lights far past 1: products beyond the int range saturate (to INT32_MAX,
// whose low bits then run into the fields above) instead of wrapping.
int32_t saturated(float v) { return v >= 2147483648.0f ? INT32_MAX : static_cast<int32_t>(v); }

TEST(LitReference16, LightsPastTheIntRangeSaturate)
{
    forEachMapper<TGMapareFMedium16, TGMapareFLow16, TGMapareFSort16>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(
            1,
            [](M& m) {
                setPolygonColour(m, 0xC08040);
                // Lights of 1e8 and 3e7 can push the products past 2^31 (24 · 1e8 = 2.4e9 at
                // intensity 1), and such products must saturate.
                setLight(m, {1e8f, 3e7f, 1.0f});
            },
            [](const Channels& ch, int c) { return asGiven(ch, c); },
            [](const std::vector<int32_t>& q, const Texture&) {
                const float s = scale(q[0]);
                return rgb565(saturated(s * 1e8f * 24.0f), saturated(s * 3e7f * 32.0f), saturated(s * 1.0f * 8.0f));
            });
    });
    forEachMapper<TUVGMapareFMedium16, TUVGMapareFLow16, TUVGMapareFSort16>([](auto tag) {
        using M = typename decltype(tag)::type;
        compareWithReference<M>(
            3, [](M& m) { m.lightBlue = 1.0f, m.lightGreen = 2e8f, m.lightRed = 5e7f; }, textured,
            [](const std::vector<int32_t>& q, const Texture& tex) {
                // The textured form applies the same saturation to intensity × light × texel
                // field.
                const uint16_t t = texelAt(tex, q);
                const float s = scale(q[2]);
                return rgb565(saturated(s * 5e7f * static_cast<float>(t >> 11)),
                              saturated(s * 2e8f * static_cast<float>((t >> 5) & 63)),
                              saturated(s * 1.0f * static_cast<float>(t & 31)));
            });
    });
}

// --- Depth rules shared by the kinds. ---

// Low: a row of more than 32 pixels at depth rising from z = 2 to z = 10 is
// two runs and a tail; each run's pixels are tested and stored with the one
// depth at the run's end, while the intensity still steps per pixel.
TEST(LitDepth16, LowRunsShareTheRunEndDepth)
{
    // Corners are x, y, z. Row 0 spans x = 0 to 44 with z rising from 2 to 10, so it holds more
    // than 32 but fewer than 48 pixels, as checked below.
    const std::array<TestCorner, 3> c = {{{0, 0, 2}, {44, 0, 10}, {0, 40, 2}}};
    // Intensities 0.2, 1.0, 0.2 at the corners make the colour change along row 0.
    auto polygon = makePolygon({{0.2f, 1.0f, 0.2f}});
    auto& m = *TGMapareFLow16::getInstance();
    setPolygonColour(m, 0xFFFFFF);
    setLight(m, {1, 1, 1});
    MapperFrame<uint16_t> frame(48, 48);
    drawLit(m, frame, c, polygon.get());

    const std::vector<ReferencePixel> row0 = referenceRow(c, 0);
    ASSERT_GT(row0.size(), 32u);
    ASSERT_LT(row0.size(), 48u);
    // Each pixel's stored depth must be that of its run's last pixel, taken from the reference
    // row.
    expectRunEndDepths(frame, row0);
    // Depth rises along the row, so the runs starting at 0 and 16 and the tail at 32 store
    // strictly increasing depths.
    EXPECT_LT(frame.depthAt(0, 0), frame.depthAt(16, 0));
    EXPECT_LT(frame.depthAt(16, 0), frame.depthAt(32, 0));
    // Pixels 0 and 15 share a run and so a depth, yet they differ in colour.
    EXPECT_NE(frame.at(0, 0), frame.at(15, 0));  // colour follows each pixel
}

// Medium and Low: a pixel at exactly the stored depth is not drawn.
TEST(LitDepth16, EqualDepthDoesNotDraw)
{
    // Five channels cover the widest record (u, v, r, g, b), so one polygon serves every kind
    // listed. The Sort forms are left out because they do not test depth.
    auto polygon = uniformPolygon({1, 1, 1, 1, 1});
    const uint16_t white = 0xFFFF;
    forEachMapper<TGMapareFMedium16, TGMapareFLow16, TGRGBMapareFMedium16, TGRGBMapareFLow16, TColourMapareFMedium16,
                  TColourMapareFLow16, TUVGMapareFMedium16, TUVGMapareFLow16, TUVGRGBMapareFMedium16,
                  TUVGRGBMapareFLow16>([&](auto tag) {
        expectEqualDepthDoesNotDraw<typename decltype(tag)::type>(polygon.get(), &white, kFill);
    });
}

// A record that lacks the kind's channels reads them as 0: dark, not a read
// outside the record.
TEST(LitRecord16, MissingChannelsReadAsZero)
{
    const uint16_t white = 0xFFFF;
    // A record with no channels, and below it no record at all; both must give black covered
    // pixels.
    TMapareData empty(0, 0);
    auto& m = *TUVGRGBMapareFSort16::getInstance();
    m.textureWidth = m.textureHeight = 1;
    MapperFrame<uint16_t> frame(8, 8, kFill);
    drawLit(m, frame, unitDepthTriangle(), &empty, &white);
    EXPECT_TRUE(coveredPixelsAre<uint16_t>(frame, unitDepthTriangle(), 0, kFill));
    MapperFrame<uint16_t> none(8, 8, kFill);
    drawLit(m, none, unitDepthTriangle(), nullptr, &white);
    EXPECT_TRUE(coveredPixelsAre<uint16_t>(none, unitDepthTriangle(), 0, kFill));
}

}  // namespace
