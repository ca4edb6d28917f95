// Records beside the item: polygon nodes, vertex index owners, light
// exclusions and collision rules.
#include "CollisionObject.h"
#include "CollisionObjectObject.h"
#include "EngineObject3d.h"
#include "EngineObject3dData.h"
#include "ExludeLight.h"
#include "PointListObject.h"
#include "PolygonBlock.h"
#include "PolygonNode.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A chain of nodes holding the polygons in order, all with one group value.
struct Chain {
    // The chain owns its nodes and their next pointers point into them, so a Chain must outlive
    // any walk that starts from its head.
    std::vector<std::unique_ptr<PolygonNode>> nodes;

    // Links each node to the one after it; the last node's next stays as the constructor leaves
    // it, null according to InitialValues, so the chain ends there.
    Chain(std::vector<int> const& polygons, int group = 0)
    {
        for (int polygon : polygons) {
            nodes.push_back(std::make_unique<PolygonNode>());
            nodes.back()->polygon = polygon;
            nodes.back()->groupValue = group;
        }
        for (std::size_t i = 1; i < nodes.size(); i++)
            nodes[i - 1]->next = nodes[i].get();
    }
    // An empty polygon list gives a null head, which the nullOther row passes as the other chain.
    PolygonNode* head() { return nodes.empty() ? nullptr : nodes.front().get(); }
};

// printPolygons appends rather than overwrites: the "before" line stays, followed by "Node", one
// "Polygon:N" line per node in chain order, and a blank line.
TEST(PolygonNode, DumpAppendsToTheFile)
{
    ScratchDir dir;
    dir.write("dump.txt", "before\n");
    Chain chain({3, 7});
    chain.head()->printPolygons(String("dump.txt"));
    EXPECT_EQ(dir.read("dump.txt"), "before\nNode\nPolygon:3\nPolygon:7\n\n");
}

// Chains that come back on themselves: onto the head, onto a later node,
// onto the same node. Each walk ends and sees every node once.
TEST(PolygonNode, ChainsThatLoopAreWalkedOnceRound)
{
    ScratchDir dir;
    struct Loop {
        std::vector<int> polygons;
        int backTo;  // node the last one points back to
        std::string dump;
    };
    for (Loop const& c : {Loop{{1, 2}, 0, "Polygon:1\nPolygon:2\n"},
                          Loop{{3, 7, 9}, 1, "Polygon:3\nPolygon:7\nPolygon:9\n"},
                          Loop{{5}, 0, "Polygon:5\n"}}) {
        Chain chain(c.polygons);
        // Closes the loop: the last node now points back to node backTo, and for {5} the single
        // node points to itself.
        chain.nodes.back()->next = chain.nodes[static_cast<std::size_t>(c.backTo)].get();
        PolygonNode* head = chain.head();
        SCOPED_TRACE(c.dump);
        // The last polygon is found, and 4, held by no node, gives 0 without the walk going round
        // forever.
        EXPECT_EQ(head->checkIfPolygonHaveAlreadyBeenUsed(c.polygons.back(), nullptr), 1);
        EXPECT_EQ(head->checkIfPolygonHaveAlreadyBeenUsed(4, nullptr), 0);
        // This chain shares the first polygon but also holds 4, so it is not contained in head's
        // chain, yet it does overlap it.
        Chain missing({c.polygons.front(), 4});
        missing.nodes.back()->next = missing.head();
        EXPECT_EQ(head->eqaulToNode(missing.head(), nullptr), 0);
        EXPECT_EQ(head->checkIfAnyPolygonsIsEqualToAnotherPolygon(missing.head(), nullptr), 1);
        EXPECT_EQ(head->eqaulToNode(head, nullptr), 1);
        // Neither 4 nor 6 is in any looped chain, so the overlap check must finish and report
        // none.
        Chain apart({4, 6});
        apart.nodes.back()->next = apart.head();
        EXPECT_EQ(head->checkIfAnyPolygonsIsEqualToAnotherPolygon(apart.head(), nullptr), 0);
        // printPolygons appends, so the file is removed before each case to read back only that
        // case's dump.
        std::remove("dump.txt");
        head->printPolygons(String("dump.txt"));
        EXPECT_EQ(dir.read("dump.txt"), "Node\n" + c.dump + "\n");
    }
}

