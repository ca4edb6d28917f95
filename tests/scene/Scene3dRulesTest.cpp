// Collision, event and visibility-check rules made, queried and removed by
// names, and direction movement set up through the scene.
#include "CollisionObject.h"
#include "Scene3dCommandsKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// A (a1 root, a2), B (b1 root .. b5), C (c1), D (d1), Bare (x, no root).
struct RulesKit : CommandsKit {
    // Groups are added in this order, so group(0) is A, which the direction test relies on when it
    // expects A as the movement group. Bare is added with NoRoot, giving the cases a group that
    // exists by name but has no root item.
    RulesKit()
    {
        addGroup("A", {"a1", "a2"});
        addGroup("B", {"b1", "b2", "b3", "b4", "b5"});
        addGroup("C", {"c1"});
        addGroup("D", {"d1"});
        addGroup("Bare", {"x"}, EngineObject3d::Mesh, NoRoot);
    }
    // Walks each group's children list in group order and hands every stored item pointer to f, so
    // one check covers the owner and every item that must stay untouched.
    template <class F>
    void forEachItem(F f)
    {
        for (int g = 0; g < groupCount(); ++g) {
            for (int i = 0; i < group(g)->children->size; ++i)
                f(group(g)->children->getObject(i));
        }
    }
};

}  // namespace

