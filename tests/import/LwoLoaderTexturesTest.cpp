// Texture blocks, image clips and the texture layers they fill.
#include "LwoTextureTestSupport.h"

#include "SGIObject.h"

#include <gtest/gtest.h>

namespace {

// The writer is returned by value so each caller can chain its own clips and surfaces onto the one
// triangle.
LwoWriter oneTriangle(std::vector<std::string> const& tags)
{
    LwoWriter file;
    file.tags(tags).points(pointRow(3)).polygons({{0, 1, 2}});
    return file;
}

// Concatenates raw sub-chunk bytes into one payload, so several sub-chunks can fill a single
// block.
LwoBytes join(std::initializer_list<LwoBytes> parts)
{
    LwoBytes out;
    for (LwoBytes const& part : parts)
        out.raw(part.str());
    return out;
}

TEST(LwoTextureBlock, FillsTheLayerOfItsChannelAtItsSurface)
{
    ScratchDir dir;
    // About pi / 2 radians; the loader converts rotations to degrees.
    const float quarterTurn = 1.5707963f;
    auto block = LwoWriter::imageBlock(
        "COLR", join({LwoWriter::projection(0), LwoWriter::axis(1),
                      LwoWriter::textureMapping({0, 1, 0}, {2, 2, 2}, {quarterTurn, 0, 0}), LwoWriter::image(1),
                      LwoWriter::wrapCount("WRPW", 3), LwoWriter::wrapCount("WRPH", 4)}));
    auto file = oneTriangle({"A", "B"}).clip(1, "Images/brick.iff").surface("A", block).surface("B").bytes();
    auto t = parseTextured(dir, file);
    LwoLoader& m = *t->mesh;

    ASSERT_EQ(m.textureChannels->count, 1);
    EXPECT_EQ(text(m.textureChannels->getString(0)), "COLR");
    // Stored codes are the file values plus one: projection 0 becomes 1 and axis 1 becomes 2. Clip
    // 1 is stored as image index 0.
    EXPECT_EQ(intAt(m.layerProjection, "COLR", 0), 1);
    EXPECT_EQ(intAt(m.layerAxis, "COLR", 0), 2);
    EXPECT_EQ(intAt(m.layerImageIndex, "COLR", 0), 0);
    EXPECT_EQ(floatAt(m.layerSizeX, "COLR", 0), 2.0f);
    EXPECT_EQ(floatAt(m.layerSizeY, "COLR", 0), 2.0f);
    EXPECT_EQ(floatAt(m.layerSizeZ, "COLR", 0), 2.0f);
    EXPECT_EQ(floatAt(m.layerCentreX, "COLR", 0), 0.0f);
    // The mapping's centre (0, 1, 0) comes out as Y 1.0, and its size (2, 2, 2) as 2.0 on each
    // axis.
    EXPECT_EQ(floatAt(m.layerCentreY, "COLR", 0), 1.0f);
    EXPECT_EQ(floatAt(m.layerCentreZ, "COLR", 0), 0.0f);
    EXPECT_EQ(floatAt(m.layerWidthWraps, "COLR", 0), 3.0f);
    EXPECT_EQ(floatAt(m.layerHeightWraps, "COLR", 0), 4.0f);
    // 180 / 3.14, not 180 / pi.
    EXPECT_FLOAT_EQ(floatAt(m.layerRotationH, "COLR", 0), quarterTurn * 57.3248405456543f);
    // With the factor 57.3248, a quarter turn comes to about 90.0456 degrees, not exactly 90.
    EXPECT_NEAR(floatAt(m.layerRotationH, "COLR", 0), 90.0456f, 1e-3f);
    // The other surface keeps the defaults.
    EXPECT_EQ(intAt(m.layerImageIndex, "COLR", 1), -1);
    EXPECT_EQ(intAt(m.layerProjection, "COLR", 1), 0);
    EXPECT_EQ(floatAt(m.layerSizeX, "COLR", 1), 0.0f);

    // The clip became one image record, wrapped in the layer and the mesh.
    ASSERT_EQ(m.clipPaths->count, 1);
    // "Images/brick.iff" keeps only its base name: the folder and ".iff" are dropped and the path
    // becomes data/texturer/brick.rgb, with the short name "brick".
    EXPECT_EQ(text(m.clipPaths->getString(0)), "data/texturer/brick.rgb");
    EXPECT_EQ(text(m.clipNames->getString(0)), "brick");
    // The shared image list is keyed by the converted path, not by the clip's file name.
    SGI* image = t->images.getObjectByName(String("data/texturer/brick.rgb"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(text(image->getInternFileName()), "data/texturer/brick.rgb");
    ObjectArrayList<SGIObject>* slots = channel(m.layerImages, "COLR");
    ASSERT_NE(slots, nullptr);
    ASSERT_NE(slots->getObject(0), nullptr);
    EXPECT_EQ(slots->getObject(0)->image, image);
    ASSERT_EQ(m.meshTextures->getSize(), 1);
    EXPECT_EQ(m.meshTextures->getObject(0)->image, image);
}

struct ProjectionCodeCase {
    int fileValue;
    int stored;
};

class LwoProjectionCode : public ::testing::TestWithParam<ProjectionCodeCase> {};

TEST_P(LwoProjectionCode, IsTheFileValuePlusOneOrNone)
{
    ScratchDir dir;
    auto block = LwoWriter::imageBlock("COLR", LwoWriter::projection(GetParam().fileValue));
    auto t = parseTextured(dir, oneTriangle({"A"}).surface("A", block).bytes());
    EXPECT_EQ(intAt(t->mesh->layerProjection, "COLR", 0), GetParam().stored);
}

// File projections 0 to 5 are stored as 1 to 6, while 6 and 0xFFFF fall outside the known codes
// and are stored as 0.
INSTANTIATE_TEST_SUITE_P(Codes, LwoProjectionCode,
                         ::testing::Values(ProjectionCodeCase{0, 1}, ProjectionCodeCase{1, 2},
                                           ProjectionCodeCase{2, 3}, ProjectionCodeCase{3, 4},
                                           ProjectionCodeCase{4, 5}, ProjectionCodeCase{5, 6},
                                           ProjectionCodeCase{6, 0}, ProjectionCodeCase{0xFFFF, 0}));

struct ClipCase {
    std::string fileName;
    std::string path;
    std::string name;
};

class LwoClipPath : public ::testing::TestWithParam<ClipCase> {};

// A second clip after each checks that the name and its pad byte were read
// as they stand.
TEST_P(LwoClipPath, BecomesATexturePath)
{
    ScratchDir dir;
    // A second clip follows each case; if the first name or its pad byte were read wrongly, the
    // second path would come out garbled.
    auto file = oneTriangle({"A"}).clip(1, GetParam().fileName).clip(2, "Images/next.iff").surface("A").bytes();
    auto t = parseTextured(dir, file);
    LwoLoader& m = *t->mesh;
    ASSERT_EQ(m.clipPaths->count, 2);
    EXPECT_EQ(text(m.clipPaths->getString(0)), GetParam().path);
    EXPECT_EQ(text(m.clipNames->getString(0)), GetParam().name);
    EXPECT_EQ(text(m.clipPaths->getString(1)), "data/texturer/next.rgb");
}

INSTANTIATE_TEST_SUITE_P(
    Names, LwoClipPath,
    ::testing::Values(ClipCase{"Images/brick.iff", "data/texturer/brick.rgb", "brick"},
                      ClipCase{"Images/wood.iff", "data/texturer/wood.rgb", "wood"},  // odd length: no pad
                      ClipCase{"Images/a.b.iff", "data/texturer/a.b.rgb", "a.b"},
                      // Without '/' or '.' the name is kept, not lost.
                      ClipCase{"brick.iff", "data/texturer/brick.rgb", "brick"},
                      ClipCase{"Images/wood", "data/texturer/wood.rgb", "wood"}));

TEST(LwoTextureLayers, ObjectWithoutBlocksHasOneColourLayerOfDefaults)
{
    ScratchDir dir;
    // Two surfaces and no blocks, yet parsing still creates the COLR channel, with one default
    // entry per surface.
    auto t = parseTextured(dir, oneTriangle({"A", "B"}).surface("A").surface("B").bytes());
    LwoLoader& m = *t->mesh;
    ASSERT_EQ(m.textureChannels->count, 1);
    EXPECT_EQ(text(m.textureChannels->getString(0)), "COLR");
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(intAt(m.layerImageIndex, "COLR", s), -1);
        EXPECT_EQ(intAt(m.layerProjection, "COLR", s), 0);
    }
    // Asking for a channel that already exists returns its index, here 0, and adds no second
    // layer.
    EXPECT_EQ(m.addTextureLayer(String("COLR")), 0);
    EXPECT_EQ(m.textureChannels->count, 1);
}

TEST(LwoTextureLayers, ChannelsGetOneLayerEachInTheOrderTheyAreNamed)
{
    ScratchDir dir;
    // Channels take indices in the order surfaces first name them: COLR from A, then LUMI from B.
    // Surface C reuses LUMI.
    auto file = oneTriangle({"A", "B", "C"})
                    .surface("A", LwoWriter::imageBlock("COLR", LwoWriter::projection(0)))
                    .surface("B", LwoWriter::imageBlock("LUMI", LwoWriter::projection(1)))
                    .surface("C", LwoWriter::imageBlock("LUMI", LwoWriter::projection(2)))
                    .bytes();
    auto t = parseTextured(dir, file);
    LwoLoader& m = *t->mesh;
    ASSERT_EQ(m.textureChannels->count, 2);
    EXPECT_EQ(text(m.textureChannels->getString(0)), "COLR");
    EXPECT_EQ(text(m.textureChannels->getString(1)), "LUMI");
    // Each channel holds one value per surface. LUMI has A's default 0, B's 1 + 1 = 2 and C's 2 +
    // 1 = 3, while COLR has only A's 0 + 1 = 1.
    EXPECT_EQ(valuesOf(channel(m.layerProjection, "LUMI")), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(valuesOf(channel(m.layerProjection, "COLR")), (std::vector<int>{1, 0, 0}));
    // Every keyed list holds the layers in the same order.
    EXPECT_EQ(m.layerSizeX->getSize(), 2);
    EXPECT_EQ(m.cornerU1->getSize(), 2);
}

TEST(LwoTextureBlock, WithoutImageMapHeaderStoresNothing)
{
    ScratchDir dir;
    // The BLOK has no image-map header before its sub-chunks, so its projection and axis must not
    // reach the layer.
    auto block = LwoBytes().sub("BLOK", join({LwoWriter::projection(1), LwoWriter::axis(2)}));
    auto t = parseTextured(dir, oneTriangle({"A"}).surface("A", block).bytes());
    EXPECT_EQ(intAt(t->mesh->layerProjection, "COLR", 0), 0);
    EXPECT_EQ(intAt(t->mesh->layerAxis, "COLR", 0), 0);
}

TEST(LwoTextureBlock, ProceduralBlockOverwritesTheImageBlockOfItsChannel)
{
    ScratchDir dir;
    auto image = LwoWriter::imageBlock("COLR", join({LwoWriter::projection(2),
                                                     LwoWriter::textureMapping({1, 1, 1}, {2, 2, 2}, {0, 0, 0})}));
    // The PROC header holds the ordinal byte 0x80, a zero byte and a CHAN of COLR, so this block
    // aims at the same COLR layer as the image block before it.
    auto procedural = LwoBytes().sub(
        "BLOK", join({LwoBytes().sub("PROC", LwoBytes().u1(0x80).u1(0).sub("CHAN", LwoBytes().id("COLR"))),
                      LwoWriter::textureMapping({5, 5, 5}, {7, 7, 7}, {0, 0, 0})}));
    auto t = parseTextured(dir, oneTriangle({"A"}).surface("A", join({image, procedural})).bytes());
    LwoLoader& m = *t->mesh;
    // The projection, 3, is still the image block's 2 + 1, while the procedural block's mapping
    // replaces size and centre: size 7 and centre Z 5.
    EXPECT_EQ(intAt(m.layerProjection, "COLR", 0), 3);
    EXPECT_EQ(floatAt(m.layerSizeX, "COLR", 0), 7.0f);
    EXPECT_EQ(floatAt(m.layerCentreZ, "COLR", 0), 5.0f);
}

TEST(LwoTextureLayers, EveryLayerWrapsEveryClipAndMeshesShareImages)
{
    ScratchDir dir;
    ObjectLinkedList<SGI> shared;
    auto file = oneTriangle({"A", "B"})
                    .clip(1, "Images/a.iff")
                    .clip(2, "Images/b.iff")
                    .clip(3, "Images/c.iff")
                    .surface("A", LwoWriter::imageBlock("COLR", LwoWriter::image(1)))
                    .surface("B", LwoWriter::imageBlock("BUMP", LwoWriter::image(3)))
                    .bytes();
    // Both parses share one image list, so three clips give three images in all, not six.
    auto first = parseTextured(dir, file, &shared);
    auto second = parseTextured(dir, file, &shared);
    EXPECT_EQ(shared.getSize(), 3);
    for (auto* t : {first.get(), second.get()}) {
        LwoLoader& m = *t->mesh;
        // Each mesh wraps all three clips, including clip 2, which no block uses.
        EXPECT_EQ(m.meshTextures->getSize(), 3);
        for (const char* layer : {"COLR", "BUMP"}) {
            ObjectArrayList<SGIObject>* slots = channel(m.layerImages, layer);
            ASSERT_NE(slots, nullptr);
            // Every layer holds a slot for every clip, in clip order, so slot j refers to image j
            // for COLR and for BUMP alike.
            ASSERT_EQ(slots->getSize(), 3);
            for (int j = 0; j < 3; ++j) {
                ASSERT_NE(slots->getObject(j), nullptr);
                EXPECT_EQ(slots->getObject(j)->image, shared.getObject(j));
            }
        }
    }
    // Surface B, at index 1, uses clip 3, which is stored in its BUMP layer as image index 2.
    EXPECT_EQ(intAt(first->mesh->layerImageIndex, "BUMP", 1), 2);
}

}  // namespace
