// The fast span engine against the plain reference walk, for each depth mode
// and pixel stage, plus the run structure and the texture wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <typeinfo>

#include "MapperTestKit.h"
#include "PixelBlend.h"
#include "TMapare.h"
#include "TMapareFLow16.h"
#include "TMapareFMedium16.h"
#include "TMapareFSort16.h"
#include "TTMapareFMedium16.h"
#include "TTMapareFSort16.h"

// The Low depth mode with the plain stage: no named 16-bit textured class
// uses it, but the lit and colour kinds do, so it is pinned here.
class LowModeTestMapper : public TexturedMapper<LowModeTestMapper, uint16_t, DepthLow, CopyTexel> {};

namespace {

constexpr int kWidth = 96, kHeight = 64;
constexpr int kTexW = 16, kTexH = 8;

struct Texture {
    std::vector<uint16_t> texels;
    explicit Texture(std::mt19937& rng, bool withHoles)
    {
        texels.resize(kTexW * kTexH);
        for (auto& t : texels)
            t = static_cast<uint16_t>(rng());
        if (withHoles)
            for (size_t i = 0; i < texels.size(); i += 3)
                texels[i] = 0;
    }
    uint16_t at(const std::vector<int32_t>& q) const
    {
        const uint32_t u = static_cast<uint32_t>(q[0]) >> 16, v = static_cast<uint32_t>(q[1]) >> 16;
        return texels[(v * kTexW + u) & (kTexW * kTexH - 1)];
    }
};

std::array<TestCorner, 3> randomTriangle(std::mt19937& rng) { return ::randomTriangle(rng, kWidth, kHeight, 60.0f); }

// A triangle of a few pixels (corners within +-3 of a random centre), where
// rows of one to four pixels and the set-up dominate.
std::array<TestCorner, 3> smallTriangle(std::mt19937& rng)
{
    std::uniform_real_distribution<float> cx(3.0f, kWidth - 3.0f), cy(3.0f, kHeight - 3.0f), near(-3.0f, 3.0f);
    const float x = cx(rng), y = cy(rng);
    auto c = randomTriangle(rng);
    for (auto& corner : c)
        corner.x = x + near(rng), corner.y = y + near(rng);
    return c;
}

enum class Mode { Medium, Low, Sort };

// Draws random triangles with the mapper and applies the same pixel rule to
// a copy of the buffers from the reference walk; both must agree exactly.
template <class Mapper>
void compareWithReferenceOnce(Mode mode, bool blend, unsigned seed, bool small)
{
    std::mt19937 rng(seed);
    Texture texture(rng, blend);
    MapperFrame<uint16_t> frame(kWidth, kHeight), expected(kWidth, kHeight);
    for (size_t i = 0; i < frame.frame.size(); ++i) {
        frame.frame[i] = expected.frame[i] = static_cast<uint16_t>(rng());
        frame.depth[i] = expected.depth[i] = std::uniform_real_distribution<float>(65536.0f, 65536.0f * 60)(rng);
    }
    Mapper& m = *Mapper::getInstance();
    frame.bind(m);
    m.textureWidth = kTexW;
    m.textureHeight = kTexH;
    int drawn = 0;
    for (int n = 0; n < (small ? 3000 : 300); ++n) {
        const auto corners = small ? smallTriangle(rng) : randomTriangle(rng);
        TPolytri t = makeTriangle(corners, texture.texels.data());
        m.drawtpolyperspsubtri(&t);
        const auto ref = referenceCorners(corners);
        ReferenceRaster::fill(ref.data(), [&](const ReferencePixel& p) {
            uint16_t& pixel = expected.at(p.x, p.row);
            float& depth = expected.depthAt(p.x, p.row);
            const float d = mode == Mode::Low ? p.runDepth : p.mediumDepth;
            if (mode != Mode::Sort && !(d < depth))
                return;
            const uint16_t texel = texture.at(p.q);
            if (blend && texel == 0)
                return;
            pixel = blend ? blendRgb565(pixel, texel) : texel;
            if (mode != Mode::Sort)
                depth = d;
            ++drawn;
        });
    }
    EXPECT_GT(drawn, 1000);
    ASSERT_EQ(frame.frame, expected.frame);
    ASSERT_EQ(frame.depth, expected.depth);
}

template <class Mapper>
void compareWithReference(Mode mode, bool blend, unsigned seed, bool small = false)
{
    forEachCpuForm([&] { compareWithReferenceOnce<Mapper>(mode, blend, seed, small); });
}

TEST(SpanEngineReference, SortPlain) { compareWithReference<TMapareFSort16>(Mode::Sort, false, 1); }
TEST(SpanEngineReference, MediumPlain) { compareWithReference<TMapareFMedium16>(Mode::Medium, false, 2); }
TEST(SpanEngineReference, LowPlainClassDrawsAsMedium) { compareWithReference<TMapareFLow16>(Mode::Medium, false, 3); }
TEST(SpanEngineReference, LowModeUsesRunEndDepth) { compareWithReference<LowModeTestMapper>(Mode::Low, false, 4); }
TEST(SpanEngineReference, MediumTransparent) { compareWithReference<TTMapareFMedium16>(Mode::Medium, true, 5); }
TEST(SpanEngineReference, SortTransparent) { compareWithReference<TTMapareFSort16>(Mode::Sort, true, 6); }
TEST(SpanEngineReference, SmallSortPlain) { compareWithReference<TMapareFSort16>(Mode::Sort, false, 7, true); }
TEST(SpanEngineReference, SmallMediumPlain) { compareWithReference<TMapareFMedium16>(Mode::Medium, false, 8, true); }
TEST(SpanEngineReference, SmallMediumTransparent) { compareWithReference<TTMapareFMedium16>(Mode::Medium, true, 9, true); }
TEST(SpanEngineReference, SmallSortTransparent) { compareWithReference<TTMapareFSort16>(Mode::Sort, true, 10, true); }

// One triangle row of exactly n pixels, u running 0 .. 60000 texels in
// perspective; the texture is 65536 × 1 with texel i == i, so each pixel
// shows its u >> 16.
class RunLengthTest : public ::testing::TestWithParam<int> {};

TEST_P(RunLengthTest, RowSplitsIntoRunsOf16AndATail)
{
    const int n = GetParam();
    std::vector<uint16_t> texels(65536);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint16_t>(i);
    MapperFrame<uint16_t> frame(80, 2, 0);
    TMapareFSort16& m = *TMapareFSort16::getInstance();
    frame.bind(m);
    m.textureWidth = 65536;
    m.textureHeight = 1;
    // Row 0's right edge crosses y = 0.5 at x = n + 0.25.
    const float right = 2.0f * n + 0.5f;
    const std::array<TestCorner, 3> c = {{{0, 0, 1.0f, 0, 0}, {right, 0, 4.0f, 60000, 0}, {0, 1, 1.0f, 0, 0}}};
    TPolytri t = makeTriangle(c, texels.data());
    m.drawtpolyperspsubtri(&t);

    int covered = 0;
    for (int x = 0; x < 80; ++x)
        covered += x == 0 || frame.at(x, 0) != 0;
    EXPECT_EQ(covered, n);

    std::vector<uint16_t> reference(n, 0);
    const auto ref = referenceCorners(c);
    std::vector<int> runOf(n, -2);
    ReferenceRaster::fill(ref.data(), [&](const ReferencePixel& p) {
        reference[p.x] = static_cast<uint16_t>(static_cast<uint32_t>(p.q[0]) >> 16);
        runOf[p.x] = p.runIndex;
    });
    for (int x = 0; x < n; ++x)
        EXPECT_EQ(frame.at(x, 0), reference[x]) << "pixel " << x;
    // 15: a tail; 16: one run; 17: a run and a 1-pixel tail; 32: two runs.
    EXPECT_EQ(runOf[0], n >= 16 ? 0 : -1);
    EXPECT_EQ(runOf[n - 1], n % 16 ? -1 : n / 16 - 1);

    // At the first pixel of every run u is the perspective value there,
    // whatever the linear steps before it: check against doubles.
    for (int x = 0; x < n; x += 16) {
        // Along row 0 (y = 0.5) w and u·w run linearly from the left edge
        // (w 1, u·w 0) to the middle of the right edge (w 0.625, u·w 7500).
        const double a = (x + 0.5) / (n + 0.25);
        const double w = 1.0 - 0.375 * a, uw = 7500.0 * a;
        EXPECT_NEAR(frame.at(x, 0), uw / w, 1.0) << "run start " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Spans, RunLengthTest, ::testing::Values(1, 15, 16, 17, 32, 33));

TEST(TextureWrap, UPastTheRowEndReadsTheNextTextureRow)
{
    // 4 × 4 texture, texel i holds i + 1; u runs 0 .. 8 along 8 pixels at v 0.
    std::vector<uint16_t> texels(16);
    for (int i = 0; i < 16; ++i)
        texels[i] = static_cast<uint16_t>(i + 1);
    MapperFrame<uint16_t> frame(12, 4, 0);
    TMapareFSort16& m = *TMapareFSort16::getInstance();
    frame.bind(m);
    m.textureWidth = m.textureHeight = 4;
    // Row 0 spans x 0 .. 8 exactly at its centre (y = 0.5): u = x there.
    const std::array<TestCorner, 3> c = {{{0, 0, 1, 0, 0}, {16.5f, 0, 1, 16.5f, 0}, {0, 1, 1, 0, 0}}};
    TPolytri t = makeTriangle(c, texels.data());
    m.drawtpolyperspsubtri(&t);
    // Pixel x samples u = x + 0.5 (scaled by the edge): texels 0..7 in turn.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(frame.at(x, 0), x + 1) << "pixel " << x;
}

TEST(TextureWrap, CoordinatesFarOutsideStayInsideTheTexture)
{
    std::vector<uint16_t> texels(8 * 8, 7);
    MapperFrame<uint16_t> frame(16, 16, 0);
    TMapareFSort16& m = *TMapareFSort16::getInstance();
    frame.bind(m);
    m.textureWidth = m.textureHeight = 8;
    const std::array<TestCorner, 3> c = {{{0, 0, 1, -30000, 20000}, {16, 0, 2, 30000, -20000}, {0, 16, 1, 5, 32000}}};
    TPolytri t = makeTriangle(c, texels.data());
    m.drawtpolyperspsubtri(&t);  // under ASan: any read outside the texture fails
    EXPECT_EQ(frame.at(0, 0), 7);
}

// Slivers hugging the left and right frame edges with corners just inside
// the clipper's screen test (-1.5 < x < W + 0.5): they cover no column of
// the frame, but the edge walk rounds their x to -1.0 or W + 1.0 on some
// rows. Nothing may be written outside the frame's columns: the left one
// reached one pixel before the buffers on the last triangle row.
struct EdgeSliver {
    const char* name;
    std::array<TestCorner, 3> corners;
};

const EdgeSliver kEdgeSlivers[] = {
    {"left", {{{-1.49999952f, 39.5664635f}, {-1.49999928f, 45.9603882f}, {-1.49999988f, 48.4999924f}}}},
    {"right", {{{64.4999542f, -1.49999928f}, {64.4999924f, 5.08495712f}, {64.4999847f, 39.5008698f}}}},
};

// A 64 × 48 frame and depth buffer with a guard row before and after.
template <class Pixel>
struct GuardedFrame {
    static constexpr int kW = 64, kH = 48;
    std::vector<Pixel> frame = std::vector<Pixel>((kH + 2) * kW, 0);
    std::vector<float> depth = std::vector<float>((kH + 2) * kW, 2621440.0f);

    template <class Mapper>
    void bind(Mapper& m)
    {
        m.frameBuffer = frame.data() + kW;
        m.zBuffer = depth.data() + kW;
        m.pitch = kW;
        m.lastRow = kH - 1;
    }
    bool untouched() const
    {
        return std::all_of(frame.begin(), frame.end(), [](Pixel p) { return p == 0; }) &&
               std::all_of(depth.begin(), depth.end(), [](float d) { return d == 2621440.0f; });
    }
};

template <class Mapper, class Pixel>
void expectSliverDrawsNothing(const EdgeSliver& sliver)
{
    const Pixel texel = 5;
    GuardedFrame<Pixel> g;
    Mapper& m = *Mapper::getInstance();
    g.bind(m);
    m.textureWidth = 1;
    TPolytri t = makeTriangle(sliver.corners, &texel);
    m.drawtpolyperspsubtri(&t);
    EXPECT_TRUE(g.untouched()) << sliver.name << " sliver, " << typeid(Mapper).name();
}

TEST(SpanEngineBounds, EdgeSliversWriteNothingOutsideTheFrame)
{
    for (const EdgeSliver& sliver : kEdgeSlivers) {
        TMapareFMedium16::getInstance()->textureHeight = 1;
        TMapareFSort16::getInstance()->textureHeight = 1;
        expectSliverDrawsNothing<TMapareFMedium16, uint16_t>(sliver);
        expectSliverDrawsNothing<TMapareFSort16, uint16_t>(sliver);
        expectSliverDrawsNothing<TMapare, uint32_t>(sliver);
    }
}

}  // namespace
