// The 32-bit plain and transparent texture mappers: the shared span engine
// with 0x00RRGGBB words, their depth modes, the texture wrap and the
// per-byte blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "MapperTestKit.h"
#include "PixelBlend.h"
#include "TMapareSprite2DLow.h"
#include "TMapareFLow.h"
#include "TMapareFMedium.h"
#include "TMapareFSort.h"
#include "TTMapareFMedium.h"
#include "TTMapareFSort.h"

namespace {

// The triangle covers 4 + 3 + 2 + 1 = 10 pixels. Sort neither tests nor writes depth, so the depth
// of 1.0 stays everywhere.
TEST(Plain32, SortFillsTheTenPixelTriangleFromTheLastRow)
{
    const uint32_t white[1] = {0x00FFFFFF};
    // The fourth argument is the depth the frame starts with, 1.0, which is what the last check
    // expects.
    MapperFrame<uint32_t> frame(6, 6, 0, 1.0f);
    drawTextured<TMapareFSort>(frame, {{{0, 0}, {4, 0}, {0, 4}}}, white);
    const int perRow[6] = {4, 3, 2, 1, 0, 0};
    for (int row = 0; row < 6; ++row) {
        int n = 0;
        for (int x = 0; x < 6; ++x)
            n += frame.frame[static_cast<size_t>(5 - row) * 6 + x] != 0;
        EXPECT_EQ(n, perRow[row]) << "row " << row;
        if (perRow[row]) {
            // Each row starts at x 0, so its first pixel carries the texel.
            EXPECT_EQ(frame.frame[static_cast<size_t>(5 - row) * 6], 0x00FFFFFFu);
        }
    }
    EXPECT_TRUE(std::all_of(frame.depth.begin(), frame.depth.end(), [](float d) { return d == 1.0f; }));
}

// Plain mappers have no hole: the top byte 0xAB is copied, and Sort copies a zero texel over the
// white left by the first draw.
TEST(Plain32, TexelWordsAreCopiedWholeZeroIncluded)
{
    const uint32_t texel[1] = {0xAB000000};
    MapperFrame<uint32_t> frame(8, 8, 0x00FFFFFF);
    drawTextured<TMapareFMedium>(frame, flatTriangle(2.0f), texel);
    EXPECT_EQ(frame.at(0, 0), 0xAB000000u);
    const uint32_t zero[1] = {0};
    drawTextured<TMapareFSort>(frame, flatTriangle(2.0f), zero);
    EXPECT_EQ(frame.at(0, 0), 0u);
}

TEST(Plain32, WrapRunsOnIntoTheNextTextureRow)
{
    // 64 × 32 texture: u = 70.5, v = 3 reads index 3·64 + 70 = 262.
    std::vector<uint32_t> texels(64 * 32);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint32_t>(i);
    // The fill is 0xFFFFFFFF, a value no texel index in 0 to 2047 can equal, so a stale pixel
    // cannot pass as 262.
    MapperFrame<uint32_t> frame(8, 8, 0xFFFFFFFF);
    const std::array<TestCorner, 3> c = {{{0, 0, 1, 70.5f, 3}, {6, 0, 1, 70.5f, 3}, {0, 6, 1, 70.5f, 3}}};
    drawTextured<TMapareFSort>(frame, c, texels.data(), 64, 32);
    EXPECT_EQ(frame.at(0, 0), 262u);
    // All three corners share u 70.5 and v 3, so any covered pixel reads the same index.
    EXPECT_EQ(frame.at(4, 1), 262u);
}

// Random triangles with z from 1 to 45 land both in front of and behind the cleared depth of 65536
// · 40, and both classes see them in the same order.
TEST(Plain32, MediumAndLowLeaveIdenticalBuffers)
{
    std::mt19937 rng(11);
    std::vector<uint32_t> texels(32 * 32);
    for (auto& t : texels)
        t = rng() & 0x00FFFFFF;
    MapperFrame<uint32_t> medium(40, 30), low(40, 30);
    std::uniform_real_distribution<float> x(0, 40), y(0, 30), z(1, 45), uv(-50, 50);
    for (int n = 0; n < 100; ++n) {
        std::array<TestCorner, 3> c;
        for (auto& corner : c)
            corner = {x(rng), y(rng), z(rng), uv(rng), uv(rng)};
        drawTextured<TMapareFMedium>(medium, c, texels.data(), 32, 32);
        drawTextured<TMapareFLow>(low, c, texels.data(), 32, 32);
    }
    EXPECT_EQ(medium.frame, low.frame);
    EXPECT_EQ(medium.depth, low.depth);
    // 2621440 is 65536 · 40. More than 600 pixels nearer than that shows the frames agree after
    // real drawing, not because both stayed empty.
    EXPECT_GT(std::count_if(medium.depth.begin(), medium.depth.end(), [](float d) { return d < 2621440.0f; }), 600);
}

TEST(Plain32, MediumDrawsOnlyStrictlyNearerAndStoresItsDepth)
{
    const uint32_t red[1] = {0x00FF0000}, blue[1] = {0x000000FF};
    MapperFrame<uint32_t> frame(8, 8);
    drawTextured<TMapareFMedium>(frame, flatTriangle(40.0f), red);  // 65536 · 40 is the cleared value
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 0x00FF0000u), 0);
    // The triangle covers 21 pixels at z 2, whose stored depth is 65536 · 2 = 131072.
    drawTextured<TMapareFMedium>(frame, flatTriangle(2.0f), red);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 0x00FF0000u), 21);
    EXPECT_EQ(frame.depthAt(2, 2), 131072.0f);
    // At the same depth the strict nearer test fails, so blue reaches no pixel.
    drawTextured<TMapareFMedium>(frame, flatTriangle(2.0f), blue);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 0x000000FFu), 0);
}

