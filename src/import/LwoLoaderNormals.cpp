// Triangle normals with plane distances, per-surface vertex-normal sets and
// the per-frame normal updates.
#include "LwoLoader.h"

#include "Normal.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The scalar forms' float(sqrt(double(s))) four at a time. The float root
// is the same value: double carries more than 2 x 24 + 2 bits, so rounding
// the double root to float gives the correctly rounded float root (NaN for
// a negative or NaN square either way).
inline __m128 floatRoot(__m128 squares)
{
    return _mm_sqrt_ps(squares);
}
#endif

Plane planeOf(Vec a, Vec b, Vec c)
{
    Vec u{b.x - a.x, b.y - a.y, b.z - a.z};
    Vec w{c.x - b.x, c.y - b.y, c.z - b.z};
    Vec n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    float length = static_cast<float>(std::sqrt(static_cast<double>(n.x * n.x + n.y * n.y + n.z * n.z)));
    float distance = length == 0.0f ? 0.0f : (n.x * a.x + n.y * a.y + n.z * a.z) / length;
    return {n, length, distance};
}

void normaliseOne(FloatArrayList* x, FloatArrayList* y, FloatArrayList* z, int v)
{
    float vx = x->getFloat(v);
    float vy = y->getFloat(v);
    float vz = z->getFloat(v);
    float length = static_cast<float>(std::sqrt(static_cast<double>(vx * vx + vy * vy + vz * vz)));
    if (length == 0.0f)
        return;
    x->setFloat(vx / length, v);
    y->setFloat(vy / length, v);
    z->setFloat(vz / length, v);
}

void normaliseAll(FloatArrayList* x, FloatArrayList* y, FloatArrayList* z)
{
    int v = 0;
#if defined(__SSE2__)
    // Four at a time where the three lists are alike; the same operations
    // in the same order, so the same values. A group with a NaN length goes
    // the scalar way, as which NaN comes out may depend on operand order.
    if (x->data && y->data && z->data && y->size == x->size && z->size == x->size) {
        float* const xs = x->data;
        float* const ys = y->data;
        float* const zs = z->data;
        const __m128 zero = _mm_setzero_ps();
        for (; v + 4 <= x->size; v += 4) {
            const __m128 vx = _mm_loadu_ps(xs + v);
            const __m128 vy = _mm_loadu_ps(ys + v);
            const __m128 vz = _mm_loadu_ps(zs + v);
            const __m128 squares =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz));
            const __m128 length = floatRoot(squares);
            if (_mm_movemask_ps(_mm_cmpunord_ps(length, length))) {
                for (int k = v; k < v + 4; ++k)
                    normaliseOne(x, y, z, k);
                continue;
            }
            // Lanes of length 0 keep their values.
            const __m128 keep = _mm_cmpeq_ps(length, zero);
            auto scaled = [&](__m128 value) {
                const __m128 quotient = _mm_div_ps(value, length);
                return _mm_or_ps(_mm_and_ps(keep, value), _mm_andnot_ps(keep, quotient));
            };
            _mm_storeu_ps(xs + v, scaled(vx));
            _mm_storeu_ps(ys + v, scaled(vy));
            _mm_storeu_ps(zs + v, scaled(vz));
        }
    }
