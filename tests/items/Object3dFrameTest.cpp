// The group's frame steps: drawing on both paths, the polygon count, the
// update-once trigger and the time operations.
#include "DrawTestKit.h"
#include "ItemTestKit.h"
#include "Object3d.h"
#include "RenderPolygon.h"
#include "ZSort.h"

#include "TColourMapareFSort.h"

#include <cstring>

namespace {

// A mesh item of the group drawing the given mesh at (x, y, z) in camera space.
EngineObject3d* addChild(Object3d& group, LwoLoader* mesh, char const* name, float x = 0, float y = 0, float z = 0)
{
    EngineObject3d* item = newItem(1, group.children);
    item->mesh = mesh;
    item->lightOption = 0;
    item->precision = 1;
    item->backFaceCull = 1;
    const float placement[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}};
    std::memcpy(item->modelViewMatrix, placement, sizeof placement);
    std::memcpy(item->worldMatrix, placement, sizeof placement);
    group.children->addLast(item, String(name));
    return item;
}

// Meshes of one and of two triangles about the origin, wound to face the
// camera in front of them.
// Each scene makes its scratch folder the current one, so each loads before
// the next is made.
struct Meshes {
    std::unique_ptr<DrawScene> first, second;
    DrawScene& one;
    DrawScene& two;
    Meshes() : first(loadOne()), second(loadTwo()), one(*first), two(*second) {}

    static std::unique_ptr<DrawScene> loadOne()
    {
        Clipping3d::getInstance()->init(kFrameWidth, kFrameHeight, 0.0f, 1060.0f);
        auto one = std::make_unique<DrawScene>();
        one->load(trianglePoints(0, 0, 0), {DrawTriangle{{0, 2, 1}, -1, 0xFF0000}});
        return one;
    }
    static std::unique_ptr<DrawScene> loadTwo()
    {
        auto two = std::make_unique<DrawScene>();
        two->load({-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0},
                  {DrawTriangle{{0, 2, 1}, -1, 0x00FF00}, DrawTriangle{{0, 3, 2}, -1, 0x00FF00}});
        return two;
    }
};

struct SortedGroup : testing::Test {
    Meshes meshes;
    Object3d group{nullptr, nullptr, nullptr, nullptr, nullptr};
    void SetUp() override
    {
        Engine3dSettings::getInstance()->depthBuffer = 0;
        Engine3dSettings::getInstance()->lightOption = 0;
    }
};

TEST_F(SortedGroup, VisibleChildrenAreDrawnAndAddedInListOrder)
{
    EngineObject3d* first = addChild(group, meshes.one.mesh.get(), "first", 0, 0, 3);
    EngineObject3d* second = addChild(group, meshes.two.mesh.get(), "second", 0, 0, 4);
    EngineObject3d* third = addChild(group, meshes.two.mesh.get(), "third", 0, 0, 5);
    second->visible = 0;
    group.root = first;
    ZSort z(1);
    group.draw3dAcc(nullptr, 0, 0, 0, &z);
    ASSERT_EQ(z.opaqueCount, 3);
    EXPECT_EQ(z.opaqueItems[0], first);
    EXPECT_EQ(z.opaqueItems[1], third);
    EXPECT_EQ(z.opaqueItems[2], third);
    // Drawing prepared the third child's camera-space vertices in its mesh.
    EXPECT_FLOAT_EQ(meshes.two.mesh->transformedZ->getFloat(0), 5.0f);
}

TEST_F(SortedGroup, WithoutARootNothingIsDrawnOrCounted)
{
    addChild(group, meshes.one.mesh.get(), "a", 0, 0, 3);
    addChild(group, meshes.two.mesh.get(), "b", 0, 0, 3);
    ZSort z(4);
    group.draw3dAcc(nullptr, 0, 0, 0, &z);
    EXPECT_EQ(z.opaqueCount, 0);
    EXPECT_EQ(group.countPolygons(), 0);
}

// The lists are sized from the count: every mesh child counts, visible or
// not, with or without a motion, since any may be drawn in a later frame.
TEST_F(SortedGroup, CountPolygonsCoversEveryMeshChild)
{
    EngineObject3d* root = addChild(group, meshes.one.mesh.get(), "root");
    addChild(group, meshes.two.mesh.get(), "hidden")->visible = 0;
    addChild(group, nullptr, "null");
    EngineObject3d* cacheOnly = addChild(group, meshes.two.mesh.get(), "cached");
    group.root = root;
    EXPECT_EQ(group.countPolygons(), 5);
    meshes.two.mesh->cacheState = 1;
    EXPECT_EQ(group.countPolygons(), 1);
    (void)cacheOnly;
}

