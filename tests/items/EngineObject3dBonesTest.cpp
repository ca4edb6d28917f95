// Bones: rest pose, raw and normalised weights, skin matrices and the
// deformed vertices of the owner's mesh.
#include "ItemTestKit.h"
#include "LwoLoader.h"
#include "Object3d.h"
#include "Object3dChildObject.h"

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

using Point = std::array<float, 3>;

struct BoneSkin : WithTables {
    std::unique_ptr<Object3d> group;
    std::unique_ptr<LwoLoader> mesh;
    EngineObject3d* owner = nullptr;

    void SetUp() override
    {
        WithTables::SetUp();
        group = std::make_unique<Object3d>(nullptr, nullptr, nullptr, nullptr, nullptr);
        mesh = std::make_unique<LwoLoader>(nullptr, nullptr, nullptr);
        owner = newItem(1, group->children);
        String m("m");
        owner->addMotion3d(constantMotion(placed(0, 0, 0)), m);
        group->children->addLast(owner, String("owner"));
    }

    void TearDown() override
    {
        group.reset();  // the items first: they only refer to the mesh
        mesh.reset();
    }

    void setVertices(std::vector<Point> const& points, std::vector<float> const& weights)
    {
        std::vector<float> x, y, z;
        for (Point const& p : points) {
            x.push_back(p[0]);
            y.push_back(p[1]);
            z.push_back(p[2]);
        }
        const int n = static_cast<int>(points.size());
        mesh->vertexX = floats(x);
        mesh->vertexY = floats(y);
        mesh->vertexZ = floats(z);
        mesh->transformedX = new FloatArrayList(n);
        mesh->boneX = new FloatArrayList(n);
        mesh->boneY = new FloatArrayList(n);
        mesh->boneZ = new FloatArrayList(n);
        mesh->boneWeights = new ObjectLinkedList<FloatArrayList>();
        mesh->boneWeights->addLast(floats(weights), String("weights"));
        owner->lwoLoad(mesh.get());
    }

    // A bone along +Z from its rest position, currently placed by values.
    EngineObject3d* addBone(const char* name, Point rest, int falloff, const char* parent = nullptr,
                            Channels const* now = nullptr)
    {
        auto* bone = newItem(4, group->children);
        bone->boneOwnerItem = owner;
        bone->boneRestPositionX = rest[0];
        bone->boneRestPositionY = rest[1];
        bone->boneRestPositionZ = rest[2];
        bone->boneRestLength = 1;
        bone->boneFalloffType = falloff;
        auto* motion = constantMotion(now ? *now : placed(rest[0], rest[1], rest[2]));
        if (parent) {
            motion->parentByName = 1;
            motion->parentName = parent;
        }
        String m("m");
        bone->addMotion3d(motion, m);
        group->addBoneObject(String(name), String(), bone);
        return bone;
    }

    void load()
    {
        group->correctParentName();
        group->createBones();
    }

    void frame()
    {
        owner->updateBoneMatrix();
        owner->handleBones();
    }

    static float raw(EngineObject3d* bone, int i) { return bone->boneVertexCache4->getObject(0)->getFloat(i); }
    static float norm(EngineObject3d* bone, int i) { return bone->boneVertexCache5->getObject(0)->getFloat(i); }
    Point deformed(int i) const
    {
        return {mesh->boneX->getFloat(i), mesh->boneY->getFloat(i), mesh->boneZ->getFloat(i)};
    }
};

struct FalloffCase {
    int type;
    float weightAtDistance2;  // with weight-map value 1
};

class Falloff : public BoneSkin, public testing::WithParamInterface<FalloffCase> {};

