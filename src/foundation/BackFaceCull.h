#pragma once
// Per-frame back-face test bound to one mesh's arrays. Each check rewrites
// triangleVisible (1 faces the viewer or is edge-on, 0 faces away) for every
// triangle; check2 and check3 also rebuild vertexUseCount, the number of
// visible triangles using each vertex, so the vertex transform can skip the
// rest. The mesh owns every array and keeps them alive and at least as long
// as the counts given here. Main thread only.

class BackFaceCull {
public:
    // Arrays in order: object-space vertices x, y, z; view-space vertices
    // x, y, z; a third vertex set x, y, z (unused); object-space triangle
    // normals x, y, z; transformed triangle normals x, y, z; then cornerA,
    // cornerB, cornerC, vertexUseCount, triangleVisible.
    BackFaceCull(int triangleCount, int vertexCount, float* vertexX, float* vertexY, float* vertexZ,
                 float* transformedX, float* transformedY, float* transformedZ, float* boneX, float* boneY,
                 float* boneZ, float* triangleNormalX, float* triangleNormalY, float* triangleNormalZ,
                 float* transformedNormalX, float* transformedNormalY, float* transformedNormalZ,
                 int* cornerA, int* cornerB, int* cornerC, int* vertexUseCount, int* triangleVisible);
    ~BackFaceCull() = default;

    // Points already in view space (viewer at the origin): the first corner
    // dotted with the transformed normal. Use counts are not touched.
    void check();
    // Object-space corner and normal moved by objectM, against the camera
    // position taken from row 3 of cameraM.
    void check2(float objectM[4][4], float cameraM[4][4]);
    // As check2 with the transformed normals used as they are.
    void check3(float objectM[4][4], float cameraM[4][4]);

    int work1 = 0;
    int work2 = 0;
    int work3 = 0;
    float* vertexX;
    float* vertexY;
    float* vertexZ;
    float* transformedX;
    float* transformedY;
    float* transformedZ;
    float* boneX;
    float* boneY;
    float* boneZ;
    float* triangleNormalX;
    float* triangleNormalY;
    float* triangleNormalZ;
    float* transformedNormalX;
    float* transformedNormalY;
    float* transformedNormalZ;
    int* cornerA;
    int* cornerB;
    int* cornerC;
    int* vertexUseCount;
    int* triangleVisible;
    int vertexCount;
    int triangleCount;

private:
    // Shared loop of check2 and check3; rotateNormal picks the normal source.
    void checkInWorld(float objectM[4][4], float cameraM[4][4], bool rotateNormal);
};
