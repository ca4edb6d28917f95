#include "Normal.h"

#include <cmath>

#include "FloatArrayList.h"
#include "IntArrayList.h"

namespace {

float length3(float x, float y, float z) {
    return static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
}

void addTo(FloatArrayList* list, int index, float value) {
    list->setFloat(list->getFloat(index) + value, index);
}

}  // namespace

void Normal::makePolygonNormals(IntArrayList* cornerA, IntArrayList* cornerB, IntArrayList* cornerC,
                                FloatArrayList* x, FloatArrayList* y, FloatArrayList* z,
                                FloatArrayList* nx, FloatArrayList* ny, FloatArrayList* nz) {
    for (int t = 0; t < cornerA->size; t++) {
        int a = cornerA->getInt(t), b = cornerB->getInt(t), c = cornerC->getInt(t);
        float ux = x->getFloat(b) - x->getFloat(a), uy = y->getFloat(b) - y->getFloat(a),
              uz = z->getFloat(b) - z->getFloat(a);
        float wx = x->getFloat(b) - x->getFloat(c), wy = y->getFloat(b) - y->getFloat(c),
              wz = z->getFloat(b) - z->getFloat(c);
        // w x u points the same way as (B - A) x (C - A).
        float cx = wy * uz - wz * uy, cy = wz * ux - wx * uz, cz = wx * uy - wy * ux;
        float len = length3(cx, cy, cz);
        if (len == 0.0f) {
            cx = cy = cz = 0.0f;
        } else {
            cx /= len;
            cy /= len;
            cz /= len;
        }
        nx->setFloat(cx, t);
        ny->setFloat(cy, t);
        nz->setFloat(cz, t);
    }
}

void Normal::makePolygonNormals(float m[4][4], IntArrayList* cornerA, IntArrayList*, IntArrayList*,
                                FloatArrayList*, FloatArrayList*, FloatArrayList*, FloatArrayList* nx,
                                FloatArrayList* ny, FloatArrayList* nz, FloatArrayList* outX,
                                FloatArrayList* outY, FloatArrayList* outZ) {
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
    vx->clearBuffer(0.0f);
    vy->clearBuffer(0.0f);
    vz->clearBuffer(0.0f);
    counts->clearBuffer(0);
    for (int t = 0; t < nx->size; t++) {
        float x = nx->getFloat(t), y = ny->getFloat(t), z = nz->getFloat(t);
        const int corners[3] = {cornerA->getInt(t), cornerB->getInt(t), cornerC->getInt(t)};
        for (int v : corners) {
            addTo(vx, v, x);
            addTo(vy, v, y);
            addTo(vz, v, z);
            counts->setInt(counts->getInt(v) + 1, v);
        }
    }
    for (int v = 0; v < vx->size; v++) {
        float x = vx->getFloat(v), y = vy->getFloat(v), z = vz->getFloat(v);
        float len = length3(x, y, z);
        if (len == 0.0f) continue;
        vx->setFloat(x / len, v);
        vy->setFloat(y / len, v);
        vz->setFloat(z / len, v);
    }
}
