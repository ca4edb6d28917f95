// The drawing road of one mesh item: guards, the effective light option, the
// lit mappers' light colour, the lighting mode and the hand-off.
#include "Bone3dMatrix.h"
#include "DrawTestKit.h"
#include "LightHandler.h"
#include "LightObject.h"
#include "Matris.h"

#include "TColourMapareFMedium.h"
#include "TGMapareFLow.h"
#include "TGMapareFLow16.h"
#include "TGMapareFMedium.h"
#include "TGMapareFMedium16.h"
#include "TGMapareFSort.h"
#include "TGMapareFSort16.h"
#include "TGRGBMapareFMedium.h"
#include "TUVGMapareFLow.h"
#include "TUVGMapareFLow16.h"
#include "TUVGMapareFMedium.h"
#include "TUVGMapareFMedium16.h"
#include "TUVGMapareFSort.h"
#include "TUVGMapareFSort16.h"

#include <cstring>

namespace {

constexpr float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// A camera-facing triangle at depth 2 drawn through the whole road with
// identity matrices, and one distant light.
struct RoadScene : DrawScene {
    // light is declared before lights, so lights, whose LightObject wraps light.get(), is
    // destroyed first.
    std::unique_ptr<EngineObject3d> light;
    ObjectLinkedList<LightObject> lights;

