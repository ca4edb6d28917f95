#pragma once
// Hand-built meshes for the containment and collision tests: points and
// triangles with the collision lists and the object-space unit normals the
// rules read, and items that carry them.
#include "ItemTestKit.h"
#include "LwoLoader.h"

#include <array>
#include <memory>
#include <vector>

using Point = std::array<float, 3>;
using Corners = std::array<int, 3>;

inline std::unique_ptr<LwoLoader> makeMesh(std::vector<Point> const& points, std::vector<Corners> const& triangles)
{
    auto mesh = std::make_unique<LwoLoader>(nullptr, nullptr, nullptr);
    std::vector<float> xs, ys, zs;
    for (Point const& p : points) {
        xs.push_back(p[0]);
        ys.push_back(p[1]);
        zs.push_back(p[2]);
    }
    std::vector<int> a, b, c;
    for (Corners const& t : triangles) {
        a.push_back(t[0]);
        b.push_back(t[1]);
        c.push_back(t[2]);
    }
    const int n = static_cast<int>(points.size());
    const int t = static_cast<int>(triangles.size());
    mesh->vertexX = floats(xs);
    mesh->vertexY = floats(ys);
    mesh->vertexZ = floats(zs);
    mesh->cornerA = ints(a);
    mesh->cornerB = ints(b);
    mesh->cornerC = ints(c);
    mesh->collisionX = new FloatArrayList(n);
    mesh->collisionY = new FloatArrayList(n);
    mesh->collisionZ = new FloatArrayList(n);
    mesh->collisionNormalX = new FloatArrayList(t);
    mesh->collisionNormalY = new FloatArrayList(t);
    mesh->collisionNormalZ = new FloatArrayList(t);
    mesh->collisionPlaneDistance = new FloatArrayList(t);
    mesh->makeNormalsWithDistanceCollision(t);
    return mesh;
}

// Axis-aligned box from lo to hi, every triangle wound so that its normal
// (B - A) x (C - B) points out of the box.
inline std::unique_ptr<LwoLoader> boxMesh(Point lo, Point hi)
{
    std::vector<Point> points;
    for (int i = 0; i < 8; i++)
        points.push_back({i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]});
    std::vector<Corners> faces = {{0, 1, 3}, {0, 3, 2}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                  {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 3, 7}, {1, 7, 5}};
    const Point centre = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    for (Corners& f : faces) {
        Point const& a = points[static_cast<std::size_t>(f[0])];
        Point const& b = points[static_cast<std::size_t>(f[1])];
        Point const& c = points[static_cast<std::size_t>(f[2])];
        const float ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
        const float wx = c[0] - b[0], wy = c[1] - b[1], wz = c[2] - b[2];
        const float nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
        const float out = nx * (a[0] - centre[0]) + ny * (a[1] - centre[1]) + nz * (a[2] - centre[2]);
        if (out < 0)
            std::swap(f[1], f[2]);
    }
    return makeMesh(points, faces);
}

// Square from (-r, y, -r) to (r, y, r) facing up (+Y).
inline std::unique_ptr<LwoLoader> groundMesh(float r, float y = 0.0f)
{
    return makeMesh({{-r, y, -r}, {r, y, -r}, {r, y, r}, {-r, y, r}}, {{0, 2, 1}, {0, 3, 2}});
}

inline void placeAt(EngineObject3d* item, float x, float y, float z)
{
    item->worldMatrix[3][0] = x;
    item->worldMatrix[3][1] = y;
    item->worldMatrix[3][2] = z;
}
