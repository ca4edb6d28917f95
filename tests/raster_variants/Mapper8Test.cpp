// The 8-bit palette mappers (plain, transparent, flat colour, sprite): the
// shared span engine on palette-index bytes, checked against the plain
// reference walk, and the rules that differ at this depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "MapperTestKit.h"
#include "TColourMapareFLow8.h"
#include "TColourMapareFMedium8.h"
#include "TColourMapareFSort8.h"
#include "TMapareFLow8.h"
#include "TMapareFMedium8.h"
#include "TMapareFSort8.h"
#include "TMapareSprite2DLow8.h"
#include "TTMapareFMedium8.h"
#include "TTMapareFSort8.h"

namespace {

constexpr int kWidth = 80, kHeight = 60;
constexpr int kTexW = 16, kTexH = 8;
// The existing comment already gives this value as the scene's depth clear.
constexpr float kCleared = 2621440.0f;  // the scene's depth clear, 65536 · 40

using Frame8 = MapperFrame<uint8_t>;

// This wraps the shared generator, reached through ::, with this file's frame size.
std::array<TestCorner, 3> randomTriangle(std::mt19937& rng) { return ::randomTriangle(rng, kWidth, kHeight, 45.0f); }

// Palette indices with every third one a hole (index 0).
std::vector<uint8_t> randomTexture(std::mt19937& rng)
{
    std::vector<uint8_t> texels(kTexW * kTexH);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = i % 3 == 0 ? 0 : static_cast<uint8_t>(1 + rng() % 255);
    return texels;
}

// A frame of random indices over random depths, nearer and farther than the
// triangles drawn.
void scramble(Frame8& frame, std::mt19937& rng)
{
    // The stored depths run from 65536 to 65536 · 45.
    std::uniform_real_distribution<float> depth(65536.0f, 65536.0f * 45);
    for (size_t i = 0; i < frame.frame.size(); ++i) {
        frame.frame[i] = static_cast<uint8_t>(rng());
        frame.depth[i] = depth(rng);
    }
}

template <class Mapper>
void drawColour(Frame8& frame, const std::array<TestCorner, 3>& c, uint8_t colour)
{
    // The shared instance is bound to the frame, given the colour, and handed a triangle with no
    // texture.
    Mapper& m = *Mapper::getInstance();
    frame.bind(m);
    m.colour = colour;
    TPolytri t = makeTriangle(c, nullptr);
    m.drawtpolyperspsubtri(&t, nullptr);
}

// Low stands for the run-end depth rule, which only the flat-colour Low class follows in the
// reference cases.
enum class Depth { Medium, Low, Sort };

struct ReferenceCase {
    const char* name;
    // Draws one triangle with the fast mapper (colour used by the flat kind).
    std::function<void(Frame8&, const std::array<TestCorner, 3>&, const uint8_t*, uint8_t)> draw;
    // The next three fields say whether the value comes from a texel, whether index 0 is a hole,
    // and which depth rule applies.
    bool textured;
    bool keyed;
    Depth depth;
};

// Names the parameter by its class so failures read clearly.
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

// Adapts drawTextured to the common draw signature and ignores the colour argument.
template <class Mapper>
auto textured()
{
    return [](Frame8& f, const std::array<TestCorner, 3>& c, const uint8_t* texels, uint8_t) {
        drawTextured<Mapper>(f, c, texels, kTexW, kTexH);
    };
}

// Adapts drawColour to the same signature and ignores the texels.
template <class Mapper>
auto coloured()
{
    return [](Frame8& f, const std::array<TestCorner, 3>& c, const uint8_t*, uint8_t colour) {
        drawColour<Mapper>(f, c, colour);
    };
}

class Palette8Reference : public ::testing::TestWithParam<ReferenceCase> {};

// Random triangles through the fast mapper and through the reference walk
// with the class's rule written out; pixels and depths must agree exactly.
TEST_P(Palette8Reference, MatchesThePlainWalk)
{
    const ReferenceCase& rc = GetParam();
    std::mt19937 rng(2024);
    const std::vector<uint8_t> texels = randomTexture(rng);
    Frame8 frame(kWidth, kHeight), expected(kWidth, kHeight);
    scramble(frame, rng);
    // The expected frame starts as an exact copy of the scrambled one.
    expected.frame = frame.frame;
    expected.depth = frame.depth;
    size_t visited = 0;
    for (int n = 0; n < 300; ++n) {
        const auto corners = randomTriangle(rng);
        // A fresh colour is drawn for each triangle. Only the flat kind uses it.
        const uint8_t colour = static_cast<uint8_t>(rng());
        rc.draw(frame, corners, texels.data(), colour);
        const auto ref = referenceCorners(corners);
        std::array<ReferenceCorner, 3> plain = ref;
        // Flat-colour corners carry no interpolated values, like the untextured mapper.
        if (!rc.textured)
            for (auto& c : plain)
                c.values.clear();
        ReferenceRaster::fill(plain.data(), [&](const ReferencePixel& p) {
            ++visited;
            uint8_t value = colour;
            if (rc.textured) {
                const uint32_t u = static_cast<uint32_t>(p.q[0]) >> 16, v = static_cast<uint32_t>(p.q[1]) >> 16;
                value = texels[(v * kTexW + u) & (kTexW * kTexH - 1)];
                // A keyed hole returns before the depth step, so it stores nothing.
                if (rc.keyed && value == 0)
                    return;
            }
            float& stored = expected.depthAt(p.x, p.row);
            // Sort kinds skip both the test and the store. Medium compares each pixel's own depth,
            // and Low compares its run's depth.
            if (rc.depth != Depth::Sort) {
                const float d = rc.depth == Depth::Medium ? p.mediumDepth : p.runDepth;
                if (!(d < stored))
                    return;
                stored = d;
            }
            expected.at(p.x, p.row) = value;
        });
    }
    // More than 20000 visited pixels shows the random triangles covered enough of the frame for
    // the equality to mean something.
    EXPECT_GT(visited, 20000u);
    EXPECT_EQ(frame.frame, expected.frame);
    EXPECT_EQ(frame.depth, expected.depth);
}

// TMapareFLow8 is held to the Medium rule, and only TColourMapareFLow8 to the run-end rule. The
// sprite is keyed like the transparent Sort class.
INSTANTIATE_TEST_SUITE_P(
    Classes, Palette8Reference,
    ::testing::Values(ReferenceCase{"TMapareFMedium8", textured<TMapareFMedium8>(), true, false, Depth::Medium},
                      ReferenceCase{"TMapareFLow8", textured<TMapareFLow8>(), true, false, Depth::Medium},
                      ReferenceCase{"TMapareFSort8", textured<TMapareFSort8>(), true, false, Depth::Sort},
                      ReferenceCase{"TTMapareFMedium8", textured<TTMapareFMedium8>(), true, true, Depth::Medium},
                      ReferenceCase{"TTMapareFSort8", textured<TTMapareFSort8>(), true, true, Depth::Sort},
                      ReferenceCase{"TMapareSprite2DLow8", textured<TMapareSprite2DLow8>(), true, true, Depth::Sort},
                      ReferenceCase{"TColourMapareFMedium8", coloured<TColourMapareFMedium8>(), false, false,
                                    Depth::Medium},
                      ReferenceCase{"TColourMapareFLow8", coloured<TColourMapareFLow8>(), false, false, Depth::Low},
                      ReferenceCase{"TColourMapareFSort8", coloured<TColourMapareFSort8>(), false, false,
                                    Depth::Sort}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

// This is the 8-bit twin of the 32-bit test: 10 covered pixels, written from the frame's last line
// up, with the depth of 1.0 untouched.
TEST(Palette8, SortFillsTheTenPixelTriangleFromTheLastRow)
{
    const uint8_t index[1] = {7};
    Frame8 frame(6, 6, 0, 1.0f);
    drawTextured<TMapareFSort8>(frame, {{{0, 0}, {4, 0}, {0, 4}}}, index);
    const int perRow[6] = {4, 3, 2, 1, 0, 0};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(std::count(frame.frame.begin() + (5 - row) * 6, frame.frame.begin() + (6 - row) * 6, 7),
                  perRow[row])
            << "row " << row;
        if (perRow[row]) {
            EXPECT_EQ(frame.frame[static_cast<size_t>(5 - row) * 6], 7);
        }
    }
    EXPECT_TRUE(std::all_of(frame.depth.begin(), frame.depth.end(), [](float d) { return d == 1.0f; }));
}

// The hole leaves all 64 pixels at 3 and all depths cleared. That is why the plain triangle behind
// it at z 5 can still draw its 21 pixels.
TEST(Palette8, TransparentIndexZeroLeavesPixelAndDepthSoLaterSurfacesShowThrough)
{
    const uint8_t hole[1] = {0}, behind[1] = {9};
    Frame8 frame(8, 8, 3);
    drawTextured<TTMapareFMedium8>(frame, flatTriangle(2.0f), hole);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 3), 64);
    EXPECT_EQ(std::count(frame.depth.begin(), frame.depth.end(), kCleared), 64);
    drawTextured<TMapareFMedium8>(frame, flatTriangle(5.0f), behind);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 9), 21);

    // The transparent Sort class skips holes too.
    Frame8 sorted(8, 8, 3, 1.0f);
    drawTextured<TTMapareFSort8>(sorted, flatTriangle(2.0f), hole);
    EXPECT_EQ(std::count(sorted.frame.begin(), sorted.frame.end(), 3), 64);
}

