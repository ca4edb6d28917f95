// Bones: rest pose, raw and normalised weights, skin matrices and the
// deformed vertices of the owner's mesh; a chain of three bones, listed in
// every order, against a double-precision skin and lighting.
#include "DrawTestKit.h"
#include "ItemTestKit.h"
#include "LightHandler.h"
#include "LightObject.h"
#include "LwoLoader.h"
#include "Object3d.h"
#include "Object3dChildObject.h"
#include "ReferenceMatrices.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

using Point = std::array<float, 3>;

// Fixture around one owner item at the origin and its mesh. A test calls setVertices, then addBone
// for each bone, then load and, when it checks positions, frame. The raw and norm helpers read the
// per-vertex weights each bone holds after load, and deformed reads the skinned result that frame
// writes.
struct BoneSkin : WithTables {
    std::unique_ptr<Object3d> group;
    std::unique_ptr<LwoLoader> mesh;
    std::unique_ptr<LwoLoader> otherMesh;  // a second owner's, when a test makes one
    EngineObject3d* owner = nullptr;

    void SetUp() override
    {
        WithTables::SetUp();
        // The group holds every item: the owner, the bones and any extra items a test places
        // between bones.
        group = std::make_unique<Object3d>(nullptr, nullptr, nullptr, nullptr, nullptr);
        mesh = std::make_unique<LwoLoader>(nullptr, nullptr, nullptr);
        owner = newItem(1, group->children);
        String m("m");
        // A constant motion at the origin, so the owner's own placement adds nothing to the skin.
        owner->addMotion3d(constantMotion(placed(0, 0, 0)), m);
        group->children->addLast(owner, String("owner"));
    }

    void TearDown() override
    {
        group.reset();  // the items first: they only refer to the meshes
        // The meshes go after the group, as the existing comment requires, and otherMesh may still
        // be null here.
        mesh.reset();
        otherMesh.reset();
    }

    // The weight map is one list with one value per vertex. Value 0 keeps the rest vertex, as the
    // weight-map tests show, and 0.5 halves the raw weight. The owner is bound to the mesh only
    // after every array is in place.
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
        // The boneX/Y/Z lists receive the skinned vertices that frame produces, one entry per
        // vertex.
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
        // The rest length is 1, so an unturned bone's segment runs from rest to rest + (0, 0, 1).
        // Distances in the falloff tests are measured to that segment.
        auto* bone = newItem(4, group->children);
        bone->boneOwnerItem = owner;
        bone->boneRestPositionX = rest[0];
        bone->boneRestPositionY = rest[1];
        bone->boneRestPositionZ = rest[2];
        bone->boneRestLength = 1;
        bone->boneFalloffType = falloff;
        // Without now, the current placement equals the rest position, so the bone stands at rest
        // and moves nothing.
        auto* motion = constantMotion(now ? *now : placed(rest[0], rest[1], rest[2]));
        // The parent is only named here; the link is resolved when load calls correctParentName.
        if (parent) {
            motion->parentByName = 1;
            motion->parentName = parent;
        }
        String m("m");
        bone->addMotion3d(motion, m);
        group->addBoneObject(String(name), String(), bone);
        return bone;
    }

    // Names are resolved before createBones, so rest poses see the full parent chain. After this
    // call the weight caches and the owner's boneMatrices are filled, as the tests check.
    void load()
    {
        group->correctParentName();
        group->createBones();
    }

    // updateBoneMatrix comes before handleBones, so the skin uses this frame's bone matrices.
    void frame()
    {
        owner->updateBoneMatrix();
        owner->handleBones();
    }

    // boneVertexCache4 holds the weight before normalising and boneVertexCache5 the share after
    // it, both indexed by vertex.
    static float raw(EngineObject3d* bone, int i) { return bone->boneVertexCache4->getObject(0)->getFloat(i); }
    static float norm(EngineObject3d* bone, int i) { return bone->boneVertexCache5->getObject(0)->getFloat(i); }
    Point deformed(int i) const
    {
        return {mesh->boneX->getFloat(i), mesh->boneY->getFloat(i), mesh->boneZ->getFloat(i)};
    }
};

