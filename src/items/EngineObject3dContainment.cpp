/*
 * Tests whether one item's mesh lies inside, or touches, another item's mesh, using each mesh's
 * collision data placed in the world. The pair test transforms the inner mesh first and copies its
 * triangle corners out. It then transforms the container together with its plane normals. It
 * answers 1 when any inner triangle crosses a container triangle, or when every inner corner lies
 * behind every container plane. The two overloads of checkObjectInside carry the
 * triangle-against-mesh test and the mesh-against-plane test. A sight test builds a camera product
 * into sightMatrix6 and writes a few values taken from the camera's model-view matrix to a file.
 */
#include "CollisionObject.h"
#include "EngineObject3d.h"
#include "FloatArrayList.h"
#include "IntArrayList.h"
#include "LwoLoader.h"
#include "Matris.h"
#include "Rotations.h"
#include "String.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The shortest of the three corner lists bounds the triangle count, so the extra entries of a
// longer list are ignored.
int triangleCount(IntArrayList* a, IntArrayList* b, IntArrayList* c)
{
    return std::min({a->size, b->size, c->size});
}

// True only for a non-null mesh that holds all three corner lists.
bool hasCorners(LwoLoader* m) { return m && m->cornerA && m->cornerB && m->cornerC; }

// The caller must pass a non-null mesh; this only checks that the transformed collision
// coordinates exist.
bool hasCollisionPoints(LwoLoader* m) { return m->collisionX && m->collisionY && m->collisionZ; }

}  // namespace

int EngineObject3d::checkObjectInsideObject(EngineObject3d* other)
{
    if (!other || !hasCorners(mesh) || !hasCorners(other->mesh))
        return 0;
    LwoLoader* container = mesh;
    LwoLoader* inner = other->mesh;

    // The other mesh is copied out of its collision lists before the container
    // is transformed: two items of one object share their mesh, and with it
    // those lists.
    inner->calcCollisionRotation(other->worldMatrix, other->sizeX, other->sizeY, other->sizeZ);
    if (!hasCollisionPoints(inner))
        return 0;
    // Nine floats are stored per inner triangle: corner A, then B, then C, each as x, y, z. For 4
    // triangles the buffer holds 36 floats.
    const int innerCount = triangleCount(inner->cornerA, inner->cornerB, inner->cornerC);
    std::vector<float> corners(static_cast<std::size_t>(innerCount) * 9);
    for (int j = 0; j < innerCount; j++) {
        int const index[3] = {inner->cornerA->getInt(j), inner->cornerB->getInt(j), inner->cornerC->getInt(j)};
        float* out = &corners[static_cast<std::size_t>(j) * 9];
        for (int k = 0; k < 3; k++) {
            out[k * 3] = inner->collisionX->getFloat(index[k]);
            out[k * 3 + 1] = inner->collisionY->getFloat(index[k]);
            out[k * 3 + 2] = inner->collisionZ->getFloat(index[k]);
        }
    }

    // The container is transformed only now, and this call also produces one normal and one plane
    // distance per triangle, which the plane test below reads.
    container->calcCollisionRotationWithNormals(worldMatrix, sizeX, sizeY, sizeZ);
    if (!hasCollisionPoints(container) || !container->collisionNormalX || !container->collisionNormalY ||
        !container->collisionNormalZ || !container->collisionPlaneDistance)
        return 0;

    // First pass: an inner triangle that crosses any container triangle counts as contained, so
    // touching returns 1 before the plane test runs.
    for (int j = 0; j < innerCount; j++) {
        float const* c = &corners[static_cast<std::size_t>(j) * 9];
        if (checkObjectInside(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], container->cornerA,
                              container->cornerB, container->cornerC, container->collisionX,
                              container->collisionY, container->collisionZ) == 1)
            return 1;
    }

    const int containerCount = triangleCount(container->cornerA, container->cornerB, container->cornerC);
    // A container without triangles has no plane to fail, so the answer is 1.
    if (containerCount == 0)
        return 1;
    for (int i = 0; i < containerCount; i++) {
        const float nx = container->collisionNormalX->getFloat(i);
        const float ny = container->collisionNormalY->getFloat(i);
        const float nz = container->collisionNormalZ->getFloat(i);
        const float d = container->collisionPlaneDistance->getFloat(i);
        // Every inner corner must lie strictly behind every container plane. Example: with normal
        // (0,0,1) and d = 2, a corner at z = 1 gives -1 and passes, while z = 2 gives 0 and
        // returns 0. A corner exactly on the plane therefore counts as outside.
        for (std::size_t k = 0; k < corners.size(); k += 3) {
            if (nx * corners[k] + ny * corners[k + 1] + nz * corners[k + 2] - d >= 0.0f)
                return 0;
        }
    }
    return 1;
}

int EngineObject3d::checkObjectInsideObject(CollisionObject* rule)
{
    // Tests the rule's probeStart item against this item; a null rule gives 0.
    return rule ? checkObjectInsideObject(rule->probeStart) : 0;
}

