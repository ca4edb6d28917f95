// Direction movement (heading, speed, countdown, snapshot) and the
// start-to-end move between two items.
#include "CollisionObject.h"
#include "ItemTestKit.h"
#include "Object3d.h"

#include <memory>
#include <vector>

namespace {

// Each test starts with direction movement switched on at speed 2.
struct DirectionMovement : WithTables {
    std::unique_ptr<EngineObject3d> item{newItem(1)};

    void SetUp() override
    {
        WithTables::SetUp();
        item->directionMovement = 1;
        item->movementSpeed = 2.0f;
    }
};

// The step is speed times time along the heading in the x-z plane: heading 90 gives +2 on x, and
// heading 0 gives +2 on z. The backward flag flips the step and wins when both flags are set,
// heading 180 also goes to -z, no flag means no step, and y never changes.
TEST_F(DirectionMovement, HeadingSteersInTheGroundPlane)
{
    struct Case {
        float heading;
        unsigned char forward, backward;
        float dx, dz;
    };
    for (Case const& c : {Case{90, 1, 0, 2, 0}, Case{0, 1, 0, 0, 2}, Case{0, 0, 1, 0, -2}, Case{0, 1, 1, 0, -2},
                          Case{180, 1, 0, 0, -2}, Case{0, 0, 0, 0, 0}}) {
        item->defaultPositionX = item->defaultPositionY = item->defaultPositionZ = 1.0f;
        item->movementHeading = c.heading;
        item->movementFlag3 = c.forward;
        item->movementFlag4 = c.backward;
        item->executeDirectionMovement(1.0f, nullptr);
        EXPECT_NEAR(item->defaultPositionX, 1.0f + c.dx, 1e-3f) << "heading " << c.heading;
        EXPECT_FLOAT_EQ(item->defaultPositionY, 1.0f);
        EXPECT_NEAR(item->defaultPositionZ, 1.0f + c.dz, 1e-3f) << "heading " << c.heading;
    }
}

// With movement off there is no step, but the snapshot is still taken: the stored x reads 3, and
// the collision matrix copies row 3 of worldMatrix.
TEST_F(DirectionMovement, OffMeansNoStepButStillASnapshot)
{
    item->directionMovement = 0;
    item->movementFlag3 = 1;
    item->defaultPositionX = 3.0f;
    item->worldMatrix[3][1] = 4.0f;
    item->executeDirectionMovement(1.0f, nullptr);
    EXPECT_FLOAT_EQ(item->defaultPositionZ, 0.0f);
    EXPECT_FLOAT_EQ(item->storedDefaultPositionX, 3.0f);
    EXPECT_FLOAT_EQ(item->collisionStoredRotationMatrix[3][1], 4.0f);
}

TEST_F(DirectionMovement, CountdownEndsTheMoveAndSwitchesToTheStopMotion)
{
    Object3d group(nullptr, nullptr, nullptr, nullptr, nullptr);
    EngineObject3d* child = newItem(1, group.children);
    group.children->addLast(child);
    String walk("walk"), stop("stop");
    child->addMotion3d(constantMotion(placed(0, 0, 0)), walk);
    child->addMotion3d(constantMotion(placed(0, 0, 0)), stop);
    // These values set the group's animSpeed to 50 and give a speed at which each step of 0.5
    // advances z by 0.5.
    item->setDirectionMovementValues(&group, 1.0f, 0.0f, 50.0f, stop, String());
    item->movementFlag3 = 1;
    item->movementFlag5 = 1;
    item->movementCountdown = 1.0f;

    struct Step {
        float countdown;
        float z;
        unsigned char running;
    };
    // The countdown falls by 0.5 on each step. At 0 the item still moves. Below 0 it stops, both
    // running flags clear, and the group's child switches to the stop motion.
    std::vector<Step> steps = {{0.5f, 0.5f, 1}, {0.0f, 1.0f, 1}, {-0.5f, 1.0f, 0}};
    for (std::size_t i = 0; i < steps.size(); i++) {
        item->executeDirectionMovement(0.5f, nullptr);
        EXPECT_FLOAT_EQ(item->movementCountdown, steps[i].countdown) << "step " << i + 1;
        EXPECT_NEAR(item->defaultPositionZ, steps[i].z, 1e-5f) << "step " << i + 1;
        EXPECT_EQ(item->movementFlag5, steps[i].running) << "step " << i + 1;
        EXPECT_EQ(item->movementFlag3, steps[i].running) << "step " << i + 1;
        if (i < 2) {
            EXPECT_FLOAT_EQ(group.animSpeed, 50.0f);
            EXPECT_EQ(child->currentMotion, child->getMotion3d(walk));
        }
    }
    EXPECT_EQ(child->currentMotion, child->getMotion3d(stop));
}

// The first step stores heading 10, movement heading 90 and the flags, and it snapshots x at 0
// before moving. With collisionFlag3 set, the second step keeps that snapshot but still moves: two
// steps of 2 along heading 90 reach x = 4.
TEST_F(DirectionMovement, SnapshotIsKeptWhileAPutBackIsMarked)
{
    item->movementFlag5 = 1;
    item->movementCountdown = 2.0f;
    item->movementFlag3 = 1;
    item->defaultHeading = 10.0f;
    item->movementHeading = 90.0f;
    item->executeDirectionMovement(1.0f, nullptr);
    EXPECT_FLOAT_EQ(item->storedDefaultHeading, 10.0f);
    EXPECT_FLOAT_EQ(item->storedMovementHeading, 90.0f);
    EXPECT_EQ(std::vector<int>(item->storedMovementFlags, item->storedMovementFlags + 6),
              (std::vector<int>{1, 1, 0, 0, 1, 0}));
    EXPECT_FLOAT_EQ(item->storedDefaultPositionX, 0.0f);

    item->collisionFlag3 = 1;
    item->executeDirectionMovement(1.0f, nullptr);
    EXPECT_FLOAT_EQ(item->storedDefaultPositionX, 0.0f) << "the first snapshot stays";
    EXPECT_NEAR(item->defaultPositionX, 4.0f, 1e-3f);
}

TEST_F(DirectionMovement, ResetPositionResetsTheRulesOfTheGivenItem)
{
    std::unique_ptr<EngineObject3d> owner{newItem(1)};
    std::unique_ptr<EngineObject3d> a{newItem(1)};
    owner->addCollisionObject(2, String("e"), a.get(), a.get());
    String e("e");
    CollisionObject* rule = owner->getCollisionObject(e);
    rule->xEvent = 1;
    rule->firstContact = 0;
    item->defaultPositionX = item->defaultHeading = item->movementHeading = 5.0f;
    // The reset zeroes position, heading and movement heading. It also resets the given item's
    // collision rules, so xEvent goes to 0 and firstContact to 1. A null item is accepted.
    item->setDirectionMovementResetPosition(owner.get());
    EXPECT_FLOAT_EQ(item->defaultPositionX, 0.0f);
    EXPECT_FLOAT_EQ(item->defaultHeading, 0.0f);
    EXPECT_FLOAT_EQ(item->movementHeading, 0.0f);
    EXPECT_EQ(rule->xEvent, 0);
    EXPECT_EQ(rule->firstContact, 1);
    item->setDirectionMovementResetPosition(nullptr);
}

TEST_F(DirectionMovement, CameraStepIsAFixedDistanceAlongItsHeading)
{
    // A forward step moves 0.35 along heading 0. With the backward flag also set, the step goes
    // back by 0.35 to 0.
    item->moveForward = 1;
    item->mulTheMatrisTogetherForCameraDirectionMovement();
    EXPECT_FLOAT_EQ(item->defaultPositionZ, 0.35f);
    item->moveBackward = 1;
    item->mulTheMatrisTogetherForCameraDirectionMovement();
    EXPECT_FLOAT_EQ(item->defaultPositionZ, 0.0f);
}

struct StartToEnd : WithTables {
    std::unique_ptr<EngineObject3d> item{newItem(1)};
    std::unique_ptr<EngineObject3d> from{newItem(1)};
    std::unique_ptr<EngineObject3d> to{newItem(1)};

