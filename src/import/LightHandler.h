#pragma once
// Per-vertex lighting bound to one mesh's arrays. It stores the two counts and
// the twenty-seven array pointers exactly as given: no copy, no allocation,
// nothing read. The mesh owns the arrays and keeps them alive while this
// object exists; the destructor releases nothing. Main thread only.

class LightHandler {
public:
    // Arguments in the mesh's order: counts; object, transformed and bone
    // vertex positions; object and transformed triangle normals; the three
    // corner lists; vertex use counts; triangle visibility flags; the first
    // transformed vertex-normal set; the first vertex-normal set; the
    // per-vertex light values.
    LightHandler(int triangleCount, int vertexCount,
                 float* vertexX, float* vertexY, float* vertexZ,
                 float* transformedX, float* transformedY, float* transformedZ,
                 float* boneX, float* boneY, float* boneZ,
                 float* triangleNormalX, float* triangleNormalY, float* triangleNormalZ,
                 float* transformedNormalX, float* transformedNormalY, float* transformedNormalZ,
                 int* cornerA, int* cornerB, int* cornerC,
                 int* vertexUseCount, int* triangleVisible,
                 float* transformedVertexNormalX, float* transformedVertexNormalY, float* transformedVertexNormalZ,
                 float* vertexNormalX, float* vertexNormalY, float* vertexNormalZ,
                 float* vertexLightValues);
    ~LightHandler() = default;
    LightHandler(LightHandler const&) = delete;
    LightHandler& operator=(LightHandler const&) = delete;

    int triangleCount;
    int vertexCount;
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
    float* transformedVertexNormalX;
    float* transformedVertexNormalY;
    float* transformedVertexNormalZ;
    float* vertexNormalX;
    float* vertexNormalY;
    float* vertexNormalZ;
    float* vertexLightValues;
    // Work words of the lighting pass; zero until it runs.
    int work1 = 0;
    int work2 = 0;
    int work3 = 0;
};
