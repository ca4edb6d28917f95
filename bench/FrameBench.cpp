// Whole frames of the sample scene at 640x480x32: the software frame through
// the player's own frame loop (SDL's dummy video driver) beside the OpenGL
// frame of the same scene through Mesa (llvmpipe, one thread, EGL without a
// display), both from this build. Each round starts each side afresh (not
// timed) and times the scene's whole run at a fixed 40 ms per frame (136
// frames); the sides alternate and the first round is dropped (Mesa's
// one-time compiles). Then one software run is broken down into its stages:
// clear, 3D (the scene's run less its clear), overlays and copy (none for
// the frames the scene draws straight into the display surface).
// Usage: frame_bench [rounds] (default 9); frame_bench --software N runs the
// software side alone N times (for a profiler). Sets SDL_VIDEODRIVER=dummy and
// LP_NUM_THREADS=1 unless they are set.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "EglContext.h"
#include "Engine3dMain.h"
#include "File2D.h"
#include "Gadgets.h"
#include "Gl.h"
#include "GlReal.h"
#include "Motor.h"
#include "SDL12.h"
#include "SampleDataSet.h"
#include "Scene3d.h"
#include "ScratchDir.h"
#include "ScriptedGadgetWindow.h"
#include "Scroller2D.h"
#include "Twisted2D.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kFrameMs = 40;

// The report; the player's own messages on standard output go nowhere.
FILE* report = stdout;

