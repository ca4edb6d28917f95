// Scene3d::run of a generated scene: 50 textured cubes (the sample data
// set's cube and texture) in a 10 × 5 grid, one light and a camera, at
// 320 × 240 on the z-buffer and on the sorted path, at frame depths 16 and
// 24. Reports frames per second and the pixels the cubes covered.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Engine3dSettings.h"
#include "LwoLoader.h"
#include "LwsWriter.h"
#include "SGI.h"
#include "SampleDataSet.h"
#include "Scene3d.h"
#include "ScratchDir.h"
#include "ScreenHandler.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kColumns = 10;
constexpr int kRows = 5;

std::string sceneText()
{
    LwsScene scene;
    scene.previewLastFrame = 900;
    for (int i = 0; i < kColumns * kRows; ++i) {
        LwsObject cube;
        cube.path = "Objects/demo.lwo";
        const double x = (i % kColumns - (kColumns - 1) / 2.0) * 1.6;
        const double y = (i / kColumns - (kRows - 1) / 2.0) * 1.6;
        LwsMotion turn = LwsMotion::still(x, y, 12.0);
        turn.channel(3).keys = {LwsKey{0.0, 0.0, 3}, LwsKey{6.2831853, 30.0, 3}};
        turn.channel(4).keys = {LwsKey{0.1 * i, 0.0, 3}, LwsKey{0.1 * i + 3.14159, 30.0, 3}};
        cube.motion = turn;
        scene.objects.push_back(cube);
    }
    LwsLight light;
    light.motion = LwsMotion::still(-2.0, 2.0, -3.0, 0.5, 0.5, 0.0);
    scene.lights.push_back(light);
    scene.camera = LwsCamera();
    return LwsWriter::text(scene);
}

struct SceneFixture {
    ScratchDir dir;
    ObjectLinkedList<SGI> images, textures, backgrounds, fonts;
    ObjectLinkedList<LwoLoader> cache;
    ScreenHandler screen;
    std::unique_ptr<Scene3d> scene;

    SceneFixture(int depth, int depthBuffer)
    {
        Engine3dSettings* s = Engine3dSettings::getInstance();
        s->openGLMode = 0;
        s->frameDepth = depth;
        s->depthBuffer = depthBuffer;
        s->lightOption = 1;
        SampleDataSet::write("data");
        dir.write("data/Scene/bench.lws", sceneText());
        scene = std::make_unique<Scene3d>(&images, &textures, &backgrounds, &fonts, nullptr, &screen, &cache, true);
        std::string name = "data/Scene/bench.lws";
        scene->lwsLoad(name.data());
        scene->loadLwoAndTextureForObjectChild(true, true);
        scene->setViewPort(0, 0, kWidth, kHeight);
        scene->setBackGroundColour(0, 0, 0);
    }
    ~SceneFixture() { scene.reset(); }

    int covered() const
    {
        const int depth = Engine3dSettings::getInstance()->frameDepth;
        int n = 0;
        for (int i = 0; i < kWidth * kHeight; ++i)
            n += depth == 16 ? reinterpret_cast<const uint16_t*>(scene->chunkyBuffer)[i] != 0
                             : reinterpret_cast<const uint32_t*>(scene->chunkyBuffer)[i] != 0;
        return n;
    }
};

// Arguments: frame depth (16 or 24), depth-buffer flag (1 z-buffer, 0 sorted).
void BM_SceneRun(benchmark::State& state)
{
    SceneFixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    f.scene->run(0.0f);
    for (auto _ : state) {
        // 33 ms of player time: about five scene frames at 30 frames a second.
        f.scene->run(33.0f);
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["coveredPixels"] = f.covered();
    state.SetLabel(state.range(1) ? "z-buffer" : "sorted");
}

}  // namespace

BENCHMARK(BM_SceneRun)->Args({24, 1})->Args({24, 0})->Args({16, 1})->Args({16, 0})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
