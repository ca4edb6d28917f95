// Clipping plus projection of fixed, seeded triangle sets: all inside the
// view, partly outside the side planes, and crossing the near plane (some
// corners behind the eye). Each iteration clips every triangle of the set
// with the textured channel set and projects every piece, as the z-buffer
// dispatch does; reports triangles (input) per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Clipping3d.h"
#include "TPolytri.h"

namespace {

constexpr int kWidth = 320, kHeight = 240, kTriangles = 4096;

enum Kind { Inside, PartlyOutside, CrossingNear };

struct Mesh {
    std::vector<float> x, y, z, u0, v0, u1, v1, u2, v2;
    std::vector<int> c0, c1, c2;

    explicit Mesh(Kind kind)
    {
        std::mt19937 rng(4711 + kind);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f), depth(5.0f, 500.0f), uv(0.0f, 1.0f);
        for (int t = 0; t < kTriangles; ++t) {
            const float cz = depth(rng);
            // Centre inside the view (|x|, |y| <= 0.4 z), size by kind.
            const float cx = 0.4f * cz * unit(rng), cy = 0.4f * cz * unit(rng);
            const float size = kind == Inside ? 0.05f * cz : 0.6f * cz;
            for (int k = 0; k < 3; ++k) {
                float px = cx + size * unit(rng), py = cy + size * unit(rng), pz = cz + size * unit(rng);
                if (kind == Inside) {  // keep it within the view
                    px = std::max(-0.45f * pz, std::min(0.45f * pz, px));
                    py = std::max(-0.45f * pz, std::min(0.45f * pz, py));
                }
                if (kind == CrossingNear && k == 0)
                    pz = -0.5f * cz;  // one corner behind the eye
                x.push_back(px), y.push_back(py), z.push_back(pz);
            }
            c0.push_back(3 * t), c1.push_back(3 * t + 1), c2.push_back(3 * t + 2);
            u0.push_back(uv(rng)), v0.push_back(uv(rng)), u1.push_back(uv(rng));
            v1.push_back(uv(rng)), u2.push_back(uv(rng)), v2.push_back(uv(rng));
        }
    }

    void bind(Clipping3d& clip)
    {
        clip.vertexX = x.data(), clip.vertexY = y.data(), clip.vertexZ = z.data();
        clip.corner0 = c0.data(), clip.corner1 = c1.data(), clip.corner2 = c2.data();
        clip.cornerU0 = u0.data(), clip.cornerV0 = v0.data();
        clip.cornerU1 = u1.data(), clip.cornerV1 = v1.data();
        clip.cornerU2 = u2.data(), clip.cornerV2 = v2.data();
    }
};

void clipAndProject(benchmark::State& state, Kind kind)
{
    Mesh mesh(kind);
    Clipping3d clip;
    clip.init(kWidth, kHeight, 0.0f, 1060.0f);
    mesh.bind(clip);
    TPolytri triangle{};
    long pieces = 0;
    for (auto _ : state) {
        for (int t = 0; t < kTriangles; ++t) {
            clip.clipPolygonAgainst6Planes(t, 2, -1);
            for (int k = 0; k < clip.resultCount; ++k)
                pieces += clip.getClippedData(&triangle, k, t);
        }
        benchmark::DoNotOptimize(triangle);
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
    state.counters["drawn pieces/triangle"] =
        static_cast<double>(pieces) / static_cast<double>(state.iterations() * kTriangles);
}

}  // namespace

BENCHMARK_CAPTURE(clipAndProject, inside, Inside);
BENCHMARK_CAPTURE(clipAndProject, partly_outside, PartlyOutside);
BENCHMARK_CAPTURE(clipAndProject, crossing_near, CrossingNear);

BENCHMARK_MAIN();
