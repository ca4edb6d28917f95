// Triangle normals with plane distances, per-surface vertex-normal sets and
// the per-frame normal updates.
#include "LwoLoader.h"

#include "Normal.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace {

struct Vec {
    float x, y, z;
};

// Normal of the plane through a, b, c along (b - a) x (c - b), not
// normalised (its length is twice the triangle's area), and the plane's
// distance from the origin along the unit normal; zero for a degenerate
// triangle. Single precision except the square root.
struct Plane {
    Vec normal;
    float length;
    float distance;
};

Plane planeOf(Vec a, Vec b, Vec c)
{
    Vec u{b.x - a.x, b.y - a.y, b.z - a.z};
    Vec w{c.x - b.x, c.y - b.y, c.z - b.z};
    Vec n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    float length = static_cast<float>(std::sqrt(static_cast<double>(n.x * n.x + n.y * n.y + n.z * n.z)));
    float distance = length == 0.0f ? 0.0f : (n.x * a.x + n.y * a.y + n.z * a.z) / length;
    return {n, length, distance};
}

void normaliseAll(FloatArrayList* x, FloatArrayList* y, FloatArrayList* z)
{
    for (int v = 0; v < x->size; ++v) {
        float vx = x->getFloat(v);
        float vy = y->getFloat(v);
        float vz = z->getFloat(v);
        float length = static_cast<float>(std::sqrt(static_cast<double>(vx * vx + vy * vy + vz * vz)));
        if (length == 0.0f)
            continue;
        x->setFloat(vx / length, v);
        y->setFloat(vy / length, v);
        z->setFloat(vz / length, v);
    }
}

// f(x, y, z, counts) for every vertex-normal set of mesh whose four lists
// exist; the caller has checked the four set lists.
template <class F>
void forEachNormalSet(LwoLoader& mesh, F f)
{
    // The four lists walked side by side, not looked up by number.
    auto* x = mesh.vertexNormalSetsX->head;
    auto* y = mesh.vertexNormalSetsY->head;
    auto* z = mesh.vertexNormalSetsZ->head;
    auto* counts = mesh.vertexNormalSetCounts->head;
    for (int n = 0; n < mesh.vertexNormalSetsX->getSize() && x && y && z && counts; ++n) {
        if (x->object && y->object && z->object && counts->object)
            f(x->object, y->object, z->object, counts->object);
        x = x->next;
        y = y->next;
        z = z->next;
        counts = counts->next;
    }
}

// Every set of the same shape receives the same vertex normals (those of
// all triangles in nx..nz): they are made once into the first set of each
// shape and copied into the others, and sets without storage (surfaces no
// triangle uses) are passed over, so a frame costs the triangles once plus
// a copy per set in use, not the triangles once per surface. before runs
// ahead of the first set, as the per-set form ran it.
template <class Before>
void fillNormalSets(LwoLoader& mesh, FloatArrayList* nx, FloatArrayList* ny, FloatArrayList* nz, Before before)
{
    struct Made {
        FloatArrayList *x, *y, *z;
        IntArrayList* counts;
    };
    std::vector<Made> made;
    bool first = true;
    forEachNormalSet(mesh, [&](FloatArrayList* x, FloatArrayList* y, FloatArrayList* z, IntArrayList* counts) {
        if (first) {
            before();
            first = false;
        }
        if (x->size == 0 && y->size == 0 && z->size == 0 && counts->size == 0)
            return;  // nothing to write: the full form would only walk the triangles
        for (Made const& m : made) {
            if (m.x->size != x->size || m.y->size != y->size || m.z->size != z->size || m.counts->size != counts->size)
                continue;
            std::copy(m.x->data, m.x->data + x->size, x->data);
            std::copy(m.y->data, m.y->data + y->size, y->data);
            std::copy(m.z->data, m.z->data + z->size, z->data);
            std::copy(m.counts->data, m.counts->data + counts->size, counts->data);
            return;
        }
        Normal::makeVerticesNormals(mesh.cornerA, mesh.cornerB, mesh.cornerC, nx, ny, nz, counts, x, y, z);
        made.push_back({x, y, z, counts});
    });
}

}  // namespace

void LwoLoader::makeNormalsWithDistance(int n)
{
    makeTrianglePlanes(n, false);
}

void LwoLoader::makeNormalsWithDistanceCollision(int n)
{
    makeTrianglePlanes(n, true);
}

