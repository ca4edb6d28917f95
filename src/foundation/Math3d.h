#pragma once
// Small float geometry helpers owned by the scene items (bone weighting and
// ground-plane headings). Angles are in degrees. The members read no state.

class Math3d {
public:
    Math3d() = default;
    ~Math3d() = default;

    // 0 when a or b is 0, else a / b.
    float divide(float a, float b);
    // Distance of P from the segment A-B; a segment whose ends coincide is
    // treated as the point A.
    float distanceFromLine(float px, float py, float pz, float ax, float ay, float az,
                           float bx, float by, float bz);
    // Direction from point 1 to point 2 in [0, 360): (-1, 0) is 0, (0, 1) is
    // 90, (1, 0) is 180, (0, -1) is 270; equal points give 0.
    float calcXAngleBetween2Vertices(float x1, float y1, float x2, float y2);
    // Plain 2D distance; 0 for equal points.
    float getDist(float x1, float y1, float x2, float y2);
    // Signed value of a plane-like equation built from the line's two points,
    // divided by its normal's length; 0 when that or the numerator is 0.
    float getDistBetweenPointAndLine(float px, float py, float pz, float x1, float x2, float y1,
                                     float y2, float z1, float z2);
};
