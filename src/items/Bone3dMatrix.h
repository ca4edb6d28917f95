#pragma once
// One per-bone skin matrix (4 x 4 floats, row vectors, translation in the last
// row). Left uninitialised: the first frame writes it before it is read.

class Bone3dMatrix {
public:
    Bone3dMatrix();
    ~Bone3dMatrix();

    float matrix[4][4];
};