#endif
    for (; v < x->size; ++v)
        normaliseOne(x, y, z, v);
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
bool LwoLoader::makeTrianglePlanes(int n, bool unitNormals, std::vector<int>* rawLeft, VertexNormalSums* sums)
{
    if (unitNormals)
        rawLeft = nullptr;
    if (sums)
        sums->upTo = 0;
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
        *normal = new FloatArrayList(n, ZeroPages{});  // zero until a frame rotates them
    }
    if (!computed)
        return false;
    // The fresh lists hold n values; a point outside the vertex lists reads 0.
    float* const outX = triangleNormalX->data;
    float* const outY = triangleNormalY->data;
    float* const outZ = triangleNormalZ->data;
    float* const outD = trianglePlaneDistance->data;
    if (!outX || !outY || !outZ || !outD) {
        // Out of memory for one: the others read as fresh lists.
        for (FloatArrayList* list : {triangleNormalX, triangleNormalY, triangleNormalZ, trianglePlaneDistance})
            list->clearBuffer(0.0f);
        return false;
    }
    auto point = [xs = vertexX->data, ys = vertexY->data, zs = vertexZ->data,
                  nX = static_cast<unsigned>(vertexX->size), nY = static_cast<unsigned>(vertexY->size),
                  nZ = static_cast<unsigned>(vertexZ->size)](int i) {
        const unsigned at = static_cast<unsigned>(i);
        return Vec{at < nX ? xs[at] : 0.0f, at < nY ? ys[at] : 0.0f, at < nZ ? zs[at] : 0.0f};
    };
    const int triangles = std::min({n, cornerA->size, cornerB->size, cornerC->size});
    auto store = [&](int t, Plane const& p) {
        if (unitNormals && p.length == 0.0f) {
            outX[t] = outY[t] = outZ[t] = outD[t] = 0.0f;
            return;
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
    };
    const int* const as = cornerA->data;
    const int* const bs = cornerB->data;
    const int* const cs = cornerC->data;
    int t = 0;
#if defined(__SSE2__)
    if (!unitNormals) {
        // Four triangles at a time while their corners lie inside the point
        // lists, with the scalar form's operations in its order. A group
        // that meets a NaN goes the scalar way: which NaN comes out may
        // depend on operand order.
        const float* const xs = vertexX->data;
        const float* const ys = vertexY->data;
        const float* const zs = vertexZ->data;
        const unsigned points =
            xs && ys && zs ? static_cast<unsigned>(std::min({vertexX->size, vertexY->size, vertexZ->size})) : 0;
        const __m128 zero = _mm_setzero_ps();
        const __m128 infinity = _mm_set1_ps(INFINITY);
        // Each unit normal is added to its corners' sums while it is at
        // hand, in triangle order, until the first triangle left raw: from
        // there on loadedVertexNormals adds them, once they are made unit.
        float* const sumsOut =
            rawLeft && sums && sums->values.size() == 4 * static_cast<std::size_t>(points) ? sums->values.data()
                                                                                            : nullptr;
        bool summing = sumsOut != nullptr;
        for (; t + 4 <= triangles; t += 4) {
            const unsigned a0 = as[t], a1 = as[t + 1], a2 = as[t + 2], a3 = as[t + 3];
            const unsigned b0 = bs[t], b1 = bs[t + 1], b2 = bs[t + 2], b3 = bs[t + 3];
            const unsigned c0 = cs[t], c1 = cs[t + 1], c2 = cs[t + 2], c3 = cs[t + 3];
            const unsigned highest = std::max({a0, a1, a2, a3, b0, b1, b2, b3, c0, c1, c2, c3});
            bool done = false;
            if (highest < points) {
                auto gather = [](const float* v, unsigned i0, unsigned i1, unsigned i2, unsigned i3) {
                    return _mm_setr_ps(v[i0], v[i1], v[i2], v[i3]);
                };
                const __m128 ax = gather(xs, a0, a1, a2, a3), ay = gather(ys, a0, a1, a2, a3),
                             az = gather(zs, a0, a1, a2, a3);
                const __m128 bx = gather(xs, b0, b1, b2, b3), by = gather(ys, b0, b1, b2, b3),
                             bz = gather(zs, b0, b1, b2, b3);
                const __m128 cx = gather(xs, c0, c1, c2, c3), cy = gather(ys, c0, c1, c2, c3),
                             cz = gather(zs, c0, c1, c2, c3);
                const __m128 ux = _mm_sub_ps(bx, ax), uy = _mm_sub_ps(by, ay), uz = _mm_sub_ps(bz, az);
                const __m128 wx = _mm_sub_ps(cx, bx), wy = _mm_sub_ps(cy, by), wz = _mm_sub_ps(cz, bz);
                const __m128 nx = _mm_sub_ps(_mm_mul_ps(uy, wz), _mm_mul_ps(uz, wy));
                const __m128 ny = _mm_sub_ps(_mm_mul_ps(uz, wx), _mm_mul_ps(ux, wz));
                const __m128 nz = _mm_sub_ps(_mm_mul_ps(ux, wy), _mm_mul_ps(uy, wx));
                const __m128 squares =
                    _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, nx), _mm_mul_ps(ny, ny)), _mm_mul_ps(nz, nz));
                const __m128 length = floatRoot(squares);
                const __m128 dot =
                    _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, ax), _mm_mul_ps(ny, ay)), _mm_mul_ps(nz, az));
                // 0 where the length is 0 (the quotient there is dropped).
                const __m128 distance = _mm_andnot_ps(_mm_cmpeq_ps(length, zero), _mm_div_ps(dot, length));
                // A NaN anywhere before shows in the length or the distance.
                if (!_mm_movemask_ps(_mm_cmpunord_ps(length, distance))) {
                    // Made unit here as unitTriangleNormals would, unless a
                    // component is zero or the length infinite: those it
                    // makes its own way later.
                    const __m128 special = _mm_or_ps(
                        _mm_or_ps(_mm_cmpeq_ps(length, infinity), _mm_cmpeq_ps(nx, zero)),
                        _mm_or_ps(_mm_cmpeq_ps(ny, zero), _mm_cmpeq_ps(nz, zero)));
                    if (rawLeft && !_mm_movemask_ps(special)) {
                        // A length of 0 with no zero component: squares that underflow.
                        const __m128 live = _mm_cmpneq_ps(length, zero);
                        __m128 unitX = _mm_and_ps(live, _mm_div_ps(nx, length));
                        __m128 unitY = _mm_and_ps(live, _mm_div_ps(ny, length));
                        __m128 unitZ = _mm_and_ps(live, _mm_div_ps(nz, length));
                        _mm_storeu_ps(outX + t, unitX);
                        _mm_storeu_ps(outY + t, unitY);
                        _mm_storeu_ps(outZ + t, unitZ);
                        if (summing) {
                            // Triangle k's (x, y, z, 1) in lane set k.
                            __m128 counted = _mm_set1_ps(1.0f);
                            _MM_TRANSPOSE4_PS(unitX, unitY, unitZ, counted);
                            const __m128 values[4] = {unitX, unitY, unitZ, counted};
                            const unsigned corners[4][3] = {{a0, b0, c0}, {a1, b1, c1}, {a2, b2, c2}, {a3, b3, c3}};
                            for (int k = 0; k < 4; ++k)
                                for (unsigned v : corners[k]) {
                                    float* const sum = sumsOut + 4 * static_cast<std::size_t>(v);
                                    _mm_storeu_ps(sum, _mm_add_ps(_mm_loadu_ps(sum), values[k]));
                                }
                            sums->upTo = t + 4;
                        }
                    } else {
                        summing = false;
                        _mm_storeu_ps(outX + t, nx);
                        _mm_storeu_ps(outY + t, ny);
                        _mm_storeu_ps(outZ + t, nz);
                        if (rawLeft)
                            for (int k = t; k < t + 4; ++k)
                                rawLeft->push_back(k);
                    }
                    _mm_storeu_ps(outD + t, distance);
                    done = true;
                }
            }
            if (!done) {
                summing = false;
                for (int k = t; k < t + 4; ++k) {
                    store(k, planeOf(point(as[k]), point(bs[k]), point(cs[k])));
                    if (rawLeft)
                        rawLeft->push_back(k);
                }
            }
        }
    }
