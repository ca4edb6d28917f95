#pragma once
// Static normal kernels over a triangle mesh's parallel lists: corner index
// lists (one entry per triangle) and per-vertex coordinate lists. Matrices
// follow Matris (row vectors). The lists are read and written through their
// bounds tests: an index outside a list reads 0 and writes nothing.
// Main thread only.

class FloatArrayList;
class IntArrayList;

class Normal {
public:
    Normal() = default;
    ~Normal() = default;

    // Unit normal of every triangle t below cornerA's size, pointing along
    // (B - A) x (C - A); a degenerate triangle gets the zero vector.
    static void makePolygonNormals(IntArrayList* cornerA, IntArrayList* cornerB, IntArrayList* cornerC,
                                   FloatArrayList* x, FloatArrayList* y, FloatArrayList* z,
                                   FloatArrayList* nx, FloatArrayList* ny, FloatArrayList* nz);
    // The unit normal makePolygonNormals gives the triangle a, b, c (each
    // x, y, z), to the bit, zero signs included.
    static void unitNormalOf(float const a[3], float const b[3], float const c[3], float out[3]);
    // out[t] = n[t] * upper 3x3 of m for t below cornerA's size; not
    // renormalised. The corner and vertex lists are not read.
    static void makePolygonNormals(float m[4][4], IntArrayList* cornerA, IntArrayList* cornerB,
                                   IntArrayList* cornerC, FloatArrayList* x, FloatArrayList* y,
                                   FloatArrayList* z, FloatArrayList* nx, FloatArrayList* ny,
                                   FloatArrayList* nz, FloatArrayList* outX, FloatArrayList* outY,
                                   FloatArrayList* outZ);
    // Vertex normal = normalised sum of the normals of the triangles using
    // the vertex; counts = number of those triangles. Outputs are cleared
    // first; an unused vertex ends with the zero vector and count 0.
    static void makeVerticesNormals(IntArrayList* cornerA, IntArrayList* cornerB, IntArrayList* cornerC,
                                    FloatArrayList* nx, FloatArrayList* ny, FloatArrayList* nz,
                                    IntArrayList* counts, FloatArrayList* vx, FloatArrayList* vy,
                                    FloatArrayList* vz);
};
