// Per-frame transforms of a mesh and the back-face and lighting set-up they
// rely on.
#include "LwoLoader.h"

#include "BackFaceCull.h"
#include "LightHandler.h"
#include "Rotations.h"

#include <cmath>
#include <cstring>

namespace {

// Gives a list's raw buffer, or null for a missing list, so the handlers below get the same
// storage the lists hold.
float* arrayOf(FloatArrayList* list)
{
    return list ? list->data : nullptr;
}

int* arrayOf(IntArrayList* list)
{
    return list ? list->data : nullptr;
}

template <class T>
T* firstOf(ObjectLinkedList<T>* list)
{
    return list ? list->getObject(0) : nullptr;
}

// Keeps an existing list; otherwise makes a new one with sizedBy's length, so sizedBy must not be
// null.
FloatArrayList* zeroed(FloatArrayList* existing, FloatArrayList const* sizedBy)
{
    return existing ? existing : new FloatArrayList(sizedBy->size);
}

}  // namespace

void LwoLoader::initBackFaceCull()
{
    // This set-up runs only once: after the culler exists, later calls change nothing.
    if (backFaceCull)
        return;
    // The first-layer corner UVs are cached before the vertex check, so they are set even when
    // that check returns early.
    firstLayerU1 = firstOf(cornerU1);
    firstLayerV1 = firstOf(cornerV1);
    firstLayerU2 = firstOf(cornerU2);
    firstLayerV2 = firstOf(cornerV2);
    firstLayerU3 = firstOf(cornerU3);
    firstLayerV3 = firstOf(cornerV3);
    if (!vertexX || !vertexY || !vertexZ || !cornerA || !cornerB || !cornerC)
        return;
    transformedX = zeroed(transformedX, vertexX);
    transformedY = zeroed(transformedY, vertexY);
    transformedZ = zeroed(transformedZ, vertexZ);
    boneX = zeroed(boneX, vertexX);
    boneY = zeroed(boneY, vertexY);
    boneZ = zeroed(boneZ, vertexZ);
    // The triangle count comes from the first corner list and the vertex count from the X
    // positions; the other lists are taken to be at least as long.
    const int T = cornerA->size;
    const int V = vertexX->size;
    if (!triangleVisible)
        triangleVisible = new IntArrayList(T);
    // Made without initial values and then cleared with 1, so every vertex starts with the same
    // use count.
    if (!vertexUseCount) {
        vertexUseCount = new IntArrayList(V, UnsetValues{});
        vertexUseCount->clearBuffer(1);
    }
    backFaceCull = new BackFaceCull(T, V, arrayOf(vertexX), arrayOf(vertexY), arrayOf(vertexZ), arrayOf(transformedX),
                                    arrayOf(transformedY), arrayOf(transformedZ), arrayOf(boneX), arrayOf(boneY),
                                    arrayOf(boneZ), arrayOf(triangleNormalX), arrayOf(triangleNormalY),
                                    arrayOf(triangleNormalZ), arrayOf(transformedNormalX),
                                    arrayOf(transformedNormalY), arrayOf(transformedNormalZ), arrayOf(cornerA),
                                    arrayOf(cornerB), arrayOf(cornerC), arrayOf(vertexUseCount),
                                    arrayOf(triangleVisible));
}

void LwoLoader::initLightHandler()
{
    // Unlike the culler, the light handler is rebuilt on every call, and missing lists give a
    // count of 0 or null arrays. Only the first vertex-normal set of each axis is passed.
    delete lightHandler;
    lightHandler = new LightHandler(
        cornerA ? cornerA->size : 0, vertexX ? vertexX->size : 0, arrayOf(vertexX), arrayOf(vertexY),
        arrayOf(vertexZ), arrayOf(transformedX), arrayOf(transformedY), arrayOf(transformedZ), arrayOf(boneX),
        arrayOf(boneY), arrayOf(boneZ), arrayOf(triangleNormalX), arrayOf(triangleNormalY), arrayOf(triangleNormalZ),
        arrayOf(transformedNormalX), arrayOf(transformedNormalY), arrayOf(transformedNormalZ), arrayOf(cornerA),
        arrayOf(cornerB), arrayOf(cornerC), arrayOf(vertexUseCount), arrayOf(triangleVisible),
        arrayOf(firstOf(transformedVertexNormalSetsX)), arrayOf(firstOf(transformedVertexNormalSetsY)),
        arrayOf(firstOf(transformedVertexNormalSetsZ)), arrayOf(firstOf(vertexNormalSetsX)),
        arrayOf(firstOf(vertexNormalSetsY)), arrayOf(firstOf(vertexNormalSetsZ)), arrayOf(vertexLightValues));
}

void LwoLoader::calculateRotation(float m[4][4])
{
    if (!transformedX || !transformedY || !transformedZ || !vertexX || !vertexY || !vertexZ || !vertexUseCount)
        return;
    Rotations::calculateRotation(m, transformedX, transformedY, transformedZ, vertexX, vertexY, vertexZ,
                                 vertexUseCount);
}

void LwoLoader::calculateRotation2(float m[4][4])
{
    if (!transformedX || !transformedY || !transformedZ || !vertexX || !vertexY || !vertexZ || !vertexUseCount)
        return;
    Rotations::calculateRotation2(m, transformedX, transformedY, transformedZ, vertexX, vertexY, vertexZ,
                                  vertexUseCount);
}