TEST(PolygonNode, InitialValues)
{
    PolygonNode node;
    EXPECT_EQ(node.firstValue, -1);
    EXPECT_EQ(node.polygon, -1);
    EXPECT_EQ(node.next, nullptr);
    EXPECT_EQ(node.groupValue, -1);
    PolygonBlock block;
    EXPECT_EQ(block.secondValue, -1);
    // Given 1 and 2, a fresh block reports the polygon as unused.
    EXPECT_EQ(block.checkIfPolygonHaveAlreadyBeenUsed(1, 2), 0);
}

// equal is the expected eqaulToNode result of mine against other, and anyShared is the expected
// result of the overlap check.
struct NodeCase {
    const char* label;
    std::vector<int> mine;
    int myGroup;
    std::vector<int> other;
    int otherGroup;
    int equal;
    int anyShared;
};

class NodeCompare : public testing::TestWithParam<NodeCase> {};

TEST_P(NodeCompare, SubsetAndOverlap)
{
    const NodeCase& c = GetParam();
    Chain mine(c.mine, c.myGroup);
    Chain other(c.other, c.otherGroup);
    EXPECT_EQ(mine.head()->eqaulToNode(other.head(), nullptr), c.equal);
    EXPECT_EQ(mine.head()->checkIfAnyPolygonsIsEqualToAnotherPolygon(other.head(), nullptr), c.anyShared);
}

// These rows show that eqaulToNode returns 1 when every polygon of other is in mine, in any order
// and with repeats, and both chains have the same group value; {1} under group 5 gives 0 even
// though its polygon is present. The overlap check ignores groups, and a null other gives 0 for
// both checks.
INSTANTIATE_TEST_SUITE_P(PolygonNode, NodeCompare,
                         testing::Values(NodeCase{"same", {1, 2, 3}, 0, {1, 2, 3}, 0, 1, 1},
                                         NodeCase{"subsetAnyOrderRepeats", {1, 2, 3}, 0, {3, 1, 3}, 0, 1, 1},
                                         NodeCase{"notASubset", {1, 2}, 0, {2, 4}, 0, 0, 1},
                                         NodeCase{"otherGroup", {1, 2}, 0, {1}, 5, 0, 1},
                                         NodeCase{"disjoint", {1, 2}, 0, {8, 9}, 0, 0, 0},
                                         NodeCase{"nullOther", {1}, 0, {}, 0, 0, 0}),
                         [](auto const& info) { return std::string(info.param.label); });

TEST(PolygonNode, FindsAPolygonDownTheChain)
{
    Chain chain({4, 5, 6});
    EXPECT_EQ(chain.head()->checkIfPolygonHaveAlreadyBeenUsed(6, nullptr), 1);
    EXPECT_EQ(chain.head()->checkIfPolygonHaveAlreadyBeenUsed(7, nullptr), 0);
    // The walk only goes forward: starting from the second node, polygon 4 on the first node is
    // not found.
    EXPECT_EQ(chain.nodes[1]->checkIfPolygonHaveAlreadyBeenUsed(4, nullptr), 0);
}

TEST(PointListObject, ReleasesOnlyWhatItHolds)
{
    // A null array is accepted, and deleting such an object must still succeed.
    delete new PointListObject(nullptr);
    auto* owner = new PointListObject(new int[3]{1, 2, 3});
    EXPECT_EQ(owner->points[2], 3);
    delete owner;  // the sanitizer checks the array goes with it
}

TEST(ExludeLight, KeepsBothNumbersAndAnEmptyName)
{
    ExludeLight record(4, 9);
    EXPECT_EQ(record.first, 4);
    EXPECT_EQ(record.lightNumber, 9);
    // The name is left unset, so getString gives null.
    EXPECT_EQ(record.name.getString(), nullptr);
    EngineObject3dData data;
    EXPECT_EQ(data.text1.getLength(), 0);
}

