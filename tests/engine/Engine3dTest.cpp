/*
 * Tests for Engine3d beyond full scene runs. They cover the shared settings record and the
 * engine's own copy of those settings, the square-side rule, the resources built at construction,
 * and the file-path rule for registration with its console reports. They also cover the active
 * scene list, palettes, texture uploads against a memory budget, usage bookkeeping for images and
 * meshes, and the list files written under data/. The remaining tests cover the other ways to set
 * scenes up, the self-timed loop, and the commands that take scene names. Each test builds its
 * engine in an EngineKit scratch directory. Tests that change the shared record reset it before
 * they end.
 */
#include <gtest/gtest.h>

#include "Clock.h"
#include "EngineTestKit.h"
#include "GlRecorder.h"
#include "Gl.h"
#include "IntArrayList.h"
#include "Properties.h"
#include "SGIObject.h"
#include "../scene/RealisticScenes.h"
#include "../scene/SceneTestKit.h"

#include <sstream>
#include <vector>

namespace {

TEST(Engine3dTest, GetInstanceIsTheOneSettingsRecord)
{
    // Engine3d::getInstance hands back the shared settings record itself, the same pointer on
    // every call.
    EXPECT_EQ(Engine3d::getInstance(), Engine3dSettings::getInstance());
    EXPECT_EQ(Engine3d::getInstance(), Engine3d::getInstance());
}

TEST(Engine3dTest, AWorkingEngineKeepsItsOwnDefaultSettings)
{
    // The shared record is changed first, to show that a newly built engine does not copy it.
    Engine3d::getInstance()->frameDepth = 8;
    Engine3d::getInstance()->openGLMode = 1;
    Engine3d engine;
    // The engine is itself an Engine3dSettings, but a separate object from the shared record.
    EXPECT_NE(static_cast<Engine3dSettings*>(&engine), Engine3d::getInstance());
    EXPECT_EQ(engine.frameDepth, 0);
    EXPECT_EQ(engine.openGLMode, 0);
    EXPECT_EQ(engine.mipMap, 1);
    EXPECT_EQ(engine.backFaceCull, 1);
    engine.frameDepth = 24;
    // reset restores only the engine's own defaults; the 8 written to the shared record is
    // untouched until the record's own reset at the end.
    engine.reset();
    EXPECT_EQ(engine.frameDepth, 0);
    EXPECT_EQ(Engine3d::getInstance()->frameDepth, 8);
    Engine3d::getInstance()->reset();
}

struct SquareCase {
    // side is the expected result for the given width and height.
    int width, height, side;
};

class Engine3dSquare : public ::testing::TestWithParam<SquareCase> {};

TEST_P(Engine3dSquare, SideIsTheLargerRoundedPowerOfTwo)
{
    // squareSide gives the smallest power of two at least as large as the larger side. 320 × 240
    // gives 512, 128 gives 128 exactly, 129 gives 256, and 10 × 5000 gives 4096 because the height
    // is larger.
    EXPECT_EQ(Engine3d::squareSide(GetParam().width, GetParam().height), GetParam().side);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Engine3dSquare,
                         ::testing::Values(SquareCase{320, 240, 512}, SquareCase{640, 480, 1024},
                                           SquareCase{100, 50, 128}, SquareCase{128, 128, 128},
                                           SquareCase{129, 10, 256}, SquareCase{2048, 2048, 2048},
                                           SquareCase{2049, 10, 4096}, SquareCase{10, 5000, 4096}));

TEST(Engine3dTest, ConstructionMakesTheSharedResources)
{
    // A 320 × 240 engine builds a 512 × 512 square image, per squareSide.
    EngineKit kit(16, 320, 240);
    Engine3d& engine = *kit.engine;
    ASSERT_NE(engine.getSquareImage(), nullptr);
    EXPECT_EQ(engine.getSquareImage()->getWidth(), 512);
    EXPECT_EQ(engine.getSquareImage()->getHeight(), 512);
    ASSERT_EQ(engine.getImageList()->getSize(), 1);
    // The image list starts with one entry keyed "NULL"; later tests count it as the first image.
    EXPECT_EQ(*engine.getImageList()->head->key, "NULL");
    ASSERT_EQ(engine.getFontImageList()->getSize(), 1);
    EXPECT_EQ(*engine.getFontImageList()->head->key, "0");
    // The one font image comes from data/backGroundPictures/tahoma3.rgb.
    EXPECT_EQ(engine.getFontImageList()->getObject(0)->getInternFileName(), "data/backGroundPictures/tahoma3.rgb");
    EXPECT_EQ(engine.getTextureList()->getSize(), 0);
    EXPECT_EQ(engine.getBackgroundPictureList()->getSize(), 0);
    EXPECT_EQ(engine.getObjectCache()->getSize(), 0);
    EXPECT_NE(engine.getScreenHandler(), nullptr);
    EXPECT_EQ(engine.getSceneCount(), 0);
    // The record's lists stay absent.
    EXPECT_EQ(Engine3dSettings::getInstance()->objectCache, nullptr);
    EXPECT_EQ(Engine3dSettings::getInstance()->imageList, nullptr);
}

struct PathCase {
    int depth;
    const char* file;
    // The scene file is written nowhere else, so a camera can only come from this path.
    const char* path;  // the only place the scene file is written
};

class Engine3dPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(Engine3dPath, RegistrationReadsThePathOfTheRule)
{
    EngineKit kit(GetParam().depth);
    kit.dir.write(GetParam().path, cameraScene());
    kit.engine->addSceneSoftware(String("intro"), String(GetParam().file), 0);
    Scene3d* scene = kit.engine->getScene(String("intro"));
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->getCamera(), nullptr) << GetParam().path;
    EXPECT_EQ(scene->getSceneName(), "intro");
    // Software registration sets softwareClear to 1; the plain addScene forms leave it at 0 (see
    // Engine3dSetUp).
    EXPECT_EQ(scene->softwareClear, 1);
}