// Two items of one mesh: the second one's drawing overwrites the mesh's
// camera-space vertices before the fills run, so each keeps its own.
TEST_F(SortedGroup, ItemsSharingAMeshAreDrawnEachAtItsOwnPlace)
{
    EngineObject3d* left = addChild(group, meshes.one.mesh.get(), "left", -1.0f, 0, 4);
    addChild(group, meshes.one.mesh.get(), "right", 1.0f, 0, 4);
    group.root = left;
    MapperFrame<uint32_t> frame(kFrameWidth, kFrameHeight, 0u, 4.0e9f);
    frame.bind(*TColourMapareFSort::getInstance());
    for (int round = 0; round < 2; ++round) {
        std::fill(frame.frame.begin(), frame.frame.end(), 0u);
        ZSort z(2);
        group.draw3dAcc(nullptr, 0, 0, 0, &z);
        z.sort();
        RenderPolygon::getInstance()->fillPoly2Sort(&z);
        // Centres at x = W·(±1)/4 + W/2, y = H/2 (a little above the triangle's base).
        EXPECT_EQ(frame.at(kFrameWidth / 4, kFrameHeight / 2 - 2), 0xFF0000u) << "round " << round;
        EXPECT_EQ(frame.at(3 * kFrameWidth / 4, kFrameHeight / 2 - 2), 0xFF0000u) << "round " << round;
        EXPECT_EQ(frame.at(kFrameWidth / 2, kFrameHeight / 2), 0u);
    }
}

// Without a light the stored option stays, but the vertex lights were not
// computed: the frame is marked unlit for the sorted fills.
TEST_F(SortedGroup, ALitItemWithoutLightsIsMarkedUnlitForTheFrame)
{
    Engine3dSettings::getInstance()->lightOption = 2;
    EngineObject3d* item = addChild(group, meshes.one.mesh.get(), "item", 0, 0, 3);
    item->lightOption = 2;
    group.root = item;
    ZSort z(1);
    group.draw3dAcc(nullptr, 0, 0, 0, &z);
    EXPECT_EQ(item->lightOption, 2);
    EXPECT_EQ(item->unlitFrame, 1);
}

TEST_F(SortedGroup, ThePlainFormDrawsTheVisibleChildren)
{
    EngineObject3d* first = addChild(group, meshes.one.mesh.get(), "first", 0, 0, 3);
    addChild(group, meshes.two.mesh.get(), "second", 0, 0, 4)->visible = 0;
    group.root = first;
    group.draw3dAcc(nullptr, 0, 0, 0);
    EXPECT_FLOAT_EQ(meshes.one.mesh->transformedZ->getFloat(0), 3.0f);
    EXPECT_FLOAT_EQ(meshes.two.mesh->transformedZ->getFloat(0), 0.0f);
}

// --- update-once trigger ---

struct TriggerCase {
    bool on;
    float radius;
    float x;  // check point (x, 0, 0); the root stands at (1, 0, 0)
    std::vector<int> states;  // after each of three tests
};

class UpdateOnce : public testing::TestWithParam<TriggerCase> {};

TEST_P(UpdateOnce, StateAfterEachTest)
{
    TriggerCase const& c = GetParam();
    Object3d group{nullptr, nullptr, nullptr, nullptr, nullptr};
    EngineObject3d* root = addChild(group, nullptr, "root", 1.0f, 0, 0);
    group.root = root;
    group.setUpdateOneTime(c.on);
    group.setUpdateOneTimeDistance(c.radius);
    std::vector<int> states;
    for (int i = 0; i < 3; ++i) {
        group.checkUpdateOneTime(c.x, 0, 0, false);
        states.push_back(group.getUpdateOneTime());
    }
    EXPECT_EQ(states, c.states);
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateOnce,
                         testing::Values(TriggerCase{false, 5.0f, 1.0f, {0, 0, 0}},
                                         TriggerCase{true, 0.0f, 1.0f, {2, 2, 2}},  // frozen for good
                                         TriggerCase{true, 2.0f, 3.0f, {2, 2, 2}},  // exactly at the radius
                                         TriggerCase{true, 2.0f, 2.9f, {1, 1, 1}}));

// --- time ---