TEST_P(Falloff, RawWeightIsAPowerOfTheDistance)
{
    setVertices({{2, 0, 0.5f}, {0, 2, 0.5f}}, {1.0f, 0.5f});
    EngineObject3d* bone = addBone("b", {0, 0, 0}, GetParam().type);
    load();
    EXPECT_FLOAT_EQ(raw(bone, 0), GetParam().weightAtDistance2);
    EXPECT_FLOAT_EQ(raw(bone, 1), GetParam().weightAtDistance2 * 0.5f);
    EXPECT_FLOAT_EQ(norm(bone, 0), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(EngineObject3dBones, Falloff,
                         testing::Values(FalloffCase{1, 1.0f / 4}, FalloffCase{2, 1.0f / 16},
                                         FalloffCase{3, 1.0f / 1024}, FalloffCase{4, 1.0f / 262144},
                                         FalloffCase{9, 1.0f / 262144}, FalloffCase{0, 1.0f / 4},
                                         FalloffCase{-3, 1.0f / 4}));

struct ShareCase {
    const char* label;
    int type;
    Point vertex;
    float shareA;
    float shareB;
};

class Shares : public BoneSkin, public testing::WithParamInterface<ShareCase> {};

// Bone A stands on the origin, bone B on (3, 0, 0), both along +Z.
TEST_P(Shares, NormalisedOverTheOwnersBones)
{
    setVertices({GetParam().vertex}, {1.0f});
    EngineObject3d* a = addBone("a", {0, 0, 0}, GetParam().type);
    EngineObject3d* b = addBone("b", {3, 0, 0}, GetParam().type);
    load();
    EXPECT_FLOAT_EQ(norm(a, 0), GetParam().shareA);
    EXPECT_FLOAT_EQ(norm(b, 0), GetParam().shareB);
    ASSERT_NE(owner->boneMatrices, nullptr);
    EXPECT_EQ(owner->boneMatrices->getSize(), 2);
    frame();  // bones at rest: the vertex stays where it is
    Point p = deformed(0);
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(p[std::size_t(c)], GetParam().vertex[std::size_t(c)], 1e-5) << c;
}

INSTANTIATE_TEST_SUITE_P(EngineObject3dBones, Shares,
                         testing::Values(ShareCase{"type3", 3, {1, 0, 0.5f}, 1024.0f / 1025, 1.0f / 1025},
                                         ShareCase{"type1", 1, {1, 0, 0.5f}, 4.0f / 5, 1.0f / 5},
                                         ShareCase{"equalDistances", 4, {1.5f, 0, 0.5f}, 0.5f, 0.5f},
                                         ShareCase{"beyondTheTip", 1, {0, 0, 3}, 13.0f / 17, 4.0f / 17}),
                         [](auto const& info) { return std::string(info.param.label); });

TEST_F(BoneSkin, VertexOnASegmentGetsNoWeightFromIt)
{
    setVertices({{0, 0, 0.5f}}, {1.0f});
    EngineObject3d* a = addBone("a", {0, 0, 0}, 1);
    EngineObject3d* b = addBone("b", {3, 0, 0}, 1);
    load();
    EXPECT_EQ(raw(a, 0), 0.0f);
    EXPECT_FLOAT_EQ(norm(b, 0), 1.0f);
}

TEST_F(BoneSkin, NoWeightAtAllDeformsToTheOrigin)
{
    setVertices({{0, 0, 0.5f}, {0, 0, 0.25f}}, {1.0f, 0.0f});
    addBone("a", {0, 0, 0}, 3);
    load();
    frame();
    EXPECT_EQ(deformed(0), (Point{0, 0, 0}));
    EXPECT_EQ(deformed(1), (Point{0, 0, 0.25f}));  // weight map 0: rest vertex
}

TEST_F(BoneSkin, NearestVertexKeepsItsBoneAtTheSteepestFalloff)
{
    // 1 / d^18 for d = 0.001 is far beyond a float: it is kept at the
    // largest float instead of turning infinite or vanishing.
    setVertices({{0.001f, 0, 0.5f}, {0.002f, 0, 0.5f}}, {1.0f, 1.0f});
    Channels moved = placed(0, 0, 1);
    EngineObject3d* a = addBone("a", {0, 0, 0}, 4, nullptr, &moved);
    EngineObject3d* b = addBone("b", {3, 0, 0}, 4);
    load();
    EXPECT_EQ(raw(a, 0), FLT_MAX);
    EXPECT_FLOAT_EQ(norm(a, 0), 1.0f);
    EXPECT_GT(raw(a, 1), raw(b, 1));
    frame();
    for (int i = 0; i < 2; i++) {
        Point p = deformed(i);
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) << i;
        EXPECT_NEAR(p[2], 1.5f, 1e-4) << i;  // follows bone a up by 1
    }
}

TEST_F(BoneSkin, WeightMapZeroKeepsTheRestVertexWhateverTheBones)
{
    setVertices({{1, 1, 1}, {1, 0, 0}}, {0.0f, 1.0f});
    Channels moved = placed(5, 5, 5, 45, 0, 0);
    addBone("a", {0, 0, 0}, 1, nullptr, &moved);
    load();
    frame();
    EXPECT_EQ(deformed(0), (Point{1, 1, 1}));
    EXPECT_NE(deformed(1), (Point{1, 0, 0}));
}

TEST_F(BoneSkin, TurnedBoneTurnsItsVerticesAboutItsBase)
{
    setVertices({{2, 0, 3}, {2, 1, 0}}, {1.0f, 1.0f});
    Channels turned = placed(2, 0, 0, 90);
    addBone("a", {2, 0, 0}, 2, nullptr, &turned);
    load();
    frame();
    Point tip = deformed(0);
    EXPECT_NEAR(tip[0], 5, 1e-5);
    EXPECT_NEAR(tip[1], 0, 1e-5);
    EXPECT_NEAR(tip[2], 0, 1e-5);
    Point up = deformed(1);
    EXPECT_NEAR(up[0], 2, 1e-5);
    EXPECT_NEAR(up[1], 1, 1e-5);
    EXPECT_NEAR(up[2], 0, 1e-5);
}

TEST_F(BoneSkin, NullItemBetweenBonesIsPassedOver)
{
    setVertices({{5, 0, 0}}, {1.0f});
    EngineObject3d* a = addBone("a", {0, 0, 1}, 1);
    auto* null = newItem(1, group->children);
    String m("m");
    null->addMotion3d(constantMotion(placed(100, 0, 0)), m);
    null->currentMotion->parentByName = 1;
    null->currentMotion->parentName = "a";
    group->children->addLast(null, String("null"));
    EngineObject3d* b = addBone("b", {0, 0, 2}, 1, "null");
    load();
    // Rest: b stands on a, the null item adds nothing.
    EXPECT_FLOAT_EQ(b->boneInverseRestMatrix[3][2], -3);
    EXPECT_FLOAT_EQ(b->boneInverseRestMatrix[3][0], 0);
    ASSERT_NE(b->treeList, nullptr);
    ASSERT_EQ(b->treeList->getSize(), 2);
    EXPECT_EQ(b->treeList->getObject(0)->item, b);
    EXPECT_EQ(b->treeList->getObject(1)->item, a);
    b->reserveTreeBone();
    EXPECT_FLOAT_EQ(b->getCalculatedPositionZ(), 3);
    EXPECT_FLOAT_EQ(b->getCalculatedPositionX(), 0);
}

TEST_F(BoneSkin, RestPoseIsComputedOncePerBone)
{
    setVertices({{1, 0, 0}}, {1.0f});
    EngineObject3d* a = addBone("a", {0, 0, 0}, 1);
    load();
    ASSERT_EQ(owner->boneList->getSize(), 1);
    a->preCalcBoneRestPostion();
    group->correctParentName();
    EXPECT_EQ(owner->boneList->getSize(), 1);
    EXPECT_EQ(a->boneOwner, mesh.get());
    EXPECT_EQ(a->bonePreCalculated, 1);
}

TEST_F(BoneSkin, BoneRegisteredAfterTheMatricesIsLeftOut)
{
    setVertices({{1, 0, 0.5f}}, {1.0f});
    Channels moved = placed(0, 0, 1);
    addBone("a", {0, 0, 0}, 1, nullptr, &moved);
    load();
    EngineObject3d* late = addBone("late", {3, 0, 0}, 1);
    late->preCalcBoneRestPostion();
    ASSERT_EQ(owner->boneList->getSize(), 2);
    ASSERT_EQ(owner->boneMatrices->getSize(), 1);
    frame();
    Point p = deformed(0);
    EXPECT_NEAR(p[2], 1.5f, 1e-5);  // bone a alone, with its weight of 1
}

TEST_F(BoneSkin, NothingWithoutWeightMapOrBones)
{
    setVertices({{1, 0, 0}}, {1.0f});
    mesh->boneX->setFloat(7, 0);
    owner->handleBones();  // no bones yet
    EXPECT_EQ(mesh->boneX->getFloat(0), 7);
    owner->createBoneSkinInfo();
    EXPECT_EQ(owner->boneMatrices, nullptr);
    delete mesh->boneWeights;
    mesh->boneWeights = nullptr;
    EngineObject3d* a = addBone("a", {0, 0, 0}, 1);
    load();
    EXPECT_EQ(a->boneVertexCache4->getSize(), 0);
    frame();
    EXPECT_EQ(mesh->boneX->getFloat(0), 7);
}

}  // namespace
