/*
 * Float geometry for points and segments; square roots are taken in double and narrowed, and each
 * routine returns 0 early on coincident points or zero terms instead of dividing by zero.
 */
#include "Math3d.h"

#include <cmath>

namespace {

float rootf(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }

}  // namespace

float Math3d::divide(float a, float b) {
    if (a == 0.0f || b == 0.0f) return 0.0f;
    return a / b;
}

float Math3d::distanceFromLine(float px, float py, float pz, float ax, float ay, float az,
                               float bx, float by, float bz) {
    float apx = px - ax, apy = py - ay, apz = pz - az;
    float abx = bx - ax, aby = by - ay, abz = bz - az;
    // t is AP·AB; negative means P projects before A, so A is nearest.
    float t = apx * abx + apy * aby + apz * abz;
    float ap2 = apx * apx + apy * apy + apz * apz;
    if (t < 0.0f) return rootf(ap2);
    float l2 = abx * abx + aby * aby + abz * abz;
    // A degenerate segment would divide 0 by 0 below.
    if (l2 == 0.0f) return rootf(ap2);
    // t above |AB|² means the projection lies past B, so B is nearest; otherwise Pythagoras:
    // A=(0,0,0), B=(2,0,0), P=(1,1,0) gives 2 - 2*2/4 = 1.
    if (l2 < t) {
        float bpx = px - bx, bpy = py - by, bpz = pz - bz;
        return rootf(bpx * bpx + bpy * bpy + bpz * bpz);
    }
    // Rounding can push a point on the line slightly below zero.
    float d2 = ap2 - t * t / l2;
    return d2 > 0.0f ? rootf(d2) : 0.0f;
}

float Math3d::calcXAngleBetween2Vertices(float x1, float y1, float x2, float y2) {
    if (x1 == x2 && y1 == y2) return 0.0f;
    float dx = x2 - x1, dy = y2 - y1;
    // 180 / 3.14 in single precision, not 180 / pi: headings keep that scale.
    const float toDegrees = 57.32484f;
    // theta is the angle from the y axis and the quadrant picks the offset, so (0,0) to (0,1)
    // gives 90 and to (0,-1) gives 270.
    float theta = static_cast<float>(std::acos(std::fabs(dy) / rootf(dx * dx + dy * dy))) * toDegrees;
    if (dx >= 0.0f) return dy >= 0.0f ? 90.0f + theta : 270.0f - theta;
    return dy >= 0.0f ? 90.0f - theta : 270.0f + theta;
}

float Math3d::getDist(float x1, float y1, float x2, float y2) {
    if (x1 == x2 && y1 == y2) return 0.0f;
    float dx = x2 - x1, dy = y2 - y1;
    return rootf(dx * dx + dy * dy);
}

float Math3d::getDistBetweenPointAndLine(float px, float py, float pz, float x1, float x2, float y1,
                                         float y2, float z1, float z2) {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    // Each axis along which the points differ overwrites the earlier stage.
    if (x1 != x2) {
        float s = (y2 - y1) + (z2 - z1);
        a = s == 0.0f ? 0.0f : s / (x2 - x1);
        b = c = -1.0f;
        d = (y1 + z1) - a * x1;
    }
    if (y1 != y2) {
        float s = (z2 - z1) + (x2 - x1);
        b = s == 0.0f ? 0.0f : s / (y2 - y1);
        a = c = -1.0f;
        d = (z1 + x1) - b * y1;
    }
    // Example: (0,0,0) to (0,0,2) differs only on z, giving c = 0, a = b = -1, d = 0; P = (1,1,5)
    // then yields -2 / sqrt(2).
    if (z1 != z2) {
        float s = (y2 - y1) + (x2 - x1);
        c = s == 0.0f ? 0.0f : s / (z2 - z1);
        a = b = -1.0f;
        d = (y1 + x1) - c * z1;
    }
    float num = a * px + b * py + c * pz + d;
    float root = rootf(a * a + b * b + c * c);
    if (num == 0.0f || root == 0.0f) return 0.0f;
    return num / root;
}
