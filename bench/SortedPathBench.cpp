// The sorted path at 16 bits, 640 x 480: 16, 64 or 256 items of one
// 1,000-triangle textured mesh, light option 1, through the group's frame
// steps, the depth-sort lists and the sorted fills; the same frame with the
// depth buffer on (each item filled as it is drawn) for comparison. Reports
// triangles per second (every triangle of every item, drawn or not).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Clipping3d.h"
#include "Engine3dSettings.h"
#include "EngineObject3d.h"
#include "LightObject.h"
#include "LwoLoader.h"
#include "Object3d.h"
#include "RenderPolygon.h"
#include "Rotations.h"
#include "SGI.h"
#include "ScratchDir.h"
#include "SplineOrLinearHandler.h"
#include "VertexListData.h"
#include "ZSort.h"

#include "TColourMapareFMedium16.h"
#include "TColourMapareFSort16.h"
#include "TGMapareFMedium16.h"
#include "TGMapareFSort16.h"
#include "TMapareFMedium16.h"
#include "TMapareFSort16.h"
#include "TTMapareFSort16.h"
#include "TUVGMapareFMedium16.h"
#include "TUVGMapareFSort16.h"

namespace {

// Times a 16-bit, 640 x 480 frame of many copies of one textured sheet, drawn through the
// depth-sort lists or through the depth buffer. Scene sets the engine singletons and builds the
// sheet through a raw vertex list. It places the items and points every sorted and medium filler
// at one shared frame and depth buffer. frameStep is one full frame, and run repeats it and
// reports triangles per second and the count of opaque entries sorted in the last frame.
constexpr int kWidth = 640, kHeight = 480;
// Each quad is split into two triangles, so 25 x 20 quads give 1,000 triangles.
constexpr int kColumns = 25, kRows = 20;  // 500 quads, 1,000 triangles
constexpr int kTriangles = 2 * kColumns * kRows;

SplineOrLinearHandler* motionAt(float x, float y, float z, float heading)
{
    auto* motion = new SplineOrLinearHandler(SplineOrLinearHandler::StandardChannels);
    const float values[] = {x, y, z, heading, 0, 0, 1, 1, 1};
    for (int i = 0; i < SplineOrLinearHandler::StandardChannels; i++)
        motion->empty(i, values[i]);
    return motion;
}

// Each filler is a singleton, so binding once in the constructor holds for every frame; pitch is
// in pixels and lastRow is 479.
template <class M>
void bind(uint16_t* frame, float* depth)
{
    M* m = M::getInstance();
    m->frameBuffer = frame;
    m->zBuffer = depth;
    m->pitch = kWidth;
    m->lastRow = kHeight - 1;
}

struct Scene {
    ScratchDir dir;
    ObjectLinkedList<SGI> images;
    std::unique_ptr<LwoLoader> mesh;
    std::unique_ptr<Object3d> group;
    std::unique_ptr<EngineObject3d> camera;
    std::unique_ptr<EngineObject3d> light;
    ObjectLinkedList<LightObject> lights;
    std::vector<uint16_t> frame = std::vector<uint16_t>(kWidth * kHeight);
    std::vector<float> depth = std::vector<float>(kWidth * kHeight);
    ZSort zsort;