// Index 200 replaces 17 outright and stores 65536 · 2. The later draws at equal depth and at z 3
// both fail, so the stored depth does not change.
TEST(Palette8, TransparentIndexIsCopiedNotBlendedAndStoresItsDepth)
{
    const uint8_t index[1] = {200};
    Frame8 frame(8, 8, 17);
    drawTextured<TTMapareFMedium8>(frame, flatTriangle(2.0f), index);
    EXPECT_EQ(frame.at(0, 0), 200);
    EXPECT_EQ(frame.depthAt(0, 0), 131072.0f);
    drawTextured<TTMapareFMedium8>(frame, flatTriangle(2.0f), index + 0);  // equal depth: no draw
    drawTextured<TMapareFMedium8>(frame, flatTriangle(3.0f), index);
    EXPECT_EQ(frame.depthAt(0, 0), 131072.0f);
}

// Plain texture and flat colour: index 0 is an ordinary colour.
TEST(Palette8, PlainAndFlatDrawIndexZero)
{
    // For plain texture and flat colour, index 0 is drawn. Each of the four frames, filled with
    // 0xEE, must show 21 zeros.
    const uint8_t zero[1] = {0};
    Frame8 medium(8, 8, 0xEE), sort(8, 8, 0xEE), colour(8, 8, 0xEE), colourLow(8, 8, 0xEE);
    drawTextured<TMapareFMedium8>(medium, flatTriangle(2.0f), zero);
    drawTextured<TMapareFSort8>(sort, flatTriangle(2.0f), zero);
    drawColour<TColourMapareFMedium8>(colour, flatTriangle(2.0f), 0);
    drawColour<TColourMapareFLow8>(colourLow, flatTriangle(2.0f), 0);
    for (Frame8* f : {&medium, &sort, &colour, &colourLow})
        EXPECT_EQ(std::count(f->frame.begin(), f->frame.end(), 0), 21);
    // The flat-colour Medium class also stores its depth, 65536 · 2.
    EXPECT_EQ(colour.depthAt(0, 0), 131072.0f);
}