// The unit form leaves a degenerate triangle at the fresh lists' zeroes.
void LwoLoader::makeTrianglePlanes(int n, bool unitNormals)
{
    // Lists the loop below writes whole are not zeroed first.
    const bool computed = vertexX && vertexY && vertexZ && cornerA && cornerB && cornerC;
    auto planeList = [computed, n] { return computed ? new FloatArrayList(n, UnsetValues{}) : new FloatArrayList(n); };
    // Each old list goes before its successor is made, so a reload can
    // take the memory just freed instead of fresh pages.
    for (FloatArrayList** plane : {&triangleNormalX, &triangleNormalY, &triangleNormalZ, &trianglePlaneDistance}) {
        replace(*plane, static_cast<FloatArrayList*>(nullptr));
        *plane = planeList();
    }
    for (FloatArrayList** normal : {&transformedNormalX, &transformedNormalY, &transformedNormalZ}) {
        replace(*normal, static_cast<FloatArrayList*>(nullptr));
        *normal = new FloatArrayList(n);
    }
    if (!computed)
        return;
    // The fresh lists hold n values; a point outside the vertex lists reads 0.
    float* const outX = triangleNormalX->data;
    float* const outY = triangleNormalY->data;
    float* const outZ = triangleNormalZ->data;
    float* const outD = trianglePlaneDistance->data;
    if (!outX || !outY || !outZ || !outD) {
        // Out of memory for one: the others read as fresh lists.
        for (FloatArrayList* list : {triangleNormalX, triangleNormalY, triangleNormalZ, trianglePlaneDistance})
            list->clearBuffer(0.0f);
        return;
    }
    auto point = [xs = vertexX->data, ys = vertexY->data, zs = vertexZ->data,
                  nX = static_cast<unsigned>(vertexX->size), nY = static_cast<unsigned>(vertexY->size),
                  nZ = static_cast<unsigned>(vertexZ->size)](int i) {
        const unsigned at = static_cast<unsigned>(i);
        return Vec{at < nX ? xs[at] : 0.0f, at < nY ? ys[at] : 0.0f, at < nZ ? zs[at] : 0.0f};
    };
    const int triangles = std::min({n, cornerA->size, cornerB->size, cornerC->size});
    for (int t = 0; t < n; ++t) {
        // Past a corner list's end a corner reads 0, as the lists give it.
        const bool inside = t < triangles;
        Plane p = planeOf(point(inside ? cornerA->data[t] : cornerA->getInt(t)),
                          point(inside ? cornerB->data[t] : cornerB->getInt(t)),
                          point(inside ? cornerC->data[t] : cornerC->getInt(t)));
        if (unitNormals && p.length == 0.0f) {
            outX[t] = outY[t] = outZ[t] = outD[t] = 0.0f;
            continue;
        }
        if (unitNormals) {
            outX[t] = p.normal.x / p.length;
            outY[t] = p.normal.y / p.length;
            outZ[t] = p.normal.z / p.length;
        } else {
            outX[t] = p.normal.x;
            outY[t] = p.normal.y;
            outZ[t] = p.normal.z;
        }
        outD[t] = p.distance;
    }
}

// One set per surface; a vertex on a border between surfaces has a normal in
// each, and nothing is smoothed across surfaces. Triangle normals are taken
// as makeNormalsWithDistance left them, so larger triangles weigh more.
void LwoLoader::createVertexNormals()
{
    const int triangles = triangleSurfaces ? triangleSurfaces->size : 0;
    const int vertices = vertexX ? vertexX->size : 0;
    replace(collisionNormalX, new FloatArrayList(triangles));
    replace(collisionNormalY, new FloatArrayList(triangles));
    replace(collisionNormalZ, new FloatArrayList(triangles));
    replace(collisionPlaneDistance, new FloatArrayList(triangles));
    replace(vertexNormalSetsX, new ObjectLinkedList<FloatArrayList>());
    replace(vertexNormalSetsY, new ObjectLinkedList<FloatArrayList>());
    replace(vertexNormalSetsZ, new ObjectLinkedList<FloatArrayList>());
    replace(vertexNormalSetCounts, new ObjectLinkedList<IntArrayList>());
    // A surface no triangle uses gets empty sets: a file may name far more
    // surfaces than it draws, and each full set holds every vertex.
    std::vector<bool> used(static_cast<std::size_t>(std::max(surfaceCount, 0)), false);
    for (int t = 0; t < triangles; ++t) {
        const int s = triangleSurfaces->getInt(t);
        if (s >= 0 && s < surfaceCount)
            used[static_cast<std::size_t>(s)] = true;
    }
    for (int s = 0; s < surfaceCount; ++s) {
        const int n = used[static_cast<std::size_t>(s)] ? vertices : 0;
        vertexNormalSetsX->addLast(new FloatArrayList(n));
        vertexNormalSetsY->addLast(new FloatArrayList(n));
        vertexNormalSetsZ->addLast(new FloatArrayList(n));
        vertexNormalSetCounts->addLast(new IntArrayList(n));
    }
    accumulateSurfaceNormals(surfaceCount);
}

