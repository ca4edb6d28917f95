// Parent references, the size and matrix passes and their stored pairs.
#include "ItemTestKit.h"
#include "Object3d.h"
#include "Object3dChildObject.h"
#include "ReferenceMatrices.h"

#include <memory>
#include <string>
#include <utility>

namespace {

struct TreeGroup : WithTables {
    std::unique_ptr<Object3d> group;

    void SetUp() override
    {
        WithTables::SetUp();
        group = std::make_unique<Object3d>(nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    // A mesh child with a constant motion; parent named by key when given.
    EngineObject3d* add(const char* name, const char* parent, Channels const& values, int type = 1)
    {
        // Type 1 is a mesh, 2 a light and 4 a bone in the tests below.
        auto* item = newItem(type, group->children);
        auto* motion = constantMotion(values);
        if (parent) {
            motion->parentByName = 1;
            motion->parentName = parent;
        }
        // An item that has a motions list gets the motion stored under key "m". Any other item has
        // the motion set directly.
        if (item->motions) {
            String key("m");
            item->addMotion3d(motion, key);
        } else {
            item->setMotion(motion);
        }
        item->name = name;
        group->children->addLast(item, String(name));
        // The group is told to resize its tree after every addition, before any pass runs.
        group->resizeTree();
        return item;
    }

    // One frame's steps: motions, sizes down the tree, local transforms,
    // world matrices down the tree.
    void frame()
    {
        for (int i = 0; i < group->children->getSize(); i++)
            group->children->getObject(i)->startSplineOrLinearHandler();
        // The size pass runs before the local transforms are made, because each child's local
        // matrix uses the size product this pass leaves in it.
        group->treeSortParentObject(1);
        for (int i = 0; i < group->children->getSize(); i++)
            group->children->getObject(i)->mulTheMatrisTogetherForObjectAndBones();
        // The matrix pass comes last, because it needs each child's local transform already built.
        group->treeSortParentObject(0);
    }

    std::vector<std::pair<std::string, std::string>> pairs(ObjectArrayList<Object3dChildObject>* list)
    {
        std::vector<std::pair<std::string, std::string>> out;
        // Entries alternate parent, child. Stopping at i + 1 < size skips an odd leftover entry,
        // and a null list gives an empty result.
        for (int i = 0; list && i + 1 < list->size; i += 2)
            out.emplace_back(list->getObject(i)->item->name.getString(), list->getObject(i + 1)->item->name.getString());
        return out;
    }
};

TEST_F(TreeGroup, BreadthFirstPairsAndSizeProducts)
{
    // The sizes are R 2, S 3 and T 5, so the size pass gives S 6 and T 30.
    add("R", nullptr, placed(1, 0, 0, 0, 0, 0, 2));
    add("S", "R", placed(0, 1, 0, 0, 0, 0, 3));
    EngineObject3d* t = add("T", "S", placed(0, 0, 1, 0, 0, 0, 5));
    add("U", "R", placed(0, 0, 0, 90, 0, 0, 1));
    group->correctParentName();
    frame();
    using P = std::vector<std::pair<std::string, std::string>>;
    // The pairs come out breadth first: both of R's children, S and U, come before S's child T.
    // Both lists keep this same order.
    EXPECT_EQ(pairs(group->parentPairList0), (P{{"R", "S"}, {"R", "U"}, {"S", "T"}}));
    EXPECT_EQ(pairs(group->parentPairList1), (P{{"R", "S"}, {"R", "U"}, {"S", "T"}}));
    EXPECT_FLOAT_EQ(t->sizeX, 30);
    EXPECT_FLOAT_EQ(t->sizeZ, 30);
    EXPECT_TRUE(group->level.empty());  // freed once both lists are stored
    // T at (0, 0, 1) through S (size 6 after the pass, at (0, 1, 0)) and R
    // (size 2, at (1, 0, 0)).
    EXPECT_NEAR(t->getCalculatedPositionX(), 1, 1e-4);
    EXPECT_NEAR(t->getCalculatedPositionY(), 2, 1e-4);
    // Tracing the numbers: X 1 is R's own x. Y 2 is S's y of 1 scaled by R's size 2. Z 12 is T's z
    // of 1 scaled by S's 6 and again by R's 2.
    EXPECT_NEAR(t->getCalculatedPositionZ(), 12, 1e-4);
}

TEST_F(TreeGroup, ReplayEqualsSearch)
{
    add("R", nullptr, placed(1, 2, 3, 10, 20, 30, 2));
    add("S", "R", placed(0, 1, 0, 40, 0, 0, 1));
    add("T", "S", placed(0, 0, 1, 0, 50, 0, 1));
    add("P", "R", placed(3, 0, 0, 0, 0, 60, 1))->positionOnly = 1;
    group->correctParentName();
    // The first frame searches the tree and stores the pairs.
    frame();
    std::vector<std::array<float, 16>> searched;
    for (int i = 0; i < group->children->getSize(); i++) {
        std::array<float, 16> m{};
        std::copy(&group->children->getObject(i)->worldMatrix[0][0],
                  &group->children->getObject(i)->worldMatrix[0][0] + 16, m.begin());
        searched.push_back(m);
    }
    ObjectArrayList<Object3dChildObject>* stored = group->parentPairList0;
    // The second frame replays the stored list. The check below uses exact equality, not a
    // tolerance, so every matrix must match the search bit for bit.
    frame();
    EXPECT_EQ(group->parentPairList0, stored);
    // The search sets this flag because P is a position-only child.
    EXPECT_EQ(group->hasPositionOnly, 1);
    for (int i = 0; i < group->children->getSize(); i++)
        for (int k = 0; k < 16; k++)
            EXPECT_EQ((&group->children->getObject(i)->worldMatrix[0][0])[k], searched[std::size_t(i)][std::size_t(k)]);
}

// Compares a world matrix with the reference product within 2e-4, naming the item, row and column
// when they differ.
void expectMatrix(const float got[4][4], reference::Mat const& want, const char* what)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(got[r][c], want[std::size_t(r)][std::size_t(c)], 2e-4) << what << " row " << r << " column " << c;
}

// A position-only child keeps its own turn and size and stands where the
// whole chain puts its position; a plain child below it follows it fully.
// Checked on the searching frame and on a replayed one.
TEST_F(TreeGroup, PositionOnlyChildStandsWhereTheChainPutsIt)
{
    using namespace reference;
    EngineObject3d* p = add("P", nullptr, {1, 2, 3, 30, -20, 15, 2, 1.5f, 0.5f});
    p->currentMotion->pivotX = 0.5f;
    p->currentMotion->pivotY = -1;
    p->currentMotion->pivotZ = 2;
    EngineObject3d* q = add("Q", "P", {0.5f, -1, 2, 40, 25, -35, 1, 3, 2});
    q->positionOnly = 1;
    EngineObject3d* t = add("T", "Q", {2, 0.5f, -1, -50, 10, 70, 1, 1, 1});
    group->correctParentName();

    // Sizes multiply down the tree before the local transforms are made.
    const Vec sizeP{2, 1.5, 0.5}, sizeQ{2, 4.5, 1}, sizeT = sizeQ;
    const Mat worldP = placement({1, 2, 3}, 30, -20, 15, sizeP, {0.5, -1, 2});
    Mat worldQ = placement({0.5, -1, 2}, 40, 25, -35, sizeQ);
    // Q's position is carried through P's full world matrix, pivot included. Only Q's translation
    // row is then replaced, so Q keeps its own turn and size.
    const Vec at = apply({0.5, -1, 2}, worldP);
    worldQ[3] = {at[0], at[1], at[2], 1};
    // T is a plain child, so its world matrix is its placement times Q's whole world matrix.
    const Mat worldT = placement({2, 0.5, -1}, -50, 10, 70, sizeT) * worldQ;
    // Pass 0 searches the tree and pass 1 replays the stored pairs. Both must give the same
    // matrices.
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass == 0 ? "search" : "replay");
        frame();
        expectMatrix(p->worldMatrix, worldP, "P");
        expectMatrix(q->worldMatrix, worldQ, "Q");
        expectMatrix(t->worldMatrix, worldT, "T");
    }
}

