// Chain walks across groups, the camera's view matrix, model-view matrices
// and the light-under-camera test.
#include "AnotherRootObject.h"
#include "ItemTestKit.h"
#include "Object3d.h"
#include "Object3dChildObject.h"

#include <memory>

namespace {

// Groups, each with one root item; the root's motion names the parent group.
struct GroupChains : WithTables {
    ObjectArrayList<Object3d> groups;

    EngineObject3d* addGroup(int type, Channels const& values, int parentGroup)
    {
        auto* group = new Object3d(nullptr, nullptr, nullptr, nullptr, &groups);
        auto* item = newItem(type, group->children, &groups);
        auto* motion = constantMotion(values);
        motion->parentGroupIndex = parentGroup;
        if (item->motions) {
            String key("m");
            item->addMotion3d(motion, key);
        } else {
            item->setMotion(motion);
        }
        group->children->addLast(item, String(groups.getSize()));
        group->root = item;
        item->name = String(groups.getSize());
        groups.addLast(group);
        return item;
    }

    // The item's own chain-set product, as a walk computes it for one member.
    static void ownLink(EngineObject3d* item, float out[4][4])
    {
        item->startSplineOrLinearHandlerForObject3dChild();
        item->mulTheMatrisTogetherForObject3dChild();
        Matris::copy4x4Matris(item->linkMatrix, out);
    }
};

TEST_F(GroupChains, ThreeGroupsMultiplyRootLast)
{
    EngineObject3d* b = addGroup(1, placed(0, 0, 5, 30, 0, 0), -1);
    EngineObject3d* a = addGroup(1, placed(0, 3, 0, 0, 20, 0), 1);
    EngineObject3d* item = addGroup(1, placed(1, 0, 0, 0, 0, 10), 2);
    float li[4][4], la[4][4], lb[4][4], ab[4][4], expected[4][4];
    ownLink(item, li);
    ownLink(a, la);
    ownLink(b, lb);
    Matris::mul4x4MatrisParent(la, lb, ab);
    Matris::mul4x4MatrisParent(li, ab, expected);
    item->reserveTreeObject3dChild(&groups);
    expectMatrixNear(item->linkMatrix, expected, 1e-5f);
    expectMatrixNear(a->linkMatrix, ab, 1e-5f);
    expectMatrixNear(b->linkMatrix, lb, 0.0f);
}

TEST_F(GroupChains, GroupIndexNamingNoGroupLeavesIdentity)
{
    addGroup(1, placed(0, 0, 5), -1);
    EngineObject3d* a = addGroup(1, placed(0, 3, 0), 7);
    EngineObject3d* item = addGroup(1, placed(1, 0, 0), 2);
    item->linkMatrix[3][0] = 9;
    a->linkMatrix[3][1] = 9;
    item->reserveTreeObject3dChild(&groups);
    float identity[4][4];
    Matris::clear4x4Matris(identity);
    expectMatrixNear(item->linkMatrix, identity, 0.0f);
    expectMatrixNear(a->linkMatrix, identity, 0.0f);
    item->reserveTreeLight(&groups);
    expectMatrixNear(item->linkMatrix, identity, 0.0f);
}

TEST_F(GroupChains, CycleOfGroupsEndsTheClimb)
{
    EngineObject3d* a = addGroup(1, placed(0, 3, 0), 2);
    EngineObject3d* b = addGroup(1, placed(0, 0, 5), 1);
    EngineObject3d* cam = addGroup(3, placed(1, 0, 0), 2);
    float la[4][4], lb[4][4], expected[4][4];
    ownLink(a, la);
    ownLink(b, lb);
    Matris::mul4x4MatrisParent(la, lb, expected);
    a->reserveTreeObject3dChild(&groups);
    expectMatrixNear(a->linkMatrix, expected, 1e-5f);
    a->reserveTreeLight(&groups);
    cam->reserveTreeCamera(&groups);
    EXPECT_EQ(cam->setVisiblyParentCameraLight(cam, &groups), 1);
    EXPECT_EQ(a->setVisiblyParentCameraLight(cam, &groups), 0);
}

TEST_F(GroupChains, WithinGroupWalk)
{
    Object3d group(nullptr, nullptr, nullptr, nullptr, nullptr);
    EngineObject3d* parent = newItem(1, group.children);
    EngineObject3d* child = newItem(1, group.children);
    group.children->addLast(parent, String("p"));
    group.children->addLast(child, String("c"));
    String m("m");
    parent->addMotion3d(constantMotion(placed(0, 4, 0, 90)), m);
    child->addMotion3d(constantMotion(placed(1, 0, 0)), m);
    child->currentMotion->parentIndex = 1;
    parent->currentMotion->parentIndex = 2;  // a cycle: ends at the child
    child->reserveTreeObject3dChild();
    // (1, 0, 0) turned by heading 90 lands on -Z, then up by 4.
    EXPECT_NEAR(child->linkMatrix[3][0], 0, 1e-5);
    EXPECT_NEAR(child->linkMatrix[3][1], 4, 1e-5);
    EXPECT_NEAR(child->linkMatrix[3][2], -1, 1e-5);
    child->makeReserveTreeListCamera();
    ASSERT_EQ(child->treeList->getSize(), 2);
    EXPECT_EQ(child->treeList->getObject(1)->item, parent);
}

TEST_F(GroupChains, CameraUnderAScaledRoot)
{
    EngineObject3d* root = addGroup(1, placed(0, 0, 10, 0, 0, 0, 2), -1);
    EngineObject3d* cam = addGroup(3, placed(1, 2, 3), 1);
    cam->setCameraPosition(&groups);
    EXPECT_FLOAT_EQ(cam->sizeX, 2);
    EXPECT_FLOAT_EQ(root->sizeX, 2);
    // View: minus the camera's position scaled by 2, then minus the root's.
    EXPECT_FLOAT_EQ(cam->modelViewMatrix[3][0], -2);
    EXPECT_FLOAT_EQ(cam->modelViewMatrix[3][1], -4);
    EXPECT_FLOAT_EQ(cam->modelViewMatrix[3][2], -16);
}

TEST_F(GroupChains, CameraViewInvertsItsPlacement)
{
    EngineObject3d* cam = addGroup(3, placed(3, -2, 7, 30, 15, 5), -1);
    cam->setCameraPosition(&groups);
    EngineObject3d* twin = newItem(1);
    String m("m");
    twin->addMotion3d(constantMotion(placed(3, -2, 7, 30, 15, 5)), m);
    twin->startSplineOrLinearHandler();
    twin->mulTheMatrisTogetherForObjectAndBones();
    float both[4][4], identity[4][4];
    Matris::mul4x4Matris(twin->worldMatrix, cam->modelViewMatrix, both);
    Matris::clear4x4Matris(identity);
    expectMatrixNear(both, identity, 1e-4f);
    // An item's model-view matrix is its world matrix times the view.
    twin->addCamera(cam);
    expectMatrixNear(twin->modelViewMatrix, identity, 1e-4f);
    delete twin;
}

TEST_F(GroupChains, LightUnderTheCurrentCamera)
{
    EngineObject3d* current = addGroup(3, placed(0, 0, 0), -1);
    EngineObject3d* other = addGroup(3, placed(0, 0, 0), -1);
    EngineObject3d* mine = addGroup(2, placed(0, 0, 0), 1);
    EngineObject3d* theirs = addGroup(2, placed(0, 0, 0), 2);
    mine->visible = 0;
    theirs->visible = 0;
    EXPECT_EQ(mine->setVisiblyParentCameraLight(current, &groups), 1);
    EXPECT_EQ(mine->visible, 1);
    EXPECT_EQ(theirs->setVisiblyParentCameraLight(current, &groups), 0);
    EXPECT_EQ(theirs->visible, 0);
    EXPECT_EQ(theirs->setVisiblyParentCameraLight(other, &groups), 1);
    EXPECT_EQ(mine->setVisiblyParentCameraLight(nullptr, &groups), 0);
    mine->currentMotion->parentGroupIndex = 9;
    EXPECT_EQ(mine->setVisiblyParentCameraLight(current, &groups), 0);
}

// The same light asked frame after frame while its parent changes, with and
// without its light walk in between: only the chain of the moment counts.
TEST_F(GroupChains, LightLeavingTheCameraIsNoLongerOnIt)
{
    EngineObject3d* cam = addGroup(3, placed(0, 0, 0), -1);
    EngineObject3d* lamp = addGroup(2, placed(0, 0, 0), -1);
    EngineObject3d* light = addGroup(2, placed(0, 0, 0), 1);
    for (int parent : {1, -1, 1, 2, 1, 2}) {
        light->currentMotion->parentGroupIndex = parent;
        if (parent != -1)
            light->reserveTreeLight(&groups);
        EXPECT_EQ(light->setVisiblyParentCameraLight(cam, &groups), parent == 1 ? 1 : 0) << "parent " << parent;
    }
    EXPECT_EQ(lamp->setVisiblyParentCameraLight(cam, &groups), 0);
}

TEST_F(GroupChains, PinnedCameraWinsOverTheArgument)
{
    EngineObject3d* pinned = addGroup(3, placed(5, 0, 0), -1);
    EngineObject3d* other = addGroup(3, placed(0, 7, 0), -1);
    pinned->setCameraPosition(&groups);
    other->setCameraPosition(&groups);
    std::unique_ptr<EngineObject3d> item(newItem(1));
    item->setCamera(pinned);
    item->addCamera(other);
    EXPECT_EQ(item->cameraItem, pinned);
    EXPECT_FLOAT_EQ(item->modelViewMatrix[3][0], -5);
    EXPECT_FLOAT_EQ(item->modelViewMatrix[3][1], 0);
    std::unique_ptr<EngineObject3d> free(newItem(1));
    free->addCamera(other);
    EXPECT_EQ(free->cameraItem, other);
    EXPECT_FLOAT_EQ(free->modelViewMatrix[3][1], -7);
    std::unique_ptr<EngineObject3d> none(newItem(1));
    none->addCamera(nullptr);  // no camera yet: nothing to multiply with
    EXPECT_FLOAT_EQ(none->modelViewMatrix[3][1], 0);
}

TEST_F(GroupChains, LightPositionIsTheFullProduct)
{
    std::unique_ptr<EngineObject3d> light(newItem(2));
    std::unique_ptr<EngineObject3d> cam(newItem(3));
    // Column 3 set on purpose: the affine product would drop it.
    light->worldMatrix[0][3] = 2;
    light->worldMatrix[3][0] = 1;
    cam->modelViewMatrix[3][3] = 3;
    cam->modelViewMatrix[3][2] = 4;
    float expected[4][4];
    Matris::mul4x4Matris(light->worldMatrix, cam->modelViewMatrix, expected);
    light->setLightPosition(nullptr, cam.get());
    expectMatrixNear(light->modelViewMatrix, expected, 0.0f);
    EXPECT_FLOAT_EQ(light->modelViewMatrix[0][3], 6);
}

TEST_F(GroupChains, LightChainIsAFullProductAndKeepsItsOwnLink)
{
    EngineObject3d* root = addGroup(1, placed(0, 0, 5, 30, 0, 0), -1);
    EngineObject3d* light = addGroup(2, placed(1, 0, 0, 0, 20, 0), 1);
    float ll[4][4], lr[4][4], expected[4][4];
    light->startSplineOrLinearHandlerForLight();
    light->mulTheMatrisTogetherForLight();
    Matris::copy4x4Matris(light->linkMatrix, ll);
    ownLink(root, lr);
    Matris::mul4x4Matris(ll, lr, expected);
    light->reserveTreeLight(&groups);
    expectMatrixNear(light->linkMatrix, expected, 1e-5f);
    expectMatrixNear(light->lightParentMatrix, ll, 0.0f);
}

TEST_F(GroupChains, ReplacementRootClimbsInsideItsGroup)
{
    addGroup(1, placed(0, 0, 100), -1);  // group 1's root "0", never reached
    Object3d* target = groups.getObject(0);
    EngineObject3d* stand = newItem(1, target->children, &groups);
    EngineObject3d* above = newItem(1, target->children, &groups);
    target->children->addLast(stand, String("stand"));
    target->children->addLast(above, String("above"));
    String m("m");
    stand->addMotion3d(constantMotion(placed(0, 2, 0)), m);
    above->addMotion3d(constantMotion(placed(3, 0, 0)), m);
    stand->currentMotion->parentIndex = 3;   // above
    above->currentMotion->parentIndex = 2;   // back to stand: a cycle
    EngineObject3d* item = addGroup(1, placed(0, 0, 1), 1);
    item->anotherRoot = new AnotherRootObject(String("0"), stand);
    item->reserveTreeObject3dChild(&groups);
    EXPECT_FLOAT_EQ(item->linkMatrix[3][0], 3);
    EXPECT_FLOAT_EQ(item->linkMatrix[3][1], 2);
    EXPECT_FLOAT_EQ(item->linkMatrix[3][2], 1);
    stand->currentMotion->parentIndex = 77;  // names nothing: ends there
    item->reserveTreeObject3dChild(&groups);
    EXPECT_FLOAT_EQ(item->linkMatrix[3][0], 0);
    EXPECT_FLOAT_EQ(item->linkMatrix[3][1], 2);
}

TEST_F(GroupChains, VisibilityCheckWithoutRulesDrawsAll)
{
    EngineObject3d* item = addGroup(1, placed(0, 0, 0), -1);
    EXPECT_EQ(item->checkObjectVisible(3, &groups, nullptr), 0);
    EXPECT_EQ(item->visible, 1);
}

TEST_F(GroupChains, LocalTransformScalesRowsAndPivot)
{
    std::unique_ptr<EngineObject3d> item(newItem(1));
    String m("m");
    item->addMotion3d(constantMotion(placed(10, 0, 0, 0, 0, 0, 3)), m);
    item->currentMotion->pivotX = 1;
    item->startSplineOrLinearHandler();
    item->mulTheMatrisTogetherForObjectAndBones();
    // ((v - pivot) * 3) + position for v = (2, 1, 0): (13, 3, 0).
    const float x = 2, y = 1;
    EXPECT_FLOAT_EQ(x * item->worldMatrix[0][0] + y * item->worldMatrix[1][0] + item->worldMatrix[3][0], 13);
    EXPECT_FLOAT_EQ(x * item->worldMatrix[0][1] + y * item->worldMatrix[1][1] + item->worldMatrix[3][1], 3);
}

}  // namespace
