// The frame copy into a display-sized surface beside memcpy of the same bytes
// (equal sizes) and beside the per-pixel float loop it replaced (scaled
// copies): 32-bit frames of the player's sizes. The sides alternate in one
// process; each sample is the process CPU time of a batch of copies; ratios
// are the medians of each round's own ratio.
// Usage: frame_copy_bench [rounds] (default 15).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "BenchArgs.h"
#include "BenchTiming.h"
#include "Engine3d.h"
#include "Engine3dMain.h"
#include "Scene3d.h"
#include "ScratchDir.h"

namespace {

// The loop the copy used before its column table: a float sum per pixel.
void floatLoop(uint32_t const* src, int sw, int sh, uint32_t* out, int w, int h, int pitch)
{
    float const xStep = static_cast<float>(sw) / static_cast<float>(w);
    float const yStep = static_cast<float>(sh) / static_cast<float>(h);
    float fy = 0.0f;
    for (int y = 0; y < h; ++y) {
        int const row = std::min(static_cast<int>(fy), sh - 1);
        uint32_t const* line = src + static_cast<long>(row) * sw;
        uint32_t* target = out + static_cast<long>(y) * pitch;
        float fx = 0.0f;
        for (int x = 0; x < w; ++x) {
            target[x] = line[std::min(static_cast<int>(fx), sw - 1)];
            fx += xStep;
        }
        fy += yStep;
    }
}

struct Case {
    char const* name;
    int renderWidth, renderHeight, scaleWidth, scaleHeight, width, height, mode;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2)
        return usageError("frame_copy_bench [rounds]");
    int const rounds = argc > 1 ? countArgument("frame_copy_bench", "rounds", argv[1]) : 15;
    Case const cases[] = {
        {"640x480 -> 640x480", 640, 480, -1, -1, 640, 480, 1},
        {"1280x960 -> 640x480 (render twice)", 1280, 960, -1, -1, 640, 480, 2},
        {"scale 320x240 -> 640x480", 640, 480, 320, 240, 640, 480, 1},
        {"scale 400x300 -> 640x480", 640, 480, 400, 300, 640, 480, 1},
    };
    ScratchDir dir;
    dir.write("data/scene.txt", "a\n");
    std::printf("%-36s %10s %10s %10s %8s\n", "copy", "ours us", "peer us", "peer", "ratio");
    for (Case const& c : cases) {
        Engine3dMain main;
        main.init(c.renderWidth, c.renderHeight, 24, 0, 0, 0, 1, false, 1, 0, 1);
        main.start();
        Scene3d* scene = main.engine->getScene(String("a"));
        if (c.scaleWidth != -1)
            scene->setSceneScaleResolution(c.scaleWidth, c.scaleHeight);
        int sw = 0, sh = 0;
        main.sceneDrawnSize(&sw, &sh);
        std::vector<uint32_t> src(static_cast<size_t>(sw) * sh);
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
        scene->setChunkyBuffer(reinterpret_cast<int*>(src.data()));
        std::vector<uint32_t> out(static_cast<size_t>(c.width) * c.height), peerOut(out.size());
        bool const equalSizes = sw == c.width && sh == c.height;
        auto ours = [&] { main.copyScreenBufferAndResize32(reinterpret_cast<int*>(out.data()), c.width, c.height, c.mode, c.width); };
        auto peer = [&] {
            if (equalSizes)
                std::memcpy(peerOut.data(), src.data(), out.size() * 4);
            else
                floatLoop(src.data(), sw, sh, peerOut.data(), c.width, c.height, c.width);
        };
        ours();
        peer();
        if (!equalSizes && out != peerOut) {
            std::printf("%s: pixels differ from the float loop\n", c.name);
            return 1;
        }
        int const batch = 200;
        std::vector<double> ourTimes, peerTimes, ratios;
        for (int r = 0; r < rounds; ++r) {
            double const a = timeBatch(batch, ours), b = timeBatch(batch, peer);
            ourTimes.push_back(a / batch * 1e6);
            peerTimes.push_back(b / batch * 1e6);
            ratios.push_back(b / a);
        }
        std::printf("%-36s %10.1f %10.1f %10s %8.2f\n", c.name, median(ourTimes), median(peerTimes),
                    equalSizes ? "memcpy" : "float loop", median(ratios));
    }
    std::printf("(microseconds per copy, medians of %d alternating rounds; ratio = peer time / ours)\n", rounds);
    return 0;
}
