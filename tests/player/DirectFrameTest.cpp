// The current scene drawing straight into the display surface instead of
// its own buffer. Whole runs of the player (in this process on SDL's dummy
// driver, and the program itself on X under Xvfb) are compared frame by
// frame, byte for byte, with runs that copy every frame (PLAYER_FRAME_COPY=1),
// on sequences that reach the cases where the two could part: frames without
// a clear, a scene coming back after another, fire, a scale resolution, a
// render size larger than the display, 8, 16 and 32 bits. Then the rules of
// binding on hand-made scenes.
#include <gtest/gtest.h>

#include "Clock.h"
#include "DirectFrame.h"
#include "Engine3d.h"
#include "Engine3dMain.h"
#include "Engine3dSettings.h"
#include "FileTools.h"
#include "ExternalTool.h"
#include "Motor.h"
#include "PlayerMainRun.h"
#include "PlayerRunKit.h"
#include "SDL12.h"
#include "SampleDataSet.h"
#include "Scene3d.h"
#include "ScratchDir.h"
#include "ScriptedGadgetWindow.h"
#include "SdlVideoCheck.h"
#include "StringInput.h"
#include "XvfbServer.h"

#include <SDL.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> dumpedFrames(ScratchDir const& dir, std::string const& folder)
{
    std::vector<std::string> frames;
    for (int n = 0; dir.exists(folder + "/" + frameName(n)); ++n)
        frames.push_back(dir.read(folder + "/" + frameName(n)));
    return frames;
}

// The sample data set with a second scene ("demo2", the sample's scene
// again, without overlays) and the sequence demo, demo2, demo: the first
// scene comes back after another has been on the surface.
void writeSequence(ScratchDir const& dir, std::string const& extraConfig = "")
{
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    for (const char* folder : {"Scene", "Scene16", "Scene8"})
        dir.write(std::string("data/") + folder + "/demo2.lws", SampleDataSet::sceneText());
    dir.write("data/scene.txt", "demo\ndemo2\ndemo\n");
    // Fire over demo2: mode 1, speckles 80 and 199, rows / 8, one warm-up pass.
    dir.write("data/Config/scenefiretexture.txt", "demo2 none 1 80 199 8 1 0 0\n");
    if (!extraConfig.empty()) {
        size_t const space = extraConfig.find(' ');
        dir.write("data/Config/" + extraConfig.substr(0, space), extraConfig.substr(space + 1));
    }
}

struct RunResult {
    int status = -1;
    std::vector<std::string> frames;  // the dumped files, in order
    int directFrames = 0;             // presented from the surface the scene drew into
};

// One in-process run of playerMain with the given switches; noClear names
// the scenes whose frames are drawn over the last one without a clear.
// readMidFrame: a file is read after each scene's run, before the overlays;
// the loading screen draws on the surface then.
RunResult playInProcess(ScratchDir const& dir, std::string const& switches, bool forceCopy,
                        std::vector<std::string> const& noClear, bool readMidFrame)
{
    std::string const folder = forceCopy ? "copied" : "direct";
    dir.makeDir(folder);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // 200 ms a frame: each scene 27 frames.
    setenv("PLAYER_FRAME_TIME", "200", 1);
    setenv("PLAYER_FRAME_DUMP", (dir.path() + "/" + folder).c_str(), 1);
    if (forceCopy)
        setenv("PLAYER_FRAME_COPY", "1", 1);
    else
        unsetenv("PLAYER_FRAME_COPY");
    // The fire's hot spots come from rand().
    std::srand(1);

    RunResult result;
    resetMainGlobals();
    playerDelay = [](uint32_t) {};
    playerTrace = [&](const char* step) {
        if (std::strcmp(step, "palette") == 0 && engine3dMain && engine3dMain->engine)
            for (std::string const& name : noClear)
                if (Scene3d* scene = engine3dMain->engine->getScene(String(name.c_str())))
                    scene->softwareClear = 0;
        if (readMidFrame && std::strcmp(step, "twisted") == 0) {
            StringInput in;
            in.readFile(String("data/scene.txt"));
        }
        if (std::strcmp(step, "lock") == 0) {
            void* pixels = SDL12::getInstance()->getScreenBuffer();
            result.directFrames += pixels && engine3dMain->getSceneChunkyBuffer() == pixels;
        }
    };
    ScriptedGadgetWindow windows("gadget 122");
    result.status = runPlayerMain(switches, windows);
    playerTrace = nullptr;
    playerDelay = nullptr;
    for (const char* name : {"PLAYER_FRAME_TIME", "PLAYER_FRAME_DUMP", "PLAYER_FRAME_COPY"})
        unsetenv(name);
    result.frames = dumpedFrames(dir, folder);
    // The next run starts as a fresh process would (as between tests).
    FileTools::setLoadingProgressHook(nullptr);
    FileTools::resetStore();
    Clock::setSource({});
    Engine3dSettings::getInstance()->reset();
    SDL_Quit();
    delete sdl12;
    sdl12 = nullptr;
    return result;
}