    // Clipping3d is initialised before anything draws. Identity world and model-view matrices with
    // unit sizes leave the triangle exactly where trianglePoints puts it.
    RoadScene()
    {
        Clipping3d::getInstance()->init(kFrameWidth, kFrameHeight, 0.0f, 1060.0f);
        load(trianglePoints(), {DrawTriangle{{0, 2, 1}}});
        std::memcpy(item->worldMatrix, kIdentity, sizeof kIdentity);
        std::memcpy(item->modelViewMatrix, kIdentity, sizeof kIdentity);
        item->sizeX = item->sizeY = item->sizeZ = 1.0f;
        // Item type 2 serves as the light. Its diffuse colour 0.2, 0.4, 0.6 is the one the
        // option-1 test expects to find in the mappers.
        light = std::make_unique<EngineObject3d>(2, nullptr, nullptr, nullptr, nullptr, nullptr, false, 0, 0, 0, 0,
                                                 0, 0, nullptr);
        light->lightType = 0;
        std::memcpy(light->linkMatrix, kIdentity, sizeof kIdentity);
        light->setDiffuseColour(0.2f, 0.4f, 0.6f);
        lights.addLast(new LightObject(light.get()));
    }
};

// Returns true when the flat colour mapper drew anything during one pass of draw3dAcc with the
// given lights.
bool drewFlat(RoadScene& scene, ObjectLinkedList<LightObject>* lights)
{
    MapperWatch watch;
    WATCH(watch, TColourMapareFMedium);
    scene.item->draw3dAcc(lights, 0, 0, 0);
    return !watch.drew().empty();
}

TEST(DrawRoad, SizesOfOneHundredthOrLessAreNotDrawn)
{
    struct Case {
        float x, y, z;
        bool drawn;
    };
    // A size of 0.01 or 0 on any single axis suppresses drawing. A size of 0.0101 on all three
    // axes is just above the limit and draws.
    for (Case c : {Case{0.01f, 1, 1, false}, Case{1, 1, 0.01f, false}, Case{1, 0.0f, 1, false},
                   Case{0.0101f, 0.0101f, 0.0101f, true}}) {
        RoadScene scene;
        scene.item->sizeX = c.x, scene.item->sizeY = c.y, scene.item->sizeZ = c.z;
        EXPECT_EQ(drewFlat(scene, &scene.lights), c.drawn) << c.x << " " << c.y << " " << c.z;
    }
}

TEST(DrawRoad, MeshesWithoutTheirTexturePartAreNeverDrawn)
{
    RoadScene scene;
    // cacheState 1 blocks drawing; cacheState 2 allows it.
    scene.mesh->cacheState = 1;
    EXPECT_FALSE(drewFlat(scene, &scene.lights));
    scene.mesh->cacheState = 2;
    EXPECT_TRUE(drewFlat(scene, &scene.lights));
}

TEST(DrawRoad, DepthFlagZeroFillsNothingButPreparesTheMesh)
{
    RoadScene scene;
    // depthBuffer 0 skips the fill, but the road still transforms and culls: vertex 0 ends at
    // depth 2 and the triangle is flagged visible.
    Engine3dSettings::getInstance()->depthBuffer = 0;
    EXPECT_FALSE(drewFlat(scene, &scene.lights));
    EXPECT_FLOAT_EQ(scene.mesh->transformedZ->getFloat(0), 2.0f);
    EXPECT_EQ(scene.mesh->triangleVisible->getInt(0), 1);
}

// openGL and fire set the engine settings, engine is the engine's option, item is the item's
// option before drawing, and result is the item's option after one draw.
struct OptionCase {
    int openGL;
    int fire;
    int engine;
    int item;
    bool transparent;
    int result;
};

class LightOptionRules : public testing::TestWithParam<OptionCase> {};

TEST_P(LightOptionRules, OptionIsRewrittenAndKept)
{
    OptionCase const& c = GetParam();
    RoadScene scene;
    Engine3dSettings* s = Engine3dSettings::getInstance();
    s->openGLMode = c.openGL;
    s->fire = static_cast<unsigned char>(c.fire);
    s->lightOption = c.engine;
    scene.item->lightOption = c.item;
    scene.item->transparent = c.transparent ? 1 : 0;
    // draw3dAcc writes the effective option back into the item itself.
    scene.item->draw3dAcc(&scene.lights, 0, 0, 0);
    EXPECT_EQ(scene.item->lightOption, c.result);
    // The rules give the same answer again: an option lowered to 0 stays.
    s->lightOption = 2;
    s->fire = 0;
    if (c.result == 0) {
        scene.item->draw3dAcc(&scene.lights, 0, 0, 0);
        EXPECT_EQ(scene.item->lightOption, 0);
    }
}

// How the rows read: without OpenGL, engine 0 lowers item 2 to 0, engine 2 raises item 1 to 2, and
// engine 1 keeps either option. In OpenGL mode item 1 becomes 2 even with engine 0. Fire under
// OpenGL, and transparency in both rows shown, give 0.
INSTANTIATE_TEST_SUITE_P(Table, LightOptionRules,
                         testing::Values(OptionCase{0, 0, 0, 2, false, 0}, OptionCase{0, 0, 2, 1, false, 2},
                                         OptionCase{0, 0, 1, 2, false, 2}, OptionCase{0, 0, 1, 1, false, 1},
                                         OptionCase{1, 0, 0, 1, false, 2}, OptionCase{1, 1, 2, 2, false, 0},
                                         OptionCase{1, 0, 2, 2, true, 0}, OptionCase{0, 0, 2, 2, true, 0}));

// Reads the mapper's singleton and expects its three light fields to equal the given components
// exactly.
template <class M>
void expectRgb(char const* name, float r, float g, float b)
{
    M* m = M::getInstance();
    EXPECT_EQ(m->lightRed, r) << name;
    EXPECT_EQ(m->lightGreen, g) << name;
    EXPECT_EQ(m->lightBlue, b) << name;
}

TEST(DrawRoad, OptionOneHandsTheFirstLightsColourToEveryIntensityMapper)
{
    // At both 16 and 24 bit frame depths, all twelve mappers, the 16-bit forms included, receive
    // the colour whatever the depth.
    for (int depth : {16, 24}) {
        RoadScene scene;
        Engine3dSettings::getInstance()->frameDepth = depth;
        scene.item->lightOption = 1;
        scene.item->draw3dAcc(&scene.lights, 0, 0, 0);
        EXPECT_EQ(scene.item->lightOption, 1);
        // G mappers hold their fields red, green, blue; UVG mappers blue,
        // green, red: each receives the matching component.
        expectRgb<TGMapareFMedium>("TGMapareFMedium", 0.2f, 0.4f, 0.6f);
        expectRgb<TGMapareFLow>("TGMapareFLow", 0.2f, 0.4f, 0.6f);
        expectRgb<TGMapareFSort>("TGMapareFSort", 0.2f, 0.4f, 0.6f);
        expectRgb<TGMapareFMedium16>("TGMapareFMedium16", 0.2f, 0.4f, 0.6f);
        expectRgb<TGMapareFLow16>("TGMapareFLow16", 0.2f, 0.4f, 0.6f);
        expectRgb<TGMapareFSort16>("TGMapareFSort16", 0.2f, 0.4f, 0.6f);
        expectRgb<TUVGMapareFMedium>("TUVGMapareFMedium", 0.2f, 0.4f, 0.6f);
        expectRgb<TUVGMapareFLow>("TUVGMapareFLow", 0.2f, 0.4f, 0.6f);
        expectRgb<TUVGMapareFSort>("TUVGMapareFSort", 0.2f, 0.4f, 0.6f);
        expectRgb<TUVGMapareFMedium16>("TUVGMapareFMedium16", 0.2f, 0.4f, 0.6f);
        expectRgb<TUVGMapareFLow16>("TUVGMapareFLow16", 0.2f, 0.4f, 0.6f);
        expectRgb<TUVGMapareFSort16>("TUVGMapareFSort16", 0.2f, 0.4f, 0.6f);
        // Vertex intensities were computed (not left at 0).
        EXPECT_GT(scene.mesh->vertexLightValues->getFloat(0), 0.0f);
    }
}

// An empty list and a null list both give an unlit flat draw, and option 1 stays on the item for
// later draws with lights.
TEST(DrawRoad, WithoutAnyLightALitItemDrawsUnlitAndKeepsItsOption)
{
    RoadScene scene;
    ObjectLinkedList<LightObject> none;
    scene.item->lightOption = 1;
    EXPECT_TRUE(drewFlat(scene, &none));
    EXPECT_EQ(scene.item->lightOption, 1);
    EXPECT_TRUE(drewFlat(scene, nullptr));
    EXPECT_EQ(scene.item->lightOption, 1);
}

TEST(DrawRoad, ItemsWithBonesAreLitFromTheDeformedVertices)
{
    RoadScene scene;
    // An empty bone matrix list is enough to take the bone path. The light handler then reads
    // positions from the mesh's boneX buffer instead of the plain vertices.
    scene.item->boneMatrices = new ObjectArrayList<Bone3dMatrix>(0);
    scene.item->lightOption = 2;
    MapperWatch watch;
    WATCH(watch, TGRGBMapareFMedium);
    scene.item->draw3dAcc(&scene.lights, 0, 0, 0);
    ASSERT_NE(scene.mesh->lightHandler, nullptr);
    EXPECT_EQ(scene.mesh->lightHandler->sourceX, scene.mesh->boneX->data);
}

TEST(DrawRoad, TheItemClipperKeepsItsFirstSize)
{
    RoadScene scene;
    scene.item->draw3dAcc(&scene.lights, 0, 0, 0);
    // The shared Clipping3d is re-initialised to 128 by 96, yet the item's clipper keeps the frame
    // width, height and far z from its first draw.
    Clipping3d::getInstance()->init(128, 96, 0.0f, 1060.0f);
    scene.item->draw3dAcc(&scene.lights, 0, 0, 0);
    EXPECT_EQ(scene.item->clipper->width, static_cast<float>(kFrameWidth));
    EXPECT_EQ(scene.item->clipper->height, static_cast<float>(kFrameHeight));
    EXPECT_EQ(scene.item->clipper->farZ, 1060.0f);
}

}  // namespace

