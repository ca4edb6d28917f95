// The mesh object: construction, release by mode, destruction, cache paths.
#include "LwoTestSupport.h"

#include "FloatArrayList.h"
#include "SGI.h"
#include "SGIObject.h"
#include "ScreenHandler.h"

#include <gtest/gtest.h>

namespace {

// Converts a String to std::string for comparisons, turning a null buffer into "" because building
// a std::string from a null pointer is undefined; unset names such as a fresh baseName then
// compare equal to "".
std::string str(String const& s)
{
    return s.getString() ? s.getString() : "";
}

TEST(LwoLoaderLifecycle, NewMeshIsEmptyAndKeepsWhatItWasGiven)
{
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    ScreenHandler screen;
    LwoLoader mesh(&images, &textures, &screen);
    EXPECT_EQ(mesh.imageList, &images);
    EXPECT_EQ(mesh.textureImageList, &textures);
    EXPECT_EQ(mesh.screenHandler, &screen);
    // A new mesh starts with cacheState -1 and preCacheMode -100, and -100 is the mode under which
    // preCachLwo builds nothing (see LwoPreCache).
    EXPECT_EQ(mesh.cacheState, -1);
    EXPECT_EQ(mesh.preCacheMode, -100);
    EXPECT_EQ(mesh.vertexX, nullptr);
    EXPECT_EQ(mesh.surfaceColours, nullptr);
    EXPECT_EQ(mesh.baseName.getString(), nullptr);
    // remove(0) on a mesh that holds no arrays must still leave the image list pointer it was
    // given in place.
    mesh.remove(0);
    EXPECT_EQ(mesh.imageList, &images);
}

// A parsed mesh with the cached-texture lists filled in as a cache load would.
std::unique_ptr<LwoLoader> fullMesh(ScratchDir const& dir)
{
    // One four-corner polygon over indices 0 to 3, tagged and surfaced "A", so the parse builds
    // geometry, normals, surfaces and texture layers for remove to release.
    auto file = LwoWriter().tags({"A"}).points(pointRow(4)).polygons({{0, 1, 2, 3}}).surface("A").bytes();
    auto mesh = parseBytes(dir, file);
    delete mesh->cornerU1;  // the parse made one per layer
    // The replacement list holds exactly one named entry, and firstLayerU1 is re-pointed at it on
    // the next line; left alone it would still point into the list just deleted.
    mesh->cornerU1 = new ObjectLinkedList<FloatArrayList>();
    mesh->cornerU1->addLast(new FloatArrayList(2), String("texture"));
    mesh->firstLayerU1 = mesh->cornerU1->getObject(0);
    // trianglesByTexture and boneWeights are filled in so RemoveTest can check that remove leaves
    // them alone.
    mesh->trianglesByTexture = new ObjectArrayList<IntArrayList>(1);
    mesh->boneWeights = new ObjectLinkedList<FloatArrayList>();
    mesh->boneWeights->addLast(new FloatArrayList(4));
    return mesh;
}

// mode is passed straight to remove; the two flags say whether the geometry arrays and the surface
// and texture arrays are expected to survive it.
struct RemoveCase {
    int mode;
    bool keepsGeometry;
    bool keepsSurfacesAndTextures;
};

class RemoveTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveTest, ReleasesItsGroups)
{
    ScratchDir dir;
    RemoveCase const& c = GetParam();
    auto mesh = fullMesh(dir);
    // The normals must exist before remove, so their null afterwards shows a release and not an
    // array that was never built.
    ASSERT_NE(mesh->triangleNormalX, nullptr);
    ASSERT_NE(mesh->vertexNormalSetsX, nullptr);
    mesh->remove(c.mode);