struct SequenceCase {
    const char* name;
    const char* switches;
    const char* extraConfig;  // "file contents" under data/Config, or ""
    bool noClear;             // demo draws over its last frame
    bool direct;              // the surface is offered at all
    bool readMidFrame = false;
};

void PrintTo(SequenceCase const& c, std::ostream* out) { *out << c.name; }

class DirectFrameRunTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(DirectFrameRunTest, FramesAreTheCopiedFrames)
{
    REQUIRE_SDL_VIDEO();
    SequenceCase const& c = GetParam();
    ScratchDir dir;
    writeSequence(dir, c.extraConfig);
    std::vector<std::string> const noClear = c.noClear ? std::vector<std::string>{"demo"} : std::vector<std::string>{};
    RunResult const copied = playInProcess(dir, c.switches, true, noClear, c.readMidFrame);
    RunResult const direct = playInProcess(dir, c.switches, false, noClear, c.readMidFrame);
    ASSERT_EQ(copied.status, 0);
    ASSERT_EQ(direct.status, 0);
    EXPECT_EQ(copied.directFrames, 0);
    // Three scenes of 27 frames.
    ASSERT_GE(copied.frames.size(), 78u);
    ASSERT_EQ(direct.frames.size(), copied.frames.size());
    if (c.direct)
        // Every frame but each scene's first (and those of a scaled scene).
        EXPECT_GE(direct.directFrames, std::string(c.extraConfig).empty() ? 75 : 50);
    else
        EXPECT_EQ(direct.directFrames, 0);
    for (size_t i = 0; i < copied.frames.size(); ++i)
        ASSERT_TRUE(direct.frames[i] == copied.frames[i]) << "frame " << i + 1 << " of " << copied.frames.size();
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DirectFrameRunTest,
    ::testing::Values(SequenceCase{"bpp32", "-bpp32", "", false, true},
                      SequenceCase{"bpp32NoClear", "-bpp32", "", true, true},
                      SequenceCase{"bpp16NoClear", "-bpp16", "", true, true},
                      SequenceCase{"bpp32NoClearLoadingScreen", "-bpp32", "", true, true, true},
                      SequenceCase{"bpp8NoClear", "-bpp8", "", true, true},
                      SequenceCase{"bpp32NoClearZbuffer", "-bpp32 -zbuffer", "", true, true},
                      // demo2 drawn at half size and resampled: copied while
                      // demo draws into the surface before and after it.
                      SequenceCase{"bpp32NoClearScaled", "-bpp32",
                                   "sceneScaleResolution.txt demo2 160 120\n", true, true},
                      SequenceCase{"bpp16NoClearScaled", "-bpp16",
                                   "sceneScaleResolution.txt demo2 160 120\n", true, true},
                      // A render size twice the display's: always the copy.
                      SequenceCase{"bpp32NoClearLarger", "-bpp32 -resolution1", "", true, false}),
    [](::testing::TestParamInfo<SequenceCase> const& info) { return std::string(info.param.name); });