TEST_F(TreeGroup, NoListForOneChildOrAFrozenGroup)
{
    add("R", nullptr, placed(1, 0, 0));
    frame();
    // With a single child there are no pairs to store, so no list is made.
    EXPECT_EQ(group->parentPairList0, nullptr);
    EXPECT_EQ(group->parentPairList1, nullptr);
    add("S", "R", placed(1, 0, 0));
    group->correctParentName();
    // With updateOneTime at 2 the group is frozen, and the passes store no lists even though a
    // parent pair now exists.
    group->updateOneTime = 2;
    frame();
    EXPECT_EQ(group->parentPairList0, nullptr);
    EXPECT_EQ(group->parentPairList1, nullptr);
}

TEST_F(TreeGroup, AddingAChildForcesANewSearch)
{
    add("R", nullptr, placed(1, 0, 0));
    add("S", "R", placed(1, 0, 0));
    group->correctParentName();
    frame();
    ASSERT_NE(group->parentPairList0, nullptr);
    EngineObject3d* light = newItem(2, group->children);
    // Registering a new child frees both stored lists, so the next frame must search again.
    group->addLightObject(String("L"), String(), light);
    EXPECT_EQ(group->parentPairList0, nullptr);
    EXPECT_EQ(group->parentPairList1, nullptr);
}