    explicit Scene(int items)
    {
        Rotations::createSinCosList();
        Engine3dSettings* s = Engine3dSettings::getInstance();
        s->openGLMode = 0;
        s->frameDepth = 16;
        s->lightOption = 1;
        s->fire = 0;
        // Clipping is set to the frame's size, with a depth range from 0 to 1060.
        Clipping3d::getInstance()->init(kWidth, kHeight, 0.0f, 1060.0f);
        RenderPolygon::getInstance()->paletteNumber = 0;

        auto* image = new SGI(64, 64);
        for (int i = 0; i < 64 * 64; i++)
            image->pixels16[i] = static_cast<uint16_t>(((i >> 3) ^ (i >> 9)) & 1 ? 0xF81F : 0x07E0);
        images.addLast(image, String("tex"));
        loadMesh();

        group = std::make_unique<Object3d>(nullptr, nullptr, nullptr, nullptr, nullptr);
        // Items on a grid of depths, overlapping on the screen.
        for (int i = 0; i < items; i++) {
            auto* item = new EngineObject3d(1, nullptr, nullptr, nullptr, nullptr, group->children, false, 0, 0, 0,
                                            0, 0, 0, group.get());
            String m("m");
            // x runs from -3.5 to 3.5 and y from -2.5 to 2.5. For i = 70 that gives x 2.5, y -0.5,
            // z 6 + 5 + 0.25 = 11.25 and heading 490 % 40 - 20 = -10.
            const float x = static_cast<float>(i % 8) - 3.5f, y = static_cast<float>((i / 8) % 6) - 2.5f;
            const float z = 6.0f + static_cast<float>(i % 13) + 0.25f * static_cast<float>(i / 64);
            item->addMotion3d(motionAt(x, y, z, static_cast<float>(i * 7 % 40) - 20.0f), m);
            item->lwoLoad(mesh.get());
            item->lightOption = 1;
            item->precision = 1;
            item->backFaceCull = 1;
            group->children->addLast(item, String("item"));
        }
        // The first item becomes the group's root.
        group->root = group->children->getObject(0);
        group->correctParentName();

        camera = std::make_unique<EngineObject3d>(3, nullptr, nullptr, nullptr, nullptr, nullptr, false, 0, 0, 0, 0,
                                                  0, 0, nullptr);
        // The camera and light use identity matrices, so items are drawn in the camera's own
        // space.
        const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        std::copy(&identity[0][0], &identity[0][0] + 16, &camera->modelViewMatrix[0][0]);
        std::copy(&identity[0][0], &identity[0][0] + 16, &camera->worldMatrix[0][0]);
        light = std::make_unique<EngineObject3d>(2, nullptr, nullptr, nullptr, nullptr, nullptr, false, 0, 0, 0, 0, 0,
                                                 0, nullptr);
        light->lightType = 0;
        std::copy(&identity[0][0], &identity[0][0] + 16, &light->linkMatrix[0][0]);
        light->setDiffuseColour(1.0f, 0.9f, 0.8f);
        lights.addLast(new LightObject(light.get()));

        bind<TColourMapareFSort16>(frame.data(), depth.data());
        bind<TMapareFSort16>(frame.data(), depth.data());
        bind<TGMapareFSort16>(frame.data(), depth.data());
        bind<TUVGMapareFSort16>(frame.data(), depth.data());
        bind<TTMapareFSort16>(frame.data(), depth.data());
        bind<TColourMapareFMedium16>(frame.data(), depth.data());
        bind<TMapareFMedium16>(frame.data(), depth.data());
        bind<TGMapareFMedium16>(frame.data(), depth.data());
        bind<TUVGMapareFMedium16>(frame.data(), depth.data());
        // The sort lists are sized once to the group's polygon count, before any frame is timed.
        zsort.reserve(group->countPolygons());
    }

    ~Scene()
    {
        // The items were handed the mesh through lwoLoad, so the group is released before the
        // mesh.
        group.reset();
        mesh.reset();
    }

