/*
 * Decides for each triangle of one mesh whether it faces the viewer, from the sign of the dot
 * product between its first corner seen from the eye and its normal, and writes 0 or 1 into the
 * mesh's triangleVisible array. check works on view-space data with the eye at the origin. check2
 * and check3 share checkInWorld, which moves the corner by the object matrix, subtracts the camera
 * position and also counts, per vertex, the visible triangles that use it.
 */
#include "BackFaceCull.h"

BackFaceCull::BackFaceCull(int triangleCount, int vertexCount, float* vertexX, float* vertexY,
                           float* vertexZ, float* transformedX, float* transformedY, float* transformedZ,
                           float* boneX, float* boneY, float* boneZ, float* triangleNormalX,
                           float* triangleNormalY, float* triangleNormalZ, float* transformedNormalX,
                           float* transformedNormalY, float* transformedNormalZ, int* cornerA,
                           int* cornerB, int* cornerC, int* vertexUseCount, int* triangleVisible)
    : vertexX(vertexX), vertexY(vertexY), vertexZ(vertexZ), transformedX(transformedX),
      transformedY(transformedY), transformedZ(transformedZ), boneX(boneX), boneY(boneY), boneZ(boneZ),
      triangleNormalX(triangleNormalX), triangleNormalY(triangleNormalY), triangleNormalZ(triangleNormalZ),
      transformedNormalX(transformedNormalX), transformedNormalY(transformedNormalY),
      transformedNormalZ(transformedNormalZ), cornerA(cornerA), cornerB(cornerB), cornerC(cornerC),
      vertexUseCount(vertexUseCount), triangleVisible(triangleVisible), vertexCount(vertexCount),
      triangleCount(triangleCount) {}

void BackFaceCull::check() {
    for (int t = 0; t < triangleCount; t++) {
        int a = cornerA[t];
        // One corner is enough, since every corner of a flat triangle gives the same dot with its
        // normal; corner (0,0,5) with normal (0,0,1) gives 5, so the triangle is hidden.
        float d = transformedX[a] * transformedNormalX[t] + transformedY[a] * transformedNormalY[t] +
                  transformedZ[a] * transformedNormalZ[t];
        triangleVisible[t] = d > 0.0f ? 0 : 1;
    }
}

void BackFaceCull::check2(float objectM[4][4], float cameraM[4][4]) { checkInWorld(objectM, cameraM, true); }

void BackFaceCull::check3(float objectM[4][4], float cameraM[4][4]) { checkInWorld(objectM, cameraM, false); }

// Inner loop run once per item per frame: matrix entries held in locals.
void BackFaceCull::checkInWorld(float objectM[4][4], float cameraM[4][4], bool rotateNormal) {
    // Counts restart at 0 each call because only visible triangles add to them.
    for (int v = 0; v < vertexCount; v++) vertexUseCount[v] = 0;
    // Row-vector convention: the point (x, y, z, 1) times the matrix, with row 3 as the
    // translation; column 3 is never read.
    const float m00 = objectM[0][0], m01 = objectM[0][1], m02 = objectM[0][2];
    const float m10 = objectM[1][0], m11 = objectM[1][1], m12 = objectM[1][2];
    const float m20 = objectM[2][0], m21 = objectM[2][1], m22 = objectM[2][2];
    const float m30 = objectM[3][0], m31 = objectM[3][1], m32 = objectM[3][2];
    const float ex = cameraM[3][0], ey = cameraM[3][1], ez = cameraM[3][2];
    for (int t = 0; t < triangleCount; t++) {
        int a = cornerA[t], b = cornerB[t], c = cornerC[t];
        float x = vertexX[a], y = vertexY[a], z = vertexZ[a];
        float px = x * m00 + y * m10 + z * m20 + m30;
        float py = x * m01 + y * m11 + z * m21 + m31;
        float pz = x * m02 + y * m12 + z * m22 + m32;
        float nx, ny, nz;
        if (rotateNormal) {
            float ox = triangleNormalX[t], oy = triangleNormalY[t], oz = triangleNormalZ[t];
            // A direction takes the 3x3 part only; no normalising is needed because only the sign
            // of the dot is used.
            nx = ox * m00 + oy * m10 + oz * m20;
            ny = ox * m01 + oy * m11 + oz * m21;
            nz = ox * m02 + oy * m12 + oz * m22;
        } else {
            nx = transformedNormalX[t];
            ny = transformedNormalY[t];
            nz = transformedNormalZ[t];
        }
        float d = (px - ex) * nx + (py - ey) * ny + (pz - ez) * nz;
        if (d > 0.0f) {
            triangleVisible[t] = 0;
        } else {
            triangleVisible[t] = 1;
            // A vertex shared by two visible triangles ends at 2.
            vertexUseCount[a]++;
            vertexUseCount[b]++;
            vertexUseCount[c]++;
        }
    }
}