// The program itself on X (Xvfb): the x11 driver's surface, at 32 bits the
// server's own pixel layout, at 16 and 8 a surface SDL converts from.
TEST(DirectFrameX11Test, FramesOnXAreTheCopiedFrames)
{
    REQUIRE_EXTERNAL_TOOL("Xvfb");
    XvfbServer server;
    PLAYER_REQUIRE_COMPONENT(server.running(), server.error());
    ScratchDir dir;
    writeSequence(dir);
    for (const char* depth : {"-bpp32", "-bpp16", "-bpp8"}) {
        std::vector<std::string> frames[2];
        for (int copy = 0; copy < 2; ++copy) {
            std::string const folder = std::string(copy ? "copied" : "direct") + depth;
            dir.makeDir(folder);
            // libX11 keeps a few blocks to the end, which the leak check of a
            // sanitizer build would report as the player's.
            std::string const command = "cd '" + dir.path() + "' && env -u SDL_VIDEODRIVER DISPLAY=" + server.display() +
                " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " + (copy ? "PLAYER_FRAME_COPY=1 " : "") +
                "PLAYER_CONFIG_SCRIPT='gadget 122' PLAYER_FRAME_TIME=200 PLAYER_FRAME_DUMP='" + dir.path() + "/" +
                folder + "' '" PLAYER_EXECUTABLE "' " + depth + " > run.log 2>&1";
            int const status = std::system(command.c_str());
            ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << depth << dir.read("run.log");
            frames[copy] = dumpedFrames(dir, folder);
        }
        ASSERT_GE(frames[1].size(), 78u) << depth;
        ASSERT_EQ(frames[0].size(), frames[1].size()) << depth;
        for (size_t i = 0; i < frames[1].size(); ++i)
            ASSERT_TRUE(frames[0][i] == frames[1][i]) << depth << " frame " << i + 1;
    }
}

// --- the rules of binding, on scenes made by hand ---------------------------

constexpr int W = 8, H = 4;

// An engine's empty software scene of W × H with its own 32-bit buffer made
// and filled with a pattern of its own.
struct HandScene {
    explicit HandScene(Engine3d& engine, uint32_t seed) : scene(engine.createEmptySceneSoftware())
    {
        scene->width = W;
        scene->height = H;
        EXPECT_TRUE(scene->prepareBuffers(24, 0));
        for (int i = 0; i < W * H; ++i)
            own()[i] = seed + static_cast<uint32_t>(i);
    }
    ~HandScene() { delete scene; }
    uint32_t* own() const { return reinterpret_cast<uint32_t*>(scene->ownChunkyBuffer); }
    Scene3d* scene;
};

struct Refusal {
    const char* name;
    std::function<void(Scene3d&, std::vector<uint32_t>&, DirectFrame&)> change;
};

TEST(DirectFrameTest, BindsOnlyWhereTheCopyWouldBeAPlainCopyOfTheScenesOwnPicture)
{
    Engine3d engine(W, H, false);
    std::vector<uint32_t> foreign(W * H);
    std::vector<Refusal> const refusals = {
        {"nothing offered", [](Scene3d&, std::vector<uint32_t>&, DirectFrame& d) { d.offer(nullptr, 0, 0, 0, 0); }},
        {"rows with room after them",
         [](Scene3d&, std::vector<uint32_t>& s, DirectFrame& d) { d.offer(s.data(), W, H, 4, (W + 1) * 4); }},
        {"another depth", [](Scene3d&, std::vector<uint32_t>& s, DirectFrame& d) { d.offer(s.data(), W, H, 2, W * 2); }},
        {"a smaller surface",
         [](Scene3d&, std::vector<uint32_t>& s, DirectFrame& d) { d.offer(s.data(), W / 2, H, 4, W * 2); }},
        // Set after the view port: the scene draws at the render size, the
        // copy would resample.
        {"a scale resolution", [](Scene3d& c, std::vector<uint32_t>&, DirectFrame&) { c.setSceneScaleResolution(4, 2); }},
        {"a scene of another size", [](Scene3d& c, std::vector<uint32_t>&, DirectFrame&) { c.height = H - 1; }},
        {"a buffer given from outside",
         [&foreign](Scene3d& c, std::vector<uint32_t>&, DirectFrame&) { c.setChunkyBuffer(reinterpret_cast<int*>(foreign.data())); }},
        {"an own buffer of another depth", [](Scene3d& c, std::vector<uint32_t>&, DirectFrame&) { c.bufferDepth = 16; }},
    };
    for (Refusal const& r : refusals) {
        HandScene hand(engine, 0x100);
        std::vector<uint32_t> surface(W * H, 0xEEEEEEEEu);
        DirectFrame direct;
        direct.offer(surface.data(), W, H, 4, W * 4);
        r.change(*hand.scene, surface, direct);
        int* const before = hand.scene->chunkyBuffer;
        direct.prepare(hand.scene, W, H, 24);
        EXPECT_FALSE(direct.bound(hand.scene)) << r.name;
        EXPECT_EQ(hand.scene->chunkyBuffer, before) << r.name;
        EXPECT_EQ(surface, std::vector<uint32_t>(W * H, 0xEEEEEEEEu)) << r.name;
    }
    // None of them: bound, the surface holding the scene's picture.
    HandScene hand(engine, 0x100);
    std::vector<uint32_t> surface(W * H, 0xEEEEEEEEu);
    DirectFrame direct;
    direct.offer(surface.data(), W, H, 4, W * 4);
    direct.prepare(hand.scene, W, H, 24);
    ASSERT_TRUE(direct.bound(hand.scene));
    EXPECT_EQ(hand.scene->chunkyBuffer, reinterpret_cast<int*>(surface.data()));
    EXPECT_EQ(surface[0], 0x100u);
    EXPECT_EQ(surface[W * H - 1], 0x100u + W * H - 1);
    direct.release();
}

