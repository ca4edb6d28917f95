// Motion switches and speed for all children of a group.
#include "ItemTestKit.h"
#include "Object3d.h"

namespace {

// Each of the two children gets two constant motions, keyed "a" (placed at 1, 2, 3) and "b"
// (placed at 4, 5, 6), so a change made through the group shows on both children.
struct GroupMotion : WithTables {
    Object3d group{nullptr, nullptr, nullptr, nullptr, nullptr};
    EngineObject3d* first = nullptr;
    EngineObject3d* second = nullptr;

    void SetUp() override
    {
        WithTables::SetUp();
        for (EngineObject3d** item : {&first, &second}) {
            *item = newItem(1, group.children);
            String a("a"), b("b");
            (*item)->addMotion3d(constantMotion(placed(1, 2, 3)), a);
            (*item)->addMotion3d(constantMotion(placed(4, 5, 6)), b);
            group.children->addLast(*item);
        }
    }
};

TEST_F(GroupMotion, SpeedAndMotionReachEveryChild)
{
    group.setAnimSpeed(0.25f);
    EXPECT_FLOAT_EQ(group.animSpeed, 0.25f);
    EXPECT_FLOAT_EQ(first->movementAnimationSpeed, 0.25f);
    EXPECT_FLOAT_EQ(second->movementAnimationSpeed, 0.25f);
    String b("b");
    group.setMotion3d(b, 0.0f);
    EXPECT_EQ(first->currentMotion, first->getMotion3d(b));
    EXPECT_EQ(second->currentMotion, second->getMotion3d(b));
}

TEST_F(GroupMotion, MatricesAreBuiltUnlessOutsideTheUpdateRadius)
{
    // An updateOneTime of 2 makes the matrix step leave the world matrix at zero. After setting it
    // back to 0, the translation row takes x 1 and z 3 from the current motion. Those values show
    // the current motion is the one keyed "a", the first one added.
    group.updateOneTime = 2;
    group.startSplineOrLinearHandler();
    group.mulTheMatrisTogether();
    EXPECT_FLOAT_EQ(first->worldMatrix[3][0], 0.0f);
    group.updateOneTime = 0;
    group.startSplineOrLinearHandler();
    group.mulTheMatrisTogether();
    EXPECT_FLOAT_EQ(first->worldMatrix[3][0], 1.0f);
    EXPECT_FLOAT_EQ(second->worldMatrix[3][2], 3.0f);
}

}  // namespace