// Every adder makes at most one rule, on one owner item, and hides only the
// items given; a name that does not resolve leaves everything as it was.
TEST(Scene3dRules, AddersCheckEveryNameThenAddOneRule)
{
    // One adder call and the state it must leave. The item whose name equals owner holds
    // collisions collision rules and checks visibility rules, every other item holds none of
    // either, and exactly the names in hidden end with visible 0.
    struct Case {
        const char* name;
        std::function<void(Scene3d&, Names&)> add;
        const char* owner;  // item holding the new rule, "" for none
        int collisions;
        int checks;
        std::set<std::string> hidden;
    };
    // Declared outside the case table so the lambdas that capture by reference can name the
    // root-less group; it must outlive the loop that calls them.
    String bare("Bare");
    // In this table the nine-name form puts its rule on A's root a1 and hides only its fifth item
    // name, b5, and the eight-name form hides its seventh name, d1. Events sit on the named child
    // a2 and hide nothing, checks add a visibility rule instead of a collision rule, and type 5
    // hides A's items plus the named item. Each failing case expects no rule and no hidden item
    // anywhere, so an adder that half-applies before meeting a bad name fails.
    const Case cases[] = {
        {"nine-name X",
         [](Scene3d& s, Names& n) { s.addXCollision(n.a, n.b, n.rule, n.b1, n.b2, n.b3, n.b4, n.b5, n.c); }, "a1",
         1, 0, {"b5"}},
        {"nine-name Y",
         [](Scene3d& s, Names& n) { s.addYCollision(n.a, n.b, n.rule, n.b1, n.b2, n.b3, n.b4, n.b5, n.c); }, "a1",
         1, 0, {"b5"}},
        {"nine-name, item missing",
         [](Scene3d& s, Names& n) { s.addXCollision(n.a, n.b, n.rule, n.b1, n.b2, n.b3, n.b4, n.none, n.c); }, "",
         0, 0, {}},
        {"nine-name, last group without root",
         [&](Scene3d& s, Names& n) { s.addXCollision(n.a, n.b, n.rule, n.b1, n.b2, n.b3, n.b4, n.b5, bare); }, "",
         0, 0, {}},
        {"nine-name, owner without root",
         [&](Scene3d& s, Names& n) { s.addXCollision(bare, n.b, n.rule, n.b1, n.b2, n.b3, n.b4, n.b5, n.c); }, "",
         0, 0, {}},
        {"eight-name X",
         [](Scene3d& s, Names& n) { s.addXCollision(n.a, n.rule, n.a2, n.b, n.c, n.d, n.d1, n.c); }, "a1", 1, 0,
         {"d1"}},
        {"eight-name Y", [](Scene3d& s, Names& n) { s.addYCollision(n.a, n.rule, n.a2, n.b, n.c, n.d, n.d1, n.c); },
         "a1", 1, 0, {"d1"}},
        {"eight-name, group without root",
         [&](Scene3d& s, Names& n) { s.addXCollision(n.a, n.rule, n.a2, n.b, bare, n.d, n.d1, n.c); }, "", 0, 0, {}},
        {"eight-name, owner child missing",
         [](Scene3d& s, Names& n) { s.addXCollision(n.a, n.rule, n.none, n.b, n.c, n.d, n.d1, n.c); }, "", 0, 0,
         {}},
        {"X event", [](Scene3d& s, Names& n) { s.addXEvent(n.a, n.a2, n.b, n.rule, n.b1, n.b2); }, "a2", 1, 0, {}},
        {"Y event", [](Scene3d& s, Names& n) { s.addYEvent(n.a, n.a2, n.b, n.rule, n.b1, n.b2); }, "a2", 1, 0, {}},
        {"event, owner child missing",
         [](Scene3d& s, Names& n) { s.addXEvent(n.a, n.none, n.b, n.rule, n.b1, n.b2); }, "", 0, 0, {}},
        {"event, item missing", [](Scene3d& s, Names& n) { s.addYEvent(n.a, n.a2, n.b, n.rule, n.b1, n.none); }, "",
         0, 0, {}},
        {"five-name check", [](Scene3d& s, Names& n) { s.addCheckObjectVisible(n.a, n.b, n.rule, n.b3, n.c); }, "a1",
         0, 1, {}},
        {"five-name, type 5 hides",
         [](Scene3d& s, Names& n) { s.addCollisionObject(5, n.a, n.b, n.rule, n.b3, n.c); }, "a1", 1, 0,
         {"a1", "a2", "b3"}},
        {"five-name, rule group missing",
         [](Scene3d& s, Names& n) { s.addCollisionObject(5, n.a, n.b, n.rule, n.b3, n.none); }, "", 0, 0, {}},
        {"four-name check", [](Scene3d& s, Names& n) { s.addCheckObjectVisible(n.a, n.rule, n.b, n.c); }, "a1", 0, 1,
         {}},
        {"four-name, target without root",
         [&](Scene3d& s, Names& n) { s.addCheckObjectVisible(n.a, n.rule, bare, n.c); }, "", 0, 0, {}},
        {"four-name, type 5 hides", [](Scene3d& s, Names& n) { s.addCollisionObject(5, n.a, n.rule, n.b, n.c); },
         "a1", 1, 0, {"a1", "a2"}},
        {"four-name, type 5, target without root",
         [&](Scene3d& s, Names& n) { s.addCollisionObject(5, n.a, n.rule, bare, n.c); }, "", 0, 0, {}},
    };
    // A fresh kit and Names per case, so rules or hidden items from one case cannot carry into the
    // next.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        RulesKit kit;
        Names n;
        c.add(*kit.scene, n);
        // Every item is checked, not only the owner, so a rule attached to the wrong item or an
        // extra hidden item is caught.
        kit.forEachItem([&](EngineObject3d* item) {
            const std::string name = text(item->name);
            const bool owner = name == c.owner;
            EXPECT_EQ(item->collisionRules->size, owner ? c.collisions : 0) << name;
            EXPECT_EQ(item->visibilityRules->size, owner ? c.checks : 0) << name;
            EXPECT_EQ(item->visible, c.hidden.count(name) ? 0 : 1) << name;
        });
    }
}

