// Load of a generated version-3 scene of N objects (instances of one cube,
// each with a nine-envelope motion, each parented to the one before), from
// its text (writing the side files, as a first load does) and from its token
// cache. The two loads alternate in one process; each sample is the process
// CPU time of one load; figures are medians.
// Usage: scene_load_bench [objects] [rounds] (default: 200, 800, 3,200 and
// 12,800 objects; 5 rounds).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "BenchTiming.h"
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

const char* kScene = "data/Scene/bench.lws";

std::string sceneText(int objects)
{
    LwsScene scene;
    for (int i = 0; i < objects; ++i) {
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

int table = 1;  // the table's stream; the loaders' progress lines go to /dev/null

// Loads the scene once; returns the CPU seconds taken.
double load()
{
    const double start = cpuSeconds();
    {
        ObjectLinkedList<SGI> images, textures;
        ObjectLinkedList<LwoLoader> cache;
        ObjectArrayList<Object3d> groups;
        ScreenHandler screen;
        Scene3d scene(&images, &textures, nullptr, nullptr, nullptr, &screen, &cache, true);
        LwsLoader loader(&scene, &images, &textures, &screen, &groups, &cache);
        std::string name = kScene;
        loader.read(name.data());
    }
    return cpuSeconds() - start;
}

void measure(int objects, int rounds)
{
    ScratchDir dir;
    dir.write("data/object/Cube.lwo", LwoWriter::oneTriangle("Cube"));
    for (const char* folder : {"vertex", "vertexe", "vertbin"})
        dir.makeDir(std::string("data/object/") + folder);
    dir.write(kScene, sceneText(objects));
    load();  // the object's side files, made once
    std::vector<double> text, cache, ratios;
    for (int r = 0; r < rounds; ++r) {
        std::remove("data/Scene/bench.bb");
        std::remove("data/Scene/bench.ch");
        const double t = load();
        const double c = load();
        text.push_back(t);
        cache.push_back(c);
        ratios.push_back(t / c);
    }
    const double perObject = median(cache) / objects * 1e6;
    dprintf(table, "%8d %12.1f %12.1f %14.2f %12.2f\n", objects, median(text) * 1e3, median(cache) * 1e3, perObject,
            median(ratios));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 3)
        return usageError("scene_load_bench [objects] [rounds]");
    const int only = argc > 1 ? countArgument("scene_load_bench", "objects", argv[1]) : 0;
    const int rounds = argc > 2 ? countArgument("scene_load_bench", "rounds", argv[2]) : 5;
    std::vector<int> sizes = {200, 800, 3200, 12800};
    if (only > 0)
        sizes = {only};
    table = dup(1);
    const int quiet = open("/dev/null", O_WRONLY);
    if (table < 0 || quiet < 0 || dup2(quiet, 1) < 0)
        table = 1;
    dprintf(table, "%8s %12s %12s %14s %12s\n", "objects", "text ms", "cache ms", "cache us/obj", "text/cache");
    for (int objects : sizes)
        measure(objects, rounds);
}
