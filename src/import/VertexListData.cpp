// Checks and sizes shared by the text and binary readers of vertex lists.
#include "VertexListData.h"

#include "VertexListDataInternal.h"

#include <string>

using namespace VertexListDataParts;

bool VertexListData::isStorableName(std::string const& name)
{
    return !name.empty() && name.size() <= static_cast<std::size_t>(maxNameLength) &&
           name.find_first_of("\r\n\"") == std::string::npos && name.find('\0') == std::string::npos;
}

// Counts are checked against what the input could hold before anything is
// allocated, so a damaged count cannot ask for gigabytes.
bool VertexListData::setSizes(long long triangles, long long vertices, long long available, int perRecord,
                              std::string* error)
{
    if (triangles < 0 || vertices < 0)
        return fail(error, "negative count");
    if ((triangles + vertices) * perRecord > available)
        return fail(error, "counts larger than the data");
    triangleCount = static_cast<int>(triangles);
    vertexCount = static_cast<int>(vertices);
    corners.assign(static_cast<std::size_t>(triangles) * 3, 0);
    points.assign(static_cast<std::size_t>(vertices) * 3, 0.0f);
    return true;
}

bool VertexListData::checkCorners(std::string* error) const
{
    for (int c : corners)
        if (c < 0 || c >= vertexCount)
            return fail(error, "corner index outside the points");
    return true;
}

void VertexListData::clearTexturePart()
{
    textureNames.clear();
    uv.assign(static_cast<std::size_t>(triangleCount) * 6, 0.0f);
    colours.assign(static_cast<std::size_t>(triangleCount), 0);
    textures.assign(static_cast<std::size_t>(triangleCount), 0);
    hasTexturePart = false;
    hasBones = false;
    bones.clear();
}
