// Parent references between groups, the recorded parent-before-child order
// and the outside-group list.
#include "ReferenceMatrices.h"
#include "Scene3dTestKit.h"

#include <gtest/gtest.h>

namespace {

// Three objects of their own files A, B, C, each at (1, 0, 0) from its parent.
struct ChainKit : Scene3dKit {
    ChainKit()
    {
        for (char const* name : {"A", "B", "C", "D"})
            dir.write(std::string("data/object/") + name + ".lwo", cubeObject());
    }
    static LwsObject object(char const* name, int parent = -1, std::string parentWord = "")
    {
        // Each object sits at x 1 from its parent. parent is a list index, and -1 means none.
        LwsObject o = cubeAt(1, parent);
        o.path = std::string("Objects/") + name + ".lwo";
        o.parentWord = parentWord;
        return o;
    }
    // Reads the computed x of the group's root, which includes any parent offsets.
    float x(int g) const { return group(g)->root->getCalculatedPositionX(); }
    SplineOrLinearHandler* motion(int g) const { return group(g)->root->currentMotion; }
};

}  // namespace

TEST(Scene3dParents, ChainOfThreeOnTheBuildingFrameAndEveryReplay)
{
    ChainKit kit;
    LwsScene s;
    s.objects = {ChainKit::object("A"), ChainKit::object("B", 0), ChainKit::object("C", 1)};
    kit.loadScene(s);
    ASSERT_EQ(kit.groupCount(), 3);
    // Parent indices are stored one-based: B, whose parent is list index 0, records 1.
    EXPECT_EQ(kit.motion(1)->parentGroupIndex, 1);
    EXPECT_EQ(kit.motion(2)->parentGroupIndex, 2);
    // The pair list is built only on the first preCalcScene.
    EXPECT_EQ(kit.scene->parentPairList, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        kit.scene->preCalcScene(0.0f);
        // Offsets add down the chain: A at 1, B at 1 + 1, C at 1 + 1 + 1.
        EXPECT_FLOAT_EQ(kit.x(0), 1.0f);
        EXPECT_FLOAT_EQ(kit.x(1), 2.0f);
        EXPECT_FLOAT_EQ(kit.x(2), 3.0f);
        ASSERT_NE(kit.scene->parentPairList, nullptr);
        // The recorded list holds four entries for the two links and is reused, not rebuilt, on
        // later frames.
        EXPECT_EQ(kit.scene->parentPairList->size, 4);
        EXPECT_EQ(kit.scene->treeSortArray1, nullptr);
    }
    EXPECT_EQ(kit.scene->parentMulListInit(1), 1);
}

// The child listed before its parent is still multiplied after it.
TEST(Scene3dParents, ChildBeforeParentInTheList)
{
    ChainKit kit;
    LwsScene s;
    // A names the third object, C, as its parent, so the order is C at 1, A at 2 and B at 3.
    s.objects = {ChainKit::object("A", -1, "10000002"), ChainKit::object("B", 0), ChainKit::object("C")};
    kit.loadScene(s);
    kit.scene->preCalcScene(0.0f);
    EXPECT_FLOAT_EQ(kit.x(2), 1.0f);
    EXPECT_FLOAT_EQ(kit.x(0), 2.0f);
    EXPECT_FLOAT_EQ(kit.x(1), 3.0f);
}

TEST(Scene3dParents, OneGroupBuildsNoPairList)
{
    ChainKit kit;
    LwsScene s;
    s.objects = {ChainKit::object("A")};
    kit.loadScene(s);
    kit.scene->preCalcScene(0.0f);
    // A single group records no pairs, so the list stays null.
    EXPECT_EQ(kit.scene->parentPairList, nullptr);
    EXPECT_EQ(kit.scene->parentMulListInit(0), 0);
    EXPECT_FLOAT_EQ(kit.x(0), 1.0f);
}