TEST(DirectFrameTest, AnotherCurrentSceneTakesTheSurfaceAndTheFirstKeepsItsLastPicture)
{
    Engine3d engine(W, H, false);
    HandScene a(engine, 0x100), b(engine, 0x200);
    std::vector<uint32_t> surface(W * H, 0);
    DirectFrame direct;
    direct.offer(surface.data(), W, H, 4, W * 4);
    direct.prepare(a.scene, W, H, 24);
    ASSERT_TRUE(direct.bound(a.scene));
    // a draws its frame: straight into the surface.
    reinterpret_cast<uint32_t*>(a.scene->chunkyBuffer)[5] = 0xABCDEFu;
    EXPECT_EQ(surface[5], 0xABCDEFu);
    EXPECT_EQ(a.own()[5], 0x105u);
    // Another scene copying a's picture gets what a drew.
    Engine3dSettings::getInstance()->frameDepth = 24;
    HandScene c(engine, 0x300);
    c.scene->drawSceneToThisScene(a.scene, 0, 0);
    EXPECT_EQ(c.own()[5], 0xABCDEFu);
    EXPECT_EQ(c.own()[6], 0x106u);

    direct.prepare(b.scene, W, H, 24);
    EXPECT_FALSE(direct.bound(a.scene));
    ASSERT_TRUE(direct.bound(b.scene));
    EXPECT_EQ(a.scene->chunkyBuffer, reinterpret_cast<int*>(a.own()));
    EXPECT_EQ(a.own()[5], 0xABCDEFu);
    EXPECT_EQ(a.own()[6], 0x106u);
    EXPECT_EQ(surface[5], 0x205u);

    // The surface no longer offered: b goes back to its own buffer too.
    surface[7] = 0x777u;
    direct.offer(nullptr, 0, 0, 0, 0);
    direct.prepare(b.scene, W, H, 24);
    EXPECT_FALSE(direct.bound(b.scene));
    EXPECT_EQ(b.scene->chunkyBuffer, reinterpret_cast<int*>(b.own()));
    EXPECT_EQ(b.own()[7], 0x777u);
    EXPECT_EQ(b.own()[8], 0x208u);
}

TEST(DirectFrameTest, ALoadingScreenInTheMiddleOfAFrameLeavesTheScenesPicture)
{
    Engine3d engine(W, H, false);
    HandScene a(engine, 0x100);
    std::vector<uint32_t> surface(W * H, 0);
    DirectFrame direct;
    direct.offer(surface.data(), W, H, 4, W * 4);
    direct.prepare(a.scene, W, H, 24);
    ASSERT_TRUE(direct.bound(a.scene));
    surface[3] = 0x333u;  // drawn so far
    direct.suspend();
    std::fill(surface.begin(), surface.end(), 0u);  // the loading screen
    direct.resume();
    EXPECT_EQ(surface[3], 0x333u);
    EXPECT_EQ(surface[4], 0x104u);
    EXPECT_TRUE(direct.bound(a.scene));
    direct.release();
}

}  // namespace