// A single bone's segment runs from the origin to (0, 0, 1). Both test vertices, (2, 0, 0.5) and
// (0, 2, 0.5), lie at distance 2 from it.
struct FalloffCase {
    int type;
    float weightAtDistance2;  // with weight-map value 1
};

class Falloff : public BoneSkin, public testing::WithParamInterface<FalloffCase> {};

TEST_P(Falloff, RawWeightIsAPowerOfTheDistance)
{
    // The second vertex has weight-map value 0.5, so its raw weight is half that of the first.
    // With one bone, the normalised share is 1 whatever the falloff.
    setVertices({{2, 0, 0.5f}, {0, 2, 0.5f}}, {1.0f, 0.5f});
    EngineObject3d* bone = addBone("b", {0, 0, 0}, GetParam().type);
    load();
    EXPECT_FLOAT_EQ(raw(bone, 0), GetParam().weightAtDistance2);
    EXPECT_FLOAT_EQ(raw(bone, 1), GetParam().weightAtDistance2 * 0.5f);
    EXPECT_FLOAT_EQ(norm(bone, 0), 1.0f);
}

// The raw weight is 1/d^n with d = 2. Type 1 gives n = 2 (1/4), type 2 gives n = 4 (1/16), type 3
// gives n = 10 (1/1024) and type 4 gives n = 18 (1/262144). Type 9 acts as type 4, and types 0 and
// -3 act as type 1.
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
    // Shares are raw weights divided by their sum. For type 3, the vertex (1, 0, 0.5) is 1 from A
    // and 2 from B, so the raws are 1 and 1/1024, giving 1024/1025 and 1/1025.
    setVertices({GetParam().vertex}, {1.0f});
    EngineObject3d* a = addBone("a", {0, 0, 0}, GetParam().type);
    EngineObject3d* b = addBone("b", {3, 0, 0}, GetParam().type);
    load();
    EXPECT_FLOAT_EQ(norm(a, 0), GetParam().shareA);
    EXPECT_FLOAT_EQ(norm(b, 0), GetParam().shareB);
    // One skin matrix is made per bone registered to the owner.
    ASSERT_NE(owner->boneMatrices, nullptr);
    EXPECT_EQ(owner->boneMatrices->getSize(), 2);
    frame();  // bones at rest: the vertex stays where it is
    Point p = deformed(0);
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(p[std::size_t(c)], GetParam().vertex[std::size_t(c)], 1e-5) << c;
}

// beyondTheTip: the vertex (0, 0, 3) is 2 from A's tip (0, 0, 1) and sqrt(13) from B's tip (3, 0,
// 1). With type 1 the raws are 1/4 and 1/13, giving shares of 13/17 and 4/17. Distance is
// therefore measured to the segment's end, not to its infinite line.
INSTANTIATE_TEST_SUITE_P(EngineObject3dBones, Shares,
                         testing::Values(ShareCase{"type3", 3, {1, 0, 0.5f}, 1024.0f / 1025, 1.0f / 1025},
                                         ShareCase{"type1", 1, {1, 0, 0.5f}, 4.0f / 5, 1.0f / 5},
                                         ShareCase{"equalDistances", 4, {1.5f, 0, 0.5f}, 0.5f, 0.5f},
                                         ShareCase{"beyondTheTip", 1, {0, 0, 3}, 13.0f / 17, 4.0f / 17}),
                         [](auto const& info) { return std::string(info.param.label); });

TEST_F(BoneSkin, VertexOnASegmentGetsNoWeightFromIt)
{
    // The vertex lies on A's segment at distance 0. A's raw weight comes out as 0, not infinite,
    // so B takes the whole share.
    setVertices({{0, 0, 0.5f}}, {1.0f});
    EngineObject3d* a = addBone("a", {0, 0, 0}, 1);
    EngineObject3d* b = addBone("b", {3, 0, 0}, 1);
    load();
    EXPECT_EQ(raw(a, 0), 0.0f);
    EXPECT_FLOAT_EQ(norm(b, 0), 1.0f);
}