TEST(Scene3dParents, NoGroupsBuildAnEmptyList)
{
    ChainKit kit;
    // A scene of only a header loads no groups.
    kit.loadText("LWSC\n3\n");
    kit.scene->preCalcScene(0.0f);
    ASSERT_NE(kit.scene->parentPairList, nullptr);
    // With no groups the list is still created, just empty.
    EXPECT_EQ(kit.scene->parentPairList->size, 0);
}

TEST(Scene3dParents, CycleStaysUnmultiplied)
{
    ChainKit kit;
    LwsScene s;
    // A and B name each other, and C hangs under B.
    s.objects = {ChainKit::object("A", 1), ChainKit::object("B", 0), ChainKit::object("C", 1)};
    kit.loadScene(s);
    kit.scene->preCalcScene(0.0f);
    kit.scene->preCalcScene(0.0f);
    for (int g = 0; g < 3; ++g)
        EXPECT_FLOAT_EQ(kit.x(g), 1.0f) << g;
    EXPECT_EQ(kit.scene->parentPairList->size, 0);
}

TEST(Scene3dParents, NamesResolveOrKeepTheirReference)
{
    ChainKit kit;
    LwsScene s;
    s.objects = {ChainKit::object("A"), ChainKit::object("B", -1, "A"), ChainKit::object("C", -1, "Nobody")};
    kit.loadScene(s);
    EXPECT_EQ(kit.motion(1)->parentGroupIndex, 1);
    // An unresolved name leaves the reference at -1.
    EXPECT_EQ(kit.motion(2)->parentGroupIndex, -1);
    kit.motion(2)->parentGroupIndex = 7;
    // correctParentName leaves an index set directly as it is.
    kit.scene->correctParentName();
    EXPECT_EQ(kit.motion(2)->parentGroupIndex, 7);
}

TEST(Scene3dParents, OrdinalsBeyondTheGroupsGiveNoParent)
{
    ChainKit kit;
    LwsScene s;
    // A bone of the tenth object, and the fifth object.
    s.objects = {ChainKit::object("A", -1, "40000009"), ChainKit::object("B", -1, "10000004"), ChainKit::object("C")};
    kit.loadScene(s);
    EXPECT_EQ(kit.motion(0)->parentGroupIndex, -1);
    EXPECT_EQ(kit.motion(1)->parentGroupIndex, -1);
    EXPECT_EQ(kit.scene->findParentObject(10, EngineObject3d::Bone, 1), -1);
    EXPECT_EQ(kit.scene->findParentObject(0, EngineObject3d::Mesh, 3), 3);
    EXPECT_EQ(kit.scene->findParentObject(0, EngineObject3d::Light, 1), -1);
}

TEST(Scene3dParents, ModeOneBuildsOnceThenDoesNothing)
{
    ChainKit kit;
    LwsScene s;
    s.objects = {ChainKit::object("A"), ChainKit::object("B", 0)};
    kit.loadScene(s);
    for (int g = 0; g < 2; ++g) {
        // Calling treeSortParentObject directly skips preCalcScene, so the motion is started and
        // the own matrices multiplied here first.
        kit.group(g)->startSplineOrLinearHandler();
        kit.group(g)->mulTheMatrisTogether();
    }
    // The first call with mode 1 builds the pairs and applies them: B moves to 2.
    kit.scene->treeSortParentObject(1);
    EXPECT_FLOAT_EQ(kit.x(1), 2.0f);
    // Another call with mode 1 does nothing, so B stays at 2 rather than 3.
    kit.scene->treeSortParentObject(1);
    EXPECT_FLOAT_EQ(kit.x(1), 2.0f);
    // Mode 0 applies the parent again to B's already-multiplied matrix, 2 + 1 = 3.
    kit.scene->treeSortParentObject(0);
    EXPECT_FLOAT_EQ(kit.x(1), 3.0f);
}