// Builds a bare item of the given type with every other argument null, false or zero; the caller
// owns it.
EngineObject3d* item(int type = 1)
{
    return new EngineObject3d(type, nullptr, nullptr, nullptr, nullptr, nullptr, false, 0, 0, 0, 0, 0, 0, nullptr);
}

TEST(CollisionObject, FullFormMarksProbesAndMovedItem)
{
    std::unique_ptr<EngineObject3d> owner(item()), align(item()), start(item()), end(item()), moved(item()),
        box(item()), refresh(item());
    // Flag 3 is set beforehand on start and moved, to show that the rule clears it.
    start->collisionFlag3 = 1;
    moved->collisionFlag3 = 1;
    CollisionObject rule(1, owner.get(), align.get(), start.get(), end.get(), moved.get(), box.get(), nullptr,
                         refresh.get());
    EXPECT_EQ(rule.ownerItem, owner.get());
    EXPECT_EQ(rule.boxItem, box.get());
    EXPECT_EQ(rule.refreshItem, refresh.get());
    EXPECT_EQ(rule.type, 1);
    EXPECT_EQ(rule.firstContact, 1);
    EXPECT_EQ(start->collisionFlag1, 1);
    EXPECT_EQ(end->collisionFlag1, 1);
    EXPECT_EQ(start->collisionFlag3, 0);
    EXPECT_EQ(moved->collisionFlag2, 1);
    EXPECT_EQ(moved->collisionFlag3, 0);
    // The owner and box items stay unmarked; only the probes and the moved item get flags.
    EXPECT_EQ(owner->collisionFlag1, 0);
    EXPECT_EQ(box->collisionFlag2, 0);

    // These fields get non-default values so reset shows which ones it clears and which it keeps.
    rule.fallDistance = 2;
    rule.lowerLimit = -1;
    rule.heightState = 5;
    rule.landingHeight = 3;
    rule.firstContact = 0;
    rule.xEvent = rule.yEvent = 1;
    // Marked again so that reset can be seen clearing it.
    moved->collisionFlag3 = 1;
    rule.reset();
    EXPECT_EQ(rule.heightState, 0);
    EXPECT_EQ(rule.landingHeight, 0);
    EXPECT_EQ(rule.firstContact, 1);
    EXPECT_EQ(rule.xEvent, 0);
    EXPECT_EQ(rule.yEvent, 0);
    EXPECT_EQ(moved->collisionFlag3, 0);
    // fallDistance and lowerLimit come through reset unchanged.
    EXPECT_FLOAT_EQ(rule.fallDistance, 2);
    EXPECT_FLOAT_EQ(rule.lowerLimit, -1);
}

TEST(CollisionObject, ShortFormsFillTheirSlotsOnly)
{
    std::unique_ptr<EngineObject3d> a(item()), b(item());
    CollisionObject one(4, a.get());
    EXPECT_EQ(one.probeStart, a.get());
    EXPECT_EQ(one.probeEnd, nullptr);
    EXPECT_EQ(a->collisionFlag1, 0);  // the short forms mark nothing
    CollisionObject two(2, a.get(), b.get());
    EXPECT_EQ(two.probeEnd, b.get());
    EXPECT_EQ(b->collisionFlag1, 0);
    // The cast picks the constructor that takes an Object3d group rather than a second item.
    CollisionObject grouped(4, a.get(), static_cast<Object3d*>(nullptr));
    EXPECT_EQ(grouped.refreshGroup, nullptr);
    // This form marks a with flag 1 and leaves movedItem null.
    CollisionObject four(1, nullptr, a.get(), b.get(), nullptr);
    EXPECT_EQ(a->collisionFlag1, 1);
    EXPECT_EQ(four.movedItem, nullptr);
    two.reset();  // marks the probes it holds
    EXPECT_EQ(b->collisionFlag1, 1);
    CollisionObjectObject wrapper(&two);
    // The wrapper keeps the rule's address.
    EXPECT_EQ(wrapper.rule, &two);
}

}  // namespace
