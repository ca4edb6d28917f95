// The three depth modes of the 16-bit plain mappers.
#include <gtest/gtest.h>

#include <algorithm>

#include "MapperTestKit.h"
#include "TMapareFLow16.h"
#include "TMapareFMedium16.h"
#include "TMapareFSort16.h"

namespace {

// Single-texel RGB565 textures: pure red, pure blue and zero. With one texel, every covered pixel
// takes that one value, so the tests count drawn pixels by colour.
const uint16_t kRed[1] = {0xF800};
const uint16_t kBlue[1] = {0x001F};
const uint16_t kBlack[1] = {0x0000};

// Every draw in this file goes through the kit's drawTexturedWith, so the mapper, frame and texels
// reach all three depth modes the same way.
template <class Mapper>
void draw(Mapper& m, MapperFrame<uint16_t>& frame, const std::array<TestCorner, 3>& c, const uint16_t* texels)
{
    drawTexturedWith(m, frame, c, texels);
}

template <class Mapper>
class DepthTestingMapper : public ::testing::Test {};
using DepthTesting = ::testing::Types<TMapareFMedium16, TMapareFLow16>;
// Sort is left out of these typed tests; its own tests below show that it neither tests nor writes
// depth.
TYPED_TEST_SUITE(DepthTestingMapper, DepthTesting);

TYPED_TEST(DepthTestingMapper, StoresTruncatedDepthOfDrawnPixels)
{
    MapperFrame<uint16_t> frame(8, 8);
    draw(*TypeParam::getInstance(), frame, flatTriangle(2.0f), kRed);
    EXPECT_EQ(frame.at(0, 0), 0xF800);
    // flatTriangle(2.0f) stores 65536 · 2 = 131072, the same value depthValue(0.5f) gives below.
    EXPECT_EQ(frame.depthAt(0, 0), 131072.0f);
    EXPECT_EQ(frame.depthAt(5, 0), 131072.0f);
    EXPECT_EQ(frame.depthAt(7, 7), 2621440.0f);  // not covered: untouched
    EXPECT_EQ(std::count(frame.depth.begin(), frame.depth.end(), 131072.0f), 21);
}

TYPED_TEST(DepthTestingMapper, EqualDepthDoesNotDraw)
{
    // Depth is cleared to exactly the triangle's 131072. Because the test is strictly nearer,
    // nothing draws. One unit further back, at 131073, all 21 pixels draw.
    MapperFrame<uint16_t> frame(8, 8, 0, 131072.0f);
    draw(*TypeParam::getInstance(), frame, flatTriangle(2.0f), kRed);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 0xF800), 0);

    MapperFrame<uint16_t> nearer(8, 8, 0, 131073.0f);
    draw(*TypeParam::getInstance(), nearer, flatTriangle(2.0f), kRed);
    EXPECT_EQ(std::count(nearer.frame.begin(), nearer.frame.end(), 0xF800), 21);
}

TYPED_TEST(DepthTestingMapper, SecondDrawOfTheSameTriangleChangesNothing)
{
    MapperFrame<uint16_t> frame(8, 8);
    const std::array<TestCorner, 3> c = {{{0.3f, 0.2f, 3.0f}, {7.7f, 1.0f, 9.0f}, {1.0f, 7.6f, 20.0f}}};
    draw(*TypeParam::getInstance(), frame, c, kRed);
    const auto pixels = frame.frame;
    const auto depths = frame.depth;
    // The blue redraw meets depths equal to its own, so the strict test rejects it everywhere.
    // Colour and depth both stay as the red draw left them.
    draw(*TypeParam::getInstance(), frame, c, kBlue);
    EXPECT_EQ(frame.frame, pixels);
    EXPECT_EQ(frame.depth, depths);
}

TYPED_TEST(DepthTestingMapper, PixelsBehindLeaveBothBuffers)
{
    MapperFrame<uint16_t> frame(8, 8);
    draw(*TypeParam::getInstance(), frame, flatTriangle(2.0f), kRed);
    // z = 3 stores 196608, behind 131072. Neither buffer may change: no blue pixel appears, and
    // all 21 depths keep their value.
    draw(*TypeParam::getInstance(), frame, flatTriangle(3.0f), kBlue);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 0x001F), 0);
    EXPECT_EQ(std::count(frame.depth.begin(), frame.depth.end(), 131072.0f), 21);
    // A nearer one replaces it.
    draw(*TypeParam::getInstance(), frame, flatTriangle(1.5f), kBlue);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 0x001F), 21);
    // z = 1.5 gives 65536 · 1.5 = 98304, which replaces the stored 131072.
    EXPECT_EQ(frame.depthAt(0, 0), 98304.0f);
}

// The scene clears depth to 2621440 = 65536 · 40: only nearer than z = 40 draws.
TYPED_TEST(DepthTestingMapper, ClearedDepthAdmitsOnlyNearerThan40)
{
    MapperFrame<uint16_t> at40(8, 8);
    draw(*TypeParam::getInstance(), at40, flatTriangle(40.0f), kRed);
    EXPECT_EQ(std::count(at40.frame.begin(), at40.frame.end(), 0xF800), 0);
    MapperFrame<uint16_t> nearer(8, 8);
    draw(*TypeParam::getInstance(), nearer, flatTriangle(39.99f), kRed);
    EXPECT_EQ(std::count(nearer.frame.begin(), nearer.frame.end(), 0xF800), 21);
}

