// Scenes run through the engine: the active list, the turn of a scene
// without camera, the cross-scene palettes at depth 8 and the sample data
// set end to end in every frame depth and in OpenGL.
#include <gtest/gtest.h>

#include "EglContext.h"
#include "EngineTestKit.h"
#include "Gl.h"
#include "GlReal.h"
#include "IntArrayList.h"
#include "RenderPolygon.h"
#include "RequireComponent.h"
#include "SGIObject.h"
#include "SampleDataSet.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

// Three camera scenes at 30 frames a second: a run of 6 ms is one frame.
struct ActiveKit : EngineKit {
    // Both scenes load the same file a.lws and differ only in palette number (0 and 1). This lets
    // a test tell from the fill's palette number which of the two ran last. The 32 × 24 viewport
    // is needed before a scene can be run.
    ActiveKit()
    {
        dir.write("data/Scene16/a.lws", cameraScene(600));
        for (auto [name, palette] : {std::pair{"A", 0}, std::pair{"B", 1}}) {
            engine->addSceneSoftware(String(name), String("a"), palette);
            engine->setViewPort(String(name), 0, 0, 32, 24);
        }
    }
    // Assumes the name is registered: for an unknown name getScene gives null, which would then be
    // dereferenced.
    float frame(const char* name) { return engine->getScene(String(name))->getCurrentFrame(); }
};

// setScene replaces the whole active list, so after A then B only B is listed. One 6 ms run moves
// B to frame 1 while A stays at 0.
TEST(Engine3dRun, SetSceneRunsOnlyTheNewScene)
{
    ActiveKit kit;
    kit.engine->setScene(String("A"));
    kit.engine->setScene(String("B"));
    kit.engine->run(6.0f);
    EXPECT_FLOAT_EQ(kit.frame("A"), 0.0f);
    EXPECT_FLOAT_EQ(kit.frame("B"), 1.0f);
}

// The active list becomes A, B, B, nobody. Each entry runs once per run call, so B advances two
// frames in one 6 ms run. The unknown name is passed over without stopping the scenes listed
// before it.
TEST(Engine3dRun, ShownScenesRunInOrderAndAsOftenAsListed)
{
    ActiveKit kit;
    kit.engine->setScene(String("A"));
    kit.engine->showScene(String("B"));
    kit.engine->showScene(String("B"));
    kit.engine->showScene(String("nobody"));
    kit.engine->run(6.0f);
    EXPECT_FLOAT_EQ(kit.frame("A"), 1.0f);
    EXPECT_FLOAT_EQ(kit.frame("B"), 2.0f);
    // The last scene run leaves its palette number with the fill.
    EXPECT_EQ(RenderPolygon::getInstance()->paletteNumber, 1);
}

// The active list then holds only the unknown name, so neither registered scene advances.
TEST(Engine3dRun, AnUnknownActiveNameRunsNothing)
{
    ActiveKit kit;
    kit.engine->setScene(String("nobody"));
    kit.engine->run(6.0f);
    EXPECT_FLOAT_EQ(kit.frame("A"), 0.0f);
    EXPECT_FLOAT_EQ(kit.frame("B"), 0.0f);
}

// "lost" has no file and "empty" loads but has no camera; stderr is captured only to keep their
// load reports out of the test output. The turn counter goes from 0 to 1 on the first 34 ms run
// and then stays at 1. setScene sets it back to 0, so the next run ends the turn again.
TEST(Engine3dRun, ASceneLeftWithoutCameraEndsItsTurnOnItsFirstRun)
{
    EngineKit kit;
    kit.dir.write("data/Scene16/empty.lws", LwsWriter::text(LwsScene()));
    testing::internal::CaptureStderr();
    kit.engine->addSceneSoftware(String("lost"), String("lost"), 0);
    kit.engine->addSceneSoftware(String("empty"), String("empty"), 1);
    testing::internal::GetCapturedStderr();
    for (const char* name : {"lost", "empty"}) {
        kit.engine->setViewPort(String(name), 0, 0, 32, 24);
        kit.engine->setScene(String(name));
        EXPECT_EQ(kit.engine->getSceneTurnCounter(String(name)), 0) << name;
        kit.engine->run(34.0f);
        EXPECT_EQ(kit.engine->getSceneTurnCounter(String(name)), 1) << name;
        kit.engine->run(34.0f);
        EXPECT_EQ(kit.engine->getSceneTurnCounter(String(name)), 1) << name;
        // Played again, it ends again.
        kit.engine->setScene(String(name));
        EXPECT_EQ(kit.engine->getSceneTurnCounter(String(name)), 0) << name;
        kit.engine->run(34.0f);
        EXPECT_EQ(kit.engine->getSceneTurnCounter(String(name)), 1) << name;
    }
    // A scene made empty on purpose keeps its time standing.
    kit.engine->addEmptyScene(String("made"));
    // Unlike the two scenes above, a scene built empty by addEmptyScene keeps its turn counter at
    // 0 after a run.
    kit.engine->setViewPort(String("made"), 0, 0, 32, 24);
    kit.engine->setScene(String("made"));
    kit.engine->run(34.0f);
    EXPECT_EQ(kit.engine->getSceneTurnCounter(String("made")), 0);
}