// Adds every triangle's normal to the set of its surface (sets below
// setLimit only; the sets are not cleared first), then normalises every set.
void LwoLoader::accumulateSurfaceNormals(int setLimit)
{
    if (!vertexNormalSetsX || !vertexNormalSetsY || !vertexNormalSetsZ || !vertexNormalSetCounts)
        return;
    const int sets = vertexNormalSetsX->getSize();
    // The sets walked once in order: a lookup by number per triangle would
    // walk the lists from their heads, and there is a set per surface name.
    auto inOrder = [sets](auto* list) {
        std::vector<std::remove_pointer_t<decltype(list->getObject(0))>*> out;
        auto* element = list->head;
        for (int i = 0; i < list->count && element && i < sets; ++i, element = element->next)
            out.push_back(element->object);
        out.resize(static_cast<std::size_t>(sets), nullptr);
        return out;
    };
    const auto setsX = inOrder(vertexNormalSetsX);
    const auto setsY = inOrder(vertexNormalSetsY);
    const auto setsZ = inOrder(vertexNormalSetsZ);
    const auto setCounts = inOrder(vertexNormalSetCounts);
    if (triangleSurfaces && cornerA && cornerB && cornerC && triangleNormalX && triangleNormalY &&
        triangleNormalZ) {
        for (int t = 0; t < triangleSurfaces->size; ++t) {
            const int s = triangleSurfaces->getInt(t);
            if (s < 0 || s >= sets || s >= setLimit)
                continue;
            const auto at = static_cast<std::size_t>(s);
            FloatArrayList* x = setsX[at];
            FloatArrayList* y = setsY[at];
            FloatArrayList* z = setsZ[at];
            IntArrayList* counts = setCounts[at];
            if (!x || !y || !z || !counts)
                continue;
            // As get and set on the lists: a corner outside a list changes
            // nothing there. Locals, as the count writes could alias the
            // lists' fields.
            const float nx = triangleNormalX->getFloat(t);
            const float ny = triangleNormalY->getFloat(t);
            const float nz = triangleNormalZ->getFloat(t);
            float* const xs = x->data;
            float* const ys = y->data;
            float* const zs = z->data;
            int* const cs = counts->data;
            const unsigned nX = static_cast<unsigned>(x->size), nY = static_cast<unsigned>(y->size);
            const unsigned nZ = static_cast<unsigned>(z->size), nC = static_cast<unsigned>(counts->size);
            const int corners[3] = {cornerA->getInt(t), cornerB->getInt(t), cornerC->getInt(t)};
            for (int corner : corners) {
                const unsigned c = static_cast<unsigned>(corner);
                if (c < nX)
                    xs[c] += nx;
                if (c < nY)
                    ys[c] += ny;
                if (c < nZ)
                    zs[c] += nz;
                if (c < nC)
                    ++cs[c];
            }
        }
    }
    for (std::size_t s = 0; s < setsX.size(); ++s) {
        if (setsX[s] && setsY[s] && setsZ[s])
            normaliseAll(setsX[s], setsY[s], setsZ[s]);
    }
}

// The existing sets, for set numbers below the triangle count.
void LwoLoader::createNormalsForLayers()
{
    accumulateSurfaceNormals(cornerC ? cornerC->size : 0);
}

void LwoLoader::makeNormals()
{
    makeNormalsForObjectProportional();
    makeVerticesNormals();
}

