#pragma once
// Static operations on 4x4 float matrices stored row by row (m[row][column]).
// Conventions for the whole program: row vectors, a point transforms as
// (x, y, z, 1) * m; translation lives in row 3; column 3 is (0, 0, 0, 1) for
// every matrix the program builds; a * b applies a first, then b.
// Every product may write its result over either operand. Main thread only.

class Matris {
public:
    using Row = float[4];

    Matris() = default;
    ~Matris() = default;

    // dst = src (all sixteen entries).
    static void copy4x4Matris(const float src[4][4], float dst[4][4]);
    // m = identity.
    static void clear4x4Matris(float m[4][4]);
    // out = a * b, full 4x4 product.
    static void mul4x4Matris(const float a[4][4], const float b[4][4], float out[4][4]);
    // out = a * b for affine matrices (column 3 = (0, 0, 0, w)): the a[i][3]
    // terms of rows 0-2 are ignored and rows 0-2 get 0 in column 3.
    static void mul4x4MatrisParent(const float a[4][4], const float b[4][4], float out[4][4]);
    // Same result as mul4x4MatrisParent (the camera chain's name for it).
    static void mul4x4MatrisParentCamera(const float a[4][4], const float b[4][4], float out[4][4]);
    // Replaces m by its inverse; a matrix whose determinant is exactly 0 is
    // left unchanged. Returns m.
    static Row* inverse4x4Matris(float m[4][4]);
    // dst = identity with its upper 3x3 part the transpose of src's.
    static void transpose(const float src[4][4], float dst[4][4]);
};