#endif
    for (; t < triangles; ++t) {
        store(t, planeOf(point(as[t]), point(bs[t]), point(cs[t])));
        if (rawLeft)
            rawLeft->push_back(t);
    }
    // Past a corner list's end a corner reads 0, as the lists give it.
    for (; t < n; ++t) {
        store(t, planeOf(point(cornerA->getInt(t)), point(cornerB->getInt(t)), point(cornerC->getInt(t))));
        if (rawLeft)
            rawLeft->push_back(t);
    }
    return rawLeft != nullptr;
}

// One set per surface; a vertex on a border between surfaces has a normal in
// each, and nothing is smoothed across surfaces. Triangle normals are taken
// as makeNormalsWithDistance left them, so larger triangles weigh more.
void LwoLoader::createVertexNormals()
{
    const int triangles = triangleSurfaces ? triangleSurfaces->size : 0;
    const int vertices = vertexX ? vertexX->size : 0;
    // Zero until collisions are set up, which few objects need.
    replace(collisionNormalX, new FloatArrayList(triangles, ZeroPages{}));
    replace(collisionNormalY, new FloatArrayList(triangles, ZeroPages{}));
    replace(collisionNormalZ, new FloatArrayList(triangles, ZeroPages{}));
    replace(collisionPlaneDistance, new FloatArrayList(triangles, ZeroPages{}));
    replace(vertexNormalSetsX, new ObjectLinkedList<FloatArrayList>());
    replace(vertexNormalSetsY, new ObjectLinkedList<FloatArrayList>());
    replace(vertexNormalSetsZ, new ObjectLinkedList<FloatArrayList>());
    replace(vertexNormalSetCounts, new ObjectLinkedList<IntArrayList>());
    // A surface no triangle uses gets empty sets: a file may name far more
    // surfaces than it draws, and each full set holds every vertex.
    std::vector<bool> used(static_cast<std::size_t>(std::max(surfaceCount, 0)), false);
    int last = -1;
    for (int t = 0; t < triangles; ++t) {
        const int s = triangleSurfaces->data[t];
        if (s == last)
            continue;
        last = s;
        if (s >= 0 && s < surfaceCount)
            used[static_cast<std::size_t>(s)] = true;
    }
    for (auto* sets : {vertexNormalSetsX, vertexNormalSetsY, vertexNormalSetsZ})
        sets->reserve(surfaceCount);
    vertexNormalSetCounts->reserve(surfaceCount);
    for (int s = 0; s < surfaceCount; ++s) {
        const int n = used[static_cast<std::size_t>(s)] ? vertices : 0;
        vertexNormalSetsX->emplaceLast(n);
        vertexNormalSetsY->emplaceLast(n);
        vertexNormalSetsZ->emplaceLast(n);
        vertexNormalSetCounts->emplaceLast(n);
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
        const int triangles = triangleSurfaces->size;
        // Below `direct` the per-triangle lists are read without their tests.
        const int direct = std::min({triangles, cornerA->size, cornerB->size, cornerC->size, triangleNormalX->size,
                                     triangleNormalY->size, triangleNormalZ->size});
        // The set of the last surface seen, resolved once per run of it.
        int lastSurface = -1;
        bool valid = false;
        FloatArrayList *x = nullptr, *y = nullptr, *z = nullptr;
        IntArrayList* counts = nullptr;
        float *xs = nullptr, *ys = nullptr, *zs = nullptr;
        int* cs = nullptr;
        unsigned nX = 0, nY = 0, nZ = 0, nC = 0, nAll = 0;
        for (int t = 0; t < triangles; ++t) {
            const int s = t < direct ? triangleSurfaces->data[t] : triangleSurfaces->getInt(t);
            if (s != lastSurface || t == 0) {
                lastSurface = s;
                valid = false;
                if (s < 0 || s >= sets || s >= setLimit)
                    continue;
                const auto at = static_cast<std::size_t>(s);
                x = setsX[at];
                y = setsY[at];
                z = setsZ[at];
                counts = setCounts[at];
                if (!x || !y || !z || !counts)
                    continue;
                valid = true;
                // Locals, as the count writes could alias the lists' fields.
                xs = x->data;
                ys = y->data;
                zs = z->data;
                cs = counts->data;
                nX = static_cast<unsigned>(x->size);
                nY = static_cast<unsigned>(y->size);
                nZ = static_cast<unsigned>(z->size);
                nC = static_cast<unsigned>(counts->size);
                nAll = std::min({nX, nY, nZ, nC});
            }
            if (!valid)
                continue;
            // As get and set on the lists: a corner outside a list changes
            // nothing there.
            const bool inList = t < direct;
            const float nx = inList ? triangleNormalX->data[t] : triangleNormalX->getFloat(t);
            const float ny = inList ? triangleNormalY->data[t] : triangleNormalY->getFloat(t);
            const float nz = inList ? triangleNormalZ->data[t] : triangleNormalZ->getFloat(t);
            const unsigned a = static_cast<unsigned>(inList ? cornerA->data[t] : cornerA->getInt(t));
            const unsigned b = static_cast<unsigned>(inList ? cornerB->data[t] : cornerB->getInt(t));
            const unsigned c = static_cast<unsigned>(inList ? cornerC->data[t] : cornerC->getInt(t));
            if (a < nAll && b < nAll && c < nAll) {
                for (unsigned corner : {a, b, c}) {
                    xs[corner] += nx;
                    ys[corner] += ny;
                    zs[corner] += nz;
                    ++cs[corner];
                }
                continue;
            }
            for (unsigned corner : {a, b, c}) {
                if (corner < nX)
                    xs[corner] += nx;
                if (corner < nY)
                    ys[corner] += ny;
                if (corner < nZ)
                    zs[corner] += nz;
                if (corner < nC)
                    ++cs[corner];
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

// The cross products are the points' own again up to the sign of a zero
// (w x u with w = b - c is u x (c - b), but b - c and c - b are both +0
// where they meet), and their lengths are the same: a triangle with a zero
// component is made from its points, and where a length is not finite
// (which NaN comes out may depend on operand order) every normal is.
bool LwoLoader::unitTriangleNormals(std::vector<int> const* only)
{
    const int n = cornerA ? cornerA->size : 0;
    const bool direct = vertexX && vertexY && vertexZ && cornerB && cornerC && triangleNormalX && triangleNormalY &&
                        triangleNormalZ && cornerB->size == n && cornerC->size == n && triangleNormalX->size == n &&
                        triangleNormalY->size == n && triangleNormalZ->size == n;
    if (!direct || n == 0) {
        makeNormalsForObjectProportional();
        return false;
    }
    float* const xs = triangleNormalX->data;
    float* const ys = triangleNormalY->data;
    float* const zs = triangleNormalZ->data;
    const unsigned points = static_cast<unsigned>(std::min({vertexX->size, vertexY->size, vertexZ->size}));
    // False when the whole mesh must go the points' way.
    auto one = [&](int t) {
        const float x = xs[t], y = ys[t], z = zs[t];
        const float length = static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
        if (!std::isfinite(length))
            return false;
        if (x == 0.0f || y == 0.0f || z == 0.0f) {
            const unsigned corners[3] = {static_cast<unsigned>(cornerA->data[t]), static_cast<unsigned>(cornerB->data[t]),
                                         static_cast<unsigned>(cornerC->data[t])};
            float p[3][3];
            for (int k = 0; k < 3; ++k) {
                if (corners[k] >= points)
                    return false;
                p[k][0] = vertexX->data[corners[k]];
                p[k][1] = vertexY->data[corners[k]];
                p[k][2] = vertexZ->data[corners[k]];
            }
            float out[3];
            Normal::unitNormalOf(p[0], p[1], p[2], out);
            xs[t] = out[0], ys[t] = out[1], zs[t] = out[2];
            return true;
        }
        if (length == 0.0f) {
            xs[t] = ys[t] = zs[t] = 0.0f;
            return true;
        }
        xs[t] = x / length;
        ys[t] = y / length;
        zs[t] = z / length;
        return true;
    };
    if (only) {
        for (int k : *only)
            if (!one(k)) {
                makeNormalsForObjectProportional();
                return false;
            }
        return true;
    }
    int t = 0;
#if defined(__SSE2__)
    // Four at a time, the scalar form's operations in its order; a group
    // with a zero component or a length not finite goes the scalar way.
    const __m128 zero = _mm_setzero_ps();
    const __m128 infinity = _mm_set1_ps(INFINITY);
    for (; t + 4 <= n; t += 4) {
        const __m128 x = _mm_loadu_ps(xs + t), y = _mm_loadu_ps(ys + t), z = _mm_loadu_ps(zs + t);
        const __m128 squares = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
        const __m128 length = floatRoot(squares);
        const __m128 special =
            _mm_or_ps(_mm_or_ps(_mm_cmpunord_ps(length, length), _mm_cmpeq_ps(length, infinity)),
                      _mm_or_ps(_mm_or_ps(_mm_cmpeq_ps(x, zero), _mm_cmpeq_ps(y, zero)), _mm_cmpeq_ps(z, zero)));
        if (_mm_movemask_ps(special)) {
            for (int k = t; k < t + 4; ++k)
                if (!one(k)) {
                    makeNormalsForObjectProportional();
                    return false;
                }
            continue;
        }
        // A length of 0 with no zero component: squares that underflow.
        const __m128 live = _mm_cmpneq_ps(length, zero);
        _mm_storeu_ps(xs + t, _mm_and_ps(live, _mm_div_ps(x, length)));
        _mm_storeu_ps(ys + t, _mm_and_ps(live, _mm_div_ps(y, length)));
        _mm_storeu_ps(zs + t, _mm_and_ps(live, _mm_div_ps(z, length)));
    }
#endif
    for (; t < n; ++t)
        if (!one(t)) {
            makeNormalsForObjectProportional();
            return false;
        }
    return true;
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

void LwoLoader::loadedVertexNormals(VertexNormalSums* made)
{
    const bool lists = vertexNormalSetsX && vertexNormalSetsY && vertexNormalSetsZ && vertexNormalSetCounts &&
                       vertexNormalSetsX->count == 1 && vertexNormalSetsY->count == 1 &&
                       vertexNormalSetsZ->count == 1 && vertexNormalSetCounts->count == 1 && cornerA && cornerB &&
                       cornerC && triangleNormalX && triangleNormalY && triangleNormalZ;
    FloatArrayList* const setX = lists ? vertexNormalSetsX->getObject(0) : nullptr;
    FloatArrayList* const setY = lists ? vertexNormalSetsY->getObject(0) : nullptr;
    FloatArrayList* const setZ = lists ? vertexNormalSetsZ->getObject(0) : nullptr;
    IntArrayList* const setCounts = lists ? vertexNormalSetCounts->getObject(0) : nullptr;
    const int n = triangleNormalX ? triangleNormalX->size : 0;
    const int V = setX ? setX->size : 0;
    // Counts are summed as floats: exact while below 2^24, and a vertex
    // is counted at most three times a triangle.
    const bool direct = setX && setY && setZ && setCounts && V > 0 && setX->data && setY->data && setZ->data &&
                        setCounts->data && setY->size == V && setZ->size == V && setCounts->size == V && n > 0 &&
                        triangleNormalY->size >= n && triangleNormalZ->size >= n && cornerA->size >= n &&
                        cornerB->size >= n && cornerC->size >= n && n < (1 << 24) / 3;
    if (!direct) {
        for (IntArrayList* list : {setCounts})
            if (list)
                list->clearBuffer(0);
        for (FloatArrayList* list : {setX, setY, setZ})
            if (list)
                list->clearBuffer(0.0f);
        makeVerticesNormals();
        return;
    }
    // x, y, z and count of a vertex side by side: one add of four lanes a
    // corner, each lane the scalar sum's own add in the same order.
    // Sums makeTrianglePlanes began: the triangles below made->upTo are in.
    const bool begun = made && made->values.size() == 4 * static_cast<std::size_t>(V) && made->upTo <= n;
    std::vector<float> own;
    if (!begun)
        own.assign(4 * static_cast<std::size_t>(V), 0.0f);
    const float* const nx = triangleNormalX->data;
    const float* const ny = triangleNormalY->data;
    const float* const nz = triangleNormalZ->data;
    const int* const as = cornerA->data;
    const int* const bs = cornerB->data;
    const int* const cs = cornerC->data;
    float* const out = begun ? made->values.data() : own.data();
    const unsigned limit = static_cast<unsigned>(V);
    for (int t = begun ? made->upTo : 0; t < n; ++t) {
        const unsigned corners[3] = {static_cast<unsigned>(as[t]), static_cast<unsigned>(bs[t]),
                                     static_cast<unsigned>(cs[t])};
#if defined(__SSE2__)
        const __m128 value = _mm_setr_ps(nx[t], ny[t], nz[t], 1.0f);
        for (unsigned v : corners) {
            // A corner outside the points adds nothing, as through the bounds tests.
            if (v >= limit)
                continue;
            float* const sum = out + 4 * static_cast<std::size_t>(v);
            _mm_storeu_ps(sum, _mm_add_ps(_mm_loadu_ps(sum), value));
        }
#else
        for (unsigned v : corners) {
            if (v >= limit)
                continue;
            float* const sum = out + 4 * static_cast<std::size_t>(v);
            sum[0] += nx[t];
            sum[1] += ny[t];
            sum[2] += nz[t];
            sum[3] += 1.0f;
        }
#endif
    }
    float* const xs = setX->data;
    float* const ys = setY->data;
    float* const zs = setZ->data;
    int* const counts = setCounts->data;
    int v = 0;
#if defined(__SSE2__)
    // Four vertices at a time, normaliseAll's operations in its order; a
    // group with a length not a number goes the scalar way.
    const __m128 zero = _mm_setzero_ps();
    for (; v + 4 <= V; v += 4) {
        float const* const group = out + 4 * static_cast<std::size_t>(v);
        __m128 x = _mm_loadu_ps(group), y = _mm_loadu_ps(group + 4), z = _mm_loadu_ps(group + 8),
               count = _mm_loadu_ps(group + 12);
        _MM_TRANSPOSE4_PS(x, y, z, count);
        const __m128 squares = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
        const __m128 length = floatRoot(squares);
        if (_mm_movemask_ps(_mm_cmpunord_ps(length, length)))
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(counts + v), _mm_cvttps_epi32(count));
        // Lanes of length 0 keep their sums.
        const __m128 keep = _mm_cmpeq_ps(length, zero);
        auto scaled = [&](__m128 value) {
            return _mm_or_ps(_mm_and_ps(keep, value), _mm_andnot_ps(keep, _mm_div_ps(value, length)));
        };
        _mm_storeu_ps(xs + v, scaled(x));
        _mm_storeu_ps(ys + v, scaled(y));
        _mm_storeu_ps(zs + v, scaled(z));
    }
#endif
    for (; v < V; ++v) {
        float const* const sum = out + 4 * static_cast<std::size_t>(v);
        const float x = sum[0], y = sum[1], z = sum[2];
        counts[v] = static_cast<int>(sum[3]);
        const float length = static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
        if (length == 0.0f) {
            xs[v] = x, ys[v] = y, zs[v] = z;
            continue;
        }
        xs[v] = x / length;
        ys[v] = y / length;
        zs[v] = z / length;
    }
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
