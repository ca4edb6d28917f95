#pragma once
// Helpers for the texture-mapper tests (raster and raster_variants; include
// only where the raster headers are visible): a frame plus depth buffer in
// the mappers' layout, addressed by triangle row (row 0 is the buffer's last
// row), screen triangles built from a compact corner list, and a draw call.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CpuForms.h"
#include "ReferenceRaster.h"
#include "RequireComponent.h"
#include "TPolytri.h"

// Skips a test of the wide forms on a CPU without them; CI's machines have
// them, so there it fails.
#define REQUIRE_WIDE_FORMS() PLAYER_REQUIRE_COMPONENT(CpuForms::available(), "this CPU lacks AVX2 or BMI2")

// Runs check once with the fillers' wide forms and once with their base
// forms (the wide run is a second base run on a CPU without them).
template <class Check>
void forEachCpuForm(Check&& check)
{
    const bool saved = CpuForms::wide();
    for (const bool wide : {true, false}) {
        CpuForms::setWide(wide);
        SCOPED_TRACE(wide ? "wide forms" : "base forms");
        check();
    }
    CpuForms::setWide(saved);
}

struct TestCorner {
    float x, y, z = 1.0f, u = 0.0f, v = 0.0f;
};

inline TPolytri makeTriangle(const std::array<TestCorner, 3>& c, const void* texels)
{
    TPolytri t;
    t.x0 = c[0].x, t.y0 = c[0].y, t.z0 = c[0].z;
    t.x1 = c[1].x, t.y1 = c[1].y, t.z1 = c[1].z;
    t.x2 = c[2].x, t.y2 = c[2].y, t.z2 = c[2].z;
    t.tu0 = c[0].u, t.tv0 = c[0].v, t.tu1 = c[1].u, t.tv1 = c[1].v, t.tu2 = c[2].u, t.tv2 = c[2].v;
    t.texels = const_cast<void*>(texels);
    t.extra0 = t.extra1 = t.extra2 = 0;
    return t;
}

// The 21-pixel triangle at the constant depth z.
inline std::array<TestCorner, 3> flatTriangle(float z) { return {{{0, 0, z}, {6, 0, z}, {0, 6, z}}}; }

// Corners anywhere in a width × height frame at depths 1 to farZ, texture
// coordinates in [-40, 40].
inline std::array<TestCorner, 3> randomTriangle(std::mt19937& rng, int width, int height, float farZ)
{
    std::uniform_real_distribution<float> x(0.0f, static_cast<float>(width));
    std::uniform_real_distribution<float> y(0.0f, static_cast<float>(height));
    std::uniform_real_distribution<float> z(1.0f, farZ);
    std::uniform_real_distribution<float> uv(-40.0f, 40.0f);
    std::array<TestCorner, 3> c;
    for (auto& corner : c)
        corner = {x(rng), y(rng), z(rng), uv(rng), uv(rng)};
    return c;
}

// The same corners for ReferenceRaster, with u and v as its two channels.
inline std::array<ReferenceCorner, 3> referenceCorners(const std::array<TestCorner, 3>& c)
{
    std::array<ReferenceCorner, 3> r;
    for (int i = 0; i < 3; ++i)
        r[i] = ReferenceCorner{c[i].x, c[i].y, c[i].z, {c[i].u, c[i].v}};
    return r;
}

template <class Pixel>
struct MapperFrame {
    int width;
    int height;
    std::vector<Pixel> frame;
    std::vector<float> depth;

    MapperFrame(int w, int h, Pixel fill = 0, float depthFill = 2621440.0f)
        : width(w), height(h), frame(static_cast<size_t>(w) * h, fill), depth(static_cast<size_t>(w) * h, depthFill)
    {
    }

    MapperFrame(MapperFrame&&) = default;
    MapperFrame& operator=(MapperFrame&&) = delete;

    // Mapper singletons outlive the frames of a test: one still bound to
    // this frame is moved to a parked frame of the same size, so that a later
    // test drawing through it without binding it writes there, not into
    // freed memory.
    ~MapperFrame()
    {
        for (auto& [mapper, park] : parkers)
            park();
    }

    template <class Mapper>
    void bind(Mapper& mapper)
    {
        assign(mapper);
        for (auto const& [bound, park] : parkers)
            if (bound == &mapper)
                return;
        // By value: a frame returned from a function moves its buffers along.
        parkers.emplace_back(&mapper, [&mapper, words = frame.data(), w = width, h = height] {
            if (mapper.frameBuffer != words)
                return;  // bound elsewhere since
            static std::unique_ptr<MapperFrame> parked;
            if (!parked || parked->width != w || parked->height != h)
                parked = std::make_unique<MapperFrame>(w, h);
            parked->assign(mapper);
        });
    }

    template <class Mapper>
    void assign(Mapper& mapper)
    {
        mapper.frameBuffer = frame.data();
        mapper.zBuffer = depth.data();
        mapper.pitch = width;
        mapper.lastRow = height - 1;
    }

    size_t index(int x, int row) const { return static_cast<size_t>(height - 1 - row) * width + x; }
    Pixel& at(int x, int row) { return frame[index(x, row)]; }
    float& depthAt(int x, int row) { return depth[index(x, row)]; }

    // Covered mask by triangle row: 1 where the frame differs from fill.
    std::vector<uint8_t> changed(Pixel fill) const
    {
        std::vector<uint8_t> mask(frame.size(), 0);
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x)
                mask[static_cast<size_t>(row) * width + x] = frame[index(x, row)] != fill;
        return mask;
    }

private:
    std::vector<std::pair<const void*, std::function<void()>>> parkers;
};

// Draws c with textured mapper m into frame, the texture texW × texH texels.
template <class Mapper, class Pixel>
void drawTexturedWith(Mapper& m, MapperFrame<Pixel>& frame, const std::array<TestCorner, 3>& c,
                      const std::type_identity_t<Pixel>* texels, int texW = 1, int texH = 1)
{
    frame.bind(m);
    m.textureWidth = texW;
    m.textureHeight = texH;
    TPolytri t = makeTriangle(c, texels);
    m.drawtpolyperspsubtri(&t);
}

// The same with Mapper's singleton.
template <class Mapper, class Pixel>
void drawTextured(MapperFrame<Pixel>& frame, const std::array<TestCorner, 3>& c,
                  const std::type_identity_t<Pixel>* texels, int texW = 1, int texH = 1)
{
    drawTexturedWith(*Mapper::getInstance(), frame, c, texels, texW, texH);
}