struct GroupTime : WithTables {
    Object3d group{nullptr, nullptr, nullptr, nullptr, nullptr};
    EngineObject3d* first = nullptr;
    EngineObject3d* second = nullptr;
    EngineObject3d* still = nullptr;

    void SetUp() override
    {
        WithTables::SetUp();
        for (EngineObject3d** item : {&first, &second}) {
            *item = newItem(1, group.children);
            (*item)->addMotion3d(keyedMotion());
            group.children->addLast(*item);
        }
        still = newItem(1, group.children);
        group.children->addLast(still);
    }
};

TEST_F(GroupTime, AnimationSpeedScalesTheStepOfChildrenAndGroup)
{
    group.setAnimSpeed(2.0f);
    group.increaseTime(1.5f, 0.0f, 1000.0f);
    EXPECT_FLOAT_EQ(group.getMotion3dTime(), 3.0f);
    EXPECT_FLOAT_EQ(first->currentMotion->getTime(0), 3.0f);
    EXPECT_FLOAT_EQ(second->currentMotion->getTime(0), 3.0f);
    EXPECT_EQ(still->currentMotion, nullptr);
    group.setAnimSpeed(0.5f);
    group.increaseTime(1.0f, 0.0f, 1000.0f);
    EXPECT_FLOAT_EQ(group.getMotion3dTime(), 3.5f);
    EXPECT_FLOAT_EQ(first->currentMotion->getTime(0), 3.5f);
}

struct WrapCase {
    float start, dt, expected;
};

class TimeWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(TimeWrap, OneSubtractionPerStep)
{
    WrapCase const& c = GetParam();
    Object3d group{nullptr, nullptr, nullptr, nullptr, nullptr};
    group.motion3dTime = c.start;
    group.increaseTime(c.dt, 0.0f, 100.0f);
    EXPECT_FLOAT_EQ(group.getMotion3dTime(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeWrap,
                         testing::Values(WrapCase{98.5f, 1.0f, 0.5f}, WrapCase{10.0f, 250.0f, 161.0f},
                                         WrapCase{10.0f, 1.0f, 11.0f}, WrapCase{98.0f, 1.0f, 0.0f}));

TEST_F(GroupTime, FrozenGroupKeepsItsTime)
{
    group.updateOneTime = 2;
    group.increaseTime(5.0f, 0.0f, 100.0f);
    EXPECT_FLOAT_EQ(group.getMotion3dTime(), 0.0f);
    EXPECT_FLOAT_EQ(first->currentMotion->getTime(0), 0.0f);
}

TEST_F(GroupTime, StoreThenRestoreGivesBackChannelsAndGroupTime)
{
    group.setSceneFrame(10.0f);
    EXPECT_FLOAT_EQ(group.getMotion3dTime(), 10.0f);
    group.tempStoreSceneFrame();
    group.increaseTime(7.0f, 0.0f, 1000.0f);
    ASSERT_FLOAT_EQ(first->currentMotion->getTime(0), 17.0f);
    group.tempRestoreSceneFrame();
    EXPECT_FLOAT_EQ(group.getMotion3dTime(), 10.0f);
    for (int channel = 0; channel < SplineOrLinearHandler::StandardChannels; ++channel) {
        EXPECT_FLOAT_EQ(first->currentMotion->getTime(channel), 10.0f);
        EXPECT_FLOAT_EQ(second->currentMotion->getTime(channel), 10.0f);
    }
}

TEST_F(GroupTime, ForceResetRewindsEveryChildAndHidesItsTriangles)
{
    Meshes meshes;
    first->mesh = meshes.two.mesh.get();
    meshes.two.mesh->triangleVisible->clearBuffer(1);
    group.increaseTime(20.0f, 0.0f, 1000.0f);
    group.forceResetTimeForSplineOrLinearHandler(4.0f);
    EXPECT_FLOAT_EQ(group.getMotion3dTime(), 4.0f);
    // The motions rewind to their start; the group takes the frame.
    EXPECT_FLOAT_EQ(first->currentMotion->getTime(0), 0.0f);
    EXPECT_EQ(meshes.two.mesh->triangleVisible->getInt(0), 0);
    first->mesh = nullptr;
}

TEST(GroupExclusions, NoExclusionsExcludeNoLight)
{
    Object3d group{nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(group.checkIfExludeLight(0), 0);
    group.addExludeLight(0, 3);
    EXPECT_EQ(group.checkIfExludeLight(3), 1);
    EXPECT_EQ(group.checkIfExludeLight(0), 0);
}

}  // namespace
