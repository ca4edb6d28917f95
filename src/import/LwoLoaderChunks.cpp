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
    // Zero until collisions are set up, which few objects need.
    replace(collisionX, new FloatArrayList(n, ZeroPages{}));
    replace(collisionY, new FloatArrayList(n, ZeroPages{}));
    replace(collisionZ, new FloatArrayList(n, ZeroPages{}));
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
    // Reads the polygons and hands each that makes triangles to emit (its
    // indices, their count, its surface and number).
    auto fan = [&](LwoChunkReader& in, auto emit) {
        int polygon = 0;
        if (isLwo2 && in.count() < length) {
            // Polygons that start far enough before the payload's and the
            // bytes' ends to be whole at any count and index width are read
            // without a test per value; those after them go below.
            const unsigned char* const from = in.position();
            const unsigned char* const safe = std::min(from + (length - in.count()), in.limit());
            constexpr long longest = 2 + 4L * polygonCountMask;
            int read[polygonCountMask + 1];
            const unsigned char* at = from;
            while (safe - at >= longest) {
                const int count = (at[0] << 8 | at[1]) & polygonCountMask;
                at += 2;
                int highest = 0;
                for (int k = 0; k < count; ++k) {
                    const bool wide = at[0] == 0xFF;
                    const int index = wide ? (at[1] << 16 | at[2] << 8 | at[3]) : (at[0] << 8 | at[1]);
                    at += wide ? 4 : 2;
                    read[k] = index;
                    highest = std::max(highest, index);
                }
                if (count == 0 || highest < points)
                    emit(read, count, 0, polygon);
                ++polygon;
            }
            if (at != from)
                in.skip(at - from);
        }
        while (in.count() < length) {
            if (isLwo2) {
                // A polygon whose count and indices all lie inside the
                // payload and the bytes is read straight from them (the
                // values the reads below would give); any other goes below.
                const unsigned char* const from = in.position();
                const unsigned char* const end = in.limit();
                const unsigned char* const stop = from + (length - in.count());
                if (end - from >= 2) {
                    const int count = (from[0] << 8 | from[1]) & polygonCountMask;
                    if (indices.size() < static_cast<std::size_t>(count))
                        indices.resize(static_cast<std::size_t>(count));
                    int* const read = indices.data();
                    const unsigned char* at = from + 2;
                    int highest = 0;
                    int k = 0;
                    if (std::min(stop, end) - at >= 4L * count) {
                        // Room for every index at its longest: no test per index.
                        for (; k < count; ++k) {
                            const bool wide = at[0] == 0xFF;
                            const int index = wide ? (at[1] << 16 | at[2] << 8 | at[3]) : (at[0] << 8 | at[1]);
                            at += wide ? 4 : 2;
                            read[k] = index;
                            highest = std::max(highest, index);
                        }
                    }
                    for (; k < count && at < stop && end - at >= 2; ++k) {
                        int index;
                        if (at[0] == 0xFF) {
                            if (end - at < 4)
                                break;
                            index = at[1] << 16 | at[2] << 8 | at[3];
                            at += 4;
                        } else {
                            index = at[0] << 8 | at[1];
                            at += 2;
                        }
                        read[k] = index;
                        highest = std::max(highest, index);
                    }
                    if (k == count) {
                        in.skip(at - from);
                        if (count == 0 || highest < points)
                            emit(read, count, 0, polygon);
                        ++polygon;
                        continue;
                    }
                }
            }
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
            if (count == 0 || highest < points)
                emit(indices.data(), count, isLwo2 ? 0 : surface - 1, isLwo2 ? polygon : 0);
            ++polygon;
        }
    };
    // Fills the five lists, made with room for `capacity` triangles, in one
    // reading; gives the triangle count, or -1 when a list could not be made.
    auto fill = [&](int capacity) {
        replace(cornerA, new IntArrayList(capacity, UnsetValues{}));
        replace(cornerB, new IntArrayList(capacity, UnsetValues{}));
        replace(cornerC, new IntArrayList(capacity, UnsetValues{}));
        replace(triangleSurfaces, new IntArrayList(capacity, UnsetValues{}));
        replace(trianglePolygons, new IntArrayList(capacity, UnsetValues{}));
        const int room = std::min({cornerA->size, cornerB->size, cornerC->size, triangleSurfaces->size,
                                   trianglePolygons->size});
        // Moving pointers, not a count: the int stores cannot change them,
        // so they stay in registers.
        int* outA = cornerA->data;
        int* outB = cornerB->data;
        int* outC = cornerC->data;
        int* outSurface = triangleSurfaces->data;
        int* outPolygon = trianglePolygons->data;
        int* const endA = outA + room;
        int beyond = 0;
        LwoChunkReader in(*binaryInput);
        fan(in, [&](const int* read, int count, int surface, int polygon) {
            for (int k = 1; k + 1 < count; ++k) {
                if (outA == endA) {
                    ++beyond;
                    continue;
                }
                *outA++ = read[0];
                *outB++ = read[k];
                *outC++ = read[k + 1];
                *outSurface++ = surface;
                *outPolygon++ = polygon;
            }
        });
        const int t = static_cast<int>(outA - cornerA->data) + beyond;
        if (room < capacity || t > room)
            return -1;
        in.finish();
        return t;
    };
    // Counted first, so the lists are made at their size (no pages beyond
    // what is written) and filled in place.
    int triangles = 0;
    {
        LwoChunkReader in(*binaryInput);
        fan(in, [&triangles](const int*, int count, int, int) { triangles += std::max(count - 2, 0); });
    }
    // The second reading gives the same triangles, so every value is written.
    const int t = fill(triangles);
    if (t < 0) {
        // A list could not be made: the others hold zeros.
        LwoChunkReader in(*binaryInput);
        fan(in, [](const int*, int, int, int) {});
        in.finish();
        for (IntArrayList* list : {cornerA, cornerB, cornerC, triangleSurfaces, trianglePolygons})
            list->clearBuffer(0);
    }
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
    const int triangles = triangleSurfaces->size;
    // Both lists are read directly below `direct`; past it a polygon reads 0.
    const int direct = std::min(triangles, trianglePolygons->size);
    const int* const polygons = trianglePolygons->data;
    int polygonCount = 0;
    for (int t = 0; t < direct; ++t)
        polygonCount = std::max(polygonCount, polygons[t] + 1);
    if (direct < triangles)
        polygonCount = std::max(polygonCount, 1);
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
    int* const surfaces = triangleSurfaces->data;
    const int* const tags = polygonTags->data;
    const unsigned tagCount = static_cast<unsigned>(polygonTags->size);
    for (int t = 0; t < direct; ++t) {
        const unsigned polygon = static_cast<unsigned>(polygons[t]);
        surfaces[t] = polygon < tagCount ? tags[polygon] : 0;
    }
    for (int t = direct; t < triangles; ++t)
        surfaces[t] = polygonTags->getInt(0);
    return 1;
}
