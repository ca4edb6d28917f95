/*
 * Computes per-vertex lighting for one mesh: either one intensity or a red, green and blue value
 * per vertex. The two public entries pick the source positions by mode through selectSource. They
 * then hand over to one of four workers, each an instance of lightAll with its proportional and
 * RGB flags fixed at compile time. lightAll zeroes the chosen outputs, lets addLight add each
 * light's positive share in list order, and finally has addAmbient add the first light's ambient
 * term and cap each value at 1. A worker called directly uses the source last selected, and does
 * nothing while none has been.
 */
#include "LightHandler.h"

#include "Matris.h"

#include <cmath>

namespace {

struct Vec {
    float x, y, z;
};

// Length taken in double precision as the lighting always did; a zero vector
// stays zero instead of turning into not-a-numbers that would reach the
// mappers' float-to-int conversions.
Vec unit(Vec v)
{
    // Example: (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0).
    float const length = static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y + v.z * v.z)));
    if (length == 0.0f)
        return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

float dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Transforms v as a row vector with an implied w of 1: rows 0 to 2 give rotation and scale, row 3
// the translation, and the fourth column is never read. With m the identity but row 3 set to (1,
// 2, 3), the origin lands on (1, 2, 3).
Vec moved(Vec v, float const (*m)[4])
{
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0],
            v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2]};
}

}  // namespace

LightHandler::LightHandler(int triangleCount, int vertexCount,
                           float* loadedX, float* loadedY, float* loadedZ,
                           float* cameraX, float* cameraY, float* cameraZ,
                           float* boneX, float* boneY, float* boneZ,
                           float* triangleNormalX, float* triangleNormalY, float* triangleNormalZ,
                           float* polygonNormalX, float* polygonNormalY, float* polygonNormalZ,
                           int* cornerA, int* cornerB, int* cornerC,
                           int* useCounts, int* visibility,
                           float* resultRed, float* resultGreen, float* resultBlue,
                           float* normalX, float* normalY, float* normalZ,
                           float* resultIntensity)
    : loadedX(loadedX), loadedY(loadedY), loadedZ(loadedZ),
      cameraX(cameraX), cameraY(cameraY), cameraZ(cameraZ),
      boneX(boneX), boneY(boneY), boneZ(boneZ),
      triangleNormalX(triangleNormalX), triangleNormalY(triangleNormalY), triangleNormalZ(triangleNormalZ),
      polygonNormalX(polygonNormalX), polygonNormalY(polygonNormalY), polygonNormalZ(polygonNormalZ),
      cornerA(cornerA), cornerB(cornerB), cornerC(cornerC),
      useCounts(useCounts), visibility(visibility),
      vertexCount(vertexCount), triangleCount(triangleCount),
      resultRed(resultRed), resultGreen(resultGreen), resultBlue(resultBlue),
      normalX(normalX), normalY(normalY), normalZ(normalZ),
      resultIntensity(resultIntensity)
{
}

// Modes 0 and 1 share the loaded positions and differ only in the worker the caller then picks; on
// false the source pointers keep their previous values.
bool LightHandler::selectSource(int mode)
{
    if (mode == 0 || mode == 1) {
        sourceX = loadedX;
        sourceY = loadedY;
        sourceZ = loadedZ;
        return true;
    }
    if (mode == 2) {
        sourceX = boneX;
        sourceY = boneY;
        sourceZ = boneZ;
        return true;
    }
    return false;
}

void LightHandler::computeMultiplyLights(std::span<LightSource const> lights, float (*matrix)[4], int mode)
{
    if (!selectSource(mode))
        return;
    // Mode 1 takes the proportional worker; modes 0 and 2 both take the non-proportional one,
    // which moves the positions by matrix.
    if (mode == 1)
        computeMultiplyLightsProportional(lights, matrix);
    else
        computeMultiplyLightsNotProportional(lights, matrix);
}

void LightHandler::computeMultiplyRGBLights(std::span<LightSource const> lights, float (*matrix)[4], int mode)
{
    if (!selectSource(mode))
        return;
    if (mode == 1)
        computeMultiplyRGBLightsProportional(lights, matrix);
    else
        computeMultiplyRGBLightsNotProportional(lights, matrix);
}

void LightHandler::computeMultiplyLightsProportional(std::span<LightSource const> lights, float (*matrix)[4])
{
    lightAll<true, false>(lights, matrix);
}

void LightHandler::computeMultiplyLightsNotProportional(std::span<LightSource const> lights, float (*matrix)[4])
{
    lightAll<false, false>(lights, matrix);
}

void LightHandler::computeMultiplyRGBLightsProportional(std::span<LightSource const> lights, float (*matrix)[4])
{
    lightAll<true, true>(lights, matrix);
}

void LightHandler::computeMultiplyRGBLightsNotProportional(std::span<LightSource const> lights, float (*matrix)[4])
{
    lightAll<false, true>(lights, matrix);
}

