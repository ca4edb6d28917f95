// Fill rate of the textured mappers (16 and 32 bits, Medium, Low and Sort
// depth modes) on fixed, seeded triangle sets, beside the same sets drawn by
// Mesa's llvmpipe through EGL with one rasterizer thread (LP_NUM_THREADS=1).
// The lit textured (Gouraud intensity) and flat-colour families draw the
// same sets, with their per-corner values in clipped polygon records.
// Reports megapixels per second (the triangles' summed area per second).
// Every iteration clears the depth buffer (both sides), then draws the set.
// Rates are per wall-clock second, since llvmpipe's one rasterizer thread is
// not the calling thread. OpenGL draws into RGBA8 at both frame depths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EglContext.h"
#include "TMapareFLow.h"
#include "TMapareFLow16.h"
#include "TMapareFMedium.h"
#include "TMapareFMedium16.h"
#include "TMapareFSort.h"
#include "TMapareFSort16.h"
#include "TColourMapareFLow.h"
#include "TColourMapareFLow16.h"
#include "TColourMapareFMedium.h"
#include "TColourMapareFMedium16.h"
#include "TColourMapareFSort.h"
#include "TColourMapareFSort16.h"
#include "TMapareData.h"
#include "TPolytri.h"
#include "TUVGMapareFLow.h"
#include "TUVGMapareFLow16.h"
#include "TUVGMapareFMedium.h"
#include "TUVGMapareFMedium16.h"
#include "TUVGMapareFSort.h"
#include "TUVGMapareFSort16.h"

#ifdef PLAYER_HAVE_EGL
#include <GL/gl.h>
#endif

namespace {

constexpr int kTexSize = 64;
constexpr float kClearDepth = 2621440.0f;  // 65536 · 40, as the scene clears it

struct Corner {
    float x, y, z, u, v;
};
using Triangle = std::array<Corner, 3>;

enum SizeClass { Small, Medium, Screen };
const char* sizeName[] = {"small", "medium", "screen"};

struct TriangleSet {
    std::vector<Triangle> triangles;
    double pixels = 0;  // summed area
};

// Seeded: the same set for every mapper and for OpenGL.
TriangleSet makeSet(SizeClass size, int width, int height)
{
    std::mt19937 rng(1234 + size * 7 + width);
    const int count = size == Small ? 4000 : size == Medium ? 400 : 8;
    const float extent = size == Small ? 10.0f : size == Medium ? 60.0f : 0.0f;
    std::uniform_real_distribution<float> px(0, static_cast<float>(width)), py(0, static_cast<float>(height));
    std::uniform_real_distribution<float> d(-extent, extent), z(1.0f, 39.0f), uv0(0, kTexSize);
    TriangleSet set;
    for (int i = 0; i < count; ++i) {
        Triangle t;
        if (size == Screen) {
            // Two triangles of half the screen each, alternating diagonals, plus jitter.
            const float W = static_cast<float>(width), H = static_cast<float>(height);
            const bool a = (i & 1) == 0;
            t = {{{0, 0, z(rng), 0, 0}, {W, a ? 0 : H, z(rng), 128, a ? 0.0f : 96.0f}, {0, H, z(rng), 0, 96}}};
            if (!a)
                t[0] = {W, 0, z(rng), 128, 0};
        } else {
            const float ox = px(rng), oy = py(rng), u0 = uv0(rng), v0 = uv0(rng);
            for (auto& c : t) {
                const float x = std::clamp(ox + d(rng), 0.0f, static_cast<float>(width));
                const float y = std::clamp(oy + d(rng), 0.0f, static_cast<float>(height));
                c = {x, y, z(rng), u0 + (x - ox), v0 + (y - oy)};
            }
        }
        set.pixels += std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) / 2;
        set.triangles.push_back(t);
    }
    return set;
}

template <class Pixel>
std::vector<Pixel> makeTexture()
{
    std::vector<Pixel> texels(kTexSize * kTexSize);
    std::mt19937 rng(99);
    for (auto& t : texels)
        t = static_cast<Pixel>(rng() | 1);
    return texels;
}

