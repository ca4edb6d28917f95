#pragma once
// Plain point record of the collision tests and the mesh: x, y, z and two
// spare words, all zero after construction.

class FPoint {
public:
    FPoint() = default;
    ~FPoint() = default;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int extra1 = 0;
    int extra2 = 0;
};
