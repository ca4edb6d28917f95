#pragma once
// Helpers for the lit and flat-colour mapper tests (include only where the
// raster headers are visible): clipped polygon records with given channel
// values, a draw call, a check that every pixel a triangle covers holds one
// expected word, the plain reference twin of a lit mapper's drawing, and the
// checks both frame depths run on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "DepthMode.h"
#include "MapperTestKit.h"
#include "TMapareData.h"

// A polygon record whose channel i holds perCorner[i] at corners 0, 1, 2.
inline std::unique_ptr<TMapareData> makePolygon(const std::vector<std::array<float, 3>>& perCorner)
{
    auto polygon = std::make_unique<TMapareData>(0, static_cast<int>(perCorner.size()));
    for (size_t i = 0; i < perCorner.size(); ++i)
        for (int k = 0; k < 3; ++k)
            polygon->channelList->getObject(static_cast<int>(i))->data[k] = perCorner[i][k];
    return polygon;
}

// The same value at all three corners of every channel.
inline std::unique_ptr<TMapareData> uniformPolygon(const std::vector<float>& values)
{
    std::vector<std::array<float, 3>> perCorner;
    for (float v : values)
        perCorner.push_back({v, v, v});
    return makePolygon(perCorner);
}

// Untextured kinds have no texture size.
template <class M>
void setTextureSize(M& m, int size)
{
    if constexpr (requires { m.textureWidth; })
        m.textureWidth = m.textureHeight = size;
}

template <class M>
void setLight(M& m, const std::array<float, 3>& rgb)
{
    m.lightRed = rgb[0];
    m.lightGreen = rgb[1];
    m.lightBlue = rgb[2];
}

template <class Mapper, class Pixel>
void drawLit(Mapper& mapper, MapperFrame<Pixel>& frame, const std::array<TestCorner, 3>& corners,
             TMapareData* polygon, const void* texels = nullptr)
{
    frame.bind(mapper);
    TPolytri t = makeTriangle(corners, texels);
    mapper.drawtpolyperspsubtri(&t, polygon);
}

// The 21-pixel triangle of the colour tables, at z = 1 so that w = 1 and the
// fixed-point channels come out exact.
inline std::array<TestCorner, 3> unitDepthTriangle() { return flatTriangle(1.0f); }

// Every pixel the corners cover holds expected; the others still hold fill.
template <class Pixel>
::testing::AssertionResult coveredPixelsAre(const MapperFrame<Pixel>& frame, const std::array<TestCorner, 3>& corners,
                                            Pixel expected, Pixel fill)
{
    const auto ref = referenceCorners(corners);
    const std::vector<uint8_t> covered = ReferenceRaster::coverage(ref.data(), frame.width, frame.height);
    for (int row = 0; row < frame.height; ++row)
        for (int x = 0; x < frame.width; ++x) {
            const Pixel want = covered[static_cast<size_t>(row) * frame.width + x] ? expected : fill;
            const Pixel got = frame.frame[frame.index(x, row)];
            if (got != want)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", row " << row << ") is 0x" << std::hex << +got << ", want 0x" << +want;
        }
    return ::testing::AssertionSuccess();
}

enum class ReferenceDepth { Medium, Low, Sort };

// The plain twin of a lit mapper drawing one triangle into frame: corners
// from corners, channel k of corner c from values[c][k] (already scaled as
// the mapper's set-up scales them), pixels from rule(old pixel, channels in
// 16.16). Channels in the held mask keep their value at the start of each
// perspective run.
template <class Pixel, class Rule>
void referenceDraw(MapperFrame<Pixel>& frame, const std::array<TestCorner, 3>& corners,
                   const std::array<std::vector<float>, 3>& values, ReferenceDepth mode, unsigned held, Rule rule)
{
    ReferenceCorner ref[3];
    for (int c = 0; c < 3; ++c)
        ref[c] = ReferenceCorner{corners[c].x, corners[c].y, corners[c].z, values[c]};
    int runRow = -1, runIndex = -2;
    std::vector<int32_t> runStart;
    ReferenceRaster::fill(ref, [&](const ReferencePixel& p) {
        if (p.row != runRow || p.runIndex != runIndex) {
            runRow = p.row;
            runIndex = p.runIndex;
            runStart = p.q;
        }
        std::vector<int32_t> q = p.q;
        for (size_t k = 0; k < q.size(); ++k)
            if (held & (1u << k))
                q[k] = runStart[k];
        const size_t i = frame.index(p.x, p.row);
        const float d = mode == ReferenceDepth::Medium ? p.mediumDepth : p.runDepth;
        if (mode != ReferenceDepth::Sort) {
            if (!(d < frame.depth[i]))
                return;
            frame.depth[i] = d;
        }
        frame.frame[i] = rule(frame.frame[i], q);
    });
}

