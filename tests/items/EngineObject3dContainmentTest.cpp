// Whether one item's mesh touches or lies inside another's, the plane form of
// the test, and the sight matrix with its debugging file.
#include "CollisionObject.h"
#include "MeshTestKit.h"

#include <memory>

namespace {

// gtest builds a new fixture for each test, so mesh pointers, placements and sizes set in one test
// never reach another.
struct Containment : testing::Test {
    // The cases below read this box as spanning 0 to 1 on every axis: a position of 0.5 is inside
    // it, and one face sits at x = 1.
    std::unique_ptr<LwoLoader> cube = boxMesh({0, 0, 0}, {1, 1, 1});
    // A small tetrahedron around the origin; placed by the item's matrix.
    std::unique_ptr<LwoLoader> small =
        makeMesh({{-0.1f, -0.1f, -0.1f}, {0.1f, -0.1f, -0.1f}, {0, 0.1f, -0.1f}, {0, 0, 0.1f}},
                 {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}});
    // The items are declared after the meshes, so they are destroyed before them, and their raw
    // mesh pointers never outlive cube and small.
    std::unique_ptr<EngineObject3d> box{newItem(1)};
    std::unique_ptr<EngineObject3d> other{newItem(1)};
};

TEST_F(Containment, SmallMeshAgainstUnitCube)
{
    struct Case {
        const char* what;
        Point at;
        int expected;
    };
    // The tetrahedron reaches 0.1 to either side of its position on x. At 0.95 it spans 0.85 to
    // 1.05 and crosses the face at x = 1, and this still gives 1, so touching counts. At 1.2 it
    // spans 1.1 to 1.3, stays 0.1 clear and gives 0.
    for (Case const& c : {Case{"inside", {0.5f, 0.5f, 0.5f}, 1}, Case{"corner through a face", {0.95f, 0.5f, 0.5f}, 1},
                          Case{"wholly outside", {5, 0.5f, 0.5f}, 0}, Case{"beside a face", {1.2f, 0.5f, 0.5f}, 0}}) {
        box->mesh = cube.get();
        other->mesh = small.get();
        placeAt(other.get(), c.at[0], c.at[1], c.at[2]);
        EXPECT_EQ(box->checkObjectInsideObject(other.get()), c.expected) << c.what;
    }
}

// At x = 1.5 the tetrahedron spans 1.4 to 1.6, outside the unit box. Setting sizeX to 2 stretches
// the box's mesh out to x = 2, so the same call now returns 1, which shows sizes are read at each
// check.
TEST_F(Containment, SizesScaleTheMeshes)
{
    box->mesh = cube.get();
    other->mesh = small.get();
    placeAt(other.get(), 1.5f, 0.5f, 0.5f);
    EXPECT_EQ(box->checkObjectInsideObject(other.get()), 0);
    box->sizeX = 2.0f;
    EXPECT_EQ(box->checkObjectInsideObject(other.get()), 1);
}

// A side with no triangles gives 1 whatever the placement. A null mesh on either side, a null
// item, or a container whose distance list is gone gives 0.
TEST_F(Containment, EmptyMeshesAndMissingItems)
{
    auto empty = makeMesh({}, {});
    box->mesh = cube.get();
    other->mesh = empty.get();
    EXPECT_EQ(box->checkObjectInsideObject(other.get()), 1) << "no triangles: inside";
    box->mesh = empty.get();
    other->mesh = small.get();
    placeAt(other.get(), 50, 50, 50);
    EXPECT_EQ(box->checkObjectInsideObject(other.get()), 1) << "container without triangles";
    other->mesh = nullptr;
    EXPECT_EQ(box->checkObjectInsideObject(other.get()), 0);
    box->mesh = nullptr;
    other->mesh = small.get();
    EXPECT_EQ(box->checkObjectInsideObject(other.get()), 0);
    box->mesh = cube.get();
    // The cast selects the item overload, since a bare nullptr would match both the item form and
    // the CollisionObject pointer form.
    EXPECT_EQ(box->checkObjectInsideObject(static_cast<EngineObject3d*>(nullptr)), 0);
    // The pointer is nulled right after the delete, so the mesh holds no dangling pointer during
    // the check or at teardown.
    delete cube->collisionPlaneDistance;
    cube->collisionPlaneDistance = nullptr;
    EXPECT_EQ(box->checkObjectInsideObject(other.get()), 0) << "container without its distance list";
}

// Two items of one object share the mesh and its collision lists.
TEST_F(Containment, ItemsSharingOneMesh)
{
    box->mesh = cube.get();
    other->mesh = cube.get();
    // Both items use the cube mesh. At x = 5 the second box spans 5 to 6 and misses; at 0.5 it
    // overlaps. The answer therefore follows each item's own placement even though the mesh is
    // shared.
    placeAt(other.get(), 5, 0, 0);
    EXPECT_EQ(box->checkObjectInsideObject(other.get()), 0);
    placeAt(other.get(), 0.5f, 0, 0);
    EXPECT_EQ(box->checkObjectInsideObject(other.get()), 1);
}

