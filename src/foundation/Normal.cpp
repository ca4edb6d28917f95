/*
 * Computes triangle normals from corner index lists and vertex coordinates, turns them by a
 * matrix, and sums them per vertex into vertex normals rescaled to unit length. Each loop has a
 * direct array path, taken only when the list sizes (and, per triangle, its corner indices) are in
 * range, and a fallback through the bounds-tested accessors for everything else.
 */
#include "Normal.h"

#include <algorithm>
#include <cmath>

#include "FloatArrayList.h"
#include "IntArrayList.h"

namespace {

// Squares and sums in float, then takes the root in double and rounds back to float.
float length3(float x, float y, float z) {
    return static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
}

// Read-modify-write through the bounds-tested accessors, so an index outside the list adds
// nothing.
void addTo(FloatArrayList* list, int index, float value) {
    list->setFloat(list->getFloat(index) + value, index);
}

struct Vec3 {
    float x, y, z;
};

// Example: A=(0,0,0), B=(1,0,0), C=(0,1,0) gives u=(1,0,0), w=(1,-1,0), cross (0,0,1), length 1,
// so the normal is (0,0,1).
Vec3 unitNormal(Vec3 a, Vec3 b, Vec3 c) {
    float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    float wx = b.x - c.x, wy = b.y - c.y, wz = b.z - c.z;
    // w x u points the same way as (B - A) x (C - A).
    float cx = wy * uz - wz * uy, cy = wz * ux - wx * uz, cz = wx * uy - wy * ux;
    float len = length3(cx, cy, cz);
    // Collinear or repeated corners give a zero cross product; returning zero avoids dividing by
    // it.
    if (len == 0.0f) return {0.0f, 0.0f, 0.0f};
    return {cx / len, cy / len, cz / len};
}

}  // namespace

void Normal::unitNormalOf(float const a[3], float const b[3], float const c[3], float out[3]) {
    const Vec3 n = unitNormal({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {c[0], c[1], c[2]});
    out[0] = n.x;
    out[1] = n.y;
    out[2] = n.z;
}

void Normal::makePolygonNormals(IntArrayList* cornerA, IntArrayList* cornerB, IntArrayList* cornerC,
                                FloatArrayList* x, FloatArrayList* y, FloatArrayList* z,
                                FloatArrayList* nx, FloatArrayList* ny, FloatArrayList* nz) {
    const int n = cornerA->size;
    // Where every list reaches, values are taken straight from the arrays;
    // the same operations in the same order as through the bounds tests.
    const bool direct = n > 0 && cornerB->size >= n && cornerC->size >= n && nx->size >= n && ny->size >= n &&
                        nz->size >= n;
    // The shortest coordinate list bounds every index read directly, so all three coordinates
    // exist.
    const unsigned points = static_cast<unsigned>(std::min({x->size, y->size, z->size}));
    for (int t = 0; t < n; t++) {
        Vec3 a, b, c;
        if (direct) {
            // Casting to unsigned turns a negative index into a huge one, so the single < test
            // rejects both negative and too-large indices.
            const unsigned ia = static_cast<unsigned>(cornerA->data[t]), ib = static_cast<unsigned>(cornerB->data[t]),
                           ic = static_cast<unsigned>(cornerC->data[t]);
            if (ia < points && ib < points && ic < points) {
                a = {x->data[ia], y->data[ia], z->data[ia]};
                b = {x->data[ib], y->data[ib], z->data[ib]};
                c = {x->data[ic], y->data[ic], z->data[ic]};
                const Vec3 normal = unitNormal(a, b, c);
                nx->data[t] = normal.x;
                ny->data[t] = normal.y;
                nz->data[t] = normal.z;
                continue;
            }
        }
        // Fallback for short lists or an out-of-range corner: missing coordinates read 0 and
        // writes past the normal lists are dropped.
        const int ia = cornerA->getInt(t), ib = cornerB->getInt(t), ic = cornerC->getInt(t);
        a = {x->getFloat(ia), y->getFloat(ia), z->getFloat(ia)};
        b = {x->getFloat(ib), y->getFloat(ib), z->getFloat(ib)};
        c = {x->getFloat(ic), y->getFloat(ic), z->getFloat(ic)};
        const Vec3 normal = unitNormal(a, b, c);
        nx->setFloat(normal.x, t);
        ny->setFloat(normal.y, t);
        nz->setFloat(normal.z, t);
    }
}

void Normal::makePolygonNormals(float m[4][4], IntArrayList* cornerA, IntArrayList*, IntArrayList*,
                                FloatArrayList*, FloatArrayList*, FloatArrayList*, FloatArrayList* nx,
                                FloatArrayList* ny, FloatArrayList* nz, FloatArrayList* outX,
                                FloatArrayList* outY, FloatArrayList* outZ) {
    // Only the upper 3x3 is read, so the translation part does not touch directions. Example: rows
    // (0,1,0), (-1,0,0), (0,0,1) turn normal (1,0,0) into (0,1,0).
    const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2];
    const float m10 = m[1][0], m11 = m[1][1], m12 = m[1][2];
    const float m20 = m[2][0], m21 = m[2][1], m22 = m[2][2];
    for (int t = 0; t < cornerA->size; t++) {
        float x = nx->getFloat(t), y = ny->getFloat(t), z = nz->getFloat(t);
        outX->setFloat(x * m00 + y * m10 + z * m20, t);
        outY->setFloat(x * m01 + y * m11 + z * m21, t);
        outZ->setFloat(x * m02 + y * m12 + z * m22, t);
    }
}