TEST(Scene3dParents, ResizeTreeSortRebuildsFromTheCurrentReferences)
{
    ChainKit kit;
    LwsScene s;
    s.objects = {ChainKit::object("A"), ChainKit::object("B", 0), ChainKit::object("C", 1)};
    kit.loadScene(s);
    kit.scene->preCalcScene(0.0f);
    kit.motion(1)->parentGroupIndex = -1;
    kit.scene->preCalcScene(0.0f);
    EXPECT_FLOAT_EQ(kit.x(2), 3.0f);  // the recorded pairs still apply
    // resizeTreeSort drops the recorded pairs, so the next frame rebuilds from the changed
    // references: B at 1, C under B at 2.
    kit.scene->resizeTreeSort();
    EXPECT_EQ(kit.scene->parentPairList, nullptr);
    kit.scene->preCalcScene(0.0f);
    EXPECT_FLOAT_EQ(kit.x(1), 1.0f);
    EXPECT_FLOAT_EQ(kit.x(2), 2.0f);
}

TEST(Scene3dParents, InsideBoxGroupsStayOutUnlessRootIsTheDirectionItem)
{
    ChainKit kit;
    LwsScene s;
    s.objects = {ChainKit::object("A"), ChainKit::object("B"), ChainKit::object("C")};
    kit.loadScene(s);
    String box("insidebox"), groupName;
    // Group 1 now also holds the inside-box object, which keeps it off the outside list.
    ASSERT_NE(kit.group(1)->addLwoObject(box, true, groupName, kit.group(1)), nullptr);
    kit.scene->resizeTreeSort();
    ASSERT_EQ(kit.scene->outsideGroupCount, 2);
    EXPECT_EQ(kit.scene->outsideGroupList->getObject(0)->group, kit.group(0));
    EXPECT_EQ(kit.scene->outsideGroupList->getObject(1)->group, kit.group(2));
    // The second entry is keyed "1", its position in the list, not the group index 2.
    EXPECT_TRUE(*kit.scene->outsideGroupList->slots[1]->key == "1");
    // The draw list still has all three groups.
    EXPECT_EQ(kit.scene->drawList->size, 3);

    // Making group 1's root the direction item brings it back, so all three groups count as
    // outside.
    kit.scene->directionMovementItem = kit.group(1)->root;
    kit.scene->resizeTreeSort();
    EXPECT_EQ(kit.scene->outsideGroupCount, 3);
}

TEST(Scene3dParents, CameraRelativeToItsParent)
{
    ChainKit kit;
    LwsScene s;
    s.objects = {ChainKit::object("A")};
    s.camera = LwsCamera{};
    // The camera stands at x 5 in the scene.
    s.camera->motion = LwsMotion::still(5, 0, 0);
    kit.loadScene(s);
    kit.scene->preCalcScene(0.0f);
    EngineObject3d* camera = kit.scene->camera;
    ASSERT_NE(camera, nullptr);
    kit.scene->calculateParentCamera(kit.group(0), camera);
    // Relative to A at x 1, the camera's x is 5 - 1 = 4.
    EXPECT_FLOAT_EQ(camera->worldMatrix[3][0], 4.0f);
}

namespace {

// One still item of a version-1 scene: position, heading, pitch, bank, size.
struct Still {
    // Angles are in degrees, and size is per axis.
    reference::Vec position;
    double h, p, b;
    reference::Vec size;
};

LwsMotion stillMotion(Still const& s)
{
    LwsMotion m = LwsMotion::still(s.position[0], s.position[1], s.position[2], s.h, s.p, s.b);
    for (int c = 0; c < 3; ++c)
        m.channel(6 + c).keys = {LwsKey{s.size[std::size_t(c)], 0.0, 0}};
    return m;
}

void expectMatrix(const float got[4][4], reference::Mat const& want, std::string const& what)
{
    // A tolerance of 5e-4 absorbs float rounding against the double reference.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got[r][c], want[std::size_t(r)][std::size_t(c)], 5e-4) << what << " row " << r << " column " << c;
}

}  // namespace