TEST(Scene3dRules, RulesAreQueriedChangedAndRemovedByName)
{
    RulesKit kit;
    Scene3d& s = *kit.scene;
    Names n;
    String bare("Bare"), check("check");
    // The setup used through this test is a collision rule named rule on a1, an event of the same
    // name on a2, and two visibility checks on a1 named rule and check.
    s.addXCollision(n.a, n.b, n.rule, n.b1, n.b2, n.b3, n.b4, n.b5, n.c);
    s.addXEvent(n.a, n.a2, n.b, n.rule, n.b1, n.b2);
    s.addCheckObjectVisible(n.a, n.rule, n.b, n.c);
    s.addCheckObjectVisible(n.a, check, n.b, n.c);

    // The two-name lookup resolves to the group's root, so it must return the first entry of a1's
    // collision list; the three-name form reaches a2's own, distinct rule.
    CollisionObject* onRoot = s.getCollisionObject(n.a, n.rule);
    ASSERT_NE(onRoot, nullptr);
    EXPECT_EQ(onRoot, kit.item("A", "a1")->collisionRules->getObject(0));
    CollisionObject* onChild = s.getCollisionObject(n.a, n.a2, n.rule);
    ASSERT_NE(onChild, nullptr);
    EXPECT_NE(onChild, onRoot);
    EXPECT_EQ(s.getCollisionObject(n.a, check), nullptr) << "visibility checks are not found";
    // A group without a root, an unknown group and an unknown child each give null rather than a
    // rule taken from another item.
    EXPECT_EQ(s.getCollisionObject(bare, n.rule), nullptr);
    EXPECT_EQ(s.getCollisionObject(n.none, n.rule), nullptr);
    EXPECT_EQ(s.getCollisionObject(n.a, n.none, n.rule), nullptr);

    // Selecting stores the found rule pointer in the item, so it is compared by identity with the
    // objects looked up above.
    s.setCollisionObject(n.a, n.rule);
    EXPECT_EQ(kit.item("A", "a1")->selectedCollisionRule, onRoot);
    s.setCollisionObject(n.a, n.a2, n.rule);
    EXPECT_EQ(kit.item("A", "a2")->selectedCollisionRule, onChild);
    // Distances and limits are written into the rule objects themselves, so the pointers held
    // since the lookups see them; an unknown group name writes nothing, and the root keeps 2.5.
    s.setCollisionDistanceFall(n.a, n.rule, 2.5f);
    s.setCollisionDistanceLimits(n.a, n.rule, -1, 4);
    EXPECT_EQ(onRoot->fallDistance, 2.5f);
    EXPECT_EQ(onRoot->lowerLimit, -1);
    EXPECT_EQ(onRoot->upperLimit, 4);
    s.setCollisionDistanceFall(n.a, n.a2, n.rule, 3.5f);
    s.setCollisionDistanceLimits(n.a, n.a2, n.rule, -2, 5);
    EXPECT_EQ(onChild->fallDistance, 3.5f);
    EXPECT_EQ(onChild->upperLimit, 5);
    s.setCollisionDistanceFall(n.none, n.rule, 9);
    EXPECT_EQ(onRoot->fallDistance, 2.5f);

    s.removeCollisionObject(n.a, n.a2, n.rule);
    EXPECT_EQ(s.getCollisionObject(n.a, n.a2, n.rule), nullptr);
    // a1 holds the visibility checks rule and check, and removing check by name drops only that
    // one, leaving 1.
    s.removeCollisionObject(n.a, check);
    EXPECT_EQ(kit.item("A", "a1")->visibilityRules->size, 1);
    // Removal by name reaches both lists. The collision rule named rule goes, and so does the
    // remaining visibility check of that name, taking the count from 1 to 0.
    s.removeCollisionObject(n.a, n.rule);
    EXPECT_EQ(s.getCollisionObject(n.a, n.rule), nullptr);
    EXPECT_EQ(kit.item("A", "a1")->visibilityRules->size, 0);

    // The child's event is added again so the child-wide removal has something to clear; the
    // group-wide form below then clears the root.
    s.addXEvent(n.a, n.a2, n.b, n.rule, n.b1, n.b2);
    s.removeCollisionObjects(n.a, n.a2);
    EXPECT_EQ(kit.item("A", "a2")->collisionRules->size, 0);
    s.addXCollision(n.a, n.b, n.rule, n.b1, n.b2, n.b3, n.b4, n.b5, n.c);
    s.removeCollisionObjects(n.a);
    EXPECT_EQ(kit.item("A", "a1")->collisionRules->size, 0);
}

