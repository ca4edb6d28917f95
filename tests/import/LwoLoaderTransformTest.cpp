// Per-frame set-up and transforms of a mesh.
#include "LwoTestSupport.h"

#include "BackFaceCull.h"
#include "FloatArrayList.h"
#include "LightHandler.h"
#include "ListFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two triangles in the plane z = 2 with normals toward +z.
void fillMesh(LwoLoader& mesh)
{
    // Points 0 to 3 are the corners of a 2 × 2 square at z = 2: (0, 0), (2, 0), (0, 2) and (2, 2).
    mesh.vertexX = floats({0, 2, 0, 2});
    mesh.vertexY = floats({0, 0, 2, 2});
    mesh.vertexZ = floats({2, 2, 2, 2});
    // Triangle 0 is points 0, 1, 2 and triangle 1 is points 1, 3, 2; both turn counter-clockwise
    // seen from +z.
    mesh.cornerA = ints({0, 1});
    mesh.cornerB = ints({1, 3});
    mesh.cornerC = ints({2, 2});
    mesh.makeNormalsWithDistanceCollision(2);
}

// World matrix shared by the tests; the transforms take translation from the last row, as the
// moved matrix below shows.
float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

TEST(InitBackFaceCull, CreatesTheFrameListsOnce)
{
    LwoLoader mesh(nullptr, nullptr, nullptr);
    fillMesh(mesh);
    mesh.initBackFaceCull();
    ASSERT_NE(mesh.backFaceCull, nullptr);
    EXPECT_EQ(valuesOf(mesh.vertexUseCount), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(mesh.triangleVisible->size, 2);
    EXPECT_EQ(mesh.transformedX->size, 4);
    EXPECT_EQ(mesh.backFaceCull->triangleCount, 2);
    // The cull object points at the mesh's own cornerB storage instead of holding an array of its
    // own.
    EXPECT_EQ(mesh.backFaceCull->cornerB, mesh.cornerB->data);

    auto* cull = mesh.backFaceCull;
    // The channel is added between the two calls; the unchanged cull pointer and the null
    // firstLayerU1 show that the second call rebuilt nothing.
    mesh.cornerU1 = new ObjectLinkedList<FloatArrayList>();
    mesh.cornerU1->addLast(new FloatArrayList(2), String("texture"));
    mesh.initBackFaceCull();
    EXPECT_EQ(mesh.backFaceCull, cull);
    EXPECT_EQ(mesh.firstLayerU1, nullptr);  // the second call returned at once

    // Runs after initBackFaceCull because the light handler takes, by pointer, the visibility
    // array that call created.
    mesh.initLightHandler();
    ASSERT_NE(mesh.lightHandler, nullptr);
    EXPECT_EQ(mesh.lightHandler->vertexCount, 4);
    EXPECT_EQ(mesh.lightHandler->visibility, mesh.triangleVisible->data);
    EXPECT_EQ(mesh.lightHandler->normalX, nullptr);  // no sets yet
}

TEST(CalculateRotation, AllTrianglesFacingAwayTransformNothing)
{
    LwoLoader mesh(nullptr, nullptr, nullptr);
    fillMesh(mesh);
    mesh.initBackFaceCull();
    float camera[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -10, 1}};  // behind the triangles
    // Identity world and a camera on the -z side; both normals face +z, so both triangles are
    // marked hidden.
    mesh.backFaceCull->check2(identity, camera);
    EXPECT_EQ(valuesOf(mesh.triangleVisible), (std::vector<int>{0, 0}));
    float moved[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
    // The sentinel -99 shows which points a transform leaves untouched.
    mesh.transformedX->clearBuffer(-99.0f);
    // calculateRotation moves only the points of visible triangles; with both triangles hidden,
    // all four points keep -99.
    mesh.calculateRotation(moved);
    for (int v = 0; v < 4; ++v)
        EXPECT_FLOAT_EQ(mesh.transformedX->getFloat(v), -99.0f) << v;
    // calculateRotation2 ignores visibility: point 3 gets x = 2 + 5 = 7 and point 0 gets z = 2 + 7
    // = 9.
    mesh.calculateRotation2(moved);
    EXPECT_FLOAT_EQ(mesh.transformedX->getFloat(3), 7.0f);
    EXPECT_FLOAT_EQ(mesh.transformedZ->getFloat(0), 9.0f);

    // From the front every triangle is visible and every point moves.
    camera[3][2] = 10.0f;
    mesh.backFaceCull->check2(identity, camera);
    mesh.transformedX->clearBuffer(-99.0f);
    mesh.calculateRotation(moved);
    // Point 0 now moves: x = 0 + 5 = 5.
    EXPECT_FLOAT_EQ(mesh.transformedX->getFloat(0), 5.0f);

    // Bone-deformed points are the input of the bone transform.
    mesh.boneX->clearBuffer(1.0f);
    // The bone transform reads boneX, not vertexX: point 2 gets x = 1 + 5 = 6, where vertexX would
    // give 0 + 5 = 5.
    mesh.calculateRotationBones(moved);
    EXPECT_FLOAT_EQ(mesh.transformedX->getFloat(2), 6.0f);
}

// Without initBackFaceCull, none of the three transforms creates the frame lists, and none of them
// fails.
TEST(CalculateRotation, WithoutFrameListsDoesNothing)
{
    LwoLoader mesh(nullptr, nullptr, nullptr);
    fillMesh(mesh);
    mesh.calculateRotation(identity);
    mesh.calculateRotation2(identity);
    mesh.calculateRotationBones(identity);
    EXPECT_EQ(mesh.transformedX, nullptr);
}

TEST(CollisionRotation, ScalesInObjectSpaceThenPlaces)
{
    LwoLoader mesh(nullptr, nullptr, nullptr);
    fillMesh(mesh);
    mesh.collisionX = new FloatArrayList(4);
    mesh.collisionY = new FloatArrayList(4);
    mesh.collisionZ = new FloatArrayList(4);
    // The scale (2, 1, 1) is applied before the identity placement: point 1 gets x = 2 × 2 = 4,
    // point 2 keeps y = 2 and point 3 keeps z = 2. The scale lands in the first work matrix.
    mesh.calcCollisionRotation(identity, 2, 1, 1);
    EXPECT_FLOAT_EQ(mesh.collisionX->getFloat(1), 4.0f);
    EXPECT_FLOAT_EQ(mesh.collisionY->getFloat(2), 2.0f);
    EXPECT_FLOAT_EQ(mesh.collisionZ->getFloat(3), 2.0f);
    EXPECT_FLOAT_EQ(mesh.workMatrices[0][0][0], 2.0f);

    mesh.collisionNormalX = new FloatArrayList(2);
    mesh.collisionNormalY = new FloatArrayList(2);
    mesh.collisionNormalZ = new FloatArrayList(2);
    mesh.collisionPlaneDistance = new FloatArrayList(2);
    // Triangle 1 has the normal (0, 0, 1), and its plane z = 2 gives the distance 2.
    mesh.calcCollisionRotationWithNormals(identity, 1, 1, 1);
    EXPECT_FLOAT_EQ(mesh.collisionNormalZ->getFloat(1), 1.0f);
    EXPECT_FLOAT_EQ(mesh.collisionPlaneDistance->getFloat(1), 2.0f);
    // A uniform scale of 2 keeps the normal at unit length but moves the plane to z = 4, which
    // doubles the distance.
    mesh.calcCollisionRotationWithNormals(identity, 2, 2, 2);
    EXPECT_FLOAT_EQ(mesh.collisionNormalZ->getFloat(1), 1.0f);
    EXPECT_FLOAT_EQ(mesh.collisionNormalX->getFloat(1), 0.0f);
    EXPECT_FLOAT_EQ(mesh.collisionPlaneDistance->getFloat(1), 4.0f);
}

TEST(CollisionRotation, DegenerateTriangleGetsZeroNormal)
{
    LwoLoader mesh(nullptr, nullptr, nullptr);
    fillMesh(mesh);
    mesh.cornerC->setInt(1, 0);  // corners 0, 1, 1
    mesh.collisionX = new FloatArrayList(4);
    mesh.collisionY = new FloatArrayList(4);
    mesh.collisionZ = new FloatArrayList(4);
    // The sentinel 9 in every slot proves that the zeros are written and not left over.
    mesh.collisionNormalX = floats({9, 9});
    mesh.collisionNormalY = floats({9, 9});
    mesh.collisionNormalZ = floats({9, 9});
    mesh.collisionPlaneDistance = floats({9, 9});
    mesh.calcCollisionRotationWithNormals(identity, 1, 1, 1);
    EXPECT_FLOAT_EQ(mesh.collisionNormalZ->getFloat(0), 0.0f);
    EXPECT_FLOAT_EQ(mesh.collisionPlaneDistance->getFloat(0), 0.0f);
}

TEST(SetViewPort, PutsTheFirstFourPointsOnTheViewCone)
{
    LwoLoader mesh(nullptr, nullptr, nullptr);
    fillMesh(mesh);
    // Width 320, height 240, distance 10: the first four points are overwritten with the corners
    // of the view cone.
    mesh.setViewPort(320, 240, 10.0f);
    // The expected x divides the horizontal angle by the aspect 320 / 240 before taking the
    // cosine, then scales the result by the distance 10.
    const float cx = std::cos((45.24f / (320.0f / 240.0f)) * 0.017444445f);
    EXPECT_FLOAT_EQ(mesh.vertexX->getFloat(0), -cx * 10.0f);
    EXPECT_FLOAT_EQ(mesh.vertexX->getFloat(3), cx * 10.0f);
    EXPECT_FLOAT_EQ(mesh.vertexZ->getFloat(2), 10.0f);
    EXPECT_GT(mesh.vertexY->getFloat(1), 0.0f);
}

}  // namespace