// The plain Low class matches Medium on 200 random triangles. More than half the 4800 pixels
// nearer than the clear shows real coverage.
TEST(Palette8, LowEqualsMediumPixelForPixel)
{
    std::mt19937 rng(77);
    const std::vector<uint8_t> texels = randomTexture(rng);
    Frame8 medium(kWidth, kHeight), low(kWidth, kHeight);
    for (int n = 0; n < 200; ++n) {
        const auto c = randomTriangle(rng);
        drawTextured<TMapareFMedium8>(medium, c, texels.data(), kTexW, kTexH);
        drawTextured<TMapareFLow8>(low, c, texels.data(), kTexW, kTexH);
    }
    EXPECT_EQ(medium.frame, low.frame);
    EXPECT_EQ(medium.depth, low.depth);
    EXPECT_GT(std::count_if(medium.depth.begin(), medium.depth.end(), [](float d) { return d < kCleared; }),
              kWidth * kHeight / 2);
}

// Both over the same scrambled frame, the sprite without a depth buffer.
TEST(Palette8, TransparentSortEqualsTheSpriteMapper)
{
    std::mt19937 rng(5);
    const std::vector<uint8_t> texels = randomTexture(rng);
    Frame8 transparent(kWidth, kHeight), sprite(kWidth, kHeight);
    scramble(transparent, rng);
    sprite.frame = transparent.frame;
    sprite.depth = transparent.depth;
    // Neither class may change the depths, which is checked against this copy.
    const auto depthBefore = sprite.depth;
    TMapareSprite2DLow8 owned;  // the overlay owns its instance
    sprite.bind(owned);
    // With no depth buffer, the sprite draws by key alone.
    owned.zBuffer = nullptr;
    owned.textureWidth = kTexW;
    owned.textureHeight = kTexH;
    for (int n = 0; n < 200; ++n) {
        const auto c = randomTriangle(rng);
        drawTextured<TTMapareFSort8>(transparent, c, texels.data(), kTexW, kTexH);
        TPolytri t = makeTriangle(c, texels.data());
        owned.drawtpolyperspsubtri(&t);
    }
    EXPECT_EQ(transparent.frame, sprite.frame);
    EXPECT_EQ(sprite.depth, depthBefore);
    EXPECT_EQ(transparent.depth, depthBefore);
}

