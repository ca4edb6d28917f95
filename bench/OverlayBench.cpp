// The 2D overlays of a software frame at 640 x 480 beside their former code,
// kept as a plain twin (ReferenceOverlays) at each frame depth: the twisted
// bar (band render and its sprite), the scroller (also at 320 x 240, where
// its glyphs are drawn at half size) and lone sprites. Both sides draw the same frames from
// instances built alike; the pixels are compared before timing. The sides
// alternate in one process; each sample is the process CPU time of a batch
// of frames; ratios are the medians of each round's own ratio.
// Usage: overlay_bench [rounds] [text] (default 15 rounds; with text, only the
// rows whose name holds it).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "BenchArgs.h"
#include "BenchTiming.h"
#include "ObjectArrayList.h"
#include "DrawSprite3D.h"
#include "ReferenceOverlays.h"
#include "SampleDataSet.h"
#include "Scroller2D.h"
#include "SGI.h"
#include "ScratchDir.h"
#include "Twisted2D.h"

namespace {

char const* only = nullptr;
int rowsWanted = 0;

bool wanted(char const* name)
{
    bool const w = only == nullptr || std::strstr(name, only) != nullptr;
    rowsWanted += w ? 1 : 0;
    return w;
}

int bytesPerPixel(int depth) { return depth == 24 ? 4 : depth == 16 ? 2 : 1; }

// A bar over a 256 x 64 logo like the sample's: a pattern with transparent
// specks, its 8-bit copy for scene palette 0.
std::unique_ptr<Twisted2D> makeBar(int depth)
{
    auto t = std::make_unique<Twisted2D>(false, 640, depth);
    delete t->logo;
    int const w = 256, h = 64;
    t->logo = new SGI(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t const v = (x * 7 + y * 13) % 97 == 0 ? 0u : 0x00203040u + static_cast<uint32_t>(x + (y << 9));
            t->logo->pixels32[y * w + x] = v;
            t->logo->pixels16[y * w + x] = static_cast<uint16_t>(v * 2654435761u >> 16);
            t->logo->pixels8[y * w + x] = static_cast<uint8_t>(v == 0 ? 0 : 1 + (x + y) % 255);
        }
    t->logo->createTextureSceneList(1);
    SGI* copy = new SGI(w, h, 8);
    for (int i = 0; i < w * h; ++i)
        copy->pixels8[i] = t->logo->pixels8[i];
    t->logo->getTextureSceneList()->setObject(copy, 0);
    t->calcSineList();
    return t;
}

// Times ours and the twin side by side after checking that they drew the
// same bytes; prints one row.
void compare(char const* name, int rounds, int batch, std::vector<uint8_t> const& ourFrame,
             std::vector<uint8_t> const& twinFrame, std::function<void()> const& ours,
             std::function<void()> const& twin)
{
    if (!wanted(name))
        return;
    ours();
    twin();
    if (ourFrame != twinFrame) {
        std::printf("%s: pixels differ from the former code\n", name);
        std::exit(1);
    }
    std::vector<double> ourTimes, twinTimes, ratios;
    for (int r = 0; r < rounds; ++r) {
        double const a = timeBatch(batch, ours), b = timeBatch(batch, twin);
        ourTimes.push_back(a / batch * 1e6);
        twinTimes.push_back(b / batch * 1e6);
        ratios.push_back(b / a);
    }
    std::printf("%-34s %10.1f %10.1f %8.2f\n", name, median(ourTimes), median(twinTimes), median(ratios));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 3)
        return usageError("overlay_bench [rounds] [text]");
    int const rounds = argc > 1 ? countArgument("overlay_bench", "rounds", argv[1]) : 15;
    only = argc > 2 ? argv[2] : nullptr;
    ScratchDir dir;
    int const W = 640, H = 480;
    std::printf("%-34s %10s %10s %8s\n", "overlay", "ours us", "before us", "ratio");
    // The bar on the screen, then its image alone (a 2 x 2 screen takes no
    // sprite pixels).
    for (int depth : {24, 16, 8, -24, -16, -8}) {
        char name[64];
        std::snprintf(name, sizeof name, depth > 0 ? "twisted bar, depth %d" : "twisted bar image, depth %d",
                      std::abs(depth));
        int const sw = depth > 0 ? W : 2, sh = depth > 0 ? H : 2;
        depth = std::abs(depth);
        if (!wanted(name))
            continue;
        auto ours = makeBar(depth);
        auto twin = makeBar(depth);
        std::vector<uint8_t> ourFrame(static_cast<size_t>(sw) * sh * bytesPerPixel(depth), 0x11);
        std::vector<uint8_t> twinFrame = ourFrame;
        // Angles and twists of a few seconds of play, the same on both sides.
        int angle = 0;
        auto drawOurs = [&] {
            ours->twistedBar(angle, reinterpret_cast<unsigned int*>(ourFrame.data()), sw, sh, 0);
        };
        auto drawTwin = [&] {
            ReferenceOverlays::twistedBar(*twin, angle, reinterpret_cast<unsigned int*>(twinFrame.data()), sw, sh, 0);
        };
        for (int i = 0; i < 90; ++i, angle += 4) {
            ours->twistFactor = twin->twistFactor = 0.5 + 0.2 * i;
            drawOurs();
            drawTwin();
            if (ourFrame != twinFrame) {
                std::printf("twisted bar, depth %d: pixels differ from the former code at angle %d\n", depth, angle);
                return 1;
            }
        }
        int const batch = 100;
        auto batchOf = [&](auto const& draw) {
            return [&] {
                for (int i = 0; i < batch; ++i) {
                    angle = (angle + 7) % 360;
                    draw();
                }
            };
        };
        std::vector<double> ourTimes, twinTimes, ratios;
        for (int r = 0; r < rounds; ++r) {
            double const a = timeBatch(1, batchOf(drawOurs)), b = timeBatch(1, batchOf(drawTwin));
            ourTimes.push_back(a / batch * 1e6);
            twinTimes.push_back(b / batch * 1e6);
            ratios.push_back(b / a);
        }
        std::printf("%-34s %10.1f %10.1f %8.2f\n", name, median(ourTimes), median(twinTimes), median(ratios));
    }
    // The scroller and lone sprites over the sample data's font and texture.
    SampleDataSet::write("data");
    for (int depth : {24, 16, 8}) {
        Scroller2D ours(false, depth), twin(false, depth);
        ours.createFonts();
        twin.createFonts();
        std::vector<uint8_t> ourFrame(static_cast<size_t>(W) * H * bytesPerPixel(depth), 0x11);
        std::vector<uint8_t> twinFrame = ourFrame;
        char name[64];
        // 7 ms a frame: the scroll passes through every offset, 31 included.
        // At 320 x 240 (the player's default) the glyphs are drawn at half size.
        for (auto const& size : {std::pair{W, H}, std::pair{320, 240}}) {
            int const w = size.first, h = size.second;
            std::snprintf(name, sizeof name, "scroller %dx%d, depth %d", w, h, depth);
            compare(name, rounds, 100, ourFrame, twinFrame,
                    [&] { ours.updateScroller(reinterpret_cast<unsigned int*>(ourFrame.data()), 7.0f, w, h, -1); },
                    [&] {
                        ReferenceOverlays::updateScroller(twin, reinterpret_cast<unsigned int*>(twinFrame.data()),
                                                          7.0f, w, h);
                    });
        }

        SGI image(256, 256);
        for (int i = 0; i < 256 * 256; ++i) {
            uint32_t const v = (i * 2654435761u) >> 8;
            image.pixels32[i] = i % 13 == 0 ? 0u : v;
            image.pixels16[i] = static_cast<uint16_t>(i % 13 == 0 ? 0u : v | 1u);
            image.pixels8[i] = static_cast<uint8_t>(i % 13 == 0 ? 0u : v | 1u);
        }
        struct {
            char const* what;
            float x, y, w, h;
        } const sprites[] = {{"256x256 sprite 1:1", 100.3f, 80.6f, 256.0f, 256.0f},
                             {"256x256 sprite to 180x300", -20.0f, 200.0f, 180.0f, 300.0f}};
        for (auto const& sp : sprites) {
            std::snprintf(name, sizeof name, "%s, %d", sp.what, depth);
            compare(name, rounds, 100, ourFrame, twinFrame,
                    [&] {
                        DrawSprite3D::getInstance()->drawSprite(reinterpret_cast<int*>(ourFrame.data()), &image, sp.x,
                                                                sp.y, sp.w, sp.h, W, H, depth, -1);
                    },
                    [&] {
                        ReferenceOverlays::drawSprite(reinterpret_cast<int*>(twinFrame.data()), W, &image, sp.x, sp.y,
                                                      sp.w, sp.h, 0.0f, 0.0f, 256.0f, 256.0f, W, H, depth, -1);
                    });
        }
    }
    if (rowsWanted == 0) {
        std::fprintf(stderr, "overlay_bench: no row's name contains '%s'\n", only);
        return 1;
    }
    std::printf("(microseconds per frame's overlay, medians of %d alternating rounds; ratio = before / ours)\n",
                rounds);
    return 0;
}