TEST_F(BoneSkin, NoWeightAtAllDeformsToTheOrigin)
{
    // Vertex 0 lies on the only bone's segment, so its single raw weight is 0 and the weights sum
    // to 0. That vertex ends at the origin.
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
    // Bone a is lifted by 1 in Z from its rest at the origin.
    Channels moved = placed(0, 0, 1);
    EngineObject3d* a = addBone("a", {0, 0, 0}, 4, nullptr, &moved);
    EngineObject3d* b = addBone("b", {3, 0, 0}, 4);
    load();
    // The nearest vertex's raw weight is capped at the largest float, yet it still normalises to a
    // share of 1.
    EXPECT_EQ(raw(a, 0), FLT_MAX);
    EXPECT_FLOAT_EQ(norm(a, 0), 1.0f);
    // The second vertex, at 0.002, is still far closer to a than to b at about 3.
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
    // The bone is both moved and turned, so any vertex it skins must leave its rest place.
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
    // With one bone and falloff 2, each vertex's share is 1. The bone's base stays at (2, 0, 0)
    // and its +Z axis turns onto +X.
    Channels turned = placed(2, 0, 0, 90);
    addBone("a", {2, 0, 0}, 2, nullptr, &turned);
    load();
    frame();
    // (2, 0, 3) sits 3 up the bone's axis from its base, so it lands 3 along +X, at (5, 0, 0).
    Point tip = deformed(0);
    EXPECT_NEAR(tip[0], 5, 1e-5);
    EXPECT_NEAR(tip[1], 0, 1e-5);
    EXPECT_NEAR(tip[2], 0, 1e-5);
    // (2, 1, 0) lies on the Y line through the base, which the turn leaves in place.
    Point up = deformed(1);
    EXPECT_NEAR(up[0], 2, 1e-5);
    EXPECT_NEAR(up[1], 1, 1e-5);
    EXPECT_NEAR(up[2], 0, 1e-5);
}

TEST_F(BoneSkin, NullItemBetweenBonesIsPassedOver)
{
    setVertices({{5, 0, 0}}, {1.0f});
    EngineObject3d* a = addBone("a", {0, 0, 1}, 1);
    // An item of the owner's kind, not a bone, parented to a. Its placement at x = 100 would shift
    // b if it were counted.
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
    // The tree list runs from the bone up through its bone ancestors, and the null item is absent.
    ASSERT_EQ(b->treeList->getSize(), 2);
    EXPECT_EQ(b->treeList->getObject(0)->item, b);
    EXPECT_EQ(b->treeList->getObject(1)->item, a);
    // reserveTreeBone fills the calculated position read below, which matches the rest world
    // position (0, 0, 3).
    b->reserveTreeBone();
    EXPECT_FLOAT_EQ(b->getCalculatedPositionZ(), 3);
    EXPECT_FLOAT_EQ(b->getCalculatedPositionX(), 0);
}

// A bone of another owner inside the parent chain is passed over like a null
// item: the chain holds the bones of one mesh only.
TEST_F(BoneSkin, BoneOfAnotherOwnerBetweenBonesIsPassedOver)
{
    // A second owner with one vertex and a weight map, built as setVertices builds the first.
    setVertices({{5, 0, 0}}, {1.0f});
    otherMesh = std::make_unique<LwoLoader>(nullptr, nullptr, nullptr);
    otherMesh->vertexX = floats({5});
    otherMesh->vertexY = floats({0});
    otherMesh->vertexZ = floats({0});
    otherMesh->transformedX = new FloatArrayList(1);
    otherMesh->boneX = new FloatArrayList(1);
    otherMesh->boneY = new FloatArrayList(1);
    otherMesh->boneZ = new FloatArrayList(1);
    otherMesh->boneWeights = new ObjectLinkedList<FloatArrayList>();
    otherMesh->boneWeights->addLast(floats({1.0f}), String("weights"));
    EngineObject3d* otherOwner = newItem(1, group->children);
    String m("m");
    otherOwner->addMotion3d(constantMotion(placed(0, 0, 0)), m);
    otherOwner->lwoLoad(otherMesh.get());
    group->children->addLast(otherOwner, String("otherOwner"));

    EngineObject3d* a = addBone("a", {0, 0, 1}, 1);
    EngineObject3d* foreign = addBone("foreign", {0, 7, 10}, 1, "a");
    // The owner set by addBone is overridden, so this bone belongs to the second owner.
    foreign->boneOwnerItem = otherOwner;
    EngineObject3d* b = addBone("b", {0, 0, 2}, 1, "foreign");
    load();
    // During load each bone's boneOwner is resolved to its owner item's mesh.
    ASSERT_EQ(foreign->boneOwner, otherMesh.get());
    // Rest: b stands on a; the other owner's bone adds nothing.
    EXPECT_FLOAT_EQ(b->boneInverseRestMatrix[3][2], -3);
    EXPECT_FLOAT_EQ(b->boneInverseRestMatrix[3][1], 0);
    ASSERT_NE(b->treeList, nullptr);
    ASSERT_EQ(b->treeList->getSize(), 2);
    EXPECT_EQ(b->treeList->getObject(0)->item, b);
    EXPECT_EQ(b->treeList->getObject(1)->item, a);
    b->reserveTreeBone();
    EXPECT_FLOAT_EQ(b->getCalculatedPositionZ(), 3);
    EXPECT_FLOAT_EQ(b->getCalculatedPositionY(), 0);
    // Nor does the other owner's bone stand on a.
    EXPECT_FLOAT_EQ(foreign->boneInverseRestMatrix[3][2], -10);
    // Each owner's boneList holds only its own bones: a and b here, and foreign for the other
    // owner.
    EXPECT_EQ(owner->boneList->getSize(), 2);
    ASSERT_NE(otherOwner->boneList, nullptr);
    EXPECT_EQ(otherOwner->boneList->getSize(), 1);
}