struct BlendCase {
    // These are the frame word before the draw, the texel, and the expected result.
    uint32_t old, texel, out;
};

// Prints the case in hex so a failing parameter can be read.
void PrintTo(const BlendCase& c, std::ostream* os) { *os << std::hex << c.texel << " over " << c.old; }

class Blend32Test : public ::testing::TestWithParam<BlendCase> {};

// Sort and Medium must blend alike. Medium also stores 65536 · 2, and pixel (7, 7), outside the
// triangle, keeps the old word.
TEST_P(Blend32Test, SortAndMediumBlendTheThreeBytes)
{
    const uint32_t texel[1] = {GetParam().texel};
    MapperFrame<uint32_t> sorted(8, 8, GetParam().old), medium(8, 8, GetParam().old);
    drawTextured<TTMapareFSort>(sorted, flatTriangle(2.0f), texel);
    drawTextured<TTMapareFMedium>(medium, flatTriangle(2.0f), texel);
    EXPECT_EQ(sorted.at(0, 0), GetParam().out);
    EXPECT_EQ(medium.at(0, 0), GetParam().out);
    EXPECT_EQ(medium.depthAt(0, 0), 131072.0f);
    EXPECT_EQ(sorted.at(7, 7), GetParam().old);
}

// A texel byte of 255 over 0 gives 0x77, while 0 over 255 gives 0x88, so the blend is not
// symmetric. Equal bytes stay as they are. The result's top byte is 0 in every case. A texel of
// 0xFF000000 is not a hole: its colour bytes blend as zeros, taking 0x0A to 5.
INSTANTIATE_TEST_SUITE_P(Bytes, Blend32Test,
                         ::testing::Values(BlendCase{0x000000, 0xFF0000, 0x770000}, BlendCase{0x000000, 0xFFFFFF, 0x777777},
                                           BlendCase{0xFFFFFF, 0x0000FF, 0x8888FF}, BlendCase{0x404040, 0x808080, 0x5E5E5E},
                                           BlendCase{0x00123456, 0x00123456, 0x00123456},
                                           BlendCase{0xFF123456, 0x00123456, 0x00123456},  // top byte cleared
                                           BlendCase{0xFF000000, 0x00000001, 0x00000000},
                                           BlendCase{0x000A0A0A, 0xFF000000, 0x00050505}));  // blended like any other

