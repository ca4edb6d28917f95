/*
 * Geometry tests on float[3] arrays and FPoint values for the collision rules, keeping no state.
 * The triangle test checks each triangle's corners against the other's plane, then overlaps the
 * intervals where both cross the planes' common line. The segment tests take a plane as normal N
 * and offset d (points X with N · X = d), place the hit at P1 + (P2 - P1) t, and the triangle
 * forms accept it only on the inner side of every edge as judged against N.
 */
#include "Collision.h"

#include <cmath>

namespace {

// Plane distances this close to 0 count as on the plane.
constexpr float kEpsilon = 0.000001f;

// Magnitudes under 1e-6 become exactly 0, so a corner that nearly lies on the plane gives products
// of 0 rather than a side.
float snapped(float value)
{
    return std::fabs(value) < kEpsilon ? 0.0f : value;
}

float dot(FPoint const& a, FPoint const& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

float Collision::FABS(float value)
{
    return std::fabs(value);
}

void Collision::CROSS(float* dest, float* a, float* b)
{
    dest[0] = a[1] * b[2] - a[2] * b[1];
    dest[1] = a[2] * b[0] - a[0] * b[2];
    dest[2] = a[0] * b[1] - a[1] * b[0];
}

float Collision::DOT(float* a, float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Collision::SUB(float* dest, float* a, float* b)
{
    dest[0] = a[0] - b[0];
    dest[1] = a[1] - b[1];
    dest[2] = a[2] - b[2];
}

void Collision::ADD(float* dest, float* a, float* b)
{
    dest[0] = a[0] + b[0];
    dest[1] = a[1] + b[1];
    dest[2] = a[2] + b[2];
}

void Collision::MULT(float* dest, float* v, float f)
{
    dest[0] = v[0] * f;
    dest[1] = v[1] * f;
    dest[2] = v[2] * f;
}

void Collision::SET(float* dest, float* src)
{
    dest[0] = src[0];
    dest[1] = src[1];
    dest[2] = src[2];
}

void Collision::SORT(float* a, float* b)
{
    if (*a > *b) {
        float const swap = *a;
        *a = *b;
        *b = swap;
    }
}

// vv0 and d0 belong to the lone corner; each output is where one of its edges crosses the plane,
// at fraction d0 / (d0 - d1) along it. Example: vv0 = 0, vv1 = 4, d0 = 1, d1 = -3 gives out0 = 0 +
// 4 * 1 / 4 = 1.
void Collision::ISECT(float vv0, float vv1, float vv2, float d0, float d1, float d2, float* out0, float* out1)
{
    *out0 = vv0 + (vv1 - vv0) * d0 / (d0 - d1);
    *out1 = vv0 + (vv2 - vv0) * d0 / (d0 - d2);
}

// The lone corner, on the other side from the two others, opens the interval;
// every case divides only by differences that cannot be 0.
int Collision::COMPUTE_INTERVALS(float vv0, float vv1, float vv2, float d0, float d1, float d2, float d0d1,
                                 float d0d2, float* out0, float* out1)
{
    // A positive d0d1 puts corners 0 and 1 on one side, leaving corner 2 lone; d0d2 likewise picks
    // corner 1. The later cases handle corners lying on the plane, preferring corner 0, then 1,
    // then 2; all three distances at 0 means the triangle lies in the plane.
    if (d0d1 > 0.0f)
        ISECT(vv2, vv0, vv1, d2, d0, d1, out0, out1);
    else if (d0d2 > 0.0f)
        ISECT(vv1, vv0, vv2, d1, d0, d2, out0, out1);
    else if (d1 * d2 > 0.0f || d0 != 0.0f)
        ISECT(vv0, vv1, vv2, d0, d1, d2, out0, out1);
    else if (d1 != 0.0f)
        ISECT(vv1, vv0, vv2, d1, d0, d2, out0, out1);
    else if (d2 != 0.0f)
        ISECT(vv2, vv0, vv1, d2, d0, d1, out0, out1);
    else
        return 0;
    return 1;
}

int Collision::EDGE_EDGE_TEST(float*, float*, float*)
{
    return 0;
}

void Collision::EDGE_AGAINST_TRI_EDGES(float*, float*, float*, float*, float*) {}

int Collision::POINT_IN_TRI(float*, float*, float*, float*)
{
    return 0;
}

int Collision::tri_tri_intersect(float* V0, float* V1, float* V2, float* U0, float* U1, float* U2)
{
    float e1[3], e2[3], n1[3], n2[3];
    SUB(e1, V1, V0);
    SUB(e2, V2, V0);
    CROSS(n1, e1, e2);
    float const d1 = -DOT(n1, V0);
    float const du0 = snapped(DOT(n1, U0) + d1);
    float const du1 = snapped(DOT(n1, U1) + d1);
    float const du2 = snapped(DOT(n1, U2) + d1);
    float const du0du1 = du0 * du1;
    float const du0du2 = du0 * du2;
    // All of U's corners strictly on one side of V's plane means no contact; a distance of 0 keeps
    // the test going.
    if (du0du1 > 0.0f && du0du2 > 0.0f)
        return 0;

    SUB(e1, U1, U0);
    SUB(e2, U2, U0);
    CROSS(n2, e1, e2);
    float const d2 = -DOT(n2, U0);
    float const dv0 = snapped(DOT(n2, V0) + d2);
    float const dv1 = snapped(DOT(n2, V1) + d2);
    float const dv2 = snapped(DOT(n2, V2) + d2);
    float const dv0dv1 = dv0 * dv1;
    float const dv0dv2 = dv0 * dv2;
    if (dv0dv1 > 0.0f && dv0dv2 > 0.0f)
        return 0;

    // Project onto the axis the common line runs most along.
    float direction[3];
    CROSS(direction, n1, n2);
    // The largest magnitude wins and ties keep the earlier axis: direction (0.2, -0.9, 0.5) gives
    // axis 1, since 0.5 is compared against 0.9.
    int axis = 0;
    float largest = FABS(direction[0]);
    if (FABS(direction[1]) > largest) {
        largest = FABS(direction[1]);
        axis = 1;
    }
    if (FABS(direction[2]) > largest)
        axis = 2;

    // Coplanar pairs, and triangles of no area, have no common line: the
    // intervals would stay unset, so they count as not intersecting.
    float isect1[2], isect2[2];
    if (!COMPUTE_INTERVALS(V0[axis], V1[axis], V2[axis], dv0, dv1, dv2, dv0dv1, dv0dv2, &isect1[0], &isect1[1]))
        return 0;
    if (!COMPUTE_INTERVALS(U0[axis], U1[axis], U2[axis], du0, du1, du2, du0du1, du0du2, &isect2[0], &isect2[1]))
        return 0;
    SORT(&isect1[0], &isect1[1]);
    SORT(&isect2[0], &isect2[1]);
    // The comparisons are strict, so intervals sharing only an endpoint still count as
    // intersecting.
    if (isect1[1] < isect2[0] || isect2[1] < isect1[0])
        return 0;
    return 1;
}

int Collision::checkSameClockDirection(FPoint& X1, FPoint& X2, FPoint& X3, FPoint& N)
{
    float const ax = X2.x - X1.x, ay = X2.y - X1.y, az = X2.z - X1.z;
    float const bx = X3.x - X1.x, by = X3.y - X1.y, bz = X3.z - X1.z;
    float const cx = ay * bz - az * by;
    float const cy = az * bx - ax * bz;
    float const cz = ax * by - ay * bx;
    return N.x * cx + N.y * cy + N.z * cz >= 0.0f ? 1 : 0;
}

// t = (N·P1 - d) / (N·P1 - N·P2), not clamped. Example: N = (0, 1, 0), d = 0, P1.y = 2, P2.y = -2
// gives t = 0.5 and out.y = 0. A segment parallel to the plane gets t = 0 and out = P1.
float Collision::lineIntersectPlane(FPoint& N, float d, FPoint& P1, FPoint& P2, FPoint& out)
{
    float const n1 = dot(N, P1);
    float const denominator = n1 - dot(N, P2);
    float const t = denominator == 0.0f ? 0.0f : (n1 - d) / denominator;
    out.x = P1.x + (P2.x - P1.x) * t;
    out.y = P1.y + (P2.y - P1.y) * t;
    out.z = P1.z + (P2.z - P1.z) * t;
    return t;
}

int Collision::lineIntersectPlane(FPoint& A, FPoint& B, FPoint& C, FPoint& P1, FPoint& P2, FPoint& out)
{
    // Normal (B - A) x (C - B), the meshes' own winding.
    float const ax = B.x - A.x, ay = B.y - A.y, az = B.z - A.z;
    float const bx = C.x - B.x, by = C.y - B.y, bz = C.z - B.z;
    FPoint normal;
    normal.x = ay * bz - az * by;
    normal.y = az * bx - ax * bz;
    normal.z = ax * by - ay * bx;
    // A triangle of no area keeps a zero normal and distance 0, so the call below meets a zero
    // denominator and out becomes P1; the answer is still 1.
    double const length = std::sqrt(static_cast<double>(dot(normal, normal)));
    float distance = 0.0f;
    if (length != 0.0) {
        normal.x = static_cast<float>(normal.x / length);
        normal.y = static_cast<float>(normal.y / length);
        normal.z = static_cast<float>(normal.z / length);
        distance = dot(normal, A);
    }
    lineIntersectPlane(normal, distance, P1, P2, out);
    return 1;
}

void Collision::hitPoint(FPoint& N, float d, FPoint& P1, FPoint& P2, FPoint& out)
{
    float const n1 = dot(N, P1);
    float const s1 = n1 - d;
    float const denominator = n1 - dot(N, P2);
    float const t = (denominator == 0.0f || s1 == 0.0f) ? 0.0f : s1 / denominator;
    out.x = P1.x + (P2.x - P1.x) * t;
    out.y = P1.y + (P2.y - P1.y) * t;
    out.z = P1.z + (P2.z - P1.z) * t;
}

int Collision::insideTriangle(FPoint& A, FPoint& B, FPoint& C, FPoint& H, FPoint& N)
{
    return checkSameClockDirection(A, B, H, N) && checkSameClockDirection(B, C, H, N) &&
           checkSameClockDirection(C, A, H, N);
}

int Collision::lineIntersectTriangle(FPoint& N, float d, FPoint& A, FPoint& B, FPoint& C, FPoint& P1, FPoint& P2)
{
    float const n1 = dot(N, P1);
    float const denominator = n1 - dot(N, P2);
    if (denominator == 0.0f)
        return 0;
    float const t = (n1 - d) / denominator;
    FPoint hit;
    hit.x = P1.x + (P2.x - P1.x) * t;
    hit.y = P1.y + (P2.y - P1.y) * t;
    hit.z = P1.z + (P2.z - P1.z) * t;
    return insideTriangle(A, B, C, hit, N);
}

int Collision::lineIntersectTriangleCalcPosition(FPoint& N, float d, FPoint& A, FPoint& B, FPoint& C, FPoint& P1,
                                                 FPoint& P2, FPoint& out)
{
    // extra1 takes P2's signed distance and extra2 P1's before the early return, so callers read
    // them on a miss too. Ends on the same side mean no crossing; a distance of exactly 0 counts
    // as in front.
    float const s1 = dot(N, P1) - d;
    float const s2 = dot(N, P2) - d;
    out.extra1 = s2;
    out.extra2 = s1;
    if ((s1 >= 0.0f && s2 >= 0.0f) || (s1 < 0.0f && s2 < 0.0f))
        return 0;
    hitPoint(N, d, P1, P2, out);
    return insideTriangle(A, B, C, out, N);
}

int Collision::lineIntersectTriangleCalcPositionSP(FPoint& N, float d, FPoint& A, FPoint& B, FPoint& C, FPoint& P1,
                                                   FPoint& P2, FPoint& out)
{
    // Passes only when both ends are at or in front of the plane, P2 checked first, leaving extra2
    // unwritten when P2 fails. Then t = s1 / (s1 - s2) lies off the segment unless an end is on
    // the plane: s1 = 2, s2 = 1 gives t = 2.
    float const s2 = dot(N, P2) - d;
    out.extra1 = s2;
    if (s2 < 0.0f)
        return 0;
    float const s1 = dot(N, P1) - d;
    out.extra2 = s1;
    if (s1 < 0.0f)
        return 0;
    hitPoint(N, d, P1, P2, out);
    return insideTriangle(A, B, C, out, N);
}

int Collision::lineIntersectTriangleCalcPositionCheckObject(FPoint& N, float d, FPoint& A, FPoint& B, FPoint& C,
                                                            FPoint& P1, FPoint& P2, FPoint& out)
{
    // Rejects only when both ends are at or in front; both behind still goes on to hitPoint and
    // the triangle test.
    float const s1 = dot(N, P1) - d;
    float const s2 = dot(N, P2) - d;
    out.extra1 = s2;
    out.extra2 = s1;
    if (s1 >= 0.0f && s2 >= 0.0f)
        return 0;
    hitPoint(N, d, P1, P2, out);
    return insideTriangle(A, B, C, out, N);
}
