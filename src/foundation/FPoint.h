#pragma once
// Plain point record of the collision tests and the mesh: x, y, z and two
// spare words, all zero after construction. The segment tests of the
// collision code leave a segment's signed plane distances in the spare words:
// extra1 that of its second end point, extra2 that of its first.

class FPoint {
public:
    FPoint() = default;
    ~FPoint() = default;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float extra1 = 0.0f;
    float extra2 = 0.0f;
};
