// Geometry chunks: points, surface names, polygons fanned into triangles,
// polygon tags.
#include "LwoLoader.h"

#include "BinaryInput.h"
#include "LwoChunkReader.h"

#include <algorithm>
#include <vector>

namespace {

template <class T>
ObjectLinkedList<T>* emptyKeyed()
{
    return new ObjectLinkedList<T>();
}

// Three floats per point.
constexpr int pointSize = 12;
// LWO2 keeps polygon flags in the top six bits of the vertex count.
constexpr int polygonCountMask = 0x03FF;

}  // namespace

int LwoLoader::computeChunkPNTS(String& tag, int length)
{
    if (!(tag == "PNTS"))
        return 0;
    // A length that is no whole number of points is no point list: skipped.
    if (length % pointSize != 0)
        return 0;
    const int n = length / pointSize;
    // Written below; a point list cut short keeps zeros after its last point.
    replace(vertexX, new FloatArrayList(n, UnsetValues{}));
    replace(vertexY, new FloatArrayList(n, UnsetValues{}));
    replace(vertexZ, new FloatArrayList(n, UnsetValues{}));
    replace(collisionX, new FloatArrayList(n));
    replace(collisionY, new FloatArrayList(n));
    replace(collisionZ, new FloatArrayList(n));
    LwoChunkReader in(*binaryInput);
    int i = 0;
    for (; i < n; ++i) {
        float x = in.f4();
        float y = in.f4();
        float z = in.f4();
        if (!in.ok())
            break;
        vertexX->setFloat(x, i);
        vertexY->setFloat(y, i);
        vertexZ->setFloat(z, i);
    }
    in.finish();
    for (FloatArrayList* list : {vertexX, vertexY, vertexZ})
        list->clearBuffer(0.0f, i);
    return 1;
}

int LwoLoader::computeChunkSRFSORTAGS(String& tag, int length)
{
    if (!(tag == "SRFS" || tag == "TAGS"))
        return 0;
    surfaceCount = 0;
    binaryInput->resetCharCounter();
    if (!tagNames)
        tagNames = new StringLinkedList();
    while (binaryInput->getCharCounter() < length) {
        const int before = binaryInput->getCharCounter();
        String name = readPaddedName(length);
        if (binaryInput->getCharCounter() == before)
            break;
        tagNames->addLast(name);
        ++surfaceCount;
    }

    replace(surfaceSmoothing, new IntArrayList(surfaceCount));
    replace(surfaceTransparency, emptyKeyed<FloatArrayList>());
    surfaceTransparency->addLast(new FloatArrayList(surfaceCount));
    layerListsByChannel.clear();
    replace(layerProjection, emptyKeyed<SurfaceValues<int>>());
    replace(surfaceSpecularity, emptyKeyed<FloatArrayList>());
    surfaceSpecularity->addLast(new FloatArrayList(surfaceCount));
    replace(layerWidthWrapMode, emptyKeyed<SurfaceValues<int>>());
    replace(layerHeightWrapMode, emptyKeyed<SurfaceValues<int>>());
    replace(layerWidthWraps, emptyKeyed<SurfaceValues<float>>());
    replace(layerHeightWraps, emptyKeyed<SurfaceValues<float>>());
    replace(layerAxis, emptyKeyed<SurfaceValues<int>>());
    replace(layerRotationH, emptyKeyed<SurfaceValues<float>>());
    replace(layerRotationP, emptyKeyed<SurfaceValues<float>>());
    replace(layerRotationB, emptyKeyed<SurfaceValues<float>>());
    replace(layerCentreX, emptyKeyed<SurfaceValues<float>>());
    replace(layerCentreY, emptyKeyed<SurfaceValues<float>>());
    replace(layerCentreZ, emptyKeyed<SurfaceValues<float>>());
    replace(layerSizeX, emptyKeyed<SurfaceValues<float>>());
    replace(layerSizeY, emptyKeyed<SurfaceValues<float>>());
    replace(layerSizeZ, emptyKeyed<SurfaceValues<float>>());
    replace(clipPaths, new StringLinkedList());
    replace(clipNames, new StringLinkedList());
    replace(layerImages, emptyKeyed<ObjectArrayList<SGIObject>>());
    replace(layerImageIndex, emptyKeyed<SurfaceValues<int>>());
    if (!surfaceVertexColourMaps)
        surfaceVertexColourMaps = emptyKeyed<StringArrayList>();
    surfaceVertexColourMaps->addLast(new StringArrayList(surfaceCount), String("COLR"));
    replace(layerUvMapName, emptyKeyed<SurfaceValues<std::string>>());
    auto* colours = new IntArrayList(surfaceCount);
    colours->clearBuffer(-1);
    replace(surfaceColours, emptyKeyed<IntArrayList>());
    surfaceColours->addLast(colours, String("COLR"));
    return 1;
}

