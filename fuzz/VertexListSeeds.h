#pragma once
// A small textured vertex list with bones, the seed of both vertex-list targets.
#include "VertexListData.h"

inline VertexListData seedVertexList()
{
    VertexListData list;
    list.triangleCount = 2;
    list.vertexCount = 4;
    list.corners = {0, 1, 2, 0, 2, 3};
    list.points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    list.textureNames = {"data/texturer/wall.rgb", "data/texturer/a b.rgb"};
    list.uv = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    list.colours = {-1, 0x00FF0000};
    list.textures = {0, -1};
    list.hasTexturePart = true;
    list.hasBones = true;
    list.bones = {{0, 1.0f}, {3, 0.5f}};
    return list;
}
