// Named motions, time and the look-ahead world matrix.
#include "ItemTestKit.h"

#include <memory>

namespace {

using Item = std::unique_ptr<EngineObject3d>;

// The first motion becomes both base and current. A later motion copies the base's parent index,
// by-name flag and parent name into its own string buffer, but it keeps its own group index of 7.
TEST(EngineObject3dMotions, WalkThenRun)
{
    Item item(newItem(1));
    auto* walk = new SplineOrLinearHandler(9);
    walk->parentIndex = 3;
    walk->parentByName = 1;
    walk->parentName = "hips";
    walk->parentGroupIndex = 2;
    auto* run = new SplineOrLinearHandler(9);
    run->parentName = "old";
    run->parentGroupIndex = 7;
    String walkName("walk"), runName("run");
    item->addMotion3d(walk, walkName);
    item->addMotion3d(run, runName);
    EXPECT_EQ(item->baseMotion, walk);
    EXPECT_EQ(item->currentMotion, walk);
    EXPECT_EQ(run->parentIndex, 3);
    EXPECT_EQ(run->parentByName, 1);
    EXPECT_TRUE(run->parentName == "hips");
    EXPECT_NE(run->parentName.getString(), walk->parentName.getString());
    EXPECT_EQ(run->parentGroupIndex, 7);
    EXPECT_EQ(item->getMotion3d(runName), run);
    EXPECT_EQ(item->getMotion3d(walkName), walk);
}

// The second handler stays the caller's: the sanitizers catch a leak or a
// double release either way.
TEST(EngineObject3dMotions, SameNameTwiceIsRefused)
{
    Item item(newItem(4));
    auto* first = new SplineOrLinearHandler(9);
    auto* second = new SplineOrLinearHandler(9);
    String walk("walk");
    item->addMotion3d(first, walk);
    // A second motion under a name already taken is refused: the list keeps one entry, which is
    // the first handler.
    item->addMotion3d(second, walk);
    EXPECT_EQ(item->motions->getSize(), 1);
    EXPECT_EQ(item->getMotion3d(walk), first);
    delete second;
}

// A null first motion leaves no base, so a later motion copies nothing (its parentIndex stays 4)
// and does not become current. The name of the null entry can still be taken by another motion.
TEST(EngineObject3dMotions, NullFirstMotionLeavesNoBase)
{
    Item item(newItem(1));
    String none("none"), run("run");
    item->addMotion3d(nullptr, none);
    EXPECT_EQ(item->currentMotion, nullptr);
    EXPECT_EQ(item->baseMotion, nullptr);
    EXPECT_EQ(item->getMotion3d(none), nullptr);
    auto* motion = new SplineOrLinearHandler(9);
    motion->parentIndex = 4;
    item->addMotion3d(motion, run);
    EXPECT_EQ(motion->parentIndex, 4);
    EXPECT_EQ(item->currentMotion, nullptr);
    EXPECT_EQ(item->getMotion3d(run), motion);
    // A later motion may take the name of the null entry.
    auto* named = new SplineOrLinearHandler(9);
    item->addMotion3d(named, none);
    EXPECT_EQ(item->getMotion3d(none), named);
    item->increaseTime(1, 0, 100);  // without a current motion: nothing
}

TEST(EngineObject3dMotions, ItemsWithoutMotionListRefuseNamedMotions)
{
    // Lights and cameras have no motion list. Every named add, select and reset does nothing here:
    // the offered handler stays the caller's, the current motion stays the one given by setMotion,
    // and its frame stays 5. Only the unnamed setMotion3dFrame reaches that motion.
    for (int type : {2, 3}) {
        Item item(newItem(type));
        auto* own = keyedMotion();
        own->setSceneFrame(5);
        item->setMotion(own);
        auto* offered = new SplineOrLinearHandler(9);
        String walk("walk");
        item->addMotion3d(offered, walk);
        item->addMotion3d(offered);
        EXPECT_EQ(item->getMotion3d(walk), nullptr);
        item->setMotion3d(walk, 0);
        item->setMotion3dFrame(walk, 0);
        item->resetMotion3d(walk, 0);
        item->resetAllMotion3d(0);
        EXPECT_EQ(item->currentMotion, own);
        EXPECT_EQ(own->getSceneFrame(), 5);
        item->setMotion3dFrame(7);
        EXPECT_EQ(own->getSceneFrame(), 7);
        delete offered;
    }
}

TEST(EngineObject3dMotions, SelectingAndResettingByName)
{
    Item item(newItem(1));
    auto* walk = keyedMotion();
    auto* run = keyedMotion();
    String walkName("walk"), runName("run"), jump("jump");
    item->addMotion3d(walk, walkName);
    item->addMotion3d(run, runName);
    run->setSceneFrame(30);
    walk->setSceneFrame(20);

    // The unknown name "jump" leaves the current motion as it is. resetMotion3d zeroes run's frame
    // but does not select run, while setMotion3dFrame and setMotion3d both select the motion and
    // set its frame.
    item->setMotion3d(jump, 0);
    EXPECT_EQ(item->currentMotion, walk);
    item->resetMotion3d(runName, 0);
    EXPECT_EQ(item->currentMotion, walk);
    EXPECT_EQ(run->getSceneFrame(), 0);
    item->setMotion3dFrame(runName, 40);
    EXPECT_EQ(item->currentMotion, run);
    EXPECT_EQ(run->getSceneFrame(), 40);
    item->setMotion3d(walkName, 0);
    EXPECT_EQ(item->currentMotion, walk);
    EXPECT_EQ(walk->getSceneFrame(), 0);
    run->setSceneFrame(10);
    walk->setSceneFrame(10);
    item->resetAllMotion3d(0);
    EXPECT_EQ(run->getSceneFrame(), 0);
    EXPECT_EQ(walk->getSceneFrame(), 0);
    // keyedMotion channels follow the frame, so after resetAllMotion3d moved walk to frame 0,
    // advancing by 2.5 reads 2.5 on channel 0.
    item->increaseTime(2.5f, 0, 100);
    EXPECT_FLOAT_EQ(walk->getChannelValue(0), 2.5f);
}

TEST(EngineObject3dMotions, KeyedByTheItemName)
{
    Item item(newItem(1));
    item->name = "ship";
    auto* motion = new SplineOrLinearHandler(9);
    // Without a name, the motion is stored under the item's own name.
    item->addMotion3d(motion);
    String ship("ship");
    EXPECT_EQ(item->getMotion3d(ship), motion);
}

using EngineObject3dMotionTables = WithTables;

// The first start builds the pivot rotation from walk, whose pivot heading is 0. Switching to run,
// whose pivot heading is 90, and starting again leaves pivotRotation as the identity.
TEST_F(EngineObject3dMotionTables, PivotRotationIgnoresALaterMotion)
{
    Item item(newItem(1));
    auto* walk = constantMotion(placed(0, 0, 0));
    auto* run = constantMotion(placed(0, 0, 0));
    run->pivotHeading = 90;
    String walkName("walk"), runName("run");
    item->addMotion3d(walk, walkName);
    item->addMotion3d(run, runName);
    item->startSplineOrLinearHandler();
    item->setMotion3d(runName, 0);
    item->startSplineOrLinearHandler();
    expectIdentity3x3(item->pivotRotation);
}

// Two items of one group; the child's motion names the parent (position 1).
struct Family {
    ObjectArrayList<EngineObject3d> children;
    EngineObject3d* parent;
    EngineObject3d* child;

