// Texture load levels, the texture-list pointer cache and the older-format
// texture sub-chunk readers.
#include "LwoTextureTestSupport.h"

#include "BinaryInput.h"
#include "SGIObject.h"

#include <gtest/gtest.h>

namespace {

struct LevelCase {
    int before;
    bool colourTextures, allTextures;
    int after;
};

class LwoTextureLoadLevel : public ::testing::TestWithParam<LevelCase> {};

// Both the image's own loadLevel and the mesh's textureLoadState are expected to end at the same
// value, and the second wrapper, which holds no image, must be stepped over without failing.
TEST_P(LwoTextureLoadLevel, OnlyEverRises)
{
    LevelCase const& c = GetParam();
    SGI image(String("a.rgb"), nullptr, 0);
    // The image and the mesh start at the same level, so one "before" value describes both.
    image.loadLevel = c.before;
    LwoLoader mesh(nullptr, nullptr, nullptr);
    mesh.meshTextures = new ObjectLinkedList<SGIObject>();
    mesh.meshTextures->addLast(new SGIObject(&image), String("a.rgb"));
    mesh.meshTextures->addLast(new SGIObject(nullptr), String("none"));
    mesh.textureLoadState = c.before;
    mesh.loadLwoAndTextures(c.colourTextures, c.allTextures);
    EXPECT_EQ(image.loadLevel, c.after);
    EXPECT_EQ(mesh.textureLoadState, c.after);
}

// Same rule as LoadLevelRisesAsRequested: 1 for the mesh, 2 for colour, 3 for all, never lower. A
// mesh at 2 stays at 2 even when all textures are asked for, and 3 stays at 3.
INSTANTIATE_TEST_SUITE_P(Levels, LwoTextureLoadLevel,
                         ::testing::Values(LevelCase{0, false, false, 1}, LevelCase{1, false, false, 1},
                                           LevelCase{0, true, false, 2}, LevelCase{1, true, false, 2},
                                           LevelCase{3, true, false, 3}, LevelCase{1, false, true, 3},
                                           LevelCase{2, false, true, 2}, LevelCase{2, true, true, 2}));

TEST(LwoPreCache, FollowsTheModeAndTheChannelsPresent)
{
    LwoLoader mesh(nullptr, nullptr, nullptr);
    mesh.layerTextureLists = new ObjectLinkedList<ObjectLinkedList<ObjectArrayList<SGIObject>>>();
    // The "Texture" entry of each channel is kept so the pre-cache slots can be checked by
    // identity.
    ObjectArrayList<SGIObject>* textures[3];
    const char* channels[] = {"COLR", "LUMI", "TRAN"};
    for (int i = 0; i < 3; ++i) {
        auto* entry = new ObjectLinkedList<ObjectArrayList<SGIObject>>();
        textures[i] = entry->addLast(new ObjectArrayList<SGIObject>(1), String("Texture"));
        mesh.layerTextureLists->addLast(entry, String(channels[i]));
    }
    // The mode is still the constructor's -100, so preCachLwo takes nothing.
    mesh.preCachLwo();  // -100: nothing
    EXPECT_EQ(mesh.preCachedTextures1, nullptr);

    // Under -9, slots 1 to 4 take the COLR, LUMI, BUMP and TRAN lists by channel name. BUMP is
    // absent here, so slot 3 stays null, and no triangle lists are built.
    mesh.preCacheMode = -9;
    mesh.preCachLwo();
    EXPECT_EQ(mesh.preCachedTextures1, textures[0]);
    EXPECT_EQ(mesh.preCachedTextures2, textures[1]);
    EXPECT_EQ(mesh.preCachedTextures3, nullptr);  // no BUMP
    EXPECT_EQ(mesh.preCachedTextures4, textures[2]);
    EXPECT_EQ(mesh.preCachedTriangleLists, nullptr);
}

// The older readers are not asked by the chunk loop: driven directly here.
struct LegacyFixture {
    // The directory outlives the parsed mesh and receives each chunk file that offer writes.
    ScratchDir dir;
    std::unique_ptr<TexturedMesh> t;

    LegacyFixture()
    {
        t = parseTextured(dir, LwoWriter().tags({"A"}).points(pointRow(3)).polygons({{0, 1, 2}}).surface("A").bytes());
    }
    // The payload is written to a file and the mesh's reader is swapped for a big-endian one over
    // it, as LWO data is big-endian. The old reader is deleted first so it does not leak. The
    // handler then gets the tag and payload length, and its return value, 1 when it took the chunk
    // and 0 otherwise, is passed back.
    int offer(int (LwoLoader::*handler)(String&, int), const char* tag, LwoBytes const& payload)
    {
        dir.write("chunk.bin", payload.str());
        LwoLoader& m = *t->mesh;
        delete m.binaryInput;
        m.binaryInput = new BinaryInput();
        m.binaryInput->readFile("chunk.bin");
        m.binaryInput->setBigEndian(true);
        String name(tag);
        return (m.*handler)(name, payload.size());
    }
};

TEST(LwoLegacyTextures, AxisFlagsAndTextureTypes)
{
    LegacyFixture f;
    LwoLoader& m = *f.t->mesh;
    struct {
        int flags;
        int axis;
    } const flagCases[] = {{6, 3}, {2, 2}, {1, 1}, {0, 4}};
    for (auto const& c : flagCases) {
        EXPECT_EQ(f.offer(&LwoLoader::computeChunkTFLG, "TFLG", LwoBytes().u2(c.flags)), 1);
        EXPECT_EQ(intAt(m.layerAxis, "COLR", 0), c.axis) << c.flags;
    }
    // The projection comes from the name: the cylindrical map stores 2 and the cubic map stores 0.
    EXPECT_EQ(f.offer(&LwoLoader::computeChunkCTEX, "CTEX", LwoBytes().name("Cylindrical Image Map")), 1);
    EXPECT_EQ(intAt(m.layerProjection, "COLR", 0), 2);
    EXPECT_EQ(f.offer(&LwoLoader::computeChunkCTEX, "CTEX", LwoBytes().name("Cubic Image Map")), 1);
    EXPECT_EQ(intAt(m.layerProjection, "COLR", 0), 0);
    // Only one layer: BTEX finds no second one.
    EXPECT_EQ(f.offer(&LwoLoader::computeChunkBTEX, "BTEX", LwoBytes().name("Planar Image Map")), 0);
    // TSIZ reads three floats, and the third, 3, is stored as the Z size of the first surface's
    // COLR layer.
    EXPECT_EQ(f.offer(&LwoLoader::computeChunkTSIZ, "TSIZ", LwoBytes().f4(1).f4(2).f4(3)), 1);
    EXPECT_EQ(floatAt(m.layerSizeZ, "COLR", 0), 3.0f);
    // Of the two TWRP values, the second one (2) is stored as the height wrap mode.
    EXPECT_EQ(f.offer(&LwoLoader::computeChunkTWRP, "TWRP", LwoBytes().u2(1).u2(2)), 1);
    EXPECT_EQ(intAt(m.layerHeightWrapMode, "COLR", 0), 2);
    // The tag is checked too, so the TFLG reader offered a chunk named XXXX declines it with 0.
    EXPECT_EQ(f.offer(&LwoLoader::computeChunkTFLG, "XXXX", LwoBytes().u2(1)), 0);
}

}  // namespace