TEST(Palette8, SpriteHolesKeepTheFrameAndIndicesAreCopiedAffinely)
{
    // With a 2 × 2 texture stretched over 4 × 4 pixels, each texel covers a 2 × 2 block.
    const uint8_t texels[4] = {0, 1, 200, 255};  // (u, v) = (0,0), (1,0), (0,1), (1,1)
    // The fill is 0xAA, which no texel equals, so a kept pixel is clearly visible.
    Frame8 frame(4, 4, 0xAA, 0.5f);
    TMapareSprite2DLow8 sprite;
    frame.bind(sprite);
    sprite.zBuffer = nullptr;
    sprite.textureWidth = sprite.textureHeight = 2;
    // Triangles a and b together cover the whole 4 × 4 square.
    TPolytri a = makeTriangle({{{0, 0, 1, 0, 0}, {4, 0, 1, 2, 0}, {0, 4, 1, 0, 2}}}, texels);
    TPolytri b = makeTriangle({{{4, 0, 1, 2, 0}, {4, 4, 1, 2, 2}, {0, 4, 1, 0, 2}}}, texels);
    sprite.drawtpolyperspsubtri(&a);
    sprite.drawtpolyperspsubtri(&b);
    // Pixels (0, 0) and (1, 1) read texel 0, a hole, so they keep 0xAA.
    EXPECT_EQ(frame.at(0, 0), 0xAA);
    EXPECT_EQ(frame.at(1, 1), 0xAA);
    EXPECT_EQ(frame.at(2, 0), 1);
    EXPECT_EQ(frame.at(3, 1), 1);
    EXPECT_EQ(frame.at(0, 2), 200);
    EXPECT_EQ(frame.at(3, 3), 255);
}

TEST(Palette8, WrapRunsOnIntoTheNextTextureRow)
{
    // 64 × 32 texture: u = 70.5, v = 3 reads index 3 · 64 + 70 = 262.
    std::vector<uint8_t> texels(64 * 32, 1);
    texels[262] = 0xAB;
    Frame8 frame(8, 8, 0xFF);
    const std::array<TestCorner, 3> c = {{{0, 0, 1, 70.5f, 3}, {6, 0, 1, 70.5f, 3}, {0, 6, 1, 70.5f, 3}}};
    drawTextured<TMapareFSort8>(frame, c, texels.data(), 64, 32);
    // All corners share one u and v, so both pixels read index 262.
    EXPECT_EQ(frame.at(0, 0), 0xAB);
    EXPECT_EQ(frame.at(4, 1), 0xAB);
}

template <class Mapper>
class DepthTested8 : public ::testing::Test {};
using DepthTestedClasses =
    ::testing::Types<TMapareFMedium8, TMapareFLow8, TTMapareFMedium8, TColourMapareFMedium8, TColourMapareFLow8>;
TYPED_TEST_SUITE(DepthTested8, DepthTestedClasses);

template <class Mapper>
void drawAny(Frame8& frame, float z, uint8_t index)
{
    // Classes with a colour member are drawn as flat colour, and the rest through a one-texel
    // texture.
    if constexpr (requires(Mapper m) { m.colour; }) {
        drawColour<Mapper>(frame, flatTriangle(z), index);
    } else {
        const uint8_t texel[1] = {index};
        drawTextured<Mapper>(frame, flatTriangle(z), texel);
    }
}

// The scene clears depth to 65536 · 40: only nearer than z = 40 draws.
TYPED_TEST(DepthTested8, ClearedDepthAdmitsOnlyNearerThan40)
{
    // z 40 gives exactly the cleared 65536 · 40 and fails the strict test, while 39.99 passes on
    // all 21 pixels.
    Frame8 at40(8, 8), nearer(8, 8);
    drawAny<TypeParam>(at40, 40.0f, 5);
    drawAny<TypeParam>(nearer, 39.99f, 5);
    EXPECT_EQ(std::count(at40.frame.begin(), at40.frame.end(), 5), 0);
    EXPECT_EQ(std::count(nearer.frame.begin(), nearer.frame.end(), 5), 21);
}

