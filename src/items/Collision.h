#pragma once
// Intersection tests of the collision rules: triangle against triangle (the
// interval-overlap method with its 1e-6 snap) and a segment against a plane or
// a triangle. No state: every member reads only its arguments, allocates
// nothing and may be called from any thread.
//
// Vectors of the triangle test and of the upper-case helpers are float[3]
// (x, y, z). A plane is a normal N and a distance d (the points X with
// N.X = d); the signed distance of X is N.X - d, and X lies in front when it
// is >= 0. A triangle A, B, C contains a point when the point lies on the
// side of its edges A->B, B->C, C->A to which N.((B - A) x (C - A)) points,
// edges and corners included. The segment tests that report a hit write the
// crossing into x, y, z of `out`, the signed distance of P2 into out.extra1
// and that of P1 into out.extra2.

#include "FPoint.h"

class Collision {
public:
    Collision() = default;
    ~Collision() = default;

    // The helpers of the triangle test, one line of arithmetic each.
    float FABS(float value);
    void CROSS(float* dest, float* a, float* b);
    float DOT(float* a, float* b);
    void SUB(float* dest, float* a, float* b);
    void ADD(float* dest, float* a, float* b);
    void MULT(float* dest, float* v, float f);
    void SET(float* dest, float* src);
    // Orders the two values so that *a <= *b.
    void SORT(float* a, float* b);
    void ISECT(float vv0, float vv1, float vv2, float d0, float d1, float d2, float* out0, float* out1);
    // The interval of one triangle on the two planes' common line, from its
    // corners' projections vv and plane distances d. Returns 0, writing
    // nothing, when all three distances are 0 (coplanar or degenerate).
    int COMPUTE_INTERVALS(float vv0, float vv1, float vv2, float d0, float d1, float d2, float d0d1, float d0d2,
                          float* out0, float* out1);
    // Placeholders of the coplanar case, which this test does not handle:
    // they test nothing.
    int EDGE_EDGE_TEST(float* v0, float* u0, float* u1);
    void EDGE_AGAINST_TRI_EDGES(float* v0, float* v1, float* u0, float* u1, float* u2);
    int POINT_IN_TRI(float* v0, float* u0, float* u1, float* u2);

    // 1 when the triangles V and U intersect (touching counts); 0 when they
    // do not, and for coplanar or degenerate pairs.
    int tri_tri_intersect(float* V0, float* V1, float* V2, float* U0, float* U1, float* U2);

    // 1 when X3 lies on the inner side of the edge X1->X2 seen along N, or on
    // it.
    int checkSameClockDirection(FPoint& X1, FPoint& X2, FPoint& X3, FPoint& N);

    // Where the line through P1 and P2 meets the plane: returns t (0 at P1,
    // 1 at P2) and writes out.x, y, z. A line parallel to the plane gives t 0
    // and P1.
    float lineIntersectPlane(FPoint& N, float d, FPoint& P1, FPoint& P2, FPoint& out);
    // The same against the plane of triangle A, B, C; always 1. A triangle of
    // no area gives P1.
    int lineIntersectPlane(FPoint& A, FPoint& B, FPoint& C, FPoint& P1, FPoint& P2, FPoint& out);

    // 1 when the line through P1 and P2 (no side test, not limited to the
    // segment) meets the plane inside the triangle; 0 for a line parallel to
    // the plane.
    int lineIntersectTriangle(FPoint& N, float d, FPoint& A, FPoint& B, FPoint& C, FPoint& P1, FPoint& P2);
    // 1 when the segment crosses the plane inside the triangle. A segment
    // from the front that ends on the plane is no crossing; one that starts
    // on it and ends behind is, with the hit at P1.
    int lineIntersectTriangleCalcPosition(FPoint& N, float d, FPoint& A, FPoint& B, FPoint& C, FPoint& P1,
                                          FPoint& P2, FPoint& out);
    // As above, but both ends must lie in front; the extended line's plane
    // point is tested.
    int lineIntersectTriangleCalcPositionSP(FPoint& N, float d, FPoint& A, FPoint& B, FPoint& C, FPoint& P1,
                                            FPoint& P2, FPoint& out);
    // As lineIntersectTriangleCalcPosition, but only a segment wholly in
    // front is rejected: one wholly behind tests its extended line.
    int lineIntersectTriangleCalcPositionCheckObject(FPoint& N, float d, FPoint& A, FPoint& B, FPoint& C,
                                                     FPoint& P1, FPoint& P2, FPoint& out);

private:
    // The guarded hit point: t = 0 for a line parallel to the plane or a P1
    // on it. Writes x, y, z of out.
    void hitPoint(FPoint& N, float d, FPoint& P1, FPoint& P2, FPoint& out);
    int insideTriangle(FPoint& A, FPoint& B, FPoint& C, FPoint& H, FPoint& N);
};