// A zero texel is a hole for both classes. The pixel keeps 0x00345678 and the depth keeps the
// cleared 65536 · 40.
TEST(Transparent32, HoleLeavesPixelAndDepth)
{
    const uint32_t hole[1] = {0};
    MapperFrame<uint32_t> frame(8, 8, 0x00345678);
    drawTextured<TTMapareFMedium>(frame, flatTriangle(2.0f), hole);
    drawTextured<TTMapareFSort>(frame, flatTriangle(2.0f), hole);
    EXPECT_TRUE(std::all_of(frame.frame.begin(), frame.frame.end(), [](uint32_t p) { return p == 0x00345678; }));
    EXPECT_TRUE(std::all_of(frame.depth.begin(), frame.depth.end(), [](float d) { return d == 2621440.0f; }));
}

// Sort has no depth test, so its second pass blends again over its own result. Medium's second
// pass is at equal depth and fails.
TEST(Transparent32, SortBlendsTwiceMediumOnce)
{
    const uint32_t red[1] = {0x00FF0000};
    MapperFrame<uint32_t> sorted(8, 8, 0, 1.0f), medium(8, 8, 0);
    for (int i = 0; i < 2; ++i) {
        drawTextured<TTMapareFSort>(sorted, flatTriangle(2.0f), red);
        drawTextured<TTMapareFMedium>(medium, flatTriangle(2.0f), red);
    }
    EXPECT_EQ(sorted.at(1, 1), 0x00B60000u);  // 119, then 182
    EXPECT_EQ(medium.at(1, 1), 0x00770000u);
    EXPECT_TRUE(std::all_of(sorted.depth.begin(), sorted.depth.end(), [](float d) { return d == 1.0f; }));
}

// The transparent red stores depth 2, so the plain green at z 3 is behind and fails. At z 1 the
// green is nearer and overwrites the blended 0x77 with the plain texel.
TEST(Transparent32, SurfacesBehindFailAndOpaqueInFrontReplaces)
{
    const uint32_t red[1] = {0x00FF0000}, green[1] = {0x0000FF00};
    MapperFrame<uint32_t> frame(8, 8, 0);
    drawTextured<TTMapareFMedium>(frame, flatTriangle(2.0f), red);
    drawTextured<TMapareFMedium>(frame, flatTriangle(3.0f), green);
    EXPECT_EQ(frame.at(0, 0), 0x00770000u);
    drawTextured<TMapareFMedium>(frame, flatTriangle(1.0f), green);
    EXPECT_EQ(frame.at(0, 0), 0x0000FF00u);
}

// The 32-bit classes against the plain reference walk: 300 overlapping
// random triangles on a random frame, so runs pass the depth test wholly,
// partly and not at all, on texels with and without holes.
enum class Rule { Copy, Key, Blend };

// A triangle of a few pixels (corners within +-extent of a random centre),
// where rows of one to four pixels and the set-up dominate.
std::array<TestCorner, 3> smallTriangle(std::mt19937& rng, int width, int height, float extent)
{
    // The centre keeps extent away from every edge and corners move at most extent from it, so
    // each corner stays inside the frame.
    std::uniform_real_distribution<float> cx(extent, width - extent), cy(extent, height - extent), near(-extent, extent);
    const float x = cx(rng), y = cy(rng);
    // randomTriangle supplies the depths and texture coordinates, and only x and y are replaced.
    auto c = randomTriangle(rng, width, height, 60.0f);
    for (auto& corner : c)
        corner.x = x + near(rng), corner.y = y + near(rng);
    return c;
}