INSTANTIATE_TEST_SUITE_P(Depths, Engine3dPath,
                         ::testing::Values(PathCase{16, "intro", "data/Scene16/intro.lws"},
                                           PathCase{24, "intro", "data/Scene/intro.lws"},
                                           PathCase{0, "intro", "data/Scene/intro.lws"},
                                           PathCase{8, "intro", "data/Scene8/intro.lws"},
                                           PathCase{16, "other/intro.lws", "other/intro.lws"},
                                           PathCase{16, "other/", "data/Scene16/other/.lws"}));

// Lines of captured output made only of stars, as their lengths.
std::vector<int> starRows(std::string const& out)
{
    std::vector<int> rows;
    std::istringstream in(out);
    // Empty lines are skipped; a line counts only if every character is a star.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.find_first_not_of('*') == std::string::npos)
            rows.push_back(static_cast<int>(line.size()));
    }
    return rows;
}

// Six scenes are registered from one file, each with the current scene count as its palette
// number, so scene 5 gets palette 5. A seventh call reuses key "a" and is ignored: the count stays
// 6 and the first scene and its palette are kept. Across the seven calls the test expects star
// rows of lengths 1 to 5 and then 1.
TEST(Engine3dTest, RegistrationKeepsTheFirstSceneAndCountsStars)
{
    EngineKit kit;
    kit.dir.write("data/Scene16/a.lws", cameraScene());
    testing::internal::CaptureStdout();
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        kit.engine->addSceneSoftware(String(name), String("a"), kit.engine->getSceneCount());
    Scene3d* first = kit.engine->getScene(String("a"));
    kit.engine->addSceneSoftware(String("a"), String("other"), 9);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(starRows(out), (std::vector<int>{1, 2, 3, 4, 5, 1}));
    EXPECT_EQ(kit.engine->getSceneCount(), 6);
    EXPECT_EQ(kit.engine->getScene(String("a")), first);
    EXPECT_EQ(first->getPaletteNumber(), 0);
    EXPECT_EQ(kit.engine->getScene(5)->getPaletteNumber(), 5);
    // Indexes outside 0 to count − 1 give null, and name lookup is case-sensitive.
    EXPECT_EQ(kit.engine->getScene(-1), nullptr);
    EXPECT_EQ(kit.engine->getScene(6), nullptr);
    EXPECT_EQ(kit.engine->getScene(String("A")), nullptr);
    EXPECT_EQ(kit.engine->getScene(String("")), nullptr);
}