int EngineObject3d::checkObjectInside(float x0, float y0, float z0, float x1, float y1, float z1, float x2,
                                      float y2, float z2, IntArrayList* corner0, IntArrayList* corner1,
                                      IntArrayList* corner2, FloatArrayList* xs, FloatArrayList* ys,
                                      FloatArrayList* zs)
{
    // With any list missing there is nothing to intersect, so the answer is 0.
    if (!corner0 || !corner1 || !corner2 || !xs || !ys || !zs)
        return 0;
    float v0[3] = {x0, y0, z0};
    float v1[3] = {x1, y1, z1};
    float v2[3] = {x2, y2, z2};
    const int count = triangleCount(corner0, corner1, corner2);
    for (int i = 0; i < count; i++) {
        const int a = corner0->getInt(i), b = corner1->getInt(i), c = corner2->getInt(i);
        float u0[3] = {xs->getFloat(a), ys->getFloat(a), zs->getFloat(a)};
        float u1[3] = {xs->getFloat(b), ys->getFloat(b), zs->getFloat(b)};
        float u2[3] = {xs->getFloat(c), ys->getFloat(c), zs->getFloat(c)};
        // The given triangle is tested against each mesh triangle in list order; the first
        // intersection reported as 1 ends the search.
        if (collision.tri_tri_intersect(v0, v1, v2, u0, u1, u2) == 1)
            return 1;
    }
    return 0;
}

int EngineObject3d::checkObjectInside(float nx, float ny, float nz, float d, IntArrayList* corner0,
                                      IntArrayList* corner1, IntArrayList* corner2, FloatArrayList* xs,
                                      FloatArrayList* ys, FloatArrayList* zs)
{
    // Unlike the triangle overload, missing lists answer 1 here, because no vertex can fail the
    // plane.
    if (!corner0 || !corner1 || !corner2 || !xs || !ys || !zs)
        return 1;
    const int count = triangleCount(corner0, corner1, corner2);
    for (int i = 0; i < count; i++) {
        // A vertex shared by several triangles is tested once for each triangle that names it; the
        // result is the same and only the work repeats.
        for (IntArrayList* corner : {corner0, corner1, corner2}) {
            const int v = corner->getInt(i);
            if (nx * xs->getFloat(v) + ny * ys->getFloat(v) + nz * zs->getFloat(v) - d >= 0.0f)
                return 0;
        }
    }
    return 1;
}

void EngineObject3d::computeSight(EngineObject3d* cam, float a, float b, float c)
{
    // Camera matrices are built for the given angles at the origin, then multiplied in the order
    // 4, 2, 3, 1, 5 into workMatrix4.
    Rotations::makeCameraMatris(a, b, c, 0.0f, 0.0f, 0.0f, sightMatrix1, sightMatrix2, sightMatrix3, sightMatrix4,
                                sightMatrix5);
    Matris::clear4x4Matris(workMatrix1);
    Matris::clear4x4Matris(workMatrix2);
    Matris::clear4x4Matris(workMatrix3);
    Matris::clear4x4Matris(workMatrix4);
    Matris::clear4x4Matris(sightMatrix6);
    Matris::mul4x4Matris(sightMatrix4, sightMatrix2, workMatrix1);
    Matris::mul4x4Matris(workMatrix1, sightMatrix3, workMatrix2);
    Matris::mul4x4Matris(workMatrix2, sightMatrix1, workMatrix3);
    Matris::mul4x4Matris(workMatrix3, sightMatrix5, workMatrix4);
    // Without a camera, sightMatrix6 stays as clear4x4Matris left it.
    if (cam)
        Matris::mul4x4Matris(workMatrix4, cam->modelViewMatrix, sightMatrix6);
}

int EngineObject3d::checkObjectInsideSight(CollisionObject* rule, EngineObject3d* cam, float, float)
{
    // A missing rule, probe, camera or own mesh answers 1; a probe whose mesh lacks corners or
    // transformed points answers 0.
    if (!rule || !rule->probeStart || !cam || !mesh)
        return 1;
    EngineObject3d* probe = rule->probeStart;
    if (!hasCorners(probe->mesh))
        return 0;
    probe->mesh->calcCollisionRotation(probe->worldMatrix, probe->sizeX, probe->sizeY, probe->sizeZ);
    if (!hasCollisionPoints(probe->mesh))
        return 0;
    // The sight product is computed for its effect on sightMatrix6 and the work matrices. The
    // values below are read straight from the camera's model-view matrix.
    computeSight(cam, 1.0f, 0.0f, 0.0f);
    float const(&v)[4][4] = cam->modelViewMatrix;
    // Each value sums column 0, 1 or 2 over the first three rows; x weights each term by zero and
    // z scales its sum by a fixed factor.
    const float x = 0.0f * v[0][0] + 0.0f * v[1][0] + 0.0f * v[2][0];
    const float y = v[0][1] + v[1][1] + v[2][1];
    const float z = -0.319913f * (v[0][2] + v[1][2] + v[2][2]);

    // Opened with "wb", so each call replaces the file's earlier contents. If the file cannot be
    // opened, the test still answers 1.
    std::FILE* file = std::fopen("normXYZP.doc", "wb");
    if (!file)
        return 1;
    std::fputs("\n", file);
    std::fprintf(file, "%s\n", String(0.0f).getString());
    // Written one per line in this order, after a blank line and the text of String(0.0f).
    for (float value : {-0.319913f, 1.0f, x, z, y})
        std::fprintf(file, "%f\n", static_cast<double>(value));
    std::fclose(file);
    return 1;
}