// An image drawn over a scene, with an own palette of two colours.
std::unique_ptr<SGI> overlayImage(uint32_t colour)
{
    // A 4 × 4 image with depth argument 8. The second palette entry flips bit 4 of each colour
    // channel so the two entries differ: 0x00FF0000 gives 0x00EF1010.
    auto image = std::make_unique<SGI>(4, 4, 8);
    image->palette = new IntArrayList(2);
    image->palette->setInt(colour, 0);
    image->palette->setInt(colour ^ 0x00101010, 1);
    image->paletteSize = 2;
    return image;
}

// The three scenes take palette numbers 0, 1 and 2 and show the scroller only, the twisted logo
// only, or both. The last argument of createPaletteForScenes is the scene count. getBuffer8(i) is
// the image's copy for scene i, so the scroller is expected in scenes 0 and 2 and the logo in
// scenes 1 and 2.
TEST(Engine3dPalettes, EachSceneGetsTheOverlaysItShows)
{
    EngineKit kit(8);
    Engine3d& engine = *kit.engine;
    const char* names[] = {"scroller", "twisted", "both"};
    for (int i = 0; i < 3; ++i) {
        engine.addEmptySceneSoftware(String(names[i]));
        engine.getScene(i)->setPaletteNumber(i);
    }
    engine.getScene(0)->setScroller(true);
    engine.getScene(1)->setTwisted(true);
    engine.getScene(2)->setScroller(true);
    engine.getScene(2)->setTwisted(true);
    auto logo = overlayImage(0x00FF0000);
    auto scroller = overlayImage(0x0000FF00);
    engine.createPaletteForScenes(logo.get(), scroller.get(), 3);
    // A scene's copy of an image exists exactly when the image was among the
    // overlays of that scene.
    EXPECT_NE(scroller->getBuffer8(0), nullptr);
    EXPECT_EQ(logo->getBuffer8(0), nullptr);
    EXPECT_EQ(scroller->getBuffer8(1), nullptr);
    EXPECT_NE(logo->getBuffer8(1), nullptr);
    EXPECT_NE(scroller->getBuffer8(2), nullptr);
    EXPECT_NE(logo->getBuffer8(2), nullptr);
    for (int i = 0; i < 3; ++i) {
        IntArrayList* palette = engine.getPalette(String(names[i]));
        ASSERT_NE(palette, nullptr) << names[i];
        // Entry 0 of every scene palette is 0, whatever overlays the scene shows.
        EXPECT_EQ(palette->getInt(0), 0);
    }
    // The scroller's colours come first where it is shown.
    EXPECT_EQ(engine.getPalette(String("scroller"))->getInt(1), 0x0000FF00);
    // With the scroller absent, the logo's first colour takes entry 1 directly.
    EXPECT_EQ(engine.getPalette(String("twisted"))->getInt(1), 0x00FF0000);
    EXPECT_EQ(engine.getPalette(String("both"))->getInt(1), 0x0000FF00);
    // In "both" the scroller's two colours fill entries 1 and 2, so the logo's first colour lands
    // at entry 3.
    EXPECT_EQ(engine.getPalette(String("both"))->getInt(3), 0x00FF0000);
}

