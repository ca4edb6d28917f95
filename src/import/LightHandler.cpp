#include "LightHandler.h"

LightHandler::LightHandler(int triangleCount, int vertexCount,
                           float* vertexX, float* vertexY, float* vertexZ,
                           float* transformedX, float* transformedY, float* transformedZ,
                           float* boneX, float* boneY, float* boneZ,
                           float* triangleNormalX, float* triangleNormalY, float* triangleNormalZ,
                           float* transformedNormalX, float* transformedNormalY, float* transformedNormalZ,
                           int* cornerA, int* cornerB, int* cornerC,
                           int* vertexUseCount, int* triangleVisible,
                           float* transformedVertexNormalX, float* transformedVertexNormalY,
                           float* transformedVertexNormalZ,
                           float* vertexNormalX, float* vertexNormalY, float* vertexNormalZ,
                           float* vertexLightValues)
    : triangleCount(triangleCount), vertexCount(vertexCount),
      vertexX(vertexX), vertexY(vertexY), vertexZ(vertexZ),
      transformedX(transformedX), transformedY(transformedY), transformedZ(transformedZ),
      boneX(boneX), boneY(boneY), boneZ(boneZ),
      triangleNormalX(triangleNormalX), triangleNormalY(triangleNormalY), triangleNormalZ(triangleNormalZ),
      transformedNormalX(transformedNormalX), transformedNormalY(transformedNormalY),
      transformedNormalZ(transformedNormalZ),
      cornerA(cornerA), cornerB(cornerB), cornerC(cornerC),
      vertexUseCount(vertexUseCount), triangleVisible(triangleVisible),
      transformedVertexNormalX(transformedVertexNormalX), transformedVertexNormalY(transformedVertexNormalY),
      transformedVertexNormalZ(transformedVertexNormalZ),
      vertexNormalX(vertexNormalX), vertexNormalY(vertexNormalY), vertexNormalZ(vertexNormalZ),
      vertexLightValues(vertexLightValues)
{
}