    // A wavy sheet of 1.5 x 1.5 units facing the camera, textured.
    void loadMesh()
    {
        VertexListData data;
        for (int r = 0; r <= kRows; r++)
            for (int c = 0; c <= kColumns; c++) {
                const float u = static_cast<float>(c) / kColumns, v = static_cast<float>(r) / kRows;
                // A grid of 26 x 21 = 546 points from -0.75 to 0.75 in x and y, with z rippled by
                // at most 0.1.
                data.points.insert(data.points.end(), {1.5f * u - 0.75f, 1.5f * v - 0.75f,
                                                       0.1f * std::sin(6.0f * u) * std::cos(5.0f * v)});
            }
        for (int r = 0; r < kRows; r++)
            for (int c = 0; c < kColumns; c++) {
                // a is a quad's corner and b the next point in its row; d and e are the same two
                // points one row on. For r = 0, c = 0 that gives 0, 1, 26 and 27.
                const int a = r * (kColumns + 1) + c, b = a + 1, d = a + kColumns + 1, e = d + 1;
                const float u0 = static_cast<float>(c) / kColumns, u1 = static_cast<float>(c + 1) / kColumns;
                const float v0 = static_cast<float>(r) / kRows, v1 = static_cast<float>(r + 1) / kRows;
                // Two triangles per quad, (a, d, e) and (a, e, b), with one uv pair per corner in
                // that same order.
                data.corners.insert(data.corners.end(), {a, d, e, a, e, b});
                data.uv.insert(data.uv.end(), {u0, v0, u0, v1, u1, v1, u0, v0, u1, v1, u1, v0});
                data.colours.insert(data.colours.end(), {0x808080, 0x808080});
                data.textures.insert(data.textures.end(), {0, 0});
            }
        data.vertexCount = (kRows + 1) * (kColumns + 1);
        data.triangleCount = kTriangles;
        data.textureNames = {"tex"};
        data.hasTexturePart = true;
        dir.write("sheet.vertbin2", data.rawBytes());
        mesh = std::make_unique<LwoLoader>(nullptr, &images, nullptr);
        mesh->vertbinCachePath = String("sheet.vertbin");
        mesh->cacheState = 2;
        // The benchmark stops if the raw list does not load, so it never times an empty mesh.
        if (mesh->readBinList() != 1)
            std::abort();
    }

    void frameStep(bool depthBuffer)
    {
        Engine3dSettings::getInstance()->depthBuffer = depthBuffer ? 1 : 0;
        std::fill(frame.begin(), frame.end(), uint16_t{0});
        // The depth buffer is cleared to 1.0e30, far beyond any item, only on the path that reads
        // it.
        if (depthBuffer)
            std::fill(depth.begin(), depth.end(), 1.0e30f);
        // The group's steps run in a set order: motions, matrices, the parent tree sort, the
        // camera, then drawing.
        group->startSplineOrLinearHandler();
        group->mulTheMatrisTogether();
        group->treeSortParentObject(0);
        group->addCamera(camera.get());
        if (depthBuffer) {
            group->draw3dAcc(&lights, 0, 0, 0);
        } else {
            // The counts are reset each frame, so the lists hold only this frame's triangles
            // before sorting; opaque entries are filled before transparent ones.
            zsort.opaqueCount = 0;
            zsort.transparentCount = 0;
            group->draw3dAcc(&lights, 0, 0, 0, &zsort);
            zsort.sort();
            RenderPolygon::getInstance()->fillPoly2Sort16(&zsort);
            RenderPolygon::getInstance()->fillPolyTransparentSort16(&zsort);
        }
        // checkUpdateOneTime and increaseTime close the frame before the next call.
        group->checkUpdateOneTime(0, 0, 0, true);
        group->increaseTime(1.0f, 0.0f, 100.0f);
    }
};

void run(benchmark::State& state, bool depthBuffer)
{
    const int items = static_cast<int>(state.range(0));
    Scene scene(items);
    for (auto _ : state) {
        scene.frameStep(depthBuffer);
        benchmark::DoNotOptimize(scene.frame.data());
    }
    // Per iteration every triangle of every item is counted, drawn or culled: 64 items give 64,000
    // triangles a frame.
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(items) * kTriangles, benchmark::Counter::kIsIterationInvariantRate);
    // Holds the opaque count left by the last timed frame.
    if (!depthBuffer)
        state.counters["sorted"] = scene.zsort.opaqueCount;
}

void BM_SortedPath(benchmark::State& state) { run(state, false); }
void BM_DepthBufferPath(benchmark::State& state) { run(state, true); }

// Both paths run at 16, 64 and 256 items so their rates can be compared.
BENCHMARK(BM_SortedPath)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepthBufferPath)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