TEST_F(Containment, RuleFormTestsTheProbeItem)
{
    box->mesh = cube.get();
    other->mesh = small.get();
    placeAt(other.get(), 0.5f, 0.5f, 0.5f);
    // The rule form checks the item it carries, and a rule carrying no item gives 0.
    CollisionObject rule(4, other.get());
    EXPECT_EQ(box->checkObjectInsideObject(&rule), 1);
    CollisionObject empty(4, static_cast<EngineObject3d*>(nullptr));
    EXPECT_EQ(box->checkObjectInsideObject(&empty), 0);
}

TEST_F(Containment, PlaneFormNeedsEveryCornerStrictlyBehind)
{
    // Fills small's corner and collision lists from other's world matrix at unit sizes, and
    // checkObjectInside then reads these lists as the corners to test.
    small->calcCollisionRotation(other->worldMatrix, 1, 1, 1);
    auto test = [&](float d) {
        return box->checkObjectInside(1, 0, 0, d, small->cornerA, small->cornerB, small->cornerC, small->collisionX,
                                      small->collisionY, small->collisionZ);
    };
    // With normal (1, 0, 0) a corner passes only when its x is below d. The largest corner x is
    // 0.1, so d = 0.2 passes every corner, d = 0.1 leaves one corner on the plane, and d = -1
    // passes none.
    EXPECT_EQ(test(0.2f), 1);
    EXPECT_EQ(test(0.1f), 0) << "a corner on the plane";
    EXPECT_EQ(test(-1.0f), 0);
    // A mesh without corners has none that can fail, so even d = -1 gives 1.
    auto empty = makeMesh({}, {});
    EXPECT_EQ(box->checkObjectInside(1, 0, 0, -1, empty->cornerA, empty->cornerB, empty->cornerC, empty->collisionX,
                                     empty->collisionY, empty->collisionZ),
              1);
}

TEST_F(Containment, TriangleFormStopsAtTheFirstMeetingTriangle)
{
    // The cube's lists are built in box's world frame. The lambda's triangle runs from (x, 0.5,
    // 0.5) out to x + 1, so at x = 0.5 it crosses the cube and gives 1, while at x = 3 it lies
    // beyond x = 1 and gives 0.
    cube->calcCollisionRotation(box->worldMatrix, 1, 1, 1);
    auto test = [&](float x) {
        return box->checkObjectInside(x, 0.5f, 0.5f, x + 1, 0.5f, 0.6f, x + 1, 0.6f, 0.5f, cube->cornerA,
                                      cube->cornerB, cube->cornerC, cube->collisionX, cube->collisionY,
                                      cube->collisionZ);
    };
    EXPECT_EQ(test(0.5f), 1);
    EXPECT_EQ(test(3.0f), 0);
}

struct Sight : WithTables {};

TEST_F(Sight, MatrixIsTheRotationsTimesTheView)
{
    std::unique_ptr<EngineObject3d> item{newItem(1)};
    std::unique_ptr<EngineObject3d> camera{newItem(3)};
    // Setting the translation row makes the check cover more than an identity matrix. With no
    // rotation sightMatrix6 equals the camera's model-view; with 90 on the first angle it equals
    // sightMatrix2 times that model-view, multiplied in that order.
    camera->modelViewMatrix[3][0] = 1;
    camera->modelViewMatrix[3][1] = 2;
    camera->modelViewMatrix[3][2] = 3;
    item->computeSight(camera.get(), 0, 0, 0);
    expectMatrixNear(item->sightMatrix6, camera->modelViewMatrix, 1e-6f);
    item->computeSight(camera.get(), 90, 0, 0);
    float expected[4][4];
    Matris::mul4x4Matris(item->sightMatrix2, camera->modelViewMatrix, expected);
    expectMatrixNear(item->sightMatrix6, expected, 1e-6f);
}

TEST_F(Sight, DebugFileHoldsTheSixNumbers)
{
    auto cube = boxMesh({0, 0, 0}, {1, 1, 1});
    std::unique_ptr<EngineObject3d> item{newItem(1)};
    std::unique_ptr<EngineObject3d> probe{newItem(1)};
    std::unique_ptr<EngineObject3d> camera{newItem(3)};
    CollisionObject rule(4, probe.get());
    item->mesh = cube.get();

    // Neither early return writes the debugging file: a probe without a mesh gives 0, and a
    // missing camera gives 1.
    EXPECT_EQ(item->checkObjectInsideSight(&rule, camera.get(), 0, 0), 0) << "probe without mesh";
    EXPECT_FALSE(dir.exists("normXYZP.doc"));
    EXPECT_EQ(item->checkObjectInsideSight(&rule, nullptr, 0, 0), 1);
    EXPECT_FALSE(dir.exists("normXYZP.doc"));

    probe->mesh = cube.get();
    camera->modelViewMatrix[0][1] = 2;   // y = 2 + 1 + 0
    camera->modelViewMatrix[1][2] = 1;   // z = -0.319913 * (0 + 1 + 1)
    EXPECT_EQ(item->checkObjectInsideSight(&rule, camera.get(), 0, 0), 1);
    // The file holds a leading newline, then six numbers, each printed with six decimals on its
    // own line.
    EXPECT_EQ(dir.read("normXYZP.doc"), "\n0.000000\n-0.319913\n1.000000\n0.000000\n-0.639826\n3.000000\n");
}

}  // namespace