void Normal::makeVerticesNormals(IntArrayList* cornerA, IntArrayList* cornerB, IntArrayList* cornerC,
                                 FloatArrayList* nx, FloatArrayList* ny, FloatArrayList* nz,
                                 IntArrayList* counts, FloatArrayList* vx, FloatArrayList* vy,
                                 FloatArrayList* vz) {
    // Sums are added into these lists, so values left from an earlier call must be zeroed first.
    vx->clearBuffer(0.0f);
    vy->clearBuffer(0.0f);
    vz->clearBuffer(0.0f);
    counts->clearBuffer(0);
    // The triangle count comes from nx, not from the corner lists.
    const int n = nx->size;
    // Where every list reaches, values are read and summed straight in the
    // arrays, in the same order as through the bounds tests.
    const bool direct = n > 0 && ny->size >= n && nz->size >= n && cornerA->size >= n && cornerB->size >= n &&
                        cornerC->size >= n;
    const unsigned sums = static_cast<unsigned>(std::min({vx->size, vy->size, vz->size, counts->size}));
    for (int t = 0; t < n; t++) {
        if (direct) {
            const float x = nx->data[t], y = ny->data[t], z = nz->data[t];
            const unsigned corners[3] = {static_cast<unsigned>(cornerA->data[t]),
                                         static_cast<unsigned>(cornerB->data[t]),
                                         static_cast<unsigned>(cornerC->data[t])};
            // A triangle naming one vertex twice, e.g. corners 2, 2, 5, adds its normal and count
            // to vertex 2 twice; the accessor path does the same.
            if (corners[0] < sums && corners[1] < sums && corners[2] < sums) {
                for (unsigned v : corners) {
                    vx->data[v] += x;
                    vy->data[v] += y;
                    vz->data[v] += z;
                    counts->data[v] += 1;
                }
                continue;
            }
        }
        float x = nx->getFloat(t), y = ny->getFloat(t), z = nz->getFloat(t);
        const int corners[3] = {cornerA->getInt(t), cornerB->getInt(t), cornerC->getInt(t)};
        for (int v : corners) {
            addTo(vx, v, x);
            addTo(vy, v, y);
            addTo(vz, v, z);
            counts->setInt(counts->getInt(v) + 1, v);
        }
    }
    // Normalising runs over vx's size; the array path needs vy and vz at least as long.
    const int vertices = vx->size;
    if (vertices > 0 && vy->size >= vertices && vz->size >= vertices) {
        float* const xs = vx->data;
        float* const ys = vy->data;
        float* const zs = vz->data;
        for (int v = 0; v < vertices; v++) {
            float x = xs[v], y = ys[v], z = zs[v];
            float len = length3(x, y, z);
            // A zero sum, from an unused vertex or normals that cancel, stays zero rather than
            // dividing by zero.
            if (len == 0.0f) continue;
            xs[v] = x / len;
            ys[v] = y / len;
            zs[v] = z / len;
        }
        return;
    }
    for (int v = 0; v < vertices; v++) {
        float x = vx->getFloat(v), y = vy->getFloat(v), z = vz->getFloat(v);
        float len = length3(x, y, z);
        if (len == 0.0f) continue;
        vx->setFloat(x / len, v);
        vy->setFloat(y / len, v);
        vz->setFloat(z / len, v);
    }
}