TEST_F(TreeGroup, ChildrenNoRootLeadsToStayOutOfThePairs)
{
    add("R", nullptr, placed(1, 0, 0));
    // A is its own parent, and B and C are each other's parent. No chain reaches the root, so none
    // of them appear in the pairs.
    EngineObject3d* self = add("A", "A", placed(0, 0, 5, 0, 0, 0, 2));
    EngineObject3d* b = add("B", "C", placed(0, 0, 7));
    add("C", "B", placed(0, 0, 9));
    group->correctParentName();
    frame();
    EXPECT_EQ(group->parentPairList0->size, 0);
    // A's size stays its own 2 with no product taken, and B keeps its own z of 7.
    EXPECT_FLOAT_EQ(self->sizeX, 2);
    EXPECT_FLOAT_EQ(b->getCalculatedPositionZ(), 7);
}

TEST_F(TreeGroup, CameraRelationUsesTheParentsTranslation)
{
    EngineObject3d* r = add("R", nullptr, placed(5, 6, 7, 30, 0, 0));
    EngineObject3d* q = add("Q", "R", placed(1, 2, 3, 0, 10, 0));
    EngineObject3d* cam = newItem(3);
    cam->setMotion(constantMotion(placed(-2, 4, 1, 45, 10, 0)));
    cam->startSplineOrLinearHandler();
    cam->mulTheMatrisTogetherForObjectAndBones();
    q->setParentCamera(cam);
    group->correctParentName();
    frame();
    EXPECT_EQ(group->hasCameraParent, 1);
    float inverse[4][4], local[4][4], expected[4][4];
    Matris::copy4x4Matris(cam->worldMatrix, inverse);
    Matris::inverse4x4Matris(inverse);
    // The expected relation is the inverse camera matrix with its translation row taken from the
    // parent R's world matrix.
    inverse[3][0] = r->worldMatrix[3][0];
    inverse[3][1] = r->worldMatrix[3][1];
    inverse[3][2] = r->worldMatrix[3][2];
    // The frame left q's world matrix in place. Running q's motion and local transform again
    // brings back its local matrix for the expected product.
    q->startSplineOrLinearHandler();
    q->mulTheMatrisTogetherForObjectAndBones();
    Matris::copy4x4Matris(q->worldMatrix, local);
    Matris::mul4x4Matris(local, inverse, expected);
    // The first frame stored the pairs and this frame replays them. The camera relation must still
    // be applied on replay.
    frame();  // the replay chooses the camera relation again
    expectMatrixNear(q->worldMatrix, expected, 1e-5f);
    delete cam;
}

