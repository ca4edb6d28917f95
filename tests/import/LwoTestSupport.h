#pragma once
// Parsing helpers shared by the object reader tests.
#include "IntArrayList.h"
#include "LwoLoader.h"
#include "LwoWriter.h"
#include "ScratchDir.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

using Triangle = std::array<int, 3>;

// Writes bytes to "obj.lwo" in the scratch directory and parses them.
inline std::unique_ptr<LwoLoader> parseBytes(ScratchDir const& dir, std::string const& bytes, int* status = nullptr)
{
    dir.write("obj.lwo", bytes);
    auto mesh = std::make_unique<LwoLoader>(nullptr, nullptr, nullptr);
    mesh->objectPath = String("obj.lwo");
    int result = mesh->parseObjectFile();
    if (status)
        *status = result;
    return mesh;
}

inline std::vector<Triangle> trianglesOf(LwoLoader const& mesh)
{
    std::vector<Triangle> out;
    if (!mesh.cornerA)
        return out;
    for (int t = 0; t < mesh.cornerA->size; ++t)
        out.push_back({mesh.cornerA->getInt(t), mesh.cornerB->getInt(t), mesh.cornerC->getInt(t)});
    return out;
}

inline std::vector<int> valuesOf(IntArrayList const* list)
{
    std::vector<int> out;
    for (int i = 0; list && i < list->size; ++i)
        out.push_back(list->getInt(i));
    return out;
}

// Every surface's value of one texture layer list.
inline std::vector<int> valuesOf(SurfaceValues<int> const* list)
{
    std::vector<int> out;
    for (int i = 0; list && i < list->size; ++i)
        out.push_back(list->get(i));
    return out;
}

// Points 0 .. n-1 along the x axis (a fan of them is never degenerate when
// y varies too).
inline std::vector<LwoPoint> pointRow(int n)
{
    std::vector<LwoPoint> points;
    for (int i = 0; i < n; ++i)
        points.push_back({static_cast<float>(i), static_cast<float>(i % 7) + static_cast<float>(i) * 0.5f, 0.0f});
    return points;
}