TEST_F(BoneSkin, RestPoseIsComputedOncePerBone)
{
    setVertices({{1, 0, 0}}, {1.0f});
    EngineObject3d* a = addBone("a", {0, 0, 0}, 1);
    load();
    ASSERT_EQ(owner->boneList->getSize(), 1);
    // Computing the rest pose and resolving names a second time must not register the bone twice.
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
    // The bone is added after createBones, so no skin matrix exists for it yet.
    EngineObject3d* late = addBone("late", {3, 0, 0}, 1);
    late->preCalcBoneRestPostion();
    // It is listed with the owner, but the matrices still number one.
    ASSERT_EQ(owner->boneList->getSize(), 2);
    ASSERT_EQ(owner->boneMatrices->getSize(), 1);
    frame();
    Point p = deformed(0);
    // The vertex starts at z 0.5 and gains bone a's lift of 1, with late ignored.
    EXPECT_NEAR(p[2], 1.5f, 1e-5);  // bone a alone, with its weight of 1
}

TEST_F(BoneSkin, NothingWithoutWeightMapOrBones)
{
    setVertices({{1, 0, 0}}, {1.0f});
    // A sentinel of 7 at vertex 0, so any write by the skin would show.
    mesh->boneX->setFloat(7, 0);
    owner->handleBones();  // no bones yet
    EXPECT_EQ(mesh->boneX->getFloat(0), 7);
    // Building skin info with no bones leaves the matrices unmade.
    owner->createBoneSkinInfo();
    EXPECT_EQ(owner->boneMatrices, nullptr);
    // Without a weight map, load makes no per-vertex weights and frame writes nothing.
    delete mesh->boneWeights;
    mesh->boneWeights = nullptr;
    EngineObject3d* a = addBone("a", {0, 0, 0}, 1);
    load();
    EXPECT_EQ(a->boneVertexCache4->getSize(), 0);
    frame();
    EXPECT_EQ(mesh->boneX->getFloat(0), 7);
}

}  // namespace

// ---- Three bones in a chain against a double-precision skin ----