template <bool Proportional, bool Rgb>
void LightHandler::lightAll(std::span<LightSource const> lights, float (*matrix)[4])
{
    // With no vertices, or a missing source or normal array, nothing is written, not even zeroes.
    if (vertexCount <= 0 || !sourceX || !sourceY || !sourceZ || !normalX || !normalY || !normalZ)
        return;
    if constexpr (Rgb) {
        if (!resultRed || !resultGreen || !resultBlue)
            return;
        // Outputs are cleared first because addLight only ever adds to them.
        for (int v = 0; v < vertexCount; ++v)
            resultRed[v] = resultGreen[v] = resultBlue[v] = 0.0f;
    } else {
        if (!resultIntensity)
            return;
        for (int v = 0; v < vertexCount; ++v)
            resultIntensity[v] = 0.0f;
    }
    // Without a light there is no first light to take the ambient colour from.
    if (lights.empty())
        return;
    for (LightSource const& light : lights)
        addLight<Proportional, Rgb>(light, matrix);
    // Ambient is added once, after every light, so the cap at 1 applies to the full sum.
    addAmbient<Rgb>(lights.front());
}

// One light over every vertex. Distant lights are coloured by their diffuse
// colour in both RGB variants, point lights only in the proportional one, spot
// lights never. There is no attenuation.
template <bool Proportional, bool Rgb>
void LightHandler::addLight(LightSource const& light, float (*matrix)[4])
{
    int const type = light.lightType;
    if (type != LightSource::Distant && type != LightSource::Point && type != LightSource::Spot)
        return;
    // The axis is used as stored, not normalised.
    Vec const axis{light.linkMatrix[2][0], light.linkMatrix[2][1], light.linkMatrix[2][2]};
    Vec const position{light.linkMatrix[3][0], light.linkMatrix[3][1], light.linkMatrix[3][2]};
    // Example: coneCos 0.9 gives a limit of -0.925, so a vertex passes the cone test only when its
    // signed term is below -0.925.
    float const coneLimit = -0.025f - light.coneCos;
    bool const coloured = type == LightSource::Distant || (type == LightSource::Point && Proportional);
    // The non-proportional spot needs the camera-space positions and the inverse of the light's
    // transform, made once per light into workMatrix rather than per vertex. Without camera arrays
    // only this light is dropped; the others still add.
    if (!Proportional && type == LightSource::Spot) {
        if (!cameraX || !cameraY || !cameraZ)
            return;
        Matris::copy4x4Matris(light.linkMatrix, workMatrix);
        Matris::inverse4x4Matris(workMatrix);
    }

    for (int v = 0; v < vertexCount; ++v) {
        Vec const normal{normalX[v], normalY[v], normalZ[v]};
        Vec const source{sourceX[v], sourceY[v], sourceZ[v]};
        float s;
        if (type == LightSource::Distant) {
            // Example: axis (0, 0, 1) and normal (0, 0, -1) give s = 1; a normal facing along the
            // axis gives a negative s and adds nothing.
            s = -dot(axis, normal);
        } else {
            // A proportional point light uses the positions as loaded; every other case moves them
            // by the item's matrix first.
            Vec const world = (Proportional && type == LightSource::Point) ? source : moved(source, matrix);
            if (type == LightSource::Point) {
                s = dot(unit({world.x + position.x, world.y + position.y, world.z + position.z}), normal);
            } else {
                // The cone test's signs are those the scenes were lit with.
                Vec const toVertex = unit({world.x - position.x, world.y - position.y, world.z + position.z});
                // A vertex whose term equals or exceeds the limit is skipped, as is one whose term
                // is not a number.
                if (!(-axis.x * toVertex.x - axis.y * toVertex.y + axis.z * toVertex.z < coneLimit))
                    continue;
                if constexpr (Proportional) {
                    s = dot(unit({source.x + position.x, source.y + position.y, source.z + position.z}), normal);
                } else {
                    // The camera-space direction to the vertex is scaled component by component by
                    // the normal and then moved by the inverse light transform; s is the sum of
                    // the three results.
                    Vec const q = unit({cameraX[v], cameraY[v], cameraZ[v]});
                    Vec const t = moved({q.x * normal.x, q.y * normal.y, q.z * normal.z}, workMatrix);
                    s = t.x + t.y + t.z;
                }
            }
        }
        // Zero, negative and not-a-number values are all dropped, so a light never lowers a value.
        if (!(s > 0.0f))
            continue;
        if constexpr (Rgb) {
            // An uncoloured light adds s equally to all three channels, as white.
            if (coloured) {
                resultRed[v] += s * light.diffuseRed;
                resultGreen[v] += s * light.diffuseGreen;
                resultBlue[v] += s * light.diffuseBlue;
            } else {
                resultRed[v] += s;
                resultGreen[v] += s;
                resultBlue[v] += s;
            }
        } else {
            resultIntensity[v] += s;
        }
    }
}

template <bool Rgb>
void LightHandler::addAmbient(LightSource const& first)
{
    auto clampHigh = [](float value) { return value > 1.0f ? 1.0f : value; };
    if constexpr (Rgb) {
        // Half of each ambient channel: ambient (0.4, 0.6, 0.2) adds 0.2, 0.3 and 0.1.
        float const red = 0.5f * first.ambientRed;
        float const green = 0.5f * first.ambientGreen;
        float const blue = 0.5f * first.ambientBlue;
        for (int v = 0; v < vertexCount; ++v) {
            resultRed[v] = clampHigh(resultRed[v] + red);
            resultGreen[v] = clampHigh(resultGreen[v] + green);
            resultBlue[v] = clampHigh(resultBlue[v] + blue);
        }
    } else {
        // The intensity takes half the mean of the three channels: (0.4 + 0.6 + 0.2) / 6 = 0.2.
        float const ambient = (first.ambientRed + first.ambientGreen + first.ambientBlue) / 6.0f;
        for (int v = 0; v < vertexCount; ++v)
            resultIntensity[v] = clampHigh(resultIntensity[v] + ambient);
    }
}