TYPED_TEST(DepthTested8, EqualDepthDoesNotDrawNearerDoes)
{
    Frame8 frame(8, 8);
    drawAny<TypeParam>(frame, 2.0f, 5);
    drawAny<TypeParam>(frame, 2.0f, 6);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 6), 0);
    drawAny<TypeParam>(frame, 1.5f, 6);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 6), 21);
    // The nearer draw stores 65536 · 1.5 = 98304.
    EXPECT_EQ(frame.depthAt(0, 0), 98304.0f);
}

// Both Sort kinds overwrite the 21 pixels and leave the depth at 1.0. The flat Sort instance is
// also given no depth buffer.
TEST(Palette8, SortKindsOverwriteAndLeaveDepthAlone)
{
    const uint8_t index[1] = {4};
    Frame8 textured(8, 8, 1, 1.0f), colour(8, 8, 1, 1.0f);
    drawTextured<TMapareFSort8>(textured, flatTriangle(2.0f), index);
    TColourMapareFSort8& m = *TColourMapareFSort8::getInstance();
    colour.bind(m);
    m.zBuffer = nullptr;
    m.colour = 4;
    TPolytri t = makeTriangle(flatTriangle(2.0f), nullptr);
    m.drawtpolyperspsubtri(&t, nullptr);
    for (Frame8* f : {&textured, &colour}) {
        EXPECT_EQ(std::count(f->frame.begin(), f->frame.end(), 4), 21);
        EXPECT_TRUE(std::all_of(f->depth.begin(), f->depth.end(), [](float d) { return d == 1.0f; }));
    }
}

// Receding to the right: z 2 on the left edge, 20 at the far corner. Triangle
// row 0 spans 3/4 of the width (48 pixels for 64), row 1 a quarter.
std::array<TestCorner, 3> receding(float width) { return {{{0, 0, 2.0f}, {width, 0, 20.0f}, {0, 2, 2.0f}}}; }

// Row 0 has 48 pixels, three full runs of 16. Low stores one depth per run, and that depth is
// greater than Medium's depth at the run's last pixel. The runs also differ from each other.
TEST(Palette8, ColourLowTestsEachRunWithItsEndDepth)
{
    Frame8 medium(70, 2), low(70, 2);
    drawColour<TColourMapareFMedium8>(medium, receding(64.0f), 9);
    drawColour<TColourMapareFLow8>(low, receding(64.0f), 9);
    EXPECT_EQ(std::count(low.frame.begin(), low.frame.end(), 9), 64);
    for (int run = 0; run < 3; ++run) {
        const int first = 16 * run, last = first + 15;
        EXPECT_EQ(low.depthAt(first, 0), low.depthAt(last, 0)) << "run " << run;
        EXPECT_GT(low.depthAt(first, 0), medium.depthAt(last, 0)) << "run " << run;
    }
    EXPECT_LT(low.depthAt(0, 0), low.depthAt(16, 0));

    // A surface stored between the first run's own depths and its end depth
    // hides the whole run from Low, only its far pixels from Medium.
    const float between = (medium.depthAt(0, 0) + medium.depthAt(15, 0)) / 2;
    // Low tests the whole first run at its end depth, which lies past between, and later runs lie
    // farther still, so nothing draws. Medium still draws pixel 0 but not pixel 15.
    Frame8 hiddenLow(70, 2, 0, between), hiddenMedium(70, 2, 0, between);
    drawColour<TColourMapareFLow8>(hiddenLow, receding(64.0f), 9);
    drawColour<TColourMapareFMedium8>(hiddenMedium, receding(64.0f), 9);
    EXPECT_EQ(std::count(hiddenLow.frame.begin(), hiddenLow.frame.end(), 9), 0);
    EXPECT_EQ(hiddenMedium.at(0, 0), 9);
    EXPECT_EQ(hiddenMedium.at(15, 0), 0);
}