namespace {

// Created, left undrawn, then drawn: the clipper holds its records from the
// first draw only, keeps them for later draws, and draws the same thing as
// an item drawn at once. A light never draws and has no clipper.
TEST(DrawRoad, TheClipperRecordsComeWithTheFirstDraw)
{
    // Each RoadScene re-initialises the shared Clipping3d. Drawing early does not set up late's
    // clipper, which keeps no work list and width 0.
    RoadScene late, early;
    EXPECT_EQ(late.light->clipper, nullptr);
    early.item->draw3dAcc(&early.lights, 0, 0, 0);
    ASSERT_NE(late.item->clipper, nullptr);
    EXPECT_EQ(late.item->clipper->workList, nullptr);
    EXPECT_EQ(late.item->clipper->width, 0.0f);

    MapperWatch watch;
    WATCH(watch, TColourMapareFMedium);
    late.item->draw3dAcc(&late.lights, 0, 0, 0);
    // The first draw creates the work-record block, and its first object becomes lastPiece. The
    // later draw reuses the same block.
    Clipping3d::WorkRecords* block = late.item->clipper->workList;
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(watch.drew().empty());
    EXPECT_EQ(late.item->clipper->lastPiece, block->getObject(0));
    late.item->draw3dAcc(&late.lights, 0, 0, 0);
    EXPECT_EQ(late.item->clipper->workList, block);

    // TPolytri is one shared instance that every draw overwrites, so late's corners are copied
    // before early draws. Equal corners show that the late item draws exactly as the early one
    // does.
    TPolytri* shared = TPolytri::getInstance();
    const float lateCorners[6] = {shared->x0, shared->y0, shared->x1, shared->y1, shared->x2, shared->y2};
    early.item->draw3dAcc(&early.lights, 0, 0, 0);
    const float earlyCorners[6] = {shared->x0, shared->y0, shared->x1, shared->y1, shared->x2, shared->y2};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(lateCorners[k], earlyCorners[k]) << k;
}

}  // namespace