    // Both items are made with the list that holds them. The parent is added first, so the child's
    // parentIndex of 1 names it, and 0 names nothing (see the zeroIndex case).
    Family()
    {
        parent = newItem(1, &children);
        child = newItem(1, &children);
        children.addLast(parent, String("parent"));
        children.addLast(child, String("child"));
        String m("m");
        parent->addMotion3d(keyedMotion(), m);
        child->addMotion3d(keyedMotion(), m);
        child->currentMotion->parentIndex = 1;
    }
};

// The look-ahead moves the spline frames of the child and of its parent to the whole frame below
// the set frame: 12.75 gives 12. The child's placement fields keep the values computed for frame
// 40.
TEST_F(EngineObject3dMotionTables, PreCalcKeepsWholeFrames)
{
    Family family;
    family.parent->currentMotion->setSceneFrame(12.75f);
    family.child->currentMotion->setSceneFrame(12.75f);
    family.child->preCalcMotionFrame(40);
    EXPECT_FLOAT_EQ(family.parent->currentMotion->getSplineOrLinear(0)->getSceneFrame(), 12.0f);
    EXPECT_FLOAT_EQ(family.child->currentMotion->getSplineOrLinear(0)->getSceneFrame(), 12.0f);
    // The local sets stay as computed for the look-ahead frame.
    EXPECT_FLOAT_EQ(family.child->positionX, 40);
}

// With no parent, linkMatrix equals the world matrix computed at frame 30. Afterwards the motion
// is back at its own frame of 3.
TEST_F(EngineObject3dMotionTables, PreCalcWithoutParentIsTheWorldProduct)
{
    Item item(newItem(1));
    String m("m");
    item->addMotion3d(keyedMotion(), m);
    item->currentMotion->pivotY = 2;
    item->currentMotion->setSceneFrame(30);
    item->startSplineOrLinearHandler();
    item->mulTheMatrisTogetherObject3dChild();
    item->currentMotion->setSceneFrame(3);
    item->preCalcMotionFrame(30);
    expectMatrixNear(item->linkMatrix, item->worldMatrix, 0.0f);
    EXPECT_FLOAT_EQ(item->getCalculatedPositionXPreCalc(), item->getCalculatedPositionX());
    EXPECT_EQ(item->currentMotion->getSceneFrame(), 3);
}

TEST_F(EngineObject3dMotionTables, PreCalcMultipliesUpTheChain)
{
    Family family;
    // The parent and the child are both evaluated at frame 10. The child's link is its world
    // matrix joined with the parent's through mul4x4MatrisParent, and the parent's link is its own
    // world matrix.
    family.child->preCalcMotionFrame(10);
    // Both at (10, 10, 10) turned by 10 degrees on each axis.
    Item alone(newItem(1));
    String m("m");
    alone->addMotion3d(keyedMotion(), m);
    alone->currentMotion->setSceneFrame(10);
    alone->startSplineOrLinearHandler();
    alone->mulTheMatrisTogetherObject3dChild();
    float expected[4][4];
    Matris::mul4x4MatrisParent(alone->worldMatrix, alone->worldMatrix, expected);
    expectMatrixNear(family.child->linkMatrix, expected, 1e-4f);
    expectMatrixNear(family.parent->linkMatrix, alone->worldMatrix, 1e-5f);
}

struct ChainEndCase {
    const char* label;
    int parentIndex;    // of the child's motion
    int parentsParent;  // of the parent's motion
    bool parentHasMotion;
    bool multiplied;    // the child's result includes the parent
};

class PreCalcChainEnd : public WithTables, public testing::WithParamInterface<ChainEndCase> {};

// The walk stops at a missing, zero, out-of-range or self index, and at a parent without a motion.
// In the parentNamesChild case the parent points back to the child, yet the result includes the
// parent only once. In every case the child's frame is put back to 0.
TEST_P(PreCalcChainEnd, StopsWithoutRunningOn)
{
    const ChainEndCase& c = GetParam();
    Family family;
    family.child->currentMotion->parentIndex = c.parentIndex;
    family.parent->currentMotion->parentIndex = c.parentsParent;
    if (!c.parentHasMotion)
        family.parent->currentMotion = nullptr;
    family.child->preCalcMotionFrame(20);
    float own[4][4];
    Item alone(newItem(1));
    String m("m");
    alone->addMotion3d(keyedMotion(), m);
    alone->currentMotion->setSceneFrame(20);
    alone->startSplineOrLinearHandler();
    alone->mulTheMatrisTogetherObject3dChild();
    Matris::copy4x4Matris(alone->worldMatrix, own);
    if (c.multiplied)
        Matris::mul4x4MatrisParent(own, alone->worldMatrix, own);
    expectMatrixNear(family.child->linkMatrix, own, 1e-4f);
    EXPECT_EQ(family.child->currentMotion->getSceneFrame(), 0);
}

INSTANTIATE_TEST_SUITE_P(EngineObject3d, PreCalcChainEnd,
                         testing::Values(ChainEndCase{"noParent", -1, -1, true, false},
                                         ChainEndCase{"indexPastTheList", 3, -1, true, false},
                                         ChainEndCase{"zeroIndex", 0, -1, true, false},
                                         ChainEndCase{"parentWithoutMotion", 1, -1, false, false},
                                         ChainEndCase{"parentNamesChild", 1, 2, true, true},
                                         ChainEndCase{"selfParent", 2, -1, true, false}),
                         [](auto const& info) { return std::string(info.param.label); });

TEST(EngineObject3dMotions, StoresAndRestoresDefaults)
{
    Item item(newItem(1));
    item->defaultPositionX = 1;
    item->defaultPositionY = 2;
    item->defaultHeading = 3;
    item->defaultBank = 4;
    item->movementPitch = 5;
    item->movementFlag5 = 1;
    item->movementCountdown = 2.5f;
    item->movementFlag2 = 1;
    item->movementFlag4 = 1;
    // For these inputs the six stored flags read 1, 1, 0, 1, 0, 1. The restore brings back the
    // defaults and movementPitch but not the flags.
    item->tempStoreDefualt();
    const unsigned char flags[6] = {1, 1, 0, 1, 0, 1};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(item->storedMovementFlags[i], flags[i]) << i;
    item->defaultPositionX = 9;
    item->defaultPositionY = 9;
    item->defaultHeading = 9;
    item->defaultBank = 9;
    item->movementPitch = 9;
    item->movementFlag5 = 0;
    item->reStoreDefualt();
    EXPECT_FLOAT_EQ(item->defaultPositionX, 1);
    EXPECT_FLOAT_EQ(item->defaultPositionY, 2);
    EXPECT_FLOAT_EQ(item->defaultHeading, 3);
    EXPECT_FLOAT_EQ(item->defaultBank, 4);
    EXPECT_FLOAT_EQ(item->movementPitch, 5);
    EXPECT_EQ(item->movementFlag5, 0);  // flags are not restored

    item->modelViewMatrix[3][1] = 6;
    item->tempStoreRotate();
    item->modelViewMatrix[3][1] = 0;
    item->worldMatrix[2][2] = 5;
    // reStoreRotate brings back the stored modelViewMatrix, and it also returns worldMatrix[2][2]
    // to the 1 that held when the store was taken.
    item->reStoreRotate();
    EXPECT_FLOAT_EQ(item->modelViewMatrix[3][1], 6);
    EXPECT_FLOAT_EQ(item->worldMatrix[2][2], 1);
}

}  // namespace