TEST(Scene3dRules, RemovingAllClearsEveryItem)
{
    RulesKit kit;
    Scene3d& s = *kit.scene;
    Names n;
    // Rules are spread over three groups and both lists: a Y collision on A's root, an event on
    // B's child b2, and a visibility check on C's root.
    s.addYCollision(n.a, n.b, n.rule, n.b1, n.b2, n.b3, n.b4, n.b5, n.c);
    s.addXEvent(n.b, n.b2, n.a, n.rule, n.a1, n.a2);
    s.addCheckObjectVisible(n.c, n.rule, n.b, n.d);
    // The form with no names must empty the collision, visibility and wrapper lists on every item
    // of every group, after which no lookup on a root or on b2 finds a rule.
    s.removeCollisionObjects();
    kit.forEachItem([](EngineObject3d* item) {
        EXPECT_EQ(item->collisionRules->size, 0) << text(item->name);
        EXPECT_EQ(item->visibilityRules->size, 0) << text(item->name);
        EXPECT_EQ(item->ruleWrappers->size, 0) << text(item->name);
    });
    for (String* g : {&n.a, &n.b, &n.c})
        EXPECT_EQ(s.getCollisionObject(*g, n.rule), nullptr);
    EXPECT_EQ(s.getCollisionObject(n.b, n.b2, n.rule), nullptr);
}

TEST(Scene3dRules, SightCommandsChangeNothing)
{
    RulesKit kit;
    Scene3d& s = *kit.scene;
    Names n;
    // Each sight form, with a child or without, is expected to leave every item without rules and
    // still visible.
    s.addCollisionObjectSight(0, n.a, n.a2, n.rule);
    s.addCollisionObjectSight(1, n.a, n.rule);
    s.addCheckObjectSight(n.a, n.rule);
    s.addCheckObjectSight(n.a, n.a1, n.rule);
    kit.forEachItem([](EngineObject3d* item) {
        EXPECT_EQ(item->collisionRules->size + item->visibilityRules->size, 0);
        EXPECT_EQ(item->visible, 1);
    });
}

TEST(Scene3dRules, DirectionMovementSetUp)
{
    RulesKit kit;
    Scene3d& s = *kit.scene;
    Names n;
    EngineObject3d* a1 = kit.item("A", "a1");
    EngineObject3d* a2 = kit.item("A", "a2");

    // The child form flags only a2; the root a1 stays unflagged until the group form is used.
    s.setDirectionMovement(n.a, n.a2, true);
    EXPECT_TRUE(a2->getDirectionMovement());
    EXPECT_FALSE(a1->getDirectionMovement());
    s.setDirectionMovement(n.a, true);
    EXPECT_TRUE(a1->getDirectionMovement());
    // An unknown group changes nothing, so a1 keeps the true set just before.
    s.setDirectionMovement(n.none, false);
    EXPECT_TRUE(a1->getDirectionMovement());
    s.setDirectionMovementKeyBoard(n.a, n.a2, false);
    EXPECT_EQ(a2->directionMovementKeyBoard, 0);

    // Seeded with 5 so the test can tell whether a reset call wrote the default position at all.
    a2->defaultPositionX = 5;
    s.setDirectionMovementResetPosition(n.a, n.a2, n.b, n.none);  // reset item missing
    EXPECT_EQ(a2->defaultPositionX, 5);
    // With every name resolving, the default position is written and becomes 0.
    s.setDirectionMovementResetPosition(n.a, n.a2, n.b, n.b2);
    EXPECT_EQ(a2->defaultPositionX, 0);

    // Takes the group name as plain text, picks that group's root as the scene's
    // direction-movement item, and stores the group, the three numbers and both motion names on
    // it.
    s.setDirectionMovementValues("A", 1.5f, 2.5f, 3.5f, "stop", "run");
    EXPECT_EQ(s.directionMovementItem, a1);
    EXPECT_EQ(a1->movementGroup, kit.group(0));
    EXPECT_EQ(a1->movementSpeed, 1.5f);
    EXPECT_EQ(a1->movementValueB, 2.5f);
    EXPECT_EQ(a1->movementStepSpeed, 3.5f);
    EXPECT_TRUE(a1->stopMotionName == "stop");
    EXPECT_TRUE(a1->secondMotionName == "run");
    // A root-less group and an unknown group are both ignored: the scene keeps a1, and a1 keeps
    // speed 1.5.
    s.setDirectionMovementValues("Bare", 9, 9, 9, "x", "y");
    s.setDirectionMovementValues("None", 9, 9, 9, "x", "y");
    EXPECT_EQ(s.directionMovementItem, a1);
    EXPECT_EQ(a1->movementSpeed, 1.5f);
}