void LwoLoader::calculateRotationBones(float m[4][4])
{
    if (!transformedX || !transformedY || !transformedZ || !boneX || !boneY || !boneZ || !vertexUseCount)
        return;
    // Bones go through the same second rotation routine, with the bone positions as the source
    // instead of the model vertices.
    Rotations::calculateRotation2(m, transformedX, transformedY, transformedZ, boneX, boneY, boneZ,
                                  vertexUseCount);
}

// The scaled matrix is kept in the first work matrix: rows 0-2 scaled by the
// size factors, the translation row as it is.
void LwoLoader::calcCollisionRotation(float m[4][4], float sx, float sy, float sz)
{
    if (!vertexX || !vertexY || !vertexZ || !collisionX || !collisionY || !collisionZ)
        return;
    float (&w)[4][4] = workMatrices[0];
    // The caller's matrix is copied, so it stays as it was; only the work matrix is scaled.
    std::memcpy(w, m, sizeof w);
    float const scale[3] = {sx, sy, sz};
    // Row r holds the axis that multiplies input coordinate r, so the size factors act in model
    // space before rotation. For example, with an identity matrix and sx 2, vertex (1,0,0) lands
    // at (2,0,0) plus the translation row.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            w[row][col] *= scale[row];
    for (int i = 0; i < collisionX->size; ++i) {
        float x = vertexX->getFloat(i);
        float y = vertexY->getFloat(i);
        float z = vertexZ->getFloat(i);
        collisionX->setFloat(x * w[0][0] + y * w[1][0] + z * w[2][0] + w[3][0], i);
        collisionY->setFloat(x * w[0][1] + y * w[1][1] + z * w[2][1] + w[3][1], i);
        collisionZ->setFloat(x * w[0][2] + y * w[1][2] + z * w[2][2] + w[3][2], i);
    }
}

// Unit normal along (B - A) x (C - B) and the plane's distance from the
// origin; a degenerate triangle gets the zero normal and distance 0.
void LwoLoader::calcCollisionRotationWithNormals(float m[4][4], float sx, float sy, float sz)
{
    if (!vertexX || !vertexY || !vertexZ || !collisionX || !collisionY || !collisionZ || !collisionNormalX ||
        !collisionNormalY || !collisionNormalZ || !collisionPlaneDistance)
        return;
    // Positions are transformed first; the normals are then built from the moved collision points,
    // not from the model vertices.
    calcCollisionRotation(m, sx, sy, sz);
    if (!cornerA || !cornerB || !cornerC)
        return;
    for (int t = 0; t < cornerA->size; ++t) {
        int a = cornerA->getInt(t);
        int b = cornerB->getInt(t);
        int c = cornerC->getInt(t);
        float ax = collisionX->getFloat(a), ay = collisionY->getFloat(a), az = collisionZ->getFloat(a);
        float ux = collisionX->getFloat(b) - ax, uy = collisionY->getFloat(b) - ay, uz = collisionZ->getFloat(b) - az;
        float wx = collisionX->getFloat(c) - collisionX->getFloat(b);
        float wy = collisionY->getFloat(c) - collisionY->getFloat(b);
        float wz = collisionZ->getFloat(c) - collisionZ->getFloat(b);
        float nx = uy * wz - uz * wy;
        float ny = uz * wx - ux * wz;
        float nz = ux * wy - uy * wx;
        // Example: A (0,0,2), B (1,0,2), C (1,1,2) gives u (1,0,0), w (0,1,0), n (0,0,1), length 1
        // and distance 2.
        float length = static_cast<float>(std::sqrt(static_cast<double>(nx * nx + ny * ny + nz * nz)));
        float distance = 0.0f;
        if (length != 0.0f) {
            // The distance is the raw normal's dot product with A divided by the length, taken
            // before the normal itself is divided, so it equals the unit normal's dot product with
            // A.
            distance = (nx * ax + ny * ay + nz * az) / length;
            nx /= length;
            ny /= length;
            nz /= length;
        }
        collisionNormalX->setFloat(nx, t);
        collisionNormalY->setFloat(ny, t);
        collisionNormalZ->setFloat(nz, t);
        collisionPlaneDistance->setFloat(distance, t);
    }
}

// 0.017444445 is 3.14 / 180; the 45.24 and 34.71 degree half-angles are the
// view cone this was tuned for.
void LwoLoader::setViewPort(int w, int h, float z)
{
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // The aspect ratio divides one half-angle and multiplies the other. For 800 by 600, the x
    // half-angle is 45.24 / 1.333, about 33.9 degrees, with a cosine of about 0.83. The y
    // half-angle is 34.71 / 0.75, about 46.3 degrees, with a sine of about 0.72.
    const float cx = std::cos((45.24f / (fw / fh)) * 0.017444445f);
    const float sy = std::sin((34.71f / (fh / fw)) * 0.017444445f);
    // The first four vertices become the corners of a rectangle at depth z, in the order (-,-),
    // (-,+), (+,+), (+,-). A missing axis list is skipped while the other axes are still written.
    float const xs[4] = {-cx * z, -cx * z, cx * z, cx * z};
    float const ys[4] = {-sy * z, sy * z, sy * z, -sy * z};
    for (int i = 0; i < 4; ++i) {
        if (vertexX)
            vertexX->setFloat(xs[i], i);
        if (vertexY)
            vertexY->setFloat(ys[i], i);
        if (vertexZ)
            vertexZ->setFloat(z, i);
    }
}