template <class Mapper>
void compare32WithReferenceOnce(bool testsDepth, Rule rule, unsigned seed, float smallExtent)
{
    // The texture holds 16 × 8 = 128 texels, a power of two, so masking with 127 wraps any index
    // into it.
    constexpr int kWidth = 96, kHeight = 64, kTexW = 16, kTexH = 8;
    std::mt19937 rng(seed);
    std::vector<uint32_t> texels(kTexW * kTexH);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = i % 3 == 0 && rule != Rule::Copy ? 0u : static_cast<uint32_t>(rng()) & 0x00FFFFFFu;
    MapperFrame<uint32_t> frame(kWidth, kHeight), expected(kWidth, kHeight);
    // Both frames start with the same random words and with depths from 65536 to 65536 · 60.
    for (size_t i = 0; i < frame.frame.size(); ++i) {
        frame.frame[i] = expected.frame[i] = static_cast<uint32_t>(rng());
        frame.depth[i] = expected.depth[i] = std::uniform_real_distribution<float>(65536.0f, 65536.0f * 60)(rng);
    }
    // This is the class's shared instance, bound to the frame with the texture size set before any
    // draw.
    Mapper& m = *Mapper::getInstance();
    frame.bind(m);
    m.textureWidth = kTexW;
    m.textureHeight = kTexH;
    // Small triangles get ten times as many draws as large ones.
    for (int n = 0; n < (smallExtent > 0.0f ? 3000 : 300); ++n) {
        const auto corners =
            smallExtent > 0.0f ? smallTriangle(rng, kWidth, kHeight, smallExtent) : randomTriangle(rng, kWidth, kHeight, 60.0f);
        TPolytri t = makeTriangle(corners, texels.data());
        m.drawtpolyperspsubtri(&t);
        const auto ref = referenceCorners(corners);
        // The reference visits the same triangle's pixels and applies the class's rule by hand.
        ReferenceRaster::fill(ref.data(), [&](const ReferencePixel& p) {
            uint32_t& pixel = expected.at(p.x, p.row);
            float& depth = expected.depthAt(p.x, p.row);
            // Only strictly nearer pixels pass. With testsDepth false, as for Sort and the sprite,
            // depth is neither tested nor stored.
            if (testsDepth && !(p.mediumDepth < depth))
                return;
            // The integer parts of the 16.16 coordinates are taken. The unsigned cast lets a
            // negative coordinate wrap before the mask.
            const uint32_t u = static_cast<uint32_t>(p.q[0]) >> 16, v = static_cast<uint32_t>(p.q[1]) >> 16;
            const uint32_t texel = texels[(v * kTexW + u) & (kTexW * kTexH - 1)];
            // Key and Blend skip a zero texel before any depth write, so a hole leaves both pixel
            // and depth.
            if (rule != Rule::Copy && texel == 0)
                return;
            pixel = rule == Rule::Blend ? blendRgb888(pixel, texel) : texel;
            if (testsDepth)
                depth = p.mediumDepth;
        });
    }
    ASSERT_EQ(frame.frame, expected.frame);
    ASSERT_EQ(frame.depth, expected.depth);
}

template <class Mapper>
void compare32WithReference(bool testsDepth, Rule rule, unsigned seed, float smallExtent = 0.0f)
{
    // The whole comparison is repeated with the same seed for each form that forEachCpuForm runs.
    forEachCpuForm([&] { compare32WithReferenceOnce<Mapper>(testsDepth, rule, seed, smallExtent); });
}

TEST(Reference32, MediumPlain) { compare32WithReference<TMapareFMedium>(true, Rule::Copy, 11); }
// The Low plain class is held to the Medium rule: per-pixel depth, strictly nearer.
TEST(Reference32, LowPlainClassDrawsAsMedium) { compare32WithReference<TMapareFLow>(true, Rule::Copy, 12); }
TEST(Reference32, SortPlain) { compare32WithReference<TMapareFSort>(false, Rule::Copy, 13); }
TEST(Reference32, MediumTransparent) { compare32WithReference<TTMapareFMedium>(true, Rule::Blend, 14); }
TEST(Reference32, SortTransparent) { compare32WithReference<TTMapareFSort>(false, Rule::Blend, 15); }
// The sprite is checked with holes keyed and no depth test.
TEST(Reference32, Sprite) { compare32WithReference<TMapareSprite2DLow>(false, Rule::Key, 16); }
// An extent of 3 keeps each triangle within about six pixels, so short rows and set-up dominate.
TEST(Reference32, SmallMediumPlain) { compare32WithReference<TMapareFMedium>(true, Rule::Copy, 17, 3.0f); }
TEST(Reference32, SmallSortPlain) { compare32WithReference<TMapareFSort>(false, Rule::Copy, 18, 3.0f); }
TEST(Reference32, SmallMediumTransparent) { compare32WithReference<TTMapareFMedium>(true, Rule::Blend, 19, 3.0f); }
TEST(Reference32, SmallSortTransparent) { compare32WithReference<TTMapareFSort>(false, Rule::Blend, 20, 3.0f); }

}  // namespace