// Groups A, B under A, C under B and the camera under C, every link turned
// on all three axes, the objects sized unevenly and pivoted, as a version-1
// file gives them (angles in degrees). The world matrices are each item's own
// transform times its parent's; the camera's view multiplies the inverse
// placements root first, its own position scaled by the sizes above it.
TEST(Scene3dParents, ChainOfThreeGroupsAndACameraUnderRealRotations)
{
    using namespace reference;
    ChainKit kit;
    const Still items[3] = {{{1, 2, -3}, 30, -20, 15, {2, 1.5, 0.5}},
                            {{0.5, -1, 2}, -40, 25, 35, {0.8, 1.25, 2}},
                            {{-2, 0.5, 1}, 55, 10, -25, {1.5, 0.5, 1.2}}};
    const Vec pivots[3] = {{0.5, -1, 2}, {-0.25, 0.75, 0.5}, {1, 0, -0.5}};
    const Still eye{{3, -1, 4}, -35, 15, 20, {1, 1, 1}};
    LwsScene s;
    s.version = 1;
    for (int i = 0; i < 3; ++i) {
        LwsObject o;
        o.kind = LwsObject::Kind::LoadObject;
        // The backslash path is written the way a version-1 file gives it.
        o.path = std::string("Objects\\") + "ABC"[i] + ".lwo";
        o.motion = stillMotion(items[i]);
        o.pivot = std::vector<double>(pivots[i].begin(), pivots[i].end());
        // A has no parent, B is under A and C is under B.
        o.parent = i - 1;
        s.objects.push_back(o);
    }
    s.lights = {LwsLight{}};  // as every saved scene has: it ends the objects' entries
    LwsCamera camera;
    camera.motion = stillMotion(eye);
    // Puts the camera under the third object, C.
    camera.extraLines = {"ParentObject 3"};
    s.camera = camera;
    kit.loadScene(s);
    // Five groups: the three objects, the light and the camera.
    ASSERT_EQ(kit.groupCount(), 5);
    EngineObject3d* cam = kit.scene->camera;
    ASSERT_NE(cam, nullptr);
    kit.scene->preCalcScene(0.0f);
    // The camera's matrices are computed from the group list after the objects are placed.
    cam->setCameraPosition(kit.scene->groupList);

    Mat world[3];
    Mat parent = identity();
    for (int i = 0; i < 3; ++i) {
        Still const& it = items[i];
        // Each world matrix is the item's own placement times its parent's, so the parent's
        // transform applies after the child's.
        world[i] = placement(it.position, it.h, it.p, it.b, it.size, pivots[i]) * parent;
        parent = world[i];
        expectMatrix(kit.group(i)->root->worldMatrix, world[i], std::string("world of ") + "ABC"[i]);
    }
    expectMatrix(cam->worldMatrix, placement(eye.position, eye.h, eye.p, eye.b) * world[2], "camera world");

    // Each link undoes a placement: minus the position, then heading, pitch
    // and bank by minus their angles.
    auto undo = [](Vec position, Still const& it) {
        // The undo reverses a placement: the position first, then heading, pitch and bank by minus
        // their angles.
        return translate({-position[0], -position[1], -position[2]}) * heading(-it.h) * pitch(-it.p) * bank(-it.b);
    };
    Vec sizes{1, 1, 1};
    // The product of sizes per axis is x 2 x 0.8 x 1.5 = 2.4, y 1.5 x 1.25 x 0.5 = 0.9375 and z
    // 0.5 x 2 x 1.2 = 1.2.
    for (Still const& it : items)
        for (int c = 0; c < 3; ++c)
            sizes[std::size_t(c)] *= it.size[std::size_t(c)];
    // The eye's position scaled by those sizes is (7.2, -0.9375, 4.8).
    const Vec scaledEye{eye.position[0] * sizes[0], eye.position[1] * sizes[1], eye.position[2] * sizes[2]};
    // The links are undone root first: A, B, C, then the camera.
    const Mat view = undo(items[0].position, items[0]) * undo(items[1].position, items[1]) *
                     undo(items[2].position, items[2]) * undo(scaledEye, eye);
    expectMatrix(cam->modelViewMatrix, view, "camera view");

    // An item's model-view matrix: its world matrix, then the view.
    kit.group(1)->addCamera(cam);
    expectMatrix(kit.group(1)->root->modelViewMatrix, world[1] * view, "model-view of B");
}