struct ReferenceCase {
    const char* label;
    int parentType;
    int parentNumber;
    int boneOwner;
    int expected;
};

// Combines the tree fixture with one ReferenceCase for each instance.
class ParentByNumber : public TreeGroup, public testing::WithParamInterface<ReferenceCase> {};

// Children: mesh M1, light L1, mesh M2, light L2, bones B1 (of M2), B2 (of M1), B3 (of M2); the child
// under test is a mesh at the end.
TEST_P(ParentByNumber, ResolvesTypeAndNumber)
{
    EngineObject3d* m1 = add("M1", nullptr, placed(0, 0, 0));
    add("L1", nullptr, placed(0, 0, 0), 2);
    EngineObject3d* m2 = add("M2", nullptr, placed(0, 0, 0));
    add("L2", nullptr, placed(0, 0, 0), 2);
    add("B1", nullptr, placed(0, 0, 0), 4)->boneOwnerItem = m2;
    add("B2", nullptr, placed(0, 0, 0), 4)->boneOwnerItem = m1;
    add("B3", nullptr, placed(0, 0, 0), 4)->boneOwnerItem = m2;
    EngineObject3d* child = add("X", nullptr, placed(0, 0, 0));
    // The index is preset to 42, so the checked value can only come from the resolution. Expected
    // values are 1-based child positions, or -1 when nothing matches.
    child->currentMotion->parentIndex = 42;
    child->currentMotion->parentType = GetParam().parentType;
    child->currentMotion->parentNumber = GetParam().parentNumber;
    child->currentMotion->boneOwnerNumber = GetParam().boneOwner;
    group->correctParentName();
    EXPECT_EQ(child->currentMotion->parentIndex, GetParam().expected);
    // findParentObject, called with the same owner, type and number, must give the same 1-based
    // position.
    EXPECT_EQ(group->findParentObject(GetParam().boneOwner, GetParam().parentType, GetParam().parentNumber),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Object3d, ParentByNumber,
                         testing::Values(ReferenceCase{"secondLight", 2, 2, -1, 4},
                                         ReferenceCase{"thirdLightOfTwo", 2, 3, -1, -1},
                                         ReferenceCase{"secondObject", 1, 2, -1, 3},
                                         ReferenceCase{"secondBoneOfSecondObject", 4, 2, 2, 7},
                                         ReferenceCase{"firstBoneOfFirstObject", 4, 1, 1, 6},
                                         ReferenceCase{"boneOfMissingObject", 4, 1, 5, -1},
                                         ReferenceCase{"noCamera", 3, 1, -1, -1}),
                         [](auto const& info) { return std::string(info.param.label); });

TEST_F(TreeGroup, ByNameMissKeepsTheIndexAndRootStaysRoot)
{
    add("R", nullptr, placed(0, 0, 0));
    // "nobody" names no child, so the preset index of 1 must survive the resolution.
    EngineObject3d* child = add("S", "nobody", placed(0, 0, 0));
    child->currentMotion->parentIndex = 1;
    EngineObject3d* root = group->children->getObject(0);
    root->currentMotion->parentIndex = -1;
    root->currentMotion->parentType = 2;  // -1 is left alone whatever the type
    group->correctParentName();
    EXPECT_EQ(child->currentMotion->parentIndex, 1);
    EXPECT_EQ(root->currentMotion->parentIndex, -1);
}

TEST_F(TreeGroup, ReserveTreeGivesMeshesTheirChain)
{
    add("R", nullptr, placed(1, 0, 0));
    EngineObject3d* s = add("S", "R", placed(0, 2, 0));
    group->correctParentName();
    // reserveTree alone places S with sizes of 1: x 1 comes from R and y 2 is S's own.
    group->reserveTree();
    EXPECT_FLOAT_EQ(s->getCalculatedPositionX(), 1);
    EXPECT_FLOAT_EQ(s->getCalculatedPositionY(), 2);
}

}  // namespace