TEST(DepthModes, LowClassLeavesTheSameBuffersAsMedium)
{
    // Each triangle goes to both frames before the next one is drawn. Later triangles are
    // therefore depth-tested against what the earlier ones left, and the final buffers must agree.
    MapperFrame<uint16_t> medium(16, 16), low(16, 16);
    std::vector<uint16_t> texels(64);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint16_t>(i * 977);
    const std::array<std::array<TestCorner, 3>, 3> triangles = {{
        {{{0, 0, 5, 0, 0}, {16, 2, 9, 8, 0}, {3, 16, 2, 0, 8}}},
        {{{1, 1, 4, 3, 3}, {15, 15, 4, 5, 7}, {2, 14, 4, 1, 6}}},
        {{{16, 0, 1, 0, 0}, {0, 8, 30, 40, 9}, {16, 16, 2, 2, 30}}},
    }};
    for (const auto& c : triangles) {
        for (auto* f : {&medium, &low}) {
            TPolytri t = makeTriangle(c, texels.data());
            // The two mappers are distinct types, so each branch binds and sets up its own
            // instance. The 8 × 8 texture size matches the 64 texels.
            if (f == &medium) {
                auto& m = *TMapareFMedium16::getInstance();
                f->bind(m);
                m.textureWidth = m.textureHeight = 8;
                m.drawtpolyperspsubtri(&t);
            } else {
                auto& m = *TMapareFLow16::getInstance();
                f->bind(m);
                m.textureWidth = m.textureHeight = 8;
                m.drawtpolyperspsubtri(&t);
            }
        }
    }
    EXPECT_EQ(medium.frame, low.frame);
    EXPECT_EQ(medium.depth, low.depth);
}

TEST(DepthModes, SortOverwritesWhateverIsThereAndLeavesDepthAlone)
{
    // Colour 0x1234 and depth 1.0 everywhere, which would reject any depth-tested draw.
    MapperFrame<uint16_t> frame(8, 8, 0x1234, 1.0f);  // everything "nearer"
    draw(*TMapareFSort16::getInstance(), frame, flatTriangle(2.0f), kRed);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 0xF800), 21);
    EXPECT_TRUE(std::all_of(frame.depth.begin(), frame.depth.end(), [](float d) { return d == 1.0f; }));
}

TEST(DepthModes, SortDrawsWithoutADepthBuffer)
{
    MapperFrame<uint16_t> frame(8, 8);
    auto& m = *TMapareFSort16::getInstance();
    draw(m, frame, flatTriangle(2.0f), kRed);
    // The first draw binds the frame. Clearing zBuffer afterwards shows that Sort draws all 21
    // pixels with no depth buffer at all.
    m.zBuffer = nullptr;
    TPolytri t = makeTriangle(flatTriangle(2.0f), kBlue);
    m.drawtpolyperspsubtri(&t);
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 0x001F), 21);
}

TEST(DepthModes, TexelZeroIsDrawnAsBlackByAllThree)
{
    // Frames start white so a drawn zero differs from the background. Texel 0 is drawn as a
    // colour, not skipped, in each mode.
    MapperFrame<uint16_t> medium(8, 8, 0xFFFF), low(8, 8, 0xFFFF), sort(8, 8, 0xFFFF);
    draw(*TMapareFMedium16::getInstance(), medium, flatTriangle(2.0f), kBlack);
    draw(*TMapareFLow16::getInstance(), low, flatTriangle(2.0f), kBlack);
    draw(*TMapareFSort16::getInstance(), sort, flatTriangle(2.0f), kBlack);
    for (auto* f : {&medium, &low, &sort})
        EXPECT_EQ(std::count(f->frame.begin(), f->frame.end(), 0), 21);
}

TEST(DepthValue, TruncatesAndSaturates)
{
    EXPECT_EQ(depthValue(0.5f), 131072.0f);
    EXPECT_EQ(depthValue(1.0f / 3.0f), 196608.0f);   // 196608.0... cut to an integer
    EXPECT_EQ(depthValue(1.0f / 2.9f), 190054.0f);   // 190054.39 -> 190054
    // 65536 / far = 65536 · 40000 = 2621440000, which is above 2^31. The result is kept as an
    // unsigned value rather than clamped to the signed range.
    const float far = 1.0f / 40000.0f;  // quotient between 2^31 and 2^32
    EXPECT_GT(depthValue(far), 2147483648.0f);
    EXPECT_EQ(depthValue(far), static_cast<float>(static_cast<uint32_t>(65536.0f / far)));
    // 65536 / 1e-9 is about 6.6e13, far past 2^32, and comes back as the largest 32-bit value.
    EXPECT_EQ(depthValue(1e-9f), 4294967295.0f);     // 2^32 or more saturates
}

}  // namespace