// A null logo is skipped without failing. The twisted scene still gets a palette, and the scroller
// gets no copy because that scene does not show it.
TEST(Engine3dPalettes, ANullLogoIsLeftOut)
{
    EngineKit kit(8);
    kit.engine->addEmptySceneSoftware(String("twisted"));
    kit.engine->getScene(0)->setPaletteNumber(0);
    kit.engine->getScene(0)->setTwisted(true);
    auto scroller = overlayImage(0x0000FF00);
    kit.engine->createPaletteForScenes(nullptr, scroller.get(), 1);
    EXPECT_EQ(scroller->getBuffer8(0), nullptr);
    ASSERT_NE(kit.engine->getPalette(String("twisted")), nullptr);
}

// --- the sample data set ---

struct SampleRun {
    // False when the scene or its camera is missing; runSample then returns at once with the other
    // fields at their defaults.
    bool camera = false;
    // Checked only in software mode at depth 8; left false elsewhere.
    bool paletteBuilt = false;
    // -1 means the run never reached this point.
    int turnsBefore = -1;  // after 158 frames of 34 ms (5372 ms)
    int turnsAfter = -1;   // after 159 (5406 ms)
    // True only when the centre differs from the corner both after the first frame and after the
    // last.
    bool centreDiffers = false;
};

// A software pixel of the scene's frame buffer as a plain number.
uint32_t pixelAt(Scene3d* scene, int depth, int x, int y)
{
    // A scene with no chunky buffer reads as 0 at every position.
    const int* buffer = scene->getChunkyBuffer();
    if (!buffer)
        return 0;
    // Row-major index using the scene's width: at 320 wide, (160, 120) gives 120 × 320 + 160 =
    // 38560.
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(scene->getWidth()) +
                          static_cast<std::size_t>(x);
    // The depth chooses the element size: bytes at 8, 16-bit values at 16, and whole ints for any
    // other depth.
    if (depth == 8)
        return reinterpret_cast<const uint8_t*>(buffer)[i];
    if (depth == 16)
        return reinterpret_cast<const uint16_t*>(buffer)[i];
    return static_cast<uint32_t>(buffer[i]);
}

// Registers "demo" at 320 × 240 the player's way and plays it in 34 ms
// frames. context is the EGL context in OpenGL mode, else null.
SampleRun runSample(int depth, EglContext* context)
{
    SampleRun out;
    EngineKit kit(depth);
    // An empty result from writing the data set is taken as success; on failure the test continues
    // and its later checks show what went wrong.
    EXPECT_TRUE(SampleDataSet::write("data").empty());
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    // These shared settings are set before the scene is added, so registration and the later
    // texture load see them.
    settings->openGLMode = context ? 1 : 0;
    // OpenGL draws depth-tested: the player sets the flag with the mode.
    settings->depthBuffer = context ? 1 : 0;
    // Texture budget in the units UploadsStopAtTheBudget shows: a 1024 × 1024 image fits under 5
    // but two do not.
    settings->textureMemory = 5;
    Engine3d& engine = *kit.engine;
    engine.addSceneSoftware(String("demo"), String("demo"), 0);
    Scene3d* scene = engine.getScene(String("demo"));
    // Without a camera the run stops here, so expectPlays fails on the turn counters as well as on
    // camera.
    out.camera = scene && scene->getCamera() != nullptr;
    if (!out.camera)
        return out;
    engine.setSceneLightOptionType(String("demo"), 1);
    // A scene palette exists only in software mode at 8 bits. A built palette has 256 entries with
    // entry 0 equal to 0.
    if (depth == 8 && !context) {
        engine.createPaletteForScenes(nullptr, nullptr, 1);
        IntArrayList* palette = engine.getPalette(String("demo"));
        out.paletteBuilt = palette && palette->size == 256 && palette->getInt(0) == 0;
    }
    // Textures are found across all scenes and loaded for "demo" before the viewport is set and
    // the scene made active.
    engine.findOutWhichTexturesThatIsNeededForAllScenes();
    engine.loadAScenesTextures(String("demo"));
    engine.setViewPort(String("demo"), 0, 0, 320, 240);
    engine.setScene(String("demo"));

    // Compares the centre pixel (160, 120) with the corner pixel (2, 2). In OpenGL the RGBA
    // readback is indexed as (y × 320 + x) × 4 and only the first three bytes are compared. An
    // empty readback counts as no difference.
    auto centreDiffers = [&] {
        if (context) {
            const std::vector<uint8_t> rgba = context->readPixels();
            auto at = [&](int x, int y) {
                const std::size_t i = (static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)) * 4;
                return std::vector<uint8_t>(rgba.begin() + static_cast<long>(i), rgba.begin() + static_cast<long>(i) + 3);
            };
            return !rgba.empty() && at(160, 120) != at(2, 2);
        }
        return pixelAt(scene, depth, 160, 120) != pixelAt(scene, depth, 2, 2);
    };
    // The first comparison is taken after frame 1, while the scene has just started.
    engine.run(34.0f);
    bool differs = centreDiffers();
    // Frames 2 to 158 make 158 runs in all (5372 ms); the turn counter must still be 0 here. The
    // 159th run at 5406 ms must end the turn.
    for (int frame = 2; frame <= 158; ++frame)
        engine.run(34.0f);
    out.turnsBefore = engine.getSceneTurnCounter(String("demo"));
    engine.run(34.0f);
    out.turnsAfter = engine.getSceneTurnCounter(String("demo"));
    // Both comparisons must hold; the scene must draw something at the centre at the start and at
    // the end.
    out.centreDiffers = differs && centreDiffers();
    return out;
}

