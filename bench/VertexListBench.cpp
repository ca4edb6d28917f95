// Loading a mesh of about 100,000 triangles from its raw vertex list and from
// its ".vertexe" text, and its per-frame transform. Reports triangles per
// second. Not run by CI.
#include "BackFaceCull.h"
#include "LwoLoader.h"
#include "SGI.h"
#include "ScratchDir.h"
#include "System.h"
#include "VertexListData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int gridSide = 224;  // 224 x 224 quads = 100,352 triangles

// A rippled grid with four textures in bands.
VertexListData gridList()
{
    VertexListData d;
    const int side = gridSide + 1;
    d.vertexCount = side * side;
    d.triangleCount = gridSide * gridSide * 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            d.points.insert(d.points.end(), {static_cast<float>(x), static_cast<float>((x * y) % 7) * 0.1f,
                                             static_cast<float>(y)});
    for (int y = 0; y < gridSide; ++y) {
        for (int x = 0; x < gridSide; ++x) {
            int a = y * side + x;
            d.corners.insert(d.corners.end(), {a, a + 1, a + side, a + 1, a + side + 1, a + side});
        }
    }
    d.hasTexturePart = true;
    d.textureNames = {"t/a.rgb", "t/b.rgb", "t/c.rgb", "t/d.rgb"};
    for (int t = 0; t < d.triangleCount; ++t) {
        d.uv.insert(d.uv.end(), {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
        int band = (t / 997) % 5;  // band 4 untextured
        d.colours.push_back(band == 4 ? 0x808080 : -1);
        d.textures.push_back(band == 4 ? -1 : band);
    }
    return d;
}

// Object "o/g.lwo" with its ".vertexe" and raw list written once.
struct Fixture {
    ScratchDir dir;
    int triangles = 0;
    Fixture()
    {
        System::setDebugMode(true);
        VertexListData d = gridList();
        triangles = d.triangleCount;
        dir.write("o/vertexe/g.vertexe", d.text(true));
        dir.write("o/vertbin/g.vertbin2", d.rawBytes());
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

std::unique_ptr<LwoLoader> newMesh(ObjectLinkedList<SGI>* textures)
{
    auto mesh = std::make_unique<LwoLoader>(nullptr, textures, nullptr);
    mesh->objectPath = String("o/g.lwo");
    mesh->deriveCachePaths();
    mesh->cacheState = 2;
    return mesh;
}

void BM_LoadRawList(benchmark::State& state)
{
    Fixture& f = fixture();
    ObjectLinkedList<SGI> textures;
    for (auto _ : state) {
        auto mesh = newMesh(&textures);
        if (mesh->readBinList() != 1)
            state.SkipWithError("raw list not loaded");
        benchmark::DoNotOptimize(mesh->cornerA);
    }
    state.SetItemsProcessed(state.iterations() * f.triangles);
}
BENCHMARK(BM_LoadRawList)->Unit(benchmark::kMillisecond);

// Parses the text and writes both binary lists, as the first load after a
// parse does; the raw list is removed again outside the timing.
void BM_LoadVertexe(benchmark::State& state)
{
    Fixture& f = fixture();
    std::string raw = f.dir.read("o/vertbin/g.vertbin2");
    std::remove("o/vertbin/g.vertbin2");
    ObjectLinkedList<SGI> textures;
    for (auto _ : state) {
        auto mesh = newMesh(&textures);
        mesh->readVertexList();
        if (!mesh->cornerA)
            state.SkipWithError("text list not loaded");
        state.PauseTiming();
        std::remove("o/vertbin/g.vertbin2");
        mesh.reset();
        state.ResumeTiming();
    }
    f.dir.write("o/vertbin/g.vertbin2", raw);
    state.SetItemsProcessed(state.iterations() * f.triangles);
}
BENCHMARK(BM_LoadVertexe)->Unit(benchmark::kMillisecond);

// One frame of an item with culling on and no lighting: the world-space
// back-face test, then only the points of visible triangles transformed.
void BM_FrameCullAndTransform(benchmark::State& state)
{
    Fixture& f = fixture();
    ObjectLinkedList<SGI> textures;
    auto mesh = newMesh(&textures);
    mesh->readBinList();
    float world[4][4] = {{0.8f, 0.0f, -0.6f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.8f, 0.0f}, {1, 2, 3, 1}};
    float camera[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 50, -300, 1}};
    for (auto _ : state) {
        mesh->backFaceCull->check2(world, camera);
        mesh->calculateRotation(world);
        benchmark::DoNotOptimize(mesh->transformedX->data);
    }
    state.SetItemsProcessed(state.iterations() * f.triangles);
}
BENCHMARK(BM_FrameCullAndTransform);

// One frame with culling off: every point transformed.
void BM_FrameTransformAll(benchmark::State& state)
{
    Fixture& f = fixture();
    ObjectLinkedList<SGI> textures;
    auto mesh = newMesh(&textures);
    mesh->readBinList();
    float world[4][4] = {{0.8f, 0.0f, -0.6f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.8f, 0.0f}, {1, 2, 3, 1}};
    for (auto _ : state) {
        mesh->calculateRotation2(world);
        benchmark::DoNotOptimize(mesh->transformedX->data);
    }
    state.SetItemsProcessed(state.iterations() * f.triangles);
}
BENCHMARK(BM_FrameTransformAll);

}  // namespace

BENCHMARK_MAIN();