template <class Depth>
constexpr ReferenceDepth referenceDepthOf()
{
    if constexpr (std::is_same_v<Depth, DepthMedium>)
        return ReferenceDepth::Medium;
    else if constexpr (std::is_same_v<Depth, DepthLow>)
        return ReferenceDepth::Low;
    else
        return ReferenceDepth::Sort;
}

// Calls f(std::type_identity<M>{}) for each class M.
template <class... M, class F>
void forEachMapper(F&& f)
{
    (f(std::type_identity<M>{}), ...);
}

// Draws the unit-depth triangle with a fresh mapper object (light colour as
// the constructor leaves it unless prepare sets it) over a frame of fill and
// checks every pixel.
template <class M, class Pixel, class Prepare>
void expectLitColour(const char* what, TMapareData* polygon, const Pixel* texel, Pixel expected, Prepare prepare,
                     Pixel fill)
{
    M m;
    setTextureSize(m, 1);
    prepare(m);
    MapperFrame<Pixel> frame(8, 8, fill);
    drawLit(m, frame, unitDepthTriangle(), polygon, texel);
    EXPECT_TRUE(coveredPixelsAre<Pixel>(frame, unitDepthTriangle(), expected, fill))
        << what << " in " << typeid(M).name();
}

// --- The fast engine against the plain twin, on random triangles. ---

// Channel values per channel, at corners 0, 1, 2.
using LitChannels = std::vector<std::array<float, 3>>;
constexpr int kLitTexture = 16;  // side of the random texture

template <class Pixel>
Pixel texelAt(const std::vector<Pixel>& t, const std::vector<int32_t>& q)
{
    const uint32_t u = static_cast<uint32_t>(q[0]) >> 16, v = static_cast<uint32_t>(q[1]) >> 16;
    return t[(v * kLitTexture + u) & (kLitTexture * kLitTexture - 1)];
}

// Channel values of corner c as the set-up of each kind scales them.
inline std::vector<float> asGiven(const LitChannels& ch, int c, float scaleAll = 1.0f)
{
    std::vector<float> v;
    for (const auto& list : ch)
        v.push_back(list[c] * scaleAll);
    return v;
}
inline std::vector<float> textured(const LitChannels& ch, int c)
{
    std::vector<float> v = asGiven(ch, c);
    v[0] *= static_cast<float>(kLitTexture);
    v[1] *= static_cast<float>(kLitTexture);
    return v;
}