    // The start item sits at the origin and the end item at x = 20. The move lasts 20 frames, from
    // 10 to 30.
    void SetUp() override
    {
        WithTables::SetUp();
        to->worldMatrix[3][0] = 20.0f;
        item->nullObject = 0;
        item->startItem = from.get();
        item->endItem = to.get();
        item->startEndDuration = 20.0f;
        item->startEndStartTime = 10.0f;
        item->startEndEndTime = 30.0f;
    }
};

TEST_F(StartToEnd, PlacesTheItemOnTheLineUntilTheEndTime)
{
    struct Case {
        float frame;
        float x;
        unsigned char nullObject;
    };
    // The cases share one item. x = 20 × (frame - 10) / 20, so frame 15 gives 5 and frame 30 gives
    // 20. Past the end (30.5), and before the start on an item without a motion (5), nullObject
    // becomes 1 and x keeps the 20 it had.
    for (Case const& c : {Case{15, 5, 0}, Case{30, 20, 0}, Case{30.5f, 20, 1}, Case{5, 20, 1}}) {
        item->calcStartToEndObjectPosition(1.0f, c.frame);
        EXPECT_FLOAT_EQ(item->defaultPositionX, c.x) << "frame " << c.frame;
        EXPECT_EQ(item->nullObject, c.nullObject) << "frame " << c.frame;
    }
}

// With a motion, 5 frames before the start the line is followed backwards to x = -5. worldMatrix
// is rebuilt too and carries the motion's y of 1.
TEST_F(StartToEnd, BeforeTheStartTimeTheItemLiesBehindTheStart)
{
    String name("m");
    item->addMotion3d(constantMotion(placed(0, 1, 0)), name);
    item->calcStartToEndObjectPosition(1.0f, 5.0f);
    EXPECT_FLOAT_EQ(item->defaultPositionX, -5.0f);
    EXPECT_FLOAT_EQ(item->worldMatrix[3][0], -5.0f) << "the world matrix follows";
    EXPECT_FLOAT_EQ(item->worldMatrix[3][1], 1.0f);
}

// A duration of 0 or a missing end item leaves the item untouched.
TEST_F(StartToEnd, NothingWithoutDurationItemsOrAfterTheEnd)
{
    item->startEndDuration = 0.0f;
    item->calcStartToEndObjectPosition(1.0f, 15.0f);
    EXPECT_FLOAT_EQ(item->defaultPositionX, 0.0f);
    EXPECT_EQ(item->nullObject, 0);
    item->startEndDuration = 20.0f;
    item->endItem = nullptr;
    item->calcStartToEndObjectPosition(1.0f, 15.0f);
    EXPECT_FLOAT_EQ(item->defaultPositionX, 0.0f);
}

// Mode 1 takes the start point once and sets the mode to 2, so a later move of the start item (x =
// 100) is ignored. Frame 20 is halfway, which gives x = 10. End mode 1 takes the end point from
// the end item's motion, (0, 0, 20), not from its world x of 20, and aims both heading and pitch
// at it.
TEST_F(StartToEnd, ModeOneTakesAPointOnceAndAimsAtTheEnd)
{
    item->startEndStartMode = 1;
    from->worldMatrix[3][2] = 0.0f;
    item->calcStartToEndObjectPosition(1.0f, 20.0f);
    EXPECT_EQ(item->startEndStartMode, 2);
    EXPECT_FLOAT_EQ(item->defaultPositionX, 10.0f);
    from->worldMatrix[3][0] = 100.0f;
    item->calcStartToEndObjectPosition(1.0f, 20.0f);
    EXPECT_FLOAT_EQ(item->defaultPositionX, 10.0f) << "the start point was kept";

    String name("m");
    to->addMotion3d(constantMotion(placed(0, 0, 20)), name);
    item->startEndEndMode = 1;
    item->calcStartToEndObjectPosition(1.0f, 20.0f);
    EXPECT_EQ(item->startEndEndMode, 2);
    EXPECT_FLOAT_EQ(item->endPointZ, 20.0f);
    EXPECT_FLOAT_EQ(item->endPointX, 0.0f);
    EXPECT_FLOAT_EQ(item->defaultPositionZ, 10.0f);
    Math3d math;
    EXPECT_FLOAT_EQ(item->defaultHeading, math.calcXAngleBetween2Vertices(0, 0, 0, 20));
    EXPECT_FLOAT_EQ(item->defaultPitch, math.calcXAngleBetween2Vertices(0, 0, 0, 20));
}

}  // namespace