// The same checks for every mode; palette says whether a depth-8 software palette is expected.
void expectPlays(SampleRun const& run, bool palette)
{
    EXPECT_TRUE(run.camera);
    EXPECT_EQ(run.paletteBuilt, palette);
    EXPECT_TRUE(run.centreDiffers);
    EXPECT_EQ(run.turnsBefore, 0);
    EXPECT_EQ(run.turnsAfter, 1);
}

TEST(Engine3dSample, PlaysAtDepth16)
{
    expectPlays(runSample(16, nullptr), false);
}

TEST(Engine3dSample, PlaysAtDepth8WithItsPalette)
{
    expectPlays(runSample(8, nullptr), true);
}

TEST(Engine3dSample, PlaysAtDepth24)
{
    expectPlays(runSample(24, nullptr), false);
}

TEST(Engine3dSample, PlaysInOpenGL)
{
    EglContext context(320, 240);
    // The test needs a working EGL context; the context's error text is passed along when there is
    // none.
    PLAYER_REQUIRE_COMPONENT(context.valid(), context.error());
    // Swaps in the real GL backend for the run and puts the previous one back before the checks,
    // so later tests keep the backend they had.
    Gl* previous = Gl::use(&GlReal::instance());
    const SampleRun run = runSample(24, &context);
    Gl::use(previous);
    expectPlays(run, false);
}

// Settings are reset and depth set to 16 so the scene files live under data/Scene16.
TEST(Engine3dSample, TheSecondLoadReadsTheTokenCache)
{
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    Engine3dSettings::getInstance()->reset();
    Engine3dSettings::getInstance()->frameDepth = 16;
    int groups = 0;
    {
        // The first engine is scoped so that it is destroyed before the test looks for the token
        // cache file demo.bb.
        Engine3d engine(320, 240, false);
        engine.addSceneSoftware(String("demo"), String("demo"), 0);
        ASSERT_NE(engine.getScene(0)->getCamera(), nullptr);
        groups = engine.getScene(0)->getGroupList()->size;
    }
    ASSERT_TRUE(std::filesystem::exists("data/Scene16/demo.bb"));
    // Only the token cache is left to read.
    std::filesystem::remove("data/Scene16/demo.lws");
    std::filesystem::remove("data/Scene16/demo.ch");
    {
        Engine3d engine(320, 240, false);
        engine.addSceneSoftware(String("demo"), String("demo"), 0);
        Scene3d* scene = engine.getScene(0);
        EXPECT_NE(scene->getCamera(), nullptr);
        EXPECT_EQ(scene->getGroupList()->size, groups);
        EXPECT_EQ(groups, 4);  // cube, moon, light, camera
        // The object cache holds two meshes after loading from the cache.
        EXPECT_EQ(engine.getObjectCache()->getSize(), 2);
    }
    // Returns the shared record to its defaults for the tests that follow.
    Engine3dSettings::getInstance()->reset();
}

}  // namespace