void LwoLoader::makeNormalsForObjectProportional()
{
    if (!vertexX || !vertexY || !vertexZ || !cornerA || !cornerB || !cornerC || !triangleNormalX ||
        !triangleNormalY || !triangleNormalZ)
        return;
    Normal::makePolygonNormals(cornerA, cornerB, cornerC, vertexX, vertexY, vertexZ, triangleNormalX,
                               triangleNormalY, triangleNormalZ);
}

void LwoLoader::makeNormalsForBonesObjectProportional()
{
    if (!boneX || !boneY || !boneZ || !cornerA || !cornerB || !cornerC || !triangleNormalX || !triangleNormalY ||
        !triangleNormalZ)
        return;
    Normal::makePolygonNormals(cornerA, cornerB, cornerC, boneX, boneY, boneZ, triangleNormalX, triangleNormalY,
                               triangleNormalZ);
}

// Every set receives the normals of all triangles, each weighing the same.
void LwoLoader::makeVerticesNormals()
{
    if (!vertexNormalSetsX || !vertexNormalSetsY || !vertexNormalSetsZ || !vertexNormalSetCounts || !cornerA ||
        !cornerB || !cornerC || !triangleNormalX || !triangleNormalY || !triangleNormalZ)
        return;
    fillNormalSets(*this, triangleNormalX, triangleNormalY, triangleNormalZ, [] {});
}

// Per set: the triangle normals rotated by m into the transformed normals,
// then that set's vertex normals from them. Without a set nothing changes.
void LwoLoader::makeNormalsCalculated(float m[4][4])
{
    if (!vertexNormalSetsX || !vertexNormalSetsY || !vertexNormalSetsZ || !vertexNormalSetCounts || !cornerA ||
        !cornerB || !cornerC || !triangleNormalX || !triangleNormalY || !triangleNormalZ || !transformedNormalX ||
        !transformedNormalY || !transformedNormalZ)
        return;
    // The rotated normals do not depend on the set: made once.
    fillNormalSets(*this, transformedNormalX, transformedNormalY, transformedNormalZ, [&] {
        Normal::makePolygonNormals(m, cornerA, cornerB, cornerC, vertexX, vertexY, vertexZ, triangleNormalX,
                                   triangleNormalY, triangleNormalZ, transformedNormalX, transformedNormalY,
                                   transformedNormalZ);
    });
}

// Bone-deformed meshes rotate the object-space normals too; they are not
// recomputed from the deformed points.
void LwoLoader::makeNormalsCalculatedNotProportionalBones(float m[4][4])
{
    makeNormalsCalculated(m);
}

void LwoLoader::makeNormalsForObjectNotProportional()
{
    if (!boneX || !boneY || !boneZ || !cornerA || !cornerB || !cornerC || !transformedX || !transformedY ||
        !transformedZ || !transformedNormalX || !transformedNormalY || !transformedNormalZ)
        return;
    Normal::makePolygonNormals(cornerA, cornerB, cornerC, transformedX, transformedY, transformedZ,
                               transformedNormalX, transformedNormalY, transformedNormalZ);
}

void LwoLoader::makeNormalsCalculated()
{
    if (!vertexNormalSetsX || !vertexNormalSetsY || !vertexNormalSetsZ || !vertexNormalSetCounts || !cornerA ||
        !cornerB || !cornerC || !transformedX || !transformedY || !transformedZ || !triangleNormalX ||
        !triangleNormalY || !triangleNormalZ)
        return;
    fillNormalSets(*this, triangleNormalX, triangleNormalY, triangleNormalZ, [&] {
        Normal::makePolygonNormals(cornerA, cornerB, cornerC, transformedX, transformedY, transformedZ,
                                   triangleNormalX, triangleNormalY, triangleNormalZ);
    });
}

void LwoLoader::normaliseVectorForEachVertex()
{
    const int vertices = vertexX ? vertexX->size : 0;
    replace(vertexVectorsA, new ObjectArrayList<FPoint>(vertices));
    replace(vertexVectorsB, new ObjectArrayList<FPoint>(vertices));
    replace(vertexVectorsC, new ObjectArrayList<FPoint>(vertices));
    for (int v = 0; v < vertices; ++v) {
        auto* a = new FPoint();
        a->x = 1.0f;
        auto* b = new FPoint();
        b->y = 1.0f;
        auto* c = new FPoint();
        c->z = 1.0f;
        vertexVectorsA->setObject(a, v);
        vertexVectorsB->setObject(b, v);
        vertexVectorsC->setObject(c, v);
    }
}
