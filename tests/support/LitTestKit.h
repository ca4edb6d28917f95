#pragma once
// Helpers for the lit and flat-colour mapper tests (include only where the
// raster headers are visible): clipped polygon records with given channel
// values, a draw call, a check that every pixel a triangle covers holds one
// expected word, and the plain reference twin of a lit mapper's drawing.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <type_traits>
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
inline std::array<TestCorner, 3> unitDepthTriangle() { return {{{0, 0, 1}, {6, 0, 1}, {0, 6, 1}}}; }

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