void quietPlayer()
{
    std::fflush(stdout);
    report = fdopen(dup(1), "w");
    int const none = open("/dev/null", O_WRONLY);
    dup2(none, 1);
    close(none);
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The start-up road of playerMain with the dialogue scripted to "start" and
// the switches of a 640x480x32 run; the display is opened only in software.
bool startPlayer(bool gl)
{
    resetMainGlobals();
    readMusicSettings();
    readDefaultSettings();
    Gadgets gadgets;
    ScriptedGadgetWindow windows("gadget 122");
    if (gadgets.start(bpp, windows) != 0)
        return false;
    MainOptions options;
    if (!applyDialogue(gadgets, options))
        return false;
    char program[] = "player", resolution[] = "-resolution4", depth[] = "-bpp32", glSwitch[] = "-gl";
    char* argv[] = {program, resolution, depth, glSwitch};
    applySwitches(gl ? 4 : 3, argv, options);
    engine3dMain = new Engine3dMain();
    engine3dMain->init(SCRWIDTH, SCRHEIGHT, bpp, options.repeat, options.depthBuffer, options.lightOption, 1, openGL,
                       options.mipMap, options.fps, scenePlayer);
    if (gl) {
        Gl::use(&GlReal::instance());
        initOpenGL(fullScreenWidth, fullScreenHeight);
    } else if (SDL12::getInstance()->init(false, false, fullScreenWidth, fullScreenHeight, bpp, scenePlayer) == 0 ||
               !SDL12::getInstance()->screen) {
        return false;
    }
    File2D::installLoadingHook();
    File2D::getInstance()->init(SCRWIDTH, SCRHEIGHT, openGL, bpp);
    engine3dMain->start();
    if (engine3dMain->scenesRead() == 0)
        return false;
    createOverlaysAndPalettes();
    return true;
}

void stopPlayer()
{
    exitprogram();
    Gl::use(nullptr);
}

// The OpenGL side: mainloop's OpenGL frame with a finish where the window's
// swap would be (there is no window).
int openGLRun()
{
    int frames = 0;
    uint64_t clockMs = 1000;
    Clock::setSource([&clockMs] {
        return ClockReading{static_cast<uint32_t>(clockMs / 1000), static_cast<uint32_t>(clockMs % 1000) * 1000u};
    });
    engine3dMain->startMainLoop();
    while (engine3dMain->endCounter == 0) {
        engine3dMain->startLoop();
        drawOverlays(nullptr, engine3dMain->frameTime, fullScreenWidth, fullScreenHeight);
        Gl::current().finish();
        clockMs += kFrameMs;
        engine3dMain->endLoop();
        ++frames;
    }
    Clock::setSource({});
    return frames;
}

// CPU seconds of one whole run of a side, start-up and shut-down not counted.
double timedRun(bool gl, int* frames)
{
    if (!startPlayer(gl)) {
        std::fprintf(stderr, "frame_bench: the %s side did not start\n", gl ? "OpenGL" : "software");
        std::exit(1);
    }
    int count = 0;
    playerTrace = [&count](char const* step) { count += std::string(step) == "endLoop"; };
    double const start = cpuSeconds();
    if (gl)
        count = openGLRun();
    else
        mainloop();
    double const seconds = cpuSeconds() - start;
    playerTrace = nullptr;
    stopPlayer();
    *frames = count;
    return seconds;
}

// Software runs with the time between the loop's trace points summed by
// stage, and the clear alone on the same buffer after each run.
void breakdown(int rounds)
{
    std::map<std::string, double> stage;
    std::string current;
    double last = 0.0, total = 0.0;
    int frames = 0;
    // The loop's trace points in order: startLoop (the scene's run), twisted,
    // scroller, lock, copy, unlock, update, flip, endLoop.
    std::map<std::string, std::string> const stageOf = {
        {"startLoop", "scene run"}, {"twisted", "overlays"}, {"scroller", "overlays"}, {"lock", "lock"},
        {"copy", "copy"},           {"unlock", "unlock"},    {"update", "update"},     {"flip", "flip"},
        {"endLoop", "frame glue"},  {"palette", "frame glue"}};
    std::vector<double> clears;
    int directFrames = 0;
    for (int r = 0; r < rounds; ++r) {
        if (!startPlayer(false))
            std::exit(1);
        current.clear();
        playerTrace = [&](char const* step) {
            double const now = threadSeconds();
            if (!current.empty())
                stage[current] += now - last;
            auto const found = stageOf.find(step);
            current = found != stageOf.end() ? found->second : std::string(step);
            frames += std::string(step) == "endLoop";
            // The scene drew into the display surface itself (no copy).
            if (std::string(step) == "lock")
                directFrames += engine3dMain->getSceneChunkyBuffer() == SDL12::getInstance()->getScreenBuffer();
            last = threadSeconds();
        };
        double const start = threadSeconds();
        mainloop();
        double const end = threadSeconds();
        if (!current.empty())
            stage[current] += end - last;
        total += end - start;
        playerTrace = nullptr;
        // The clear as the frame meets it: of the surface just presented when
        // the scene draws there, else of its own buffer just after the copy.
        SDL_Surface* surface = SDL12::getInstance()->screen;
        bool const direct = directFrames > 0;
        if (Scene3d* scene = engine3dMain->currentScene()) {
            int* const own = scene->chunkyBuffer;
            if (direct && surface)
                scene->setChunkyBuffer(static_cast<int*>(surface->pixels));
            for (int i = 0; surface && i < 100; ++i) {
                if (!direct)
                    engine3dMain->copyScreenBufferAndResize32(static_cast<int*>(surface->pixels), surface->w,
                                                              surface->h, 1, surface->pitch / 4);
                double const before = threadSeconds();
                scene->clearScreenBuffer();
                clears.push_back(threadSeconds() - before);
            }
            scene->setChunkyBuffer(own);
        }
        stopPlayer();
    }
    if (frames == 0 || clears.empty())
        return;
    double const clear = median(clears);
    // A stage's time holds one clock read (the end of one, the start of the
    // next): the gap between two reads in a row.
    std::vector<double> gaps;
    for (int i = 0; i < 1000; ++i) {
        double const a = threadSeconds();
        gaps.push_back(threadSeconds() - a);
    }
    double const clockRead = median(gaps);
    double const perFrame = total / frames;
    double const run = stage["scene run"] / frames;
    std::fprintf(report, "\nsoftware frame by stage (%d frames, %d drawn straight into the surface; thread CPU time):\n",
                 frames, directFrames);
    std::fprintf(report, "%-12s %9s %7s\n", "stage", "us/frame", "share");
    auto row = [perFrame](char const* name, double seconds) {
        std::fprintf(report, "%-12s %9.1f %6.1f%%\n", name, seconds * 1e6, 100.0 * seconds / perFrame);
    };
    row("clear", clear);
    row("3D", run - clear);
    row("overlays", stage["overlays"] / frames);
    row("copy", stage["copy"] / frames);
    row("lock+unlock", (stage["lock"] + stage["unlock"]) / frames);
    row("update+flip", (stage["update"] + stage["flip"]) / frames);
    row("frame glue", stage["frame glue"] / frames);
    row("whole frame", perFrame);
    std::fprintf(report, "(clear: the scene's clear alone where it draws, just after a frame was presented, median; "
                         "3D: the scene's run less that; copy: frames not drawn into the surface; every other stage "
                         "holds about %.1f us of clock reading)\n",
                 clockRead * 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
    bool const softwareOnly = argc > 1 && std::string(argv[1]) == "--software";
    if (argc > (softwareOnly ? 3 : 2))
        return usageError("frame_bench [rounds] | --software [N]");
    int const rounds = softwareOnly ? (argc > 2 ? countArgument("frame_bench", "N", argv[2]) : 50)
                                    : argc > 1 ? std::max(2, countArgument("frame_bench", "rounds", argv[1])) : 9;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "1", 0);
    setenv("PLAYER_FRAME_TIME", "40", 1);
    unsetenv("PLAYER_FRAME_DUMP");
    playerDelay = [](uint32_t) {};
    quietPlayer();

    ScratchDir dir;
    if (!SampleDataSet::write("data").empty()) {
        std::fprintf(stderr, "frame_bench: could not write the sample data set\n");
        return 1;
    }
    if (softwareOnly) {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            int frames = 0;
            double const seconds = timedRun(false, &frames);
            times.push_back(seconds / std::max(frames, 1) * 1e6);
        }
        std::fprintf(report, "software frame: %.1f us (median of %d runs)\n", median(times), rounds);
        SDL_Quit();
        return 0;
    }
    EglContext egl(kWidth, kHeight);
    if (!egl.valid()) {
        std::fprintf(stderr, "frame_bench: no OpenGL context: %s\n", egl.error().c_str());
        return 1;
    }
    char load[64] = "?";
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(load, sizeof load, f))
            load[0] = '\0';
        std::fclose(f);
    }
    std::fprintf(report, "OpenGL: %s, LP_NUM_THREADS=%s; SDL video driver %s; load average %s",
                 egl.renderer().c_str(), std::getenv("LP_NUM_THREADS"), std::getenv("SDL_VIDEODRIVER"), load);

    std::vector<double> softwareTimes, glTimes, ratios;
    int frames = 0;
    for (int r = 0; r < rounds; ++r) {
        // Which side goes first alternates too.
        int glFrames = 0;
        double software = 0.0, gl = 0.0;
        if (r % 2 == 0) {
            software = timedRun(false, &frames);
            gl = timedRun(true, &glFrames);
        } else {
            gl = timedRun(true, &glFrames);
            software = timedRun(false, &frames);
        }
        if (r == 0 || frames <= 0)
            continue;
        softwareTimes.push_back(software / frames * 1e6);
        glTimes.push_back(gl / frames * 1e6);
        ratios.push_back(gl / software);
    }
    if (ratios.empty())
        return 1;
    double const soft = median(softwareTimes), gl = median(glTimes);
    std::fprintf(report, "%-28s %10s %10s\n", "640x480x32 frame", "us/frame", "frames/s");
    std::fprintf(report, "%-28s %10.1f %10.0f\n", "software (dummy video)", soft, 1e6 / soft);
    std::fprintf(report, "%-28s %10.1f %10.0f\n", "OpenGL (llvmpipe, 1 thread)", gl, 1e6 / gl);
    std::fprintf(report, "ratio (OpenGL time / software time): %.2f  (median of %zu rounds' own ratios; %d frames a run)\n",
                median(ratios), ratios.size(), frames);
    breakdown(3);
    SDL_Quit();
    return 0;
}
