// Collision rules: the ground (Y) rule's stand and fall states, the put-back
// response, X collisions, events, the rule lists and the visibility rules.
#include "CollisionObject.h"
#include "CollisionObjectObject.h"
#include "MeshTestKit.h"
#include "Object3d.h"

#include <memory>
#include <vector>

namespace {

// A ground square at y = 0 owns a Y rule; the probe segment runs vertically
// through (x, 10) to (x, -10). The moved item has a motion whose Y channel is
// 0, so its target height is the hit's y.
struct GroundRule : WithTables {
    std::unique_ptr<LwoLoader> groundShape = groundMesh(5.0f);
    std::unique_ptr<LwoLoader> boxShape = boxMesh({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    std::unique_ptr<EngineObject3d> ground{newItem(1)};
    std::unique_ptr<EngineObject3d> top{newItem(1)};
    std::unique_ptr<EngineObject3d> bottom{newItem(1)};
    std::unique_ptr<EngineObject3d> moved{newItem(1)};
    std::unique_ptr<EngineObject3d> box{newItem(1)};
    CollisionObject* rule = nullptr;

    void SetUp() override
    {
        WithTables::SetUp();
        ground->mesh = groundShape.get();
        box->mesh = boxShape.get();
        placeAt(box.get(), 0, 50, 0);  // clear of the ground
        String motionName("m");
        moved->addMotion3d(constantMotion(placed(0, 0, 0)), motionName);
        moved->directionMovement = 1;
        probeAt(0);
        ground->addCollisionObject(1, String("ground"), moved.get(), top.get(), bottom.get(), moved.get(), box.get(),
                                   nullptr, nullptr);
        String name("ground");
        rule = ground->getCollisionObject(name);
        ASSERT_NE(rule, nullptr);
    }

    void probeAt(float x, float yTop = 10, float yBottom = -10)
    {
        placeAt(top.get(), x, yTop, 0);
        placeAt(bottom.get(), x, yBottom, 0);
    }

    // Moves the ground to height y (its object-space points).
    void groundAt(float y)
    {
        for (int i = 0; i < groundShape->vertexY->size; i++)
            groundShape->vertexY->setFloat(y, i);
        groundShape->makeNormalsWithDistanceCollision(groundShape->cornerA->size);
    }

    void standAt(float h)
    {
        rule->firstContact = 0;
        rule->heightState = h;
        moved->defaultPositionY = h;
        moved->directionMovement = 1;
    }

    void step(float frames = 1.0f) { ground->calcCollision(frames, nullptr, 0, 0); }
};

TEST_F(GroundRule, ConstructionMarksTheItemsAndHidesTheBox)
{
    EXPECT_EQ(box->visible, 0);
    EXPECT_EQ(top->collisionFlag1, 1);
    EXPECT_EQ(bottom->collisionFlag1, 1);
    EXPECT_EQ(moved->collisionFlag2, 1);
    ASSERT_EQ(moved->ruleWrappers->getSize(), 1);
    EXPECT_EQ(moved->ruleWrappers->getObject(0)->rule, rule);
    EXPECT_EQ(rule->ownerItem, ground.get());
    EXPECT_EQ(rule->firstContact, 1);
}

TEST_F(GroundRule, FirstHitPlacesTheItemWhateverTheLimits)
{
    groundAt(3.0f);
    rule->lowerLimit = 100.0f;
    step();
    EXPECT_FLOAT_EQ(moved->defaultPositionY, 3.0f);
    EXPECT_FLOAT_EQ(rule->heightState, 3.0f);
    EXPECT_EQ(rule->firstContact, 0);
}

TEST_F(GroundRule, TargetHeightSubtractsTheMotionsYChannel)
{
    String name("lifted");
    moved->addMotion3d(constantMotion(placed(0, 0.5f, 0)), name);
    moved->setMotion3d(name, 0);
    groundAt(3.0f);
    step();
    EXPECT_FLOAT_EQ(moved->defaultPositionY, 2.5f);
}

TEST_F(GroundRule, StandingItemFollowsARiseOrASmallDrop)
{
    standAt(2.0f);
    rule->lowerLimit = -0.5f;
    groundAt(1.6f);
    step();
    EXPECT_FLOAT_EQ(moved->defaultPositionY, 1.6f);
    EXPECT_FLOAT_EQ(rule->heightState, 1.6f);
    EXPECT_EQ(moved->angleAfterPlaneSet, 1);
    EXPECT_EQ(moved->directionMovement, 1);
}

TEST_F(GroundRule, LargeDropStartsAFallThatLandsInTheFifthStep)
{
    standAt(2.0f);
    rule->lowerLimit = -0.5f;
    groundAt(1.0f);
    step();
    EXPECT_EQ(moved->directionMovement, 0);
    EXPECT_FLOAT_EQ(rule->landingHeight, 1.0f);
    EXPECT_FLOAT_EQ(rule->heightState, 1.0f);
    EXPECT_FLOAT_EQ(moved->defaultPositionY, 2.0f);

    rule->fallDistance = 0.25f;
    struct Step {
        float remaining;
        float height;
        int directionMovement;
    };
    std::vector<Step> steps = {{0.75f, 1.75f, 0}, {0.5f, 1.5f, 0}, {0.25f, 1.25f, 0}, {0.0f, 1.0f, 0}, {1.0f, 1.0f, 1}};
    for (std::size_t i = 0; i < steps.size(); i++) {
        step(1.0f);
        EXPECT_FLOAT_EQ(rule->heightState, steps[i].remaining) << "step " << i + 1;
        EXPECT_FLOAT_EQ(moved->defaultPositionY, steps[i].height) << "step " << i + 1;
        EXPECT_EQ(moved->directionMovement, steps[i].directionMovement) << "step " << i + 1;
    }
}

TEST_F(GroundRule, DropWhileTheBoxTouchesTheGroundChangesNothing)
{
    standAt(2.0f);
    rule->lowerLimit = -0.5f;
    groundAt(0.0f);
    placeAt(box.get(), 0, 0, 0);
    step();
    EXPECT_EQ(moved->directionMovement, 1);
    EXPECT_FLOAT_EQ(rule->heightState, 2.0f);
    EXPECT_FLOAT_EQ(moved->defaultPositionY, 2.0f);
}

TEST_F(GroundRule, MissWhileFallingPutsTheItemBack)
{
    standAt(2.0f);
    moved->directionMovement = 0;
    moved->storedDefaultPositionX = 7.0f;
    moved->storedDefaultPositionY = 4.0f;
    moved->storedMovementHeading = 30.0f;
    moved->movementFlag3 = moved->movementFlag5 = 1;
    moved->collisionStoredRotationMatrix[3][2] = 9.0f;
    probeAt(20);  // beside the ground square
    step();
    EXPECT_FLOAT_EQ(moved->defaultPositionX, 7.0f);
    EXPECT_FLOAT_EQ(moved->defaultPositionY, 4.0f);
    EXPECT_FLOAT_EQ(moved->movementHeading, 30.0f);
    EXPECT_EQ(moved->movementFlag3, 0);
    EXPECT_EQ(moved->movementFlag5, 0);
    EXPECT_FLOAT_EQ(moved->worldMatrix[3][2], 9.0f);
    EXPECT_EQ(moved->collisionFlag3, 1);
    EXPECT_EQ(top->collisionFlag3, 1);
    EXPECT_EQ(bottom->collisionFlag3, 1);

    // The next hit clears the put-back mark again.
    probeAt(0);
    step();
    EXPECT_EQ(moved->collisionFlag3, 0);
}

TEST_F(GroundRule, NotMovingAfterFirstContactCountsAsFalling)
{
    moved->directionMovement = 0;
    groundAt(2.0f);
    for (int i = 0; i < 5; i++)
        step();
    EXPECT_FLOAT_EQ(moved->defaultPositionY, 2.0f);
    EXPECT_FLOAT_EQ(rule->heightState, 2.0f);
    EXPECT_EQ(moved->directionMovement, 0) << "never lands with no fall distance";
}

TEST_F(GroundRule, TestsTheUntransformedMesh)
{
    placeAt(ground.get(), 100, 0, 0);
    step();
    EXPECT_EQ(rule->firstContact, 0) << "hit at the mesh's own place";
}

TEST_F(GroundRule, HeldMotionSkipsTheRule)
{
    moved->motionHold = 1.0f;
    step();
    EXPECT_EQ(rule->firstContact, 1);
}

TEST_F(GroundRule, FallStopsTheRefreshGroupsAnimation)
{
    Object3d group(nullptr, nullptr, nullptr, nullptr, nullptr);
    rule->refreshGroup = &group;
    standAt(2.0f);
    rule->lowerLimit = -0.5f;
    groundAt(1.0f);
    step();
    EXPECT_FLOAT_EQ(group.animSpeed, 0.0f);
}

TEST_F(GroundRule, ResetReturnsToFirstContact)
{
    step();
    rule->fallDistance = 0.3f;
    rule->lowerLimit = -1.0f;
    moved->collisionFlag2 = 0;
    ground->resetCollisionObjects();
    EXPECT_EQ(rule->firstContact, 1);
    EXPECT_FLOAT_EQ(rule->heightState, 0.0f);
    EXPECT_FLOAT_EQ(rule->fallDistance, 0.3f);
    EXPECT_FLOAT_EQ(rule->lowerLimit, -1.0f);
    EXPECT_EQ(moved->collisionFlag2, 1);
}

TEST_F(GroundRule, AlignmentTurnsTheDotProductsIntoDegrees)
{
    FPoint normal;
    normal.x = 0.1f;
    normal.y = 1.0f;
    moved->worldMatrix[1][2] = 0.2f;
    moved->worldMatrix[1][0] = 0.3f;
    moved->worldMatrix[0][2] = 0.4f;
    std::unique_ptr<EngineObject3d> aligned{newItem(1)};
    ground->setObjectAngleAfterPlane(moved.get(), aligned.get(), normal);
    EXPECT_FLOAT_EQ(aligned->defaultPitch, 0.0f) << "the owner has no motion";
    EXPECT_FLOAT_EQ(aligned->defaultBank, (0.3f - 0.1f) * 57.29578f);
    EXPECT_FLOAT_EQ(aligned->storedDefaultBank, aligned->defaultBank);

    String name("turn");
    ground->addMotion3d(constantMotion(placed(0, 0, 0, 0)), name);
    ground->setObjectAngleAfterPlane(moved.get(), aligned.get(), normal);
    EXPECT_FLOAT_EQ(aligned->defaultPitch, (0.04f - 0.2f) * 57.29578f);
    String back("back");
    ground->addMotion3d(constantMotion(placed(0, 0, 0, 180)), back);
    ground->setMotion3d(back, 0);
    ground->setObjectAngleAfterPlane(moved.get(), aligned.get(), normal);
    EXPECT_FLOAT_EQ(aligned->defaultPitch, (0.04f + 0.2f) * 57.29578f);
    EXPECT_FLOAT_EQ(aligned->storedDefaultPitch, aligned->defaultPitch);
}

// X collision: the moved item is put back while the box touches the owner.
struct ObstacleRule : WithTables {};

TEST_F(ObstacleRule, BoxTouchingTheOwnerPutsTheItemBack)
{
    auto wall = boxMesh({2, 0, -1}, {3, 2, 1});
    auto body = boxMesh({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f});
    std::unique_ptr<EngineObject3d> owner{newItem(1)};
    std::unique_ptr<EngineObject3d> box{newItem(1)};
    std::unique_ptr<EngineObject3d> moved{newItem(1)};
    owner->mesh = wall.get();
    box->mesh = body.get();
    owner->addCollisionObject(0, String("wall"), moved.get(), nullptr, nullptr, moved.get(), box.get(), nullptr,
                              nullptr);
    moved->storedDefaultPositionX = -1.0f;
    moved->defaultPositionX = 2.2f;
    moved->storedDefaultHeading = 45.0f;
    moved->storedDefaultBank = 5.0f;
    Object3d group(nullptr, nullptr, nullptr, nullptr, nullptr);
    EngineObject3d* child = newItem(1, group.children);
    group.children->addLast(child);
    String walk("walk"), stop("stop");
    child->addMotion3d(constantMotion(placed(0, 0, 0)), walk);
    child->addMotion3d(constantMotion(placed(0, 0, 0)), stop);
    moved->setDirectionMovementValues(&group, 1.0f, 0.0f, 100.0f, stop, String());

    placeAt(box.get(), 0, 0, 0);
    owner->calcCollision(1.0f, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(moved->defaultPositionX, 2.2f) << "clear of the wall";

    placeAt(box.get(), 2.2f, 0, 0);
    owner->calcCollision(1.0f, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(moved->defaultPositionX, -1.0f);
    EXPECT_FLOAT_EQ(moved->defaultHeading, 45.0f);
    EXPECT_FLOAT_EQ(moved->defaultBank, 5.0f);
    EXPECT_EQ(moved->collisionFlag3, 1);
    EXPECT_EQ(child->currentMotion, child->getMotion3d(stop));
}

// Rules with empty item slots (a name lookup that missed) do nothing.
TEST(NullSlots, RulesWithMissingItemsDoNothing)
{
    auto ground = groundMesh(5.0f);
    std::unique_ptr<EngineObject3d> owner{newItem(1)};
    owner->mesh = ground.get();
    for (int type = 0; type <= 4; type++)
        owner->addCollisionObject(type, String("r"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    owner->addCollisionObject(2, String("e"), nullptr, static_cast<EngineObject3d*>(nullptr));
    owner->addCollisionObject(1, String("g"), nullptr, static_cast<Object3d*>(nullptr));
    CollisionObject form4(1, nullptr, nullptr, nullptr, nullptr);
    owner->calcCollision(1.0f, nullptr, 0, 0);
    EXPECT_EQ(owner->checkObjectVisible(3, nullptr, nullptr), 3);
    EXPECT_EQ(owner->visible, 0);
    CollisionObject* rule = owner->collisionRules->getObject(1);
    owner->colliedReStore(rule);
    owner->colliedReserveTree(rule);
    EXPECT_EQ(owner->calcCollisionPreCalc(1.0f, rule), 0);
}

struct EventRule : WithTables {
    std::unique_ptr<LwoLoader> square = groundMesh(1.0f);
    std::unique_ptr<EngineObject3d> owner{newItem(1)};
    std::unique_ptr<EngineObject3d> start{newItem(1)};
    std::unique_ptr<EngineObject3d> end{newItem(1)};

    void SetUp() override
    {
        WithTables::SetUp();
        owner->mesh = square.get();
        placeAt(owner.get(), 10, 0, 0);
    }
};

TEST_F(EventRule, FlagFollowsTheLatestStep)
{
    owner->addCollisionObject(2, String("x"), start.get(), end.get());
    owner->addCollisionObject(3, String("y"), start.get(), end.get());
    String x("x"), y("y");
    CollisionObject* xRule = owner->getCollisionObject(x);
    CollisionObject* yRule = owner->getCollisionObject(y);
    struct Step {
        float x, yStart, yEnd;
        int expected;
    };
    std::vector<Step> steps = {{10, 1, -1, 1}, {0, 1, -1, 0}, {10, 2, 1, 0}, {10.5f, 1, -1, 1}, {10, -1, 1, 1}, {10, -1, -2, 0}, {11.5f, 1, -1, 0}};
    for (std::size_t i = 0; i < steps.size(); i++) {
        placeAt(start.get(), steps[i].x, steps[i].yStart, 0);
        placeAt(end.get(), steps[i].x, steps[i].yEnd, 0);
        owner->calcCollision(1.0f, nullptr, 0, 0);
        EXPECT_EQ(xRule->xEvent, steps[i].expected) << "step " << i;
        EXPECT_EQ(yRule->yEvent, steps[i].expected) << "step " << i;
        EXPECT_EQ(xRule->yEvent, 0);
        EXPECT_EQ(yRule->xEvent, 0);
    }
}

TEST_F(EventRule, PreCalcUsesTheProbeChainsAndTheUntransformedMesh)
{
    auto* rule = new CollisionObject(1, start.get(), start.get(), end.get(), end.get());
    owner->collisionRules->addLast(rule, String("p"));
    start->linkMatrix[3][1] = 1.0f;
    end->linkMatrix[3][1] = -1.0f;
    EXPECT_EQ(owner->calcCollisionPreCalc(1.0f, rule), 1);
    start->linkMatrix[3][0] = end->linkMatrix[3][0] = 10.0f;
    EXPECT_EQ(owner->calcCollisionPreCalc(1.0f, rule), 0);
}

TEST(RuleLists, RemovingByNameTakesOnlyTheFirstOfThatName)
{
    std::unique_ptr<EngineObject3d> owner{newItem(1)};
    std::unique_ptr<EngineObject3d> a{newItem(1)};
    std::unique_ptr<EngineObject3d> b{newItem(1)};
    owner->addCollisionObject(2, String("e"), a.get(), b.get());
    owner->addCollisionObject(2, String("f"), a.get(), b.get());
    owner->addCollisionObject(3, String("e"), a.get(), b.get());
    String e("e");
    CollisionObject* first = owner->getCollisionObject(e);
    owner->setCollisionObject(e);
    EXPECT_EQ(owner->selectedCollisionRule, first);

    owner->removeCollisionObject(e);
    ASSERT_EQ(owner->collisionRules->getSize(), 2);
    CollisionObject* second = owner->getCollisionObject(e);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->type, 3);
    EXPECT_EQ(first->type, 2) << "the rule taken out is still alive";

    owner->setCollisionDistanceFall(e, 0.5f);
    owner->setCollisionDistanceLimits(e, -1.0f, 2.0f);
    EXPECT_FLOAT_EQ(second->fallDistance, 0.5f);
    EXPECT_FLOAT_EQ(second->lowerLimit, -1.0f);
    EXPECT_FLOAT_EQ(second->upperLimit, 2.0f);
    String missing("nope");
    owner->setCollisionDistanceFall(missing, 9.0f);
    owner->setCollisionObject(missing);
    EXPECT_EQ(owner->selectedCollisionRule, nullptr);
    EXPECT_EQ(owner->getCollisionObject(missing), nullptr);

    owner->removeCollisionObjects();
    EXPECT_EQ(owner->collisionRules->getSize(), 0);
    EXPECT_EQ(owner->visibilityRules->getSize(), 0);
    EXPECT_EQ(owner->ruleWrappers->getSize(), 0);
}

TEST(RuleLists, VisibilityRulesGoToTheirOwnList)
{
    std::unique_ptr<EngineObject3d> owner{newItem(1)};
    std::unique_ptr<EngineObject3d> item{newItem(1)};
    Object3d group(nullptr, nullptr, nullptr, nullptr, nullptr);
    owner->addCollisionObject(4, String("v"), item.get(), &group);
    owner->addCollisionObject(4, String("w"), item.get(), item.get());
    EXPECT_EQ(owner->visibilityRules->getSize(), 1);
    EXPECT_EQ(owner->collisionRules->getSize(), 1);
    owner->removeCollisionObject(String("v"));
    EXPECT_EQ(owner->visibilityRules->getSize(), 0);
}

// The visibility box owns type-4 rules; each names an item and a group.
struct Visibility : testing::Test {
    std::unique_ptr<LwoLoader> cube = boxMesh({0, 0, 0}, {1, 1, 1});
    std::unique_ptr<LwoLoader> small = boxMesh({-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f});
    ObjectArrayList<Object3d> groups;
    std::unique_ptr<EngineObject3d> volume{newItem(1, nullptr, &groups)};
    std::unique_ptr<EngineObject3d> item{newItem(1)};
    Object3d oneChild{nullptr, nullptr, nullptr, nullptr, nullptr};
    Object3d twoChildren{nullptr, nullptr, nullptr, nullptr, nullptr};
    Object3d earlier{nullptr, nullptr, nullptr, nullptr, nullptr};
    ObjectArrayList<Object3d> drawList{3};

    void SetUp() override
    {
        volume->mesh = cube.get();
        item->mesh = small.get();
        oneChild.children->addLast(newItem(1));
        twoChildren.children->addLast(newItem(1));
        twoChildren.children->addLast(newItem(1));
        drawList.setObject(&earlier, 0);
        drawList.setObject(&earlier, 1);
    }

    void TearDown() override
    {
        // The draw list only refers to groups.
        for (int i = 0; i < drawList.size; i++)
            if (drawList.slots[i])
                drawList.slots[i]->object = nullptr;
    }

    void itemAt(float x) { item->linkMatrix[3][0] = x; item->linkMatrix[3][1] = 0.5f; item->linkMatrix[3][2] = 0.5f; }
};

TEST_F(Visibility, EmptyListDrawsEverything)
{
    EXPECT_EQ(volume->checkObjectVisible(1, &groups, &drawList), 0);
    EXPECT_EQ(volume->visible, 1);
}

TEST_F(Visibility, RulesDecideWhichGroupsAreDrawn)
{
    struct Case {
        const char* what;
        float x;
        bool twoChildGroup;
        int expected;
        int itemVisible;
    };
    for (Case const& c : {Case{"no match", 5.0f, false, 1, 1}, Case{"one-child group", 0.5f, false, 2, 1},
                          Case{"two-child group", 0.5f, true, 2, 0}}) {
        volume->removeCollisionObjects();
        volume->visible = 1;
        item->visible = 1;
        Object3d* group = c.twoChildGroup ? &twoChildren : &oneChild;
        volume->addCollisionObject(4, String("v"), item.get(), group);
        itemAt(c.x);
        EXPECT_EQ(volume->checkObjectVisible(1, &groups, &drawList), c.expected) << c.what;
        EXPECT_EQ(volume->visible, 0) << c.what;
        EXPECT_EQ(item->visible, c.itemVisible) << c.what;
        EXPECT_FLOAT_EQ(item->worldMatrix[3][0], c.x) << c.what;
        EXPECT_EQ(drawList.getObject(1), c.expected == 2 ? group : &earlier) << c.what;
        if (c.expected == 2) {
            EXPECT_STREQ(drawList.slots[1]->key->getString(), "1");
        }
        drawList.slots[1]->object = &earlier;
    }
    // The group the slot held before is still intact.
    EXPECT_EQ(earlier.children->getSize(), 0);
}

TEST_F(Visibility, MatchesBeyondTheListAreCountedButNotStored)
{
    volume->addCollisionObject(4, String("a"), item.get(), &oneChild);
    volume->addCollisionObject(4, String("b"), item.get(), &twoChildren);
    itemAt(0.5f);
    EXPECT_EQ(volume->checkObjectVisible(2, &groups, &drawList), 4);
    EXPECT_EQ(drawList.getObject(2), &oneChild);
}

TEST_F(Visibility, RuleWithoutItemOrGroupIsSkipped)
{
    volume->addCollisionObject(4, String("a"), nullptr, &oneChild);
    volume->addCollisionObject(4, String("b"), item.get(), static_cast<Object3d*>(nullptr));
    itemAt(0.5f);
    EXPECT_EQ(volume->checkObjectVisible(1, &groups, &drawList), 1);
    EXPECT_EQ(volume->visible, 0);
}

}  // namespace
