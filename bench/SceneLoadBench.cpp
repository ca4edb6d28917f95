// Load of a generated version-3 scene of 200 objects (instances of one
// cube, each with a nine-envelope motion), once from its text (writing the
// side files, as a first load does) and once from its token cache. Reports
// scene entries (non-empty lines) per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "LwoLoader.h"
#include "LwoWriter.h"
#include "LwsLoader.h"
#include "LwsWriter.h"
#include "Object3d.h"
#include "SGI.h"
#include "Scene3d.h"
#include "ScratchDir.h"
#include "ScreenHandler.h"

namespace {

constexpr int kObjects = 200;
const char* kScene = "data/Scene/bench.lws";

std::string sceneText()
{
    LwsScene scene;
    for (int i = 0; i < kObjects; ++i) {
        LwsObject object;
        object.path = "Objects/Cube.lwo";
        object.motion = LwsMotion::still(i, 0, -i, 0.1 * i);
        object.motion->channel(0).keys.push_back(LwsKey{i + 10.0, 2.0, 3});
        if (i > 0)
            object.parent = i - 1;
        scene.objects.push_back(object);
    }
    scene.lights.resize(2);
    scene.camera = LwsCamera();
    return LwsWriter::text(scene);
}

struct Fixture {
    ScratchDir dir;
    std::string text = sceneText();
    long entries = 0;
    Fixture()
    {
        dir.write("data/object/Cube.lwo", LwoWriter::oneTriangle("Cube"));
        for (const char* folder : {"vertex", "vertexe", "vertbin"})
            dir.makeDir(std::string("data/object/") + folder);
        dir.write(kScene, text);
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find('\n', at), text.size());
            entries += end > at ? 1 : 0;
            at = end + 1;
        }
    }
    void load()
    {
        ObjectLinkedList<SGI> images, textures;
        ObjectLinkedList<LwoLoader> cache;
        ObjectArrayList<Object3d> groups;
        ScreenHandler screen;
        Scene3d scene(&images, &textures, nullptr, nullptr, nullptr, &screen, &cache, true);
        LwsLoader loader(&scene, &images, &textures, &screen, &groups, &cache);
        std::string name = kScene;
        loader.read(name.data());
        benchmark::DoNotOptimize(groups.size);
    }
};

void BM_SceneLoadFromText(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state) {
        std::remove("data/Scene/bench.bb");
        std::remove("data/Scene/bench.ch");
        fixture.load();
    }
    state.SetItemsProcessed(state.iterations() * fixture.entries);
}
BENCHMARK(BM_SceneLoadFromText)->Unit(benchmark::kMillisecond);

void BM_SceneLoadFromCache(benchmark::State& state)
{
    Fixture fixture;
    fixture.load();
    for (auto _ : state)
        fixture.load();
    state.SetItemsProcessed(state.iterations() * fixture.entries);
}
BENCHMARK(BM_SceneLoadFromCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