namespace {

using reference::Mat;
using reference::Vec;

// A bone: its rest values, and its pose (position, angles, size) when posed.
struct ChainBone {
    // The rest fields are values in the parent's space; position, h/p/b and size are the posed
    // channels, with size as the scale.
    const char* name;
    const char* parent;
    Vec rest;
    double restH, restP, restB, length;
    Vec position;
    double h, p, b;
    Vec size;
};

// Every bone turned on all three axes at rest and posed otherwise; the
// middle one scaled unevenly. Each child stands on its parent's tip.
const ChainBone kBones[3] = {
    {"A", nullptr, {0.2, -0.1, 0.0}, 30, 20, 10, 2.0, {0.5, -0.3, 0.2}, 35, 25, 5, {1, 1, 1}},
    {"B", "A", {0, 0, 2}, -25, 15, 35, 1.5, {0.1, 0.2, 2.1}, -10, 40, 20, {1.5, 0.8, 1.2}},
    {"C", "B", {0, 0, 1.5}, 40, -30, -20, 1.0, {0.1, 0, 1.4}, 60, -10, -45, {1, 1, 1}},
};

// The owner's world matrix, and its two lights: a coloured distant one
// (also giving the ambient colour) and a point light.
const Mat kOwnerWorld = reference::placement({1, -2, 3}, 25, -15, 40);
// The distant light's orientation. Its third row is the light's axis in the lighting reference.
const Mat kDistant = reference::heading(30) * reference::pitch(-50);
const Vec kDiffuse = {0.5, 0.4, 0.3};
const Vec kAmbient = {0.2, 0.1, 0.3};
const Vec kPoint = {6, 0, 0};

// Rest placements have no scale; posed ones carry the bone's size.
Mat restLocal(ChainBone const& b) { return reference::placement(b.rest, b.restH, b.restP, b.restB); }
Mat posedLocal(ChainBone const& b) { return reference::placement(b.position, b.h, b.p, b.b, b.size); }

// World matrices down the chain A, B, C from their local ones.
std::array<Mat, 3> chained(Mat (*local)(ChainBone const&))
{
    // Row-vector order puts the local matrix first, so C's world is C·B·A and each child stands on
    // its parent.
    std::array<Mat, 3> world;
    world[0] = local(kBones[0]);
    world[1] = local(kBones[1]) * world[0];
    world[2] = local(kBones[2]) * world[1];
    return world;
}

// Projects p onto ab, clamps t to [0, 1] and returns the distance to that point. For p = (0, 0,
// 3), a = origin and b = (0, 0, 1), t = 3 clamps to 1, giving a distance of 2.
double segmentDistance(Vec p, Vec a, Vec b)
{
    const Vec ab{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const Vec ap{p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double t = std::clamp(reference::dot(ap, ab) / reference::dot(ab, ab), 0.0, 1.0);
    const Vec d{ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
    return std::sqrt(reference::dot(d, d));
}

// Narrows each element to float for the engine's 4x4 arrays.
void store(Mat const& m, float out[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = static_cast<float>(m[std::size_t(r)][std::size_t(c)]);
}

// A strip of vertices along the rest chain (two beside each station, off the
// bones' segments), every second pair of triangles, weight-map value 0 for
// vertex 0 and 1 for the others.
struct Strip {
    std::vector<Vec> points;
    std::vector<std::array<int, 3>> triangles;
    std::vector<float> weights;

    Strip()
    {
        const std::array<Mat, 3> rest = chained(restLocal);
        // Each station is a bone and a fraction of its length. There are seven stations, so 14
        // vertices.
        const std::pair<int, double> stations[] = {{0, 0.0}, {0, 0.5}, {1, 0.0}, {1, 0.5},
                                                   {2, 0.0}, {2, 0.5}, {2, 1.0}};
        for (auto [bone, along] : stations) {
            const double z = along * kBones[bone].length;
            for (double side : {-0.4, 0.4}) {
                // x is ±0.4 and y is 0.11 or 0.19 in the bone's rest frame, so no vertex sits on a
                // segment and every distance is nonzero.
                const Vec p = reference::apply({side, 0.15 + 0.1 * side, z}, rest[std::size_t(bone)]);
                // Rounded through float, so the reference starts from exactly the points the
                // engine loads.
                points.push_back({double(float(p[0])), double(float(p[1])), double(float(p[2]))});
                // Only the first vertex pushed gets weight-map value 0.
                weights.push_back(points.size() == 1 ? 0.0f : 1.0f);
            }
        }
        // Each consecutive pair of stations forms one quad of two triangles. Seven stations give
        // six quads, so 12 triangles.
        for (int k = 0; k + 1 < static_cast<int>(points.size()) / 2; ++k) {
            triangles.push_back({2 * k, 2 * k + 1, 2 * k + 3});
            triangles.push_back({2 * k, 2 * k + 3, 2 * k + 2});
        }
    }

    // The deformed vertices by the definition: each vertex's weights are
    // 1/d^4 from its distance d to each bone's rest segment, normalised over
    // the bones; the vertex moves by the weighted sum of inverse rest x
    // current world of every bone. Weight-map value 0 keeps the rest vertex.
    std::vector<Vec> skinned(std::array<Mat, 3> const& current) const
    {
        const std::array<Mat, 3> rest = chained(restLocal);
        std::vector<Vec> out;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (weights[i] == 0.0f) {
                out.push_back(points[i]);
                continue;
            }
            double raw[3], sum = 0;
            for (int k = 0; k < 3; ++k) {
                const Mat& r = rest[std::size_t(k)];
                // The base is the rest world's translation row and the tip is (0, 0, length)
                // carried through it.
                const Vec base{r[3][0], r[3][1], r[3][2]};
                const double d = segmentDistance(points[i], base, reference::apply({0, 0, kBones[k].length}, r));
                // The power 4 matches falloff type 2, which the chain's bones use.
                raw[k] = 1.0 / (d * d * d * d);
                sum += raw[k];
            }
            Vec v{0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                // The inverse rest matrix takes the vertex into the bone's rest frame, and the
                // current world matrix carries it back out.
                const Vec moved =
                    reference::apply(points[i], reference::inverse(rest[std::size_t(k)]) * current[std::size_t(k)]);
                for (int c = 0; c < 3; ++c)
                    v[std::size_t(c)] += raw[k] / sum * moved[std::size_t(c)];
            }
            out.push_back(v);
        }
        return out;
    }

    // The lit colours by the definition: vertex normals from the rest
    // triangles turned by the owner's world matrix; the distant light adds
    // its colour times -axis.N, the point light unit(W + p).N uncoloured (W:
    // the deformed vertex in the world); then half the ambient, at most 1.
    std::vector<Vec> lit(std::vector<Vec> const& deformed) const
    {
        std::vector<Vec> normals(points.size(), Vec{0, 0, 0});
        for (auto const& t : triangles) {
            Vec const& a = points[std::size_t(t[0])];
            Vec const& b = points[std::size_t(t[1])];
            Vec const& c = points[std::size_t(t[2])];
            // Unit face normals are turned by the owner's world matrix and summed per corner, then
            // made unit below.
            const Vec n = reference::turn(
                reference::unit(reference::cross({b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                                                 {c[0] - a[0], c[1] - a[1], c[2] - a[2]})),
                kOwnerWorld);
            for (int corner : t)
                for (int k = 0; k < 3; ++k)
                    normals[std::size_t(corner)][std::size_t(k)] += n[std::size_t(k)];
        }
        const Vec axis{kDistant[2][0], kDistant[2][1], kDistant[2][2]};
        std::vector<Vec> out;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec n = reference::unit(normals[i]);
            // Light from behind the surface is clamped to 0.
            const double distant = std::max(0.0, -reference::dot(axis, n));
            const Vec w = reference::apply(deformed[i], kOwnerWorld);
            const double point =
                std::max(0.0, reference::dot(reference::unit({w[0] + kPoint[0], w[1] + kPoint[1], w[2] + kPoint[2]}), n));
            Vec colour;
            for (int k = 0; k < 3; ++k)
                colour[std::size_t(k)] =
                    std::min(1.0, distant * kDiffuse[std::size_t(k)] + point + 0.5 * kAmbient[std::size_t(k)]);
            out.push_back(colour);
        }
        return out;
    }
};

// The owner, its mesh and the three bones, listed in the given order, made
// as a group makes them; drawn lit with RGB lights through the whole road.
struct SkinnedChain {
    // Both are held by reference, so the scratch directory and strip must outlive the chain.
    ScratchDir& dir;
    Strip const& strip;
    std::unique_ptr<Object3d> group = std::make_unique<Object3d>(nullptr, nullptr, nullptr, nullptr, nullptr);
    std::unique_ptr<LwoLoader> mesh = std::make_unique<LwoLoader>(nullptr, nullptr, nullptr);
    std::unique_ptr<EngineObject3d> distant{newItem(EngineObject3d::Light)};
    std::unique_ptr<EngineObject3d> point{newItem(EngineObject3d::Light)};
    ObjectLinkedList<LightObject> lights;
    EngineObject3d* owner = nullptr;
    EngineObject3d* bones[3] = {};

    // The strip is written as a vertex list, as the draw kit does, with bones enabled and one
    // (vertex, weight) pair per vertex.
    SkinnedChain(ScratchDir& d, Strip const& s, std::array<int, 3> const& order) : dir(d), strip(s)
    {
        VertexListData data;
        data.vertexCount = static_cast<int>(strip.points.size());
        data.triangleCount = static_cast<int>(strip.triangles.size());
        for (Vec const& p : strip.points)
            for (double c : p)
                data.points.push_back(static_cast<float>(c));
        for (auto const& t : strip.triangles) {
            data.corners.insert(data.corners.end(), t.begin(), t.end());
            data.uv.insert(data.uv.end(), {0, 0, 1, 0, 0, 1});
            data.colours.push_back(0x808080);
            data.textures.push_back(-1);
        }
        data.hasTexturePart = true;
        data.hasBones = true;
        for (std::size_t i = 0; i < strip.weights.size(); ++i)
            data.bones.emplace_back(static_cast<int>(i), strip.weights[i]);
        dir.write("skin.vertbin2", data.rawBytes());
        mesh->vertbinCachePath = String("skin.vertbin");
        mesh->cacheState = 2;
        EXPECT_EQ(mesh->readBinList(), 1);

        owner = newItem(EngineObject3d::Mesh, group->children);
        String m("m");
        owner->addMotion3d(constantMotion(placed(0, 0, 0)), m);
        owner->lwoLoad(mesh.get());
        owner->lightOption = 2;
        owner->backFaceCull = 1;
        group->children->addLast(owner, String("owner"));
        // Bones are made in the listing order under test. bones[k] always indexes chain position
        // k, so pose and parent names do not depend on that order.
        for (int k : order) {
            ChainBone const& spec = kBones[k];
            auto* bone = newItem(EngineObject3d::Bone, group->children);
            bone->boneOwnerItem = owner;
            bone->boneRestPositionX = static_cast<float>(spec.rest[0]);
            bone->boneRestPositionY = static_cast<float>(spec.rest[1]);
            bone->boneRestPositionZ = static_cast<float>(spec.rest[2]);
            bone->boneRestHeading = static_cast<float>(spec.restH);
            bone->boneRestPitch = static_cast<float>(spec.restP);
            bone->boneRestBank = static_cast<float>(spec.restB);
            bone->boneRestLength = static_cast<float>(spec.length);
            bone->boneFalloffType = 2;
            // A placeholder motion; pose overwrites every channel before drawing.
            auto* motion = constantMotion(placed(0, 0, 0));
            if (spec.parent) {
                motion->parentByName = 1;
                motion->parentName = spec.parent;
            }
            bone->addMotion3d(motion, m);
            group->addBoneObject(String(spec.name), String(), bone);
            bones[k] = bone;
        }
        // Names are resolved only after all three bones exist, since a child may be listed before
        // its parent.
        group->correctParentName();
        group->createBones();
        // The world matrices are set after createBones, matching the kOwnerWorld the reference
        // lighting uses.
        store(kOwnerWorld, owner->worldMatrix);
        store(kOwnerWorld, owner->modelViewMatrix);

        distant->lightType = 0;
        store(kDistant, distant->linkMatrix);
        distant->setDiffuseColour(float(kDiffuse[0]), float(kDiffuse[1]), float(kDiffuse[2]));
        distant->setAmbientColour(float(kAmbient[0]), float(kAmbient[1]), float(kAmbient[2]));
        point->lightType = 1;
        store(reference::translate(kPoint), point->linkMatrix);
        point->setDiffuseColour(0.9f, 0.1f, 0.1f);
        lights.addLast(new LightObject(distant.get()));
        lights.addLast(new LightObject(point.get()));
    }
    ~SkinnedChain()
    {
        group.reset();  // the items first: they only refer to the mesh
        mesh.reset();
    }

    // Every bone's current channels: its pose, or its rest values.
    void pose(bool atRest)
    {
        // Channels are laid out as x, y, z, heading, pitch, bank, then three sizes. At rest the
        // size is 1.
        for (int k = 0; k < 3; ++k) {
            ChainBone const& b = kBones[k];
            const Channels c = atRest ? Channels{float(b.rest[0]), float(b.rest[1]), float(b.rest[2]), float(b.restH),
                                                 float(b.restP), float(b.restB), 1, 1, 1}
                                      : Channels{float(b.position[0]), float(b.position[1]), float(b.position[2]),
                                                 float(b.h), float(b.p), float(b.b), float(b.size[0]),
                                                 float(b.size[1]), float(b.size[2])};
            for (int i = 0; i < SplineOrLinearHandler::StandardChannels; ++i)
                bones[k]->currentMotion->empty(i, c[std::size_t(i)]);
        }
        // Draws through the whole road; with the depth buffer off, it skins and lights but does
        // not fill.
        owner->draw3dAcc(&lights, 0, 0, 0);
    }

    Vec deformed(int i) const
    {
        return {mesh->boneX->getFloat(i), mesh->boneY->getFloat(i), mesh->boneZ->getFloat(i)};
    }
    Vec colour(int i) const
    {
        // The lit colour of vertex i as the light handler left it after the draw.
        LightHandler const* h = mesh->lightHandler;
        return {h->resultRed[i], h->resultGreen[i], h->resultBlue[i]};
    }
};

// Joins the bone names in listing order: {2, 0, 1} gives "CAB".
std::string orderName(std::array<int, 3> const& order)
{
    std::string s;
    for (int k : order)
        s += kBones[k].name;
    return s;
}

void expectNear(Vec got, Vec want, double tolerance, std::string const& what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[std::size_t(c)], want[std::size_t(c)], tolerance) << what << " component " << c;
}

TEST(BoneChain, SkinnedVerticesAndLitColoursMatchTheDefinitionInEveryListingOrder)
{
    ScratchDir dir;
    // Writes the sin/cos tables under data and loads them before any rotation is made.
    ASSERT_TRUE(writeSinCosTables("data"));
    Rotations::createSinCosList();
    SettingsGuard settings;
    Engine3dSettings::getInstance()->depthBuffer = 0;  // lit and transformed, not filled
    // Sets up the clipper singleton for the frame size the draw kit uses.
    Clipping3d::getInstance()->init(kFrameWidth, kFrameHeight, 0.0f, 1060.0f);

    const Strip strip;
    // The reference is computed once in double and shared by every listing order.
    const std::vector<Vec> posed = strip.skinned(chained(posedLocal));
    const std::vector<Vec> colours = strip.lit(posed);
    // The pose moves every vertex the bones may move.
    for (std::size_t i = 1; i < posed.size(); ++i)
        ASSERT_GT(std::fabs(posed[i][0] - strip.points[i][0]) + std::fabs(posed[i][2] - strip.points[i][2]), 0.05);

    // next_permutation from the sorted order visits all six listings, from ABC to CBA.
    std::array<int, 3> order = {0, 1, 2};
    do {
        const std::string name = orderName(order);
        // A fresh group and mesh per order, rewriting the same file in the shared directory.
        SkinnedChain chain(dir, strip, order);
        ASSERT_NE(chain.owner->boneMatrices, nullptr) << name;
        ASSERT_EQ(chain.owner->boneMatrices->getSize(), 3) << name;

        // Every bone at rest: the mesh stays where it is.
        chain.pose(true);
        // The rest check allows 2e-4, tighter than the 1e-3 allowed for the posed checks below.
        for (int i = 0; i < static_cast<int>(strip.points.size()); ++i)
            expectNear(chain.deformed(i), strip.points[std::size_t(i)], 2e-4, name + " at rest, vertex " + std::to_string(i));

        chain.pose(false);
        for (int i = 0; i < static_cast<int>(strip.points.size()); ++i) {
            expectNear(chain.deformed(i), posed[std::size_t(i)], 1e-3, name + " posed, vertex " + std::to_string(i));
            expectNear(chain.colour(i), colours[std::size_t(i)], 1e-3, name + " colour, vertex " + std::to_string(i));
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