    EXPECT_EQ(mesh->vertexX != nullptr, c.keepsGeometry);
    EXPECT_EQ(mesh->cornerA != nullptr, c.keepsGeometry);
    EXPECT_EQ(mesh->collisionX != nullptr, c.keepsGeometry);
    EXPECT_EQ(mesh->collisionNormalX != nullptr, c.keepsGeometry);
    EXPECT_EQ(mesh->triangleSurfaces != nullptr, c.keepsSurfacesAndTextures);
    EXPECT_EQ(mesh->surfaceColours != nullptr, c.keepsSurfacesAndTextures);
    EXPECT_EQ(mesh->cornerU1 != nullptr, c.keepsSurfacesAndTextures);
    EXPECT_EQ(mesh->firstLayerU1 != nullptr, c.keepsSurfacesAndTextures);
    EXPECT_EQ(mesh->layerImageIndex != nullptr, c.keepsSurfacesAndTextures);
    // Always released.
    EXPECT_EQ(mesh->triangleNormalX, nullptr);
    EXPECT_EQ(mesh->vertexNormalSetsX, nullptr);
    EXPECT_EQ(mesh->surfaceNames, nullptr);
    EXPECT_EQ(mesh->tagNames, nullptr);
    EXPECT_EQ(mesh->surfaceSmoothing, nullptr);
    EXPECT_EQ(mesh->uvMapU, nullptr);
    EXPECT_EQ(mesh->trianglePolygons, nullptr);
    // Never released by remove.
    EXPECT_NE(mesh->trianglesByTexture, nullptr);
    EXPECT_NE(mesh->boneWeights, nullptr);
    EXPECT_NE(mesh->meshTextures, nullptr);
}

// Mode 0 drops both groups, 1 keeps only geometry and 2 keeps both; 7, which is none of these,
// behaves like 1. The name generator gives test names such as Mode7.
INSTANTIATE_TEST_SUITE_P(Modes, RemoveTest,
                         ::testing::Values(RemoveCase{0, false, false}, RemoveCase{1, true, false},
                                           RemoveCase{2, true, true}, RemoveCase{7, true, false}),
                         [](auto const& info) { return "Mode" + std::to_string(info.param.mode); });

TEST(LwoLoaderLifecycle, DeletingAMeshLeavesItsImagesAlone)
{
    ObjectLinkedList<SGI> images;
    ScreenHandler screen;
    // addLast returns the object it stored, so image is the same pointer the list holds.
    SGI* image = images.addLast(new SGI(String("data/texturer/wood.rgb"), &screen, 0), String("wood"));
    {
        ScratchDir dir;
        auto mesh = fullMesh(dir);
        // The mesh wraps the one image in three separate holders: meshTextures, a COLR slot list
        // in layerImages and binaryTextures.
        mesh->meshTextures->addLast(new SGIObject(image), String("wood"));
        auto* slots = new ObjectArrayList<SGIObject>(2);
        slots->setObject(new SGIObject(image), 0);
        mesh->layerImages->addLast(slots, String("COLR"));
        mesh->binaryTextures = new ObjectLinkedList<SGIObject>();
        mesh->binaryTextures->addLast(new SGIObject(image));
    }
    // When the block above ends, the unique_ptr deletes the mesh and its wrappers, yet the image
    // is still listed under "wood" and its file name can still be read.
    EXPECT_EQ(images.getObjectByName(String("wood")), image);
    EXPECT_EQ(str(image->getInternFileName()), "data/texturer/wood.rgb");
}

TEST(LwoLoaderLifecycle, FinalRemoveReleasesTheLayerRootsAndBoneWeights)
{
    ScratchDir dir;
    auto mesh = fullMesh(dir);
    ASSERT_NE(mesh->layerTextureLists, nullptr);
    // clear drops the layer roots and meshTextures but keeps boneWeights; only finalRemove
    // releases those, so both calls are needed for a full teardown.
    mesh->clear();
    EXPECT_EQ(mesh->layerTextureLists, nullptr);
    EXPECT_EQ(mesh->meshTextures, nullptr);
    EXPECT_NE(mesh->boneWeights, nullptr);
    mesh->finalRemove();
    EXPECT_EQ(mesh->boneWeights, nullptr);
}