// Draws random triangles with mapper M and the twin (rng seeded with seed):
// corners anywhere in a 40 × 30 frame of fill at depths 1 to 30 (then
// again into one frame kept across triangles, then small ones into it), channel
// values in [0, 1.3] (lights above 1 included), a random 16 × 16 texture of
// whole random words. rule(old pixel, channels in 16.16, texture) gives the
// twin's pixel; held as referenceDraw.
template <class M, class Pixel, class Setup, class Scaled, class Rule>
void compareLitWithReferenceOnce(unsigned seed, Pixel fill, int channels, unsigned held, Setup setup, Scaled scaled,
                                 Rule rule)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> px(0, 40), py(0, 30), pz(1, 30), value(0, 1.3f);
    std::vector<Pixel> texels(kLitTexture * kLitTexture);
    for (auto& t : texels)
        t = static_cast<Pixel>(rng());
    M& m = *M::getInstance();
    setTextureSize(m, kLitTexture);
    setup(m);
    // Pass 0: each triangle on a fresh frame. Passes 1 and 2 draw into one
    // frame kept across triangles, so that spans run partly behind what is
    // there; pass 2 with triangles of a few pixels (spans of one to a few).
    MapperFrame<Pixel> sharedFast(40, 30, fill), sharedSlow(40, 30, fill);
    for (int pass = 0; pass < 3; ++pass)
        for (int n = 0; n < 40; ++n) {
            std::array<TestCorner, 3> corners;
            if (pass < 2) {
                for (auto& c : corners)
                    c = TestCorner{px(rng), py(rng), pz(rng)};
            } else {
                std::uniform_real_distribution<float> near(-3.0f, 3.0f);
                const TestCorner centre{3.0f + px(rng) * 0.85f, 3.0f + py(rng) * 0.8f, pz(rng)};
                for (auto& c : corners)
                    c = TestCorner{centre.x + near(rng), centre.y + near(rng), centre.z * (1.0f + 0.05f * near(rng))};
            }
            LitChannels ch(static_cast<size_t>(channels));
            for (auto& list : ch)
                for (float& v : list)
                    v = value(rng);
            auto polygon = makePolygon(ch);
            MapperFrame<Pixel> freshFast(40, 30, fill), freshSlow(40, 30, fill);
            MapperFrame<Pixel>& fast = pass == 0 ? freshFast : sharedFast;
            MapperFrame<Pixel>& slow = pass == 0 ? freshSlow : sharedSlow;
            drawLit(m, fast, corners, polygon.get(), texels.data());
            std::array<std::vector<float>, 3> values;
            for (int c = 0; c < 3; ++c)
                values[c] = scaled(ch, c);
            referenceDraw(slow, corners, values, referenceDepthOf<typename M::DepthMode>(), held,
                          [&](Pixel old, const std::vector<int32_t>& q) { return rule(old, q, texels); });
            ASSERT_EQ(fast.frame, slow.frame) << typeid(M).name() << " pass " << pass << " triangle " << n;
            ASSERT_EQ(fast.depth, slow.depth) << typeid(M).name() << " pass " << pass << " triangle " << n;
        }
}

template <class M, class Pixel, class Setup, class Scaled, class Rule>
void compareLitWithReference(unsigned seed, Pixel fill, int channels, unsigned held, Setup setup, Scaled scaled,
                             Rule rule)
{
    forEachCpuForm([&] { compareLitWithReferenceOnce<M>(seed, fill, channels, held, setup, scaled, rule); });
}

// --- Depth rules shared by the kinds. ---

// The reference pixels of one triangle row.
inline std::vector<ReferencePixel> referenceRow(const std::array<TestCorner, 3>& c, int row)
{
    std::vector<ReferencePixel> pixels;
    const auto ref = referenceCorners(c);
    ReferenceRaster::fill(ref.data(), [&](const ReferencePixel& p) {
        if (p.row == row)
            pixels.push_back(p);
    });
    return pixels;
}

// Low: each pixel of row 0 holds the depth at its run's end, the depth its
// run's first pixel holds.
template <class Pixel>
void expectRunEndDepths(MapperFrame<Pixel>& frame, const std::vector<ReferencePixel>& row0)
{
    for (const ReferencePixel& p : row0) {
        const int runStart = p.runIndex >= 0 ? 16 * p.runIndex : 32;
        EXPECT_EQ(frame.depthAt(p.x, 0), p.runDepth) << "x " << p.x;
        EXPECT_EQ(frame.depthAt(p.x, 0), frame.depthAt(runStart, 0)) << "x " << p.x;
    }
}

// Medium and Low: a pixel at exactly the stored depth is not drawn; the
// 21-pixel triangle at z = 2 (depth 131072 everywhere) draws, and stores its
// depth, wherever the buffer holds 131073.
template <class M, class Pixel>
void expectEqualDepthDoesNotDraw(TMapareData* polygon, const Pixel* white, Pixel fill)
{
    const std::array<TestCorner, 3> c = flatTriangle(2.0f);
    M m;
    setTextureSize(m, 1);
    MapperFrame<Pixel> equal(8, 8, fill, 131072.0f), nearer(8, 8, fill, 131073.0f);
    drawLit(m, equal, c, polygon, white);
    drawLit(m, nearer, c, polygon, white);
    EXPECT_EQ(equal.changed(fill), std::vector<uint8_t>(64, 0)) << typeid(M).name();
    EXPECT_EQ(std::count(nearer.depth.begin(), nearer.depth.end(), 131072.0f), 21) << typeid(M).name();
}
