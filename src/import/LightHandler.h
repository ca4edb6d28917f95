#pragma once
// Per-vertex lighting bound to one mesh's arrays. It stores the two counts and
// the twenty-seven array pointers exactly as given, with no copy; the mesh
// owns the arrays and keeps them alive while this object exists, and the
// destructor releases nothing. Main thread only.
//
// Light option 1 writes one intensity per vertex into resultIntensity, light
// option 2 a red, green and blue value into resultRed/Green/Blue; every value
// lies in 0..1. A run allocates nothing and reads only the vertex positions,
// the camera-space positions, the vertex normals and the lights.

#include "LightSource.h"

#include <span>

class LightHandler {
public:
    // Arguments in the mesh's order: counts; object, camera-space and
    // bone-deformed vertex positions; object and camera-space triangle
    // normals; the three corner lists; vertex use counts; triangle visibility
    // flags; the red, green and blue outputs; the vertex normals; the
    // intensity output.
    LightHandler(int triangleCount, int vertexCount,
                 float* loadedX, float* loadedY, float* loadedZ,
                 float* cameraX, float* cameraY, float* cameraZ,
                 float* boneX, float* boneY, float* boneZ,
                 float* triangleNormalX, float* triangleNormalY, float* triangleNormalZ,
                 float* polygonNormalX, float* polygonNormalY, float* polygonNormalZ,
                 int* cornerA, int* cornerB, int* cornerC,
                 int* useCounts, int* visibility,
                 float* resultRed, float* resultGreen, float* resultBlue,
                 float* normalX, float* normalY, float* normalZ,
                 float* resultIntensity);
    ~LightHandler() = default;
    LightHandler(LightHandler const&) = delete;
    LightHandler& operator=(LightHandler const&) = delete;

    // Modes, chosen by the drawing item: 0 the item's scale differs between
    // axes (vertices are moved by the world matrix first), 1 it is the same on
    // all axes (vertices used as loaded), 2 the item has bones (the
    // bone-deformed vertices, moved by the world matrix). Any other mode
    // leaves the results of the previous run. `matrix` is the item's world
    // matrix. With no light at all every result is 0.0 (no ambient either).
    void computeMultiplyLights(std::span<LightSource const> lights, float (*matrix)[4], int mode);
    void computeMultiplyRGBLights(std::span<LightSource const> lights, float (*matrix)[4], int mode);

    // The workers of the two entries, lighting the current source vertices.
    void computeMultiplyLightsProportional(std::span<LightSource const> lights, float (*matrix)[4]);
    void computeMultiplyLightsNotProportional(std::span<LightSource const> lights, float (*matrix)[4]);
    void computeMultiplyRGBLightsProportional(std::span<LightSource const> lights, float (*matrix)[4]);
    void computeMultiplyRGBLightsNotProportional(std::span<LightSource const> lights, float (*matrix)[4]);

    float* loadedX;
    float* loadedY;
    float* loadedZ;
    // The positions of the current run: the loaded or the bone-deformed ones.
    float* sourceX = nullptr;
    float* sourceY = nullptr;
    float* sourceZ = nullptr;
    float* cameraX;
    float* cameraY;
    float* cameraZ;
    float* boneX;
    float* boneY;
    float* boneZ;
    // Stored for the mesh; the lighting reads none of these.
    float* triangleNormalX;
    float* triangleNormalY;
    float* triangleNormalZ;
    float* polygonNormalX;
    float* polygonNormalY;
    float* polygonNormalZ;
    int* cornerA;
    int* cornerB;
    int* cornerC;
    int* useCounts;
    int* visibility;
    int vertexCount;
    int triangleCount;
    float* resultRed;
    float* resultGreen;
    float* resultBlue;
    float* normalX;
    float* normalY;
    float* normalZ;
    float* resultIntensity;
    // Scratch for the inverse of a spot light's transform.
    float workMatrix[4][4] = {};

private:
    template <bool Proportional, bool Rgb>
    void lightAll(std::span<LightSource const> lights, float (*matrix)[4]);
    template <bool Proportional, bool Rgb>
    void addLight(LightSource const& light, float (*matrix)[4]);
    template <bool Rgb>
    void addAmbient(LightSource const& first);
    bool selectSource(int mode);
};