// Every polygon becomes a fan around its first point: (i0, ik, ik+1) for
// k = 1 .. m-2. Polygons of fewer than three points, and polygons naming a
// point the object does not have, make no triangle but keep their polygon
// number for the tags.
int LwoLoader::computeChunkPOLS(String& tag, int length)
{
    if (!(tag == "POLS"))
        return 0;
    binaryInput->resetCharCounter();
    if (isLwo2) {
        // Only faces and patches are drawn; other polygon kinds (bones,
        // curves) leave the triangles as they are.
        char* type = binaryInput->getWord(4);
        if (!type)
            return 1;
        String kind(type);
        if (!(kind == "FACE" || kind == "PTCH"))
            return 1;
    }
    const int points = vertexX ? vertexX->size : 0;
    std::vector<int> indices;
    // Reads the polygons and hands each triangle to emit.
    auto fan = [&](LwoChunkReader& in, auto emit) {
        int polygon = 0;
        while (in.count() < length) {
            int count = in.u2();
            if (!in.ok())
                break;
            count = isLwo2 ? (count & polygonCountMask) : (count & 0xFFFF);
            if (indices.size() < static_cast<std::size_t>(count))
                indices.resize(static_cast<std::size_t>(count));
            bool whole = true;
            int highest = 0;
            for (int k = 0; k < count; ++k) {
                int index = in.count() < length ? in.index(isLwo2) : -1;
                if (index < 0) {
                    whole = false;
                    break;
                }
                indices[static_cast<std::size_t>(k)] = index;
                highest = std::max(highest, index);
            }
            if (!whole)
                break;
            int surface = 0;
            if (!isLwo2) {
                if (in.count() >= length)
                    break;
                surface = static_cast<short>(in.u2());
                if (!in.ok())
                    break;
                if (surface < 0) {
                    // Detail polygons follow, counted here, read as ordinary ones.
                    surface = -surface;
                    in.u2();
                }
            }
            const bool valid = count == 0 || highest < points;
            for (int k = 1; valid && k + 1 < count; ++k)
                emit(indices[0], indices[static_cast<std::size_t>(k)], indices[static_cast<std::size_t>(k) + 1],
                     isLwo2 ? 0 : surface - 1, isLwo2 ? polygon : 0);
            ++polygon;
        }
    };
    // Counted first, so the lists are made at their size and filled in place.
    int triangles = 0;
    {
        LwoChunkReader in(*binaryInput);
        fan(in, [&triangles](int, int, int, int, int) { ++triangles; });
    }
    // The second reading gives the same triangles, so every value is written.
    replace(cornerA, new IntArrayList(triangles, UnsetValues{}));
    replace(cornerB, new IntArrayList(triangles, UnsetValues{}));
    replace(cornerC, new IntArrayList(triangles, UnsetValues{}));
    replace(triangleSurfaces, new IntArrayList(triangles, UnsetValues{}));
    replace(trianglePolygons, new IntArrayList(triangles, UnsetValues{}));
    int t = 0;
    int* const outA = cornerA->data;
    int* const outB = cornerB->data;
    int* const outC = cornerC->data;
    int* const outSurface = triangleSurfaces->data;
    int* const outPolygon = trianglePolygons->data;
    // Below triangles unless a list could not be made.
    const int room = std::min({cornerA->size, cornerB->size, cornerC->size, triangleSurfaces->size,
                               trianglePolygons->size});
    LwoChunkReader in(*binaryInput);
    fan(in, [&](int i0, int i1, int i2, int surface, int polygon) {
        if (t < room) {
            outA[t] = i0;
            outB[t] = i1;
            outC[t] = i2;
            outSurface[t] = surface;
            outPolygon[t] = polygon;
        }
        ++t;
    });
    in.finish();
    for (IntArrayList* list : {cornerA, cornerB, cornerC, triangleSurfaces, trianglePolygons})
        list->clearBuffer(0, std::min(t, room));  // nothing unless a reading or a list fell short
    triangleCounter = triangles;
    return 1;
}

int LwoLoader::computeChunkPTAG(String& tag, int length)
{
    if (!(tag == "PTAG"))
        return 0;
    if (!triangleSurfaces || !trianglePolygons)
        return 0;
    binaryInput->resetCharCounter();
    if (isLwo2) {
        // Part and smoothing-group tags do not name surfaces.
        char* type = binaryInput->getWord(4);
        if (!type || !(String(type) == "SURF"))
            return 1;
    }
    int polygonCount = 0;
    for (int t = 0; t < triangleSurfaces->size; ++t)
        polygonCount = std::max(polygonCount, trianglePolygons->getInt(t) + 1);
    replace(polygonTags, new IntArrayList(polygonCount));
    LwoChunkReader in(*binaryInput);
    while (in.count() < length) {
        int polygon = in.index(isLwo2);
        int tagNumber = in.u2();
        if (polygon < 0 || !in.ok())
            break;
        polygonTags->setInt(tagNumber & 0xFFFF, polygon);
    }
    in.finish();
    for (int t = 0; t < triangleSurfaces->size; ++t)
        triangleSurfaces->setInt(polygonTags->getInt(trianglePolygons->getInt(t)), t);
    return 1;
}