template <class Mapper, class Pixel>
void mapperFill(benchmark::State& state, SizeClass size, int width, int height)
{
    const TriangleSet set = makeSet(size, width, height);
    const std::vector<Pixel> texels = makeTexture<Pixel>();
    std::vector<Pixel> frame(static_cast<size_t>(width) * height);
    std::vector<float> depth(frame.size());
    Mapper& m = *Mapper::getInstance();
    m.frameBuffer = frame.data();
    m.zBuffer = depth.data();
    m.pitch = width;
    m.lastRow = height - 1;
    m.textureWidth = m.textureHeight = kTexSize;
    TPolytri& t = *TPolytri::getInstance();
    t.texels = const_cast<Pixel*>(texels.data());
    for (auto _ : state) {
        std::fill(depth.begin(), depth.end(), kClearDepth);
        for (const Triangle& c : set.triangles) {
            t.x0 = c[0].x, t.y0 = c[0].y, t.z0 = c[0].z, t.tu0 = c[0].u, t.tv0 = c[0].v;
            t.x1 = c[1].x, t.y1 = c[1].y, t.z1 = c[1].z, t.tu1 = c[1].u, t.tv1 = c[1].v;
            t.x2 = c[2].x, t.y2 = c[2].y, t.z2 = c[2].z, t.tu2 = c[2].u, t.tv2 = c[2].v;
            m.drawtpolyperspsubtri(&t);
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpix/s"] = benchmark::Counter(set.pixels / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

// The lit and flat-colour mappers: the same sets, u and v (in texture
// widths) and a seeded intensity per corner in one polygon record per
// triangle, made before timing.
template <class Mapper, class Pixel>
void litFill(benchmark::State& state, SizeClass size, int width, int height)
{
    const TriangleSet set = makeSet(size, width, height);
    const std::vector<Pixel> texels = makeTexture<Pixel>();
    std::vector<std::unique_ptr<TMapareData>> polygons;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> intensity(0.2f, 1.0f);
    for (const Triangle& c : set.triangles) {
        auto polygon = std::make_unique<TMapareData>(0, 3);
        for (int k = 0; k < 3; ++k) {
            polygon->channelList->getObject(0)->data[k] = c[k].u / kTexSize;
            polygon->channelList->getObject(1)->data[k] = c[k].v / kTexSize;
            polygon->channelList->getObject(2)->data[k] = intensity(rng);
        }
        polygons.push_back(std::move(polygon));
    }
    std::vector<Pixel> frame(static_cast<size_t>(width) * height);
    std::vector<float> depth(frame.size());
    Mapper& m = *Mapper::getInstance();
    m.frameBuffer = frame.data();
    m.zBuffer = depth.data();
    m.pitch = width;
    m.lastRow = height - 1;
    if constexpr (requires { m.textureWidth; })
        m.textureWidth = m.textureHeight = kTexSize;
    if constexpr (requires { m.lightRed; })
        m.lightRed = m.lightGreen = m.lightBlue = 0.9f;
    if constexpr (requires { m.colour; })
        m.colour = static_cast<Pixel>(0x00C08040);
    TPolytri& t = *TPolytri::getInstance();
    t.texels = const_cast<Pixel*>(texels.data());
    for (auto _ : state) {
        std::fill(depth.begin(), depth.end(), kClearDepth);
        for (size_t i = 0; i < set.triangles.size(); ++i) {
            const Triangle& c = set.triangles[i];
            t.x0 = c[0].x, t.y0 = c[0].y, t.z0 = c[0].z;
            t.x1 = c[1].x, t.y1 = c[1].y, t.z1 = c[1].z;
            t.x2 = c[2].x, t.y2 = c[2].y, t.z2 = c[2].z;
            m.drawtpolyperspsubtri(&t, polygons[i].get());
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpix/s"] = benchmark::Counter(set.pixels / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

#ifdef PLAYER_HAVE_EGL
// One context per frame size, made on first use and kept for the run.
EglContext* context(int width, int height)
{
    static std::unique_ptr<EglContext> current;
    if (!current || current->width() != width || current->height() != height) {
        current.reset();
        current = std::make_unique<EglContext>(width, height);
    }
    return current->valid() ? current.get() : nullptr;
}
#endif

void openGLFill(benchmark::State& state, SizeClass size, int width, int height, bool depthTest)
{
#ifdef PLAYER_HAVE_EGL
    EglContext* gl = context(width, height);
    if (!gl) {
        state.SkipWithError("no EGL/OpenGL context");
        return;
    }
    const TriangleSet set = makeSet(size, width, height);
    const std::vector<uint32_t> texels = makeTexture<uint32_t>();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTexSize, kTexSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Clip coordinates with w = z: OpenGL interpolates u and v with the
    // same perspective as the mappers.
    std::vector<float> positions, coords;
    for (const Triangle& t : set.triangles)
        for (const Corner& c : t) {
            const float ndcX = 2.0f * c.x / width - 1.0f, ndcY = 1.0f - 2.0f * c.y / height;
            const float ndcZ = (c.z - 1.0f) / 20.0f - 1.0f;
            positions.insert(positions.end(), {ndcX * c.z, ndcY * c.z, ndcZ * c.z, c.z});
            coords.insert(coords.end(), {c.u / kTexSize, c.v / kTexSize});
        }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, coords.data());
    const GLsizei vertices = static_cast<GLsizei>(set.triangles.size() * 3);
    for (auto _ : state) {
        glClear(depthTest ? GL_DEPTH_BUFFER_BIT : 0);
        glDrawArrays(GL_TRIANGLES, 0, vertices);
        glFinish();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDeleteTextures(1, &texture);
    state.counters["Mpix/s"] = benchmark::Counter(set.pixels / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel(gl->renderer());
#else
    (void)size, (void)width, (void)height, (void)depthTest;
    state.SkipWithError("built without EGL/OpenGL");
#endif
}

void registerAll()
{
    const int sizes[2][2] = {{320, 240}, {640, 480}};
    for (const auto& wh : sizes)
        for (SizeClass size : {Small, Medium, Screen}) {
            const int w = wh[0], h = wh[1];
            std::string suffix = "/";
            suffix += sizeName[size];
            suffix += '/';
            suffix += std::to_string(w);
            suffix += 'x';
            suffix += std::to_string(h);
            auto add = [&](const std::string& name, auto fn) {
                // Wall time: llvmpipe rasterizes on its own worker thread.
                benchmark::RegisterBenchmark((name + suffix).c_str(), fn)->Unit(benchmark::kMicrosecond)->UseRealTime();
            };
            add("Medium16", [=](benchmark::State& s) { mapperFill<TMapareFMedium16, uint16_t>(s, size, w, h); });
            add("Low16", [=](benchmark::State& s) { mapperFill<TMapareFLow16, uint16_t>(s, size, w, h); });
            add("Sort16", [=](benchmark::State& s) { mapperFill<TMapareFSort16, uint16_t>(s, size, w, h); });
            add("Medium32", [=](benchmark::State& s) { mapperFill<TMapareFMedium, uint32_t>(s, size, w, h); });
            add("Low32", [=](benchmark::State& s) { mapperFill<TMapareFLow, uint32_t>(s, size, w, h); });
            add("Sort32", [=](benchmark::State& s) { mapperFill<TMapareFSort, uint32_t>(s, size, w, h); });
            add("LitMedium16", [=](benchmark::State& s) { litFill<TUVGMapareFMedium16, uint16_t>(s, size, w, h); });
            add("LitLow16", [=](benchmark::State& s) { litFill<TUVGMapareFLow16, uint16_t>(s, size, w, h); });
            add("LitSort16", [=](benchmark::State& s) { litFill<TUVGMapareFSort16, uint16_t>(s, size, w, h); });
            add("LitMedium32", [=](benchmark::State& s) { litFill<TUVGMapareFMedium, uint32_t>(s, size, w, h); });
            add("LitLow32", [=](benchmark::State& s) { litFill<TUVGMapareFLow, uint32_t>(s, size, w, h); });
            add("LitSort32", [=](benchmark::State& s) { litFill<TUVGMapareFSort, uint32_t>(s, size, w, h); });
            add("FlatMedium16", [=](benchmark::State& s) { litFill<TColourMapareFMedium16, uint16_t>(s, size, w, h); });
            add("FlatLow16", [=](benchmark::State& s) { litFill<TColourMapareFLow16, uint16_t>(s, size, w, h); });
            add("FlatSort16", [=](benchmark::State& s) { litFill<TColourMapareFSort16, uint16_t>(s, size, w, h); });
            add("FlatMedium32", [=](benchmark::State& s) { litFill<TColourMapareFMedium, uint32_t>(s, size, w, h); });
            add("FlatLow32", [=](benchmark::State& s) { litFill<TColourMapareFLow, uint32_t>(s, size, w, h); });
            add("FlatSort32", [=](benchmark::State& s) { litFill<TColourMapareFSort, uint32_t>(s, size, w, h); });
            add("llvmpipeDepth", [=](benchmark::State& s) { openGLFill(s, size, w, h, true); });
            add("llvmpipeNoDepth", [=](benchmark::State& s) { openGLFill(s, size, w, h, false); });
        }
}

}  // namespace

int main(int argc, char** argv)
{
    // Single thread against single thread; must be set before Mesa loads.
    setenv("LP_NUM_THREADS", "1", 0);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