TEST(LwoLoaderLifecycle, LoadLevelRisesAsRequested)
{
    struct Case {
        int state;
        bool colour, all;
        int expected;
    };
    // The level never falls and only rises to what is asked: 1 for the mesh alone, 2 with colour
    // textures, 3 with all. A mesh already at 2 stays at 2 even when all textures are asked for.
    for (Case c : {Case{0, false, false, 1}, Case{1, false, false, 1}, Case{1, true, false, 2},
                   Case{0, false, true, 3}, Case{1, true, true, 3}, Case{2, false, true, 2},
                   Case{3, true, false, 3}}) {
        // The null lists work because no textures are listed to load here.
        LwoLoader mesh(nullptr, nullptr, nullptr);
        mesh.textureLoadState = c.state;
        mesh.loadLwo(c.colour, c.all);
        // The streamed values name the failing case, since the loop runs every case inside one
        // test.
        EXPECT_EQ(mesh.textureLoadState, c.expected) << c.state << c.colour << c.all;
    }
}

struct PathCase {
    const char* name;
    const char* path;
    const char* base;
    const char* vertex;
    const char* vertexe;
    const char* vertbin;
};

class CachePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(CachePathTest, DerivesBaseNameAndCacheFiles)
{
    PathCase const& c = GetParam();
    LwoLoader mesh(nullptr, nullptr, nullptr);
    // Example: "data/object/ship.lwo" splits into the folder "data/object" and the base "ship",
    // giving "data/object/vertex/ship.vertex" and matching paths in vertexe and vertbin.
    mesh.objectPath = String(c.path);
    mesh.deriveCachePaths();
    EXPECT_EQ(str(mesh.baseName), c.base);
    EXPECT_EQ(str(mesh.vertexCachePath), c.vertex);
    EXPECT_EQ(str(mesh.vertexeCachePath), c.vertexe);
    EXPECT_EQ(str(mesh.vertbinCachePath), c.vertbin);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CachePathTest,
    ::testing::Values(
        PathCase{"InFolder", "data/object/ship.lwo", "ship", "data/object/vertex/ship.vertex",
                 "data/object/vertexe/ship.vertexe", "data/object/vertbin/ship.vertbin"},
        PathCase{"DotInName", "dir/a.b.lwo", "a.b", "dir/vertex/a.b.vertex", "dir/vertexe/a.b.vertexe",
                 "dir/vertbin/a.b.vertbin"},
        PathCase{"NoFolder", "ship.lwo", "", "/vertex/.vertex", "/vertexe/.vertexe", "/vertbin/.vertbin"},
        PathCase{"NoExtension", "data/ship", "", "data/vertex/.vertex", "data/vertexe/.vertexe", "data/vertbin/.vertbin"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(LwoLoaderLifecycle, VerticesOfUntexturedTrianglesAreMarked)
{
    LwoLoader mesh(nullptr, nullptr, nullptr);
    mesh.cornerA = new IntArrayList(2);
    mesh.cornerB = new IntArrayList(2);
    mesh.cornerC = new IntArrayList(2);
    mesh.triangleSurfaces = new IntArrayList(2);
    for (int t = 0; t < 2; ++t) {
        // setInt takes the value first and the index second: triangle 0 uses vertices 0, 1 and 2
        // and triangle 1 uses 3, 4 and 5.
        mesh.cornerA->setInt(3 * t, t);
        mesh.cornerB->setInt(3 * t + 1, t);
        mesh.cornerC->setInt(3 * t + 2, t);
    }
    // Only triangle 1 has surface -1; triangle 0 keeps the list's initial value.
    mesh.triangleSurfaces->setInt(-1, 1);
    mesh.vertexSurfaceLists = new ObjectLinkedList<IntArrayList>();
    // One layer with one entry per vertex, six in all, to be marked in place.
    mesh.vertexSurfaceLists->addLast(new IntArrayList(6));
    mesh.createVerticesSurfaceType();
    // The three vertices of the -1 triangle become 1, and the rest stay 0.
    EXPECT_EQ(valuesOf(mesh.vertexSurfaceLists->getObject(0)), (std::vector<int>{0, 0, 0, 1, 1, 1}));
}

}  // namespace