TEST(Palette8, ColourLowTailUsesTheDepthAtTheSpansEnd)
{
    // At width 20, row 0 has 15 pixels, shorter than one run, so it is drawn wholly as a tail.
    Frame8 medium(24, 2), low(24, 2);
    drawColour<TColourMapareFMedium8>(medium, receding(20.0f), 9);  // rows of 15 and 5 pixels
    drawColour<TColourMapareFLow8>(low, receding(20.0f), 9);
    EXPECT_EQ(std::count(low.frame.begin(), low.frame.end(), 9), 20);
    // The tail's pixels share one depth, and that depth is greater than Medium's at pixel 14.
    EXPECT_EQ(low.depthAt(0, 0), low.depthAt(14, 0));
    EXPECT_GT(low.depthAt(0, 0), medium.depthAt(14, 0));
}

TEST(Palette8, SurfaceColourEntryAboveByteRangeReachesTheFrameAsItsLowByte)
{
    Frame8 frame(8, 8);
    const int entry = 0x1FF;  // the dispatch writes the low byte of the table entry
    // The cast keeps 0xFF, the low byte of 0x1FF.
    drawColour<TColourMapareFSort8>(frame, flatTriangle(2.0f), static_cast<uint8_t>(entry));
    EXPECT_EQ(frame.at(0, 0), 0xFF);
}

TEST(Palette8, MissingPaletteCopyDrawsNothing)
{
    // A missing texture leaves every pixel at 3 and every depth cleared, for plain, transparent
    // Sort and the sprite alike.
    Frame8 frame(8, 8, 3);
    drawTextured<TMapareFMedium8>(frame, flatTriangle(2.0f), nullptr);
    drawTextured<TTMapareFSort8>(frame, flatTriangle(2.0f), nullptr);
    TMapareSprite2DLow8 sprite;
    frame.bind(sprite);
    sprite.textureWidth = sprite.textureHeight = 1;
    TPolytri t = makeTriangle(flatTriangle(2.0f), nullptr);
    sprite.drawtpolyperspsubtri(&t);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 3), 64);
    EXPECT_EQ(std::count(frame.depth.begin(), frame.depth.end(), kCleared), 64);
}

TEST(Palette8, DegenerateTrianglesDrawNothing)
{
    const uint8_t index[1] = {8};
    Frame8 frame(8, 8);
    // These three triangles have no height, lie on one line, and span less than a whole row.
    drawTextured<TMapareFSort8>(frame, {{{0, 2}, {3, 2}, {7, 2}}}, index);         // one Y
    drawTextured<TMapareFSort8>(frame, {{{0, 0}, {2, 2}, {4, 4}}}, index);         // collinear
    drawTextured<TMapareFSort8>(frame, {{{0, 2.1f}, {7, 2.3f}, {3, 2.4f}}}, index);  // one row
    drawColour<TColourMapareFSort8>(frame, {{{0, 0}, {2, 2}, {4, 4}}}, 8);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 8), 0);
}

TEST(Palette8, EveryClassIsASingletonWithItsOwnDitherTables)
{
    // Repeated calls return the same instance, and different classes have different instances.
    EXPECT_EQ(TMapareFMedium8::getInstance(), TMapareFMedium8::getInstance());
    EXPECT_EQ(TColourMapareFLow8::getInstance(), TColourMapareFLow8::getInstance());
    EXPECT_NE(static_cast<void*>(TMapareFSort8::getInstance()), static_cast<void*>(TTMapareFSort8::getInstance()));
    TColourMapareFSort8& sort = *TColourMapareFSort8::getInstance();
    // The Medium instance exists before the Sort tables change, so the last check shows the change
    // stayed in Sort's own tables.
    TColourMapareFMedium8::getInstance();
    sort.setMipMapLevel(0.0f, 0.0f);
    EXPECT_EQ(sort.mipLevel, 0.0f);
    // Level (0, 0) gives a V table entry of 0.75. Level (0.5, 3) gives a U entry of 0.5 and sets
    // mipLevel2 to 3.
    EXPECT_EQ(TColourMapareFSort8::ditherTables().ditherVFinalTabel[1], 0.75f);
    sort.setMipMapLevel(0.5f, 3.0f);
    EXPECT_EQ(TColourMapareFSort8::ditherTables().ditherUFinalTabel[0], 0.5f);
    EXPECT_EQ(sort.mipLevel2, 3.0f);
    EXPECT_EQ(TColourMapareFMedium8::ditherTables().ditherUFinalTabel[0], 0.25f);  // its own tables
    // The level is reset to (0, 0) because the shared instance keeps its tables after this test.
    sort.setMipMapLevel(0.0f, 0.0f);
}

}  // namespace