// The two-argument form prints the key followed by a single star line and leaves the palette
// number at -1.
TEST(Engine3dTest, TwoArgumentRegistrationPrintsTheNameAndKeepsPaletteMinusOne)
{
    EngineKit kit;
    kit.dir.write("data/Scene16/a.lws", cameraScene());
    testing::internal::CaptureStdout();
    kit.engine->addSceneSoftware(String("first"), String("a"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("first\n*\n"), std::string::npos) << out;
    EXPECT_EQ(kit.engine->getScene(String("first"))->getPaletteNumber(), -1);
}

// Lookup by own name uses the scene's name from its file ("intro"), not the registry key. An
// engine with no scenes gives null for every lookup.
TEST(Engine3dTest, InternNameFindsTheSceneByItsOwnName)
{
    EngineKit kit;
    kit.dir.write("data/Scene16/intro.lws", cameraScene());
    kit.engine->addScene(String("key"), String("intro"));
    EXPECT_EQ(kit.engine->getSceneInternName(String("intro")), kit.engine->getScene(String("key")));
    EXPECT_EQ(kit.engine->getSceneInternName(String("key")), nullptr);
    Engine3d bare;
    EXPECT_EQ(bare.getSceneInternName(String("intro")), nullptr);
    EXPECT_EQ(bare.getScene(String("intro")), nullptr);
    EXPECT_EQ(bare.getScene(0), nullptr);
}

// A scene whose file is missing still takes index 0, so the next scene gets index 1 and palette 1.
// Its path appears on stderr exactly once.
TEST(Engine3dTest, ASceneThatDoesNotLoadStaysRegisteredAndIsReportedOnce)
{
    EngineKit kit;
    kit.dir.write("data/Scene16/b.lws", cameraScene());
    testing::internal::CaptureStderr();
    kit.engine->addSceneSoftware(String("lost"), String("lost"), 0);
    kit.engine->addSceneSoftware(String("b"), String("b"), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(kit.engine->getScene(String("lost")), nullptr);
    EXPECT_EQ(kit.engine->getScene(0), kit.engine->getScene(String("lost")));
    EXPECT_EQ(kit.engine->getScene(1)->getPaletteNumber(), 1);
    const std::string path = "data/Scene16/lost.lws";
    const auto at = err.find(path);
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(path, at + 1), std::string::npos) << err;
}

// A file that loads but has no camera is likewise reported with its path exactly once.
TEST(Engine3dTest, ASceneWithoutCameraIsReportedOnce)
{
    EngineKit kit;
    kit.dir.write("data/Scene16/empty.lws", LwsWriter::text(LwsScene()));
    testing::internal::CaptureStderr();
    kit.engine->addSceneSoftware(String("empty"), String("empty"), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const auto at = err.find("data/Scene16/empty.lws");
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find("data/Scene16/empty.lws", at + 1), std::string::npos) << err;
}

// setScene empties the active list and adds one name; showScene appends, repeats included. Unknown
// names are stored like any other name.
TEST(Engine3dTest, ActiveListFollowsSetAndShow)
{
    EngineKit kit;
    kit.dir.write("data/Scene16/a.lws", cameraScene());
    Engine3d& engine = *kit.engine;
    engine.addSceneSoftware(String("A"), String("a"), 0);
    engine.addSceneSoftware(String("B"), String("a"), 1);
    StringLinkedList& active = engine.getActiveSceneList();
    engine.setScene(String("A"));
    engine.setScene(String("B"));
    ASSERT_EQ(active.count, 1);
    EXPECT_EQ(active.getString(0), "B");
    engine.setScene(String("A"));
    engine.showScene(String("B"));
    engine.showScene(String("B"));
    ASSERT_EQ(active.count, 3);
    EXPECT_EQ(active.getString(0), "A");
    EXPECT_EQ(active.getString(2), "B");
    engine.setScene(String("nobody"));
    ASSERT_EQ(active.count, 1);
    EXPECT_EQ(active.getString(0), "nobody");
}

// showScene puts the scene back to frame 0 and turn 0 as well as listing it.
TEST(Engine3dTest, ShowSceneRestartsTheScene)
{
    EngineKit kit;
    kit.dir.write("data/Scene16/a.lws", cameraScene());
    kit.engine->addSceneSoftware(String("A"), String("a"), 0);
    Scene3d* scene = kit.engine->getScene(String("A"));
    scene->currentFrame = 12.0f;
    scene->turnCounter = 3;
    kit.engine->showScene(String("A"));
    EXPECT_EQ(scene->getCurrentFrame(), 0.0f);
    EXPECT_EQ(scene->getTurnCounter(), 0);
}

TEST(Engine3dTest, CheckEndOfSceneAnswersFalseOutsideTheRegistry)
{
    EngineKit kit;
    kit.dir.write("data/Scene16/a.lws", cameraScene(60));
    kit.engine->addSceneSoftware(String("A"), String("a"), 0);
    Scene3d* scene = kit.engine->getScene(0);
    // Indexes outside the registry answer false instead of failing; an index inside it passes the
    // scene's own answer through.
    EXPECT_FALSE(kit.engine->checkEndOfScene(-1));
    EXPECT_FALSE(kit.engine->checkEndOfScene(1));
    EXPECT_EQ(kit.engine->checkEndOfScene(0), scene->checkEndOfScene());
}

// --- palettes, textures and usage across scenes ---

TEST(Engine3dResources, PaletteSetUpGivesSlotsToTheSharedImagesOnly)
{
    // Two empty scenes, one texture, one background picture, and a logo and a scroller held on the
    // stack.
    EngineKit kit(8);
    Engine3d& engine = *kit.engine;
    engine.addEmptyScene(String("one"));
    engine.addEmptyScene(String("two"));
    SGI* texture = engine.getTextureList()->addLast(new SGI(2, 2, 8), String("t"));
    SGI* picture = engine.getBackgroundPictureList()->addLast(new SGI(2, 2, 8), String("p"));
    SGI logo(2, 2, 8);
    SGI scroller(2, 2, 8);
    testing::internal::CaptureStdout();
    engine.createPaletteForScenes(&logo, &scroller, 2);
    const std::string out = testing::internal::GetCapturedStdout();
    // Each shared image, and the font image, gets a per-scene list sized by the scene count passed
    // in (2). The "NULL" image list entry gets none.
    for (SGI* image : {texture, picture, &logo, &scroller, engine.getFontImageList()->getObject(0)}) {
        ASSERT_NE(image->getTextureSceneList(), nullptr);
        EXPECT_EQ(image->getTextureSceneList()->size, 2);
    }
    EXPECT_EQ(engine.getImageList()->getObject(0)->getTextureSceneList(), nullptr);
    // Each scene's name, in order, between the two marks (a scene may add
    // lines of its own).
    const size_t start = out.find("Create palette for scenes start...\none\n");
    const size_t two = out.find("\ntwo\n", start);
    const size_t end = out.find("Create palette for scenes end...", two);
    EXPECT_NE(start, std::string::npos) << out;
    EXPECT_NE(two, std::string::npos) << out;
    EXPECT_NE(end, std::string::npos) << out;
}

TEST(Engine3dResources, PaletteSetUpStopsWithoutAFontImage)
{
    EngineKit kit(8);
    kit.engine->addEmptyScene(String("one"));
    // Emptying the font list makes the set-up print its start mark and stop before any scene name
    // or the end mark.
    kit.engine->getFontImageList()->removeAllObjects();
    testing::internal::CaptureStdout();
    kit.engine->createPaletteForScenes(nullptr, nullptr, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("start..."), std::string::npos);
    EXPECT_EQ(out.find("one"), std::string::npos);
    EXPECT_EQ(out.find("end..."), std::string::npos);
}

// The list form gives slots only to the images it lists: the entry holding null is skipped, and
// the font image stays without slots.
TEST(Engine3dResources, OverlayFormGivesSlotsToTheListedImages)
{
    EngineKit kit(8);
    SGI overlay(2, 2, 8);
    ObjectLinkedList<SGIObject> overlays;
    overlays.addLast(new SGIObject(&overlay));
    overlays.addLast(new SGIObject(nullptr));
    kit.engine->createPaletteForScenes(&overlays, 3);
    ASSERT_NE(overlay.getTextureSceneList(), nullptr);
    EXPECT_EQ(overlay.getTextureSceneList()->size, 3);
    EXPECT_EQ(kit.engine->getFontImageList()->getObject(0)->getTextureSceneList(), nullptr);
}

TEST(Engine3dResources, UploadsStopAtTheBudget)
{
    EngineKit kit(24);
    // Uploads happen only in OpenGL mode, so the shared record is switched for this test.
    Engine3dSettings::getInstance()->openGLMode = 1;
    Engine3dSettings::getInstance()->textureMemory = 5;
    // At 4 bytes a pixel each 1024 × 1024 image takes 4 MB. The first fits the budget of 5, but
    // adding the second would reach 8.
    SGI* first = kit.engine->getTextureList()->addLast(new SGI(1024, 1024), String("a"));
    SGI* second = kit.engine->getTextureList()->addLast(new SGI(1024, 1024), String("b"));
    GlRecorder gl;
    Gl* previous = Gl::use(&gl);
    kit.engine->generateOpenGLTexture();
    Gl::use(previous);
    // The GL recorder counts calls, so one glGenTextures shows that the second image was not
    // uploaded at all.
    EXPECT_EQ(gl.count("glGenTextures"), 1);
    EXPECT_NE(first->openGLTextureName, 0u);
    EXPECT_EQ(second->openGLTextureName, 0u);
}

// Images that fill the budget exactly still fit; the next one does not.
TEST(Engine3dResources, UploadsFillTheBudgetExactly)
{
    EngineKit kit(24);
    Engine3dSettings::getInstance()->openGLMode = 1;
    Engine3dSettings::getInstance()->textureMemory = 1;
    // 250 x 500 x 4 bytes: half a megabyte each.
    SGI* first = kit.engine->getTextureList()->addLast(new SGI(250, 500), String("a"));
    SGI* second = kit.engine->getTextureList()->addLast(new SGI(250, 500), String("b"));
    // Once the two halves fill the budget of 1, even this 4-byte image is refused.
    SGI* third = kit.engine->getTextureList()->addLast(new SGI(1, 1), String("c"));
    GlRecorder gl;
    Gl* previous = Gl::use(&gl);
    kit.engine->generateOpenGLTexture();
    Gl::use(previous);
    EXPECT_EQ(gl.count("glGenTextures"), 2);
    EXPECT_NE(first->openGLTextureName, 0u);
    EXPECT_NE(second->openGLTextureName, 0u);
    EXPECT_EQ(third->openGLTextureName, 0u);
}

// The image list holds "NULL" (level 0) and three images at levels 1, 2 and 3. A plain reset
// clears level 1 and keeps 2 and 3; a temporary reset also clears 3. Level 2 survives both, like
// the default textures in DefaultTexturesAreAddedAndKept.
TEST(Engine3dResources, UsageResetClearsPlainAndOnRequestTemporary)
{
    EngineKit kit;
    ObjectLinkedList<SGI>* images = kit.engine->getImageList();
    for (int level : {1, 2, 3}) {
        SGI* image = images->addLast(new SGI(), String(level));
        image->loadLevel = level;
    }
    auto levels = [images] {
        std::vector<int> out;
        for (int i = 0; i < images->getSize(); ++i)
            out.push_back(images->getObject(i)->loadLevel);
        return out;
    };
    kit.engine->resetTextureUsed(String(), false);
    EXPECT_EQ(levels(), (std::vector<int>{0, 0, 2, 3}));
    // After a reset, textureUsedEqual is true. It turns false when a level changes or when an
    // image is added after the reset.
    EXPECT_TRUE(kit.engine->textureUsedEqual(String()));
    kit.engine->resetTextureUsed(String(), true);
    EXPECT_EQ(levels(), (std::vector<int>{0, 0, 2, 0}));
    EXPECT_TRUE(kit.engine->textureUsedEqual(String()));
    images->getObject(1)->loadLevel = 1;
    EXPECT_FALSE(kit.engine->textureUsedEqual(String()));
    images->getObject(1)->loadLevel = 0;
    images->addLast(new SGI(), String("late"));
    EXPECT_FALSE(kit.engine->textureUsedEqual(String()));
    kit.engine->cleanTextureUsed(String());
    // After cleanTextureUsed the engine's texture memory count is 0.
    EXPECT_EQ(kit.engine->getTextoryMemory(), 0);
}

TEST(Engine3dResources, MeshUsageFollowsTheSameRules)
{
    EngineKit kit;
    kit.dir.write("data/object/quad.lwo", quadObject());
    kit.engine->lwoLoad(String("quad"));
    LwoLoader* mesh = kit.engine->getObjectCache()->getObjectByName(String("quad"));
    ASSERT_NE(mesh, nullptr);
    // State 3 survives a plain reset and is cleared only by a temporary one, like level 3 for
    // images.
    mesh->textureLoadState = 3;
    kit.engine->resetLwoUsed(String(), false);
    EXPECT_EQ(mesh->textureLoadState, 3);
    EXPECT_TRUE(kit.engine->lwoUsedEqual(String()));
    kit.engine->resetLwoUsed(String(), true);
    EXPECT_EQ(mesh->textureLoadState, 0);
    EXPECT_TRUE(kit.engine->lwoUsedEqual(String()));
    // Loading the mesh sets its state to 2, so lwoUsedEqual becomes false. A temporary load of an
    // unknown name is tolerated.
    kit.engine->loadLwoAndTextureForLwo(String("quad"), true, false);
    EXPECT_EQ(mesh->textureLoadState, 2);
    EXPECT_FALSE(kit.engine->lwoUsedEqual(String()));
    kit.engine->loadLwoAndTextureTemporaryForLwo(String("nobody"));
    kit.engine->cleanLwoUsed(String());
}

// --- list files and the mesh front ends ---

TEST(Engine3dLists, AFreshEngineListsNoTexture)
{
    EngineKit kit;
    // With nothing listed, each list file holds only a newline. loadDefaultLWO writes its file
    // even when data/lwoDefault.txt is absent.
    kit.engine->writeAllTextures();
    EXPECT_EQ(kit.dir.read("data/AllTextures.doc"), "\n");
    kit.engine->writeAllLWO();
    EXPECT_EQ(kit.dir.read("data/AllLwo.doc"), "\n");
    kit.engine->loadDefaultLWO();
    EXPECT_EQ(kit.dir.read("data/defaultLwo.doc"), "\n");
}

TEST(Engine3dLists, DefaultTexturesAreAddedAndKept)
{
    EngineKit kit;
    // "A" is already in the list, so loading the list "A B" adds only "B"; the count of 3 includes
    // the "NULL" entry. Both end at level 2, which a temporary reset keeps.
    SGI* a = kit.engine->getImageList()->addLast(new SGI(String("A"), nullptr, 0), String("A"));
    kit.dir.write("data/list.txt", "A B\n");
    kit.engine->loadDefaultTexture(String("data/list.txt"));
    EXPECT_EQ(kit.dir.read("data/defaultTextures.doc"), "\nA\nB\n");
    ASSERT_EQ(kit.engine->getImageList()->getSize(), 3);
    SGI* b = kit.engine->getImageList()->getObjectByName(String("B"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getInternFileName(), "B");
    EXPECT_EQ(a->loadLevel, 2);
    EXPECT_EQ(b->loadLevel, 2);
    kit.engine->resetTextureUsed(String(), true);
    EXPECT_EQ(b->loadLevel, 2);
    kit.engine->writeAllTextures();
    EXPECT_EQ(kit.dir.read("data/AllTextures.doc"), "\nA\nB\n");
    // A texture whose file is missing is tolerated without failing the test.
    kit.engine->addTexture3(String("missing"));
}

// Each report line is name, times used and bytes, in descending order of use. Bytes are 64 × 64 ×
// 4 = 16384. The "NULL" entry appears as " 0 0", and the last line is the byte total, 32768.
TEST(Engine3dLists, UsageReportOrdersByCount)
{
    EngineKit kit;
    for (auto [name, count] : {std::pair{"three", 3}, std::pair{"seven", 7}}) {
        SGI* image = kit.engine->getImageList()->addLast(new SGI(String(name), nullptr, 0), String(name));
        image->width = 64;
        image->height = 64;
        image->timesUsed = count;
    }
    kit.engine->printNumberOfTexturesUsedToFile();
    EXPECT_EQ(kit.dir.read("data/numberOfTimesUsedTexture.doc"),
              "Start\nseven 7 16384\nthree 3 16384\n 0 0\n32768\n");
}

TEST(Engine3dLists, MeshFrontEndsLoadIntoTheEnginesOwnCache)
{
    EngineKit kit;
    kit.dir.write("data/object/quad.lwo", quadObject());
    kit.dir.write("data/lwoDefault.txt", "quad absent\n");
    // Of the two listed names only quad has a file, so only quad is loaded (at state 2) and
    // listed. The mesh goes into the engine's cache, and the shared record's cache stays null.
    kit.engine->loadDefaultLWO();
    EXPECT_EQ(kit.dir.read("data/defaultLwo.doc"), "\nquad\n");
    LwoLoader* mesh = kit.engine->getObjectCache()->getObjectByName(String("quad"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->textureLoadState, 2);
    kit.engine->writeAllLWO();
    EXPECT_EQ(kit.dir.read("data/AllLwo.doc"), "\nquad\n");
    EXPECT_EQ(Engine3dSettings::getInstance()->objectCache, nullptr);
}

TEST(Engine3dLists, ChangeViewPortLoadsTheObjectForARegisteredScene)
{
    EngineKit kit;
    kit.dir.write("data/object/quad.lwo", quadObject());
    // For an unregistered scene changeViewPort loads nothing. Once the scene exists, the named
    // object is loaded into the cache.
    kit.engine->changeViewPort(String("nobody"), String("quad"), 320, 240, 2.0f);
    EXPECT_EQ(kit.engine->getObjectCache()->getSize(), 0);
    kit.engine->addEmptyScene(String("s"));
    kit.engine->changeViewPort(String("s"), String("quad"), 320, 240, 2.0f);
    EXPECT_NE(kit.engine->getObjectCache()->getObjectByName(String("quad")), nullptr);
}

// --- other set-ups ---

struct SetUpCase {
    const char* label;
    int depth;
    // The registration call under test, applied to the kit's engine.
    void (*call)(Engine3d&);
    const char* path;     // where the scene file is written
    const char* key;      // registry key expected
    const char* ownName;  // the scene's own name expected
};

class Engine3dSetUp : public ::testing::TestWithParam<SetUpCase> {};

// Every plain set-up form leaves softwareClear at 0 and the palette number at -1. A path without
// .lws gives an empty key and an empty own name. The directory form loads sub/intro.lws from
// Scene8 under key x. The list form keys the scene by its file name, "a", and leaves its own name
// empty.
TEST_P(Engine3dSetUp, LoadsThePathUnderTheKey)
{
    SetUpCase const& c = GetParam();
    EngineKit kit(c.depth);
    kit.dir.write(c.path, cameraScene());
    c.call(*kit.engine);
    ASSERT_EQ(kit.engine->getSceneCount(), 1);
    EXPECT_EQ(text(*kit.engine->sceneRegistryKey(0)), c.key);
    Scene3d* scene = kit.engine->getScene(0);
    EXPECT_NE(scene->getCamera(), nullptr) << c.path;
    EXPECT_EQ(text(scene->getSceneName()), c.ownName);
    EXPECT_EQ(scene->softwareClear, 0);
    EXPECT_EQ(scene->getPaletteNumber(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Engine3dSetUp,
    ::testing::Values(
        SetUpCase{"NameAndFile", 16, [](Engine3d& e) { e.addScene(String("a"), String("intro")); },
                  "data/Scene16/intro.lws", "a", "intro"},
        SetUpCase{"FilePath", 16, [](Engine3d& e) { e.addScene(String("data/Scene/intro.lws")); },
                  "data/Scene/intro.lws", "intro", "intro"},
        SetUpCase{"FileName", 16, [](Engine3d& e) { e.addScene(String("intro")); }, "data/Scene16/intro.lws",
                  "intro", "intro"},
        SetUpCase{"PathWithoutExtension", 16, [](Engine3d& e) { e.addScene(String("data/Scene/intro")); },
                  "data/Scene/intro", "", ""},
        SetUpCase{"Directory", 8, [](Engine3d& e) { e.addScene(String("x"), String("sub/"), String("intro")); },
                  "data/Scene8/sub/intro.lws", "x", "x"},
        SetUpCase{"ListOfFiles", 16,
                  [](Engine3d& e) {
                      // init with a list of file paths registers one scene per path.
                      StringLinkedList files;
                      files.addLast(String("data/Scene/a.lws"));
                      e.init(files);
                  },
                  "data/Scene/a.lws", "a", ""}),
    [](auto const& info) { return std::string(info.param.label); });

// Both property lines point to the same file, so both scenes get key "a". Both are kept, and name
// lookup returns the first.
TEST(Engine3dSetUps, BulkRegistrationKeepsDuplicates)
{
    EngineKit kit;
    kit.dir.write("data/Scene/a.lws", cameraScene());
    kit.dir.write("data/list.txt", "x data/Scene/a.lws\ny data/Scene/a.lws\n");
    Properties list;
    list.readFile(String("data/list.txt"));
    kit.engine->init(list);
    ASSERT_EQ(kit.engine->getSceneCount(), 2);
    EXPECT_EQ(*kit.engine->sceneRegistryKey(0), "a");
    EXPECT_EQ(*kit.engine->sceneRegistryKey(1), "a");
    EXPECT_EQ(kit.engine->getScene(String("a")), kit.engine->getScene(0));
    EXPECT_NE(kit.engine->getScene(1)->getCamera(), nullptr);
}

// The second addEmptyScene("e") and addScene("e", "a") are both ignored because the key is taken,
// so "e" stays cameraless. createEmptySceneSoftware returns an unregistered scene that the caller
// owns; the registry count stays at 2.
TEST(Engine3dSetUps, EmptyScenesAndDuplicates)
{
    EngineKit kit;
    kit.dir.write("data/Scene16/a.lws", cameraScene());
    kit.engine->addEmptyScene(String("e"));
    kit.engine->addEmptyScene(String("e"));
    kit.engine->addEmptySceneSoftware(String("s"));
    kit.engine->addScene(String("e"), String("a"));
    ASSERT_EQ(kit.engine->getSceneCount(), 2);
    EXPECT_EQ(kit.engine->getScene(String("e"))->softwareClear, 0);
    EXPECT_EQ(kit.engine->getScene(String("e"))->getCamera(), nullptr);
    EXPECT_EQ(kit.engine->getScene(String("s"))->softwareClear, 1);
    EXPECT_EQ(kit.engine->getScene(String("s"))->getSceneName(), "s");
    std::unique_ptr<Scene3d> own(kit.engine->createEmptySceneSoftware());
    EXPECT_EQ(own->softwareClear, 1);
    EXPECT_EQ(kit.engine->getSceneCount(), 2);
}

TEST(Engine3dSetUps, SelfTimedLoopStepsOneTenthOfTheElapsedTimeAndStops)
{
    EngineKit kit;
    Engine3d& engine = *kit.engine;
    uint32_t now = 1000;
    int readings = 0;
    std::vector<float> seen;
    // Each reading advances the stubbed clock by 50 ms and returns whole seconds and microseconds:
    // now 1050 gives {1, 50000}. Two readings per pass make 50 ms elapsed, and one tenth of that
    // gives frameTime 5.
    Clock::setSource([&] {
        // Each pass reads the clock twice, 50 ms apart.
        ++readings;
        if (readings % 2 == 1)
            seen.push_back(engine.frameTime);
        // The sixth reading falls in the third pass, so the loop stops after three passes: the
        // first sees frameTime 1 and the next two see 5.
        if (readings == 6)
            engine.stop();
        now += 50;
        return ClockReading{now / 1000, (now % 1000) * 1000};
    });
    engine.run();
    // The clock source is restored before the checks, so a failure does not leave the stub in
    // place.
    Clock::setSource({});
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 5.0f, 5.0f}));
    EXPECT_EQ(engine.frameTime, 5.0f);
    // A stop asked for before the loop ends it before its first pass.
    engine.stop();
    readings = 0;
    engine.run();
    // With the stop already requested, no pass runs and frameTime is back at 1.
    EXPECT_EQ(engine.frameTime, 1.0f);
}

// --- the player's scene-name commands ---

TEST(Engine3dCommands, UnknownScenesGiveTheirNotFoundValues)
{
    EngineKit kit;
    kit.dir.write("data/Scene16/a.lws", cameraScene());
    kit.engine->addSceneSoftware(String("tunnel"), String("a"), 0);
    // Scene names are compared exactly, so a different case, a trailing space or an empty name
    // give turn counter -1 and a null palette.
    for (const char* name : {"Tunnel", "tunnel ", ""}) {
        EXPECT_EQ(kit.engine->getSceneTurnCounter(String(name)), -1);
        EXPECT_EQ(kit.engine->getPalette(String(name)), nullptr);
    }
    EXPECT_EQ(kit.engine->getSceneTurnCounter(String("tunnel")), 0);
    // Commands that name an unknown scene or group return without effect; viewPortSet of the
    // registered scene stays 0.
    kit.engine->setViewPort(String("nobody"), 0, 0, 640, 480);
    EXPECT_EQ(kit.engine->getScene(0)->viewPortSet, 0);
    kit.engine->loadAScenesTextures(String("nobody"));
    kit.engine->setBackFaceCull(String("nobody"), String("g"), String("g"), true);
    kit.engine->setTransparent(String("tunnel"), String("g"), String("g"), true);
    kit.engine->setLightOptionType(String("tunnel"), String("g"), 1);
    kit.engine->setPrecisionTMap(String("tunnel"), String("g"), 1);
}

TEST(Engine3dCommands, ViewPortTakesAFixedScaleResolutionPerSide)
{
    EngineKit kit;
    kit.engine->addEmptyScene(String("s"));
    Scene3d* scene = kit.engine->getScene(0);
    kit.engine->setViewPort(String("s"), 0, 0, 640, 480);
    EXPECT_EQ(scene->viewPortSet, 1);
    EXPECT_EQ(scene->getWidth(), 640);
    EXPECT_EQ(scene->getHeight(), 480);
    EXPECT_EQ(scene->orthoWidth, 640);
    EXPECT_EQ(scene->orthoHeight, 480);
    // A nonzero scaleResolutionWidth replaces the requested width in both the size and the ortho
    // width, while the height keeps its requested 480.
    scene->scaleResolutionWidth = 320;
    kit.engine->setViewPort(String("s"), 2, 3, 640, 480);
    EXPECT_EQ(scene->viewPortX, 2);
    EXPECT_EQ(scene->viewPortY, 3);
    EXPECT_EQ(scene->getWidth(), 320);
    EXPECT_EQ(scene->getHeight(), 480);
    EXPECT_EQ(scene->orthoWidth, 320);
}

TEST(Engine3dCommands, GroupCommandsReachTheNamedItem)
{
    EngineKit kit;
    kit.dir.write("data/object/Cube.lwo", cubeObject());
    kit.dir.write("data/Scene16/s.lws", realistic3());
    kit.engine->addSceneSoftware(String("s"), String("s"), 0);
    Scene3d* scene = kit.engine->getScene(0);
    String name("Cube");
    Object3d* group = scene->getObject3d(name);
    ASSERT_NE(group, nullptr);
    // Each group command finds "Cube" in scene "s" and sets the matching field on that group's
    // root.
    kit.engine->setLightOptionType(String("s"), String("Cube"), 2);
    kit.engine->setPrecisionTMap(String("s"), String("Cube"), 3);
    kit.engine->setBackFaceCull(String("s"), String("Cube"), String("Cube"), false);
    kit.engine->setTransparent(String("s"), String("Cube"), String("Cube"), true);
    EXPECT_EQ(group->root->lightOption, 2);
    EXPECT_EQ(group->root->precision, 3);
    EXPECT_EQ(group->root->backFaceCull, 0);
    EXPECT_EQ(group->root->transparent, 1);
}

// --- ownership ---

TEST(Engine3dTest, DestructionReleasesScenesMeshesBonesAndPictures)
{
    // Scene s adds one background picture. Scenes s, t and u all use the Cube mesh, which is
    // cached once. Resetting the engine runs its destructor over three scenes that share that mesh
    // and the one picture.
    EngineKit kit;
    kit.dir.write("data/object/Cube.lwo", cubeObject());
    std::string text = realistic3();
    text += "BGImage a b c d Images/sky.iff\n";
    kit.dir.write("data/Scene16/s.lws", text);
    kit.dir.write("data/Scene16/t.lws", realistic3());
    kit.engine->addSceneSoftware(String("s"), String("s"), 0);
    kit.engine->addSceneSoftware(String("t"), String("t"), 1);
    kit.engine->addScene(String("u"), String("s"));
    EXPECT_EQ(kit.engine->getObjectCache()->getSize(), 1);
    EXPECT_EQ(kit.engine->getBackgroundPictureList()->getSize(), 1);
    kit.engine.reset();
}

}  // namespace
