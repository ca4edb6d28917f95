/*
 * Tests for Normal's per-triangle and per-vertex normal routines on FloatArrayList and
 * IntArrayList, and for BackFaceCull's three visibility checks. A small Mesh gives hand-checkable
 * normals. A table of list-length mismatches, out-of-range corners and special float values
 * compares the routines bit for bit with reference loops that go through getFloat and setFloat.
 * The BackFaceCull fixture passes raw arrays from the Mesh and from vectors, and the tests change
 * those arrays after construction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "BackFaceCull.h"
#include "FloatArrayList.h"
#include "IntArrayList.h"
#include "Normal.h"

namespace {

// A small mesh held in the system's lists: five vertices (the last unused)
// and three triangles in the z = 0 plane, two facing +Z and one facing -Z.
struct Mesh {
    // Vertex 4 belongs to no triangle, so vertex results for it stay zero.
    static constexpr int kVertices = 5;
    static constexpr int kTriangles = 3;
    FloatArrayList x{kVertices}, y{kVertices}, z{kVertices};
    IntArrayList a{kTriangles}, b{kTriangles}, c{kTriangles};
    // One normal per triangle, filled in by the constructor.
    FloatArrayList nx{kTriangles}, ny{kTriangles}, nz{kTriangles};

    // Normals are computed at construction, so every test starts with both geometry and normals in
    // place.
    Mesh() {
        const float points[kVertices][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}};
        for (int v = 0; v < kVertices; v++) {
            x.setFloat(points[v][0], v);
            y.setFloat(points[v][1], v);
            z.setFloat(points[v][2], v);
        }
        // Triangle 2 is triangle 0 with b and c swapped, which flips its normal.
        const int corners[kTriangles][3] = {{0, 1, 2}, {1, 3, 2}, {0, 2, 1}};
        for (int t = 0; t < kTriangles; t++) {
            a.setInt(corners[t][0], t);
            b.setInt(corners[t][1], t);
            c.setInt(corners[t][2], t);
        }
        Normal::makePolygonNormals(&a, &b, &c, &x, &y, &z, &nx, &ny, &nz);
    }
};

// Checks entry i of three parallel lists within 1e-6.
void expectVector(FloatArrayList& x, FloatArrayList& y, FloatArrayList& z, int i, float ex, float ey, float ez) {
    EXPECT_NEAR(x.getFloat(i), ex, 1e-6f) << "x of " << i;
    EXPECT_NEAR(y.getFloat(i), ey, 1e-6f) << "y of " << i;
    EXPECT_NEAR(z.getFloat(i), ez, 1e-6f) << "z of " << i;
}

// Following the reference below, u = B - A and w = B - C give the normal as w x u. For triangle 0,
// u = (1,0,0) and w = (1,-1,0), so z = 1 * 0 - (-1) * 1 = 1.
TEST(NormalTest, TriangleNormalsFollowCornerOrder) {
    Mesh m;
    expectVector(m.nx, m.ny, m.nz, 0, 0, 0, 1);   // counter-clockwise seen from +Z
    expectVector(m.nx, m.ny, m.nz, 1, 0, 0, 1);
    expectVector(m.nx, m.ny, m.nz, 2, 0, 0, -1);  // clockwise
}

// The cross product is divided by its length, so the size of the triangle does not show in the
// result.
TEST(NormalTest, NormalsAreUnitLengthWhateverTheTriangleSize) {
    FloatArrayList x(3), y(3), z(3), nx(1), ny(1), nz(1);
    IntArrayList a(1), b(1), c(1);
    // A large slanted triangle: (B - A) x (C - A) = (0, -6, 8) -> (0, -0.6, 0.8).
    const float p[3][3] = {{0, 0, 0}, {10, 0, 0}, {0, 4, 3}};
    for (int v = 0; v < 3; v++) {
        x.setFloat(p[v][0], v);
        y.setFloat(p[v][1], v);
        z.setFloat(p[v][2], v);
    }
    a.setInt(0, 0);
    b.setInt(1, 0);
    c.setInt(2, 0);
    Normal::makePolygonNormals(&a, &b, &c, &x, &y, &z, &nx, &ny, &nz);
    expectVector(nx, ny, nz, 0, 0, -0.6f, 0.8f);
}

// A repeated corner makes the cross product zero, so the normal is set to zero instead of being
// divided by 0. The 9 written first shows the entry is overwritten.
TEST(NormalTest, DegenerateTriangleGetsZeroNormal) {
    Mesh m;
    m.c.setInt(1, 0);  // triangle 0 becomes (0, 1, 1)
    m.nx.setFloat(9, 0);
    Normal::makePolygonNormals(&m.a, &m.b, &m.c, &m.x, &m.y, &m.z, &m.nx, &m.ny, &m.nz);
    expectVector(m.nx, m.ny, m.nz, 0, 0, 0, 0);
}

// The rotating form multiplies each normal as a row vector by the upper 3x3 of rot. For triangle
// 0, (0,0,1) picks row 2 = (2,0,0); the translation row plays no part.
TEST(NormalTest, RotatedNormalsUseUpperThreeByThreeOnly) {
    Mesh m;
    // Quarter turn taking +Z to +X, doubled in size, with a translation row.
    float rot[4][4] = {{0, 0, -2, 0}, {0, 2, 0, 0}, {2, 0, 0, 0}, {7, 8, 9, 1}};
    // One output per triangle, separate from the object-space normals.
    FloatArrayList ox(3), oy(3), oz(3);
    Normal::makePolygonNormals(rot, &m.a, &m.b, &m.c, &m.x, &m.y, &m.z, &m.nx, &m.ny, &m.nz, &ox, &oy, &oz);
    expectVector(ox, oy, oz, 0, 2, 0, 0);  // not renormalised
    expectVector(ox, oy, oz, 2, -2, 0, 0);
}

// Vertex normals are the normalised sum of the normals of the triangles touching each vertex, and
// counts records how many triangle corners land on it.
TEST(NormalTest, VertexNormalsAverageTheTrianglesAround) {
    // Three triangles around vertex 0 whose normals are the three axes.
    IntArrayList a(3), b(3), c(3), counts(5);
    FloatArrayList nx(3), ny(3), nz(3), vx(5), vy(5), vz(5);
    const float n[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int corners[3][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}};
    for (int t = 0; t < 3; t++) {
        nx.setFloat(n[t][0], t);
        ny.setFloat(n[t][1], t);
        nz.setFloat(n[t][2], t);
        a.setInt(corners[t][0], t);
        b.setInt(corners[t][1], t);
        c.setInt(corners[t][2], t);
    }
    // Stale values in the outputs and counts; the two passes show each call starts from zero
    // instead of adding to the last result.
    vx.clearBuffer(3.0f);  // stale output must be cleared
    counts.clearBuffer(9);
    for (int pass = 0; pass < 2; pass++) {
        Normal::makeVerticesNormals(&a, &b, &c, &nx, &ny, &nz, &counts, &vx, &vy, &vz);
        const float r = 1.0f / std::sqrt(3.0f);
        expectVector(vx, vy, vz, 0, r, r, r);
        EXPECT_EQ(counts.getInt(0), 3);
        const float h = 1.0f / std::sqrt(2.0f);
        expectVector(vx, vy, vz, 1, h, 0, h);  // triangles 0 and 2
        EXPECT_EQ(counts.getInt(1), 2);
        // A zero sum is left at zero rather than divided by its zero length.
        expectVector(vx, vy, vz, 4, 0, 0, 0);  // used by nothing
        EXPECT_EQ(counts.getInt(4), 0);
    }
}

// The kernels read the arrays straight where every list reaches; each value
// must be the one the bounds-tested form below gives, bit for bit: lists of
// unequal lengths, corners outside the points (negative too), degenerate,
// vanishing, infinite and NaN points, a corner repeated.
float lengthOf(float x, float y, float z) {
    // Squares are summed in float and only the root is taken in double, so a bit-exact match needs
    // the kernels to round the same way.
    return static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
}

// Reference face normals: the triangle count is a's length, and every read and write goes through
// getFloat and setFloat, which do the bounds test (an index outside a list reads as 0 and writes
// nowhere).
void polygonNormalsOneByOne(IntArrayList& a, IntArrayList& b, IntArrayList& c, FloatArrayList& x, FloatArrayList& y,
                            FloatArrayList& z, FloatArrayList& nx, FloatArrayList& ny, FloatArrayList& nz) {
    for (int t = 0; t < a.size; t++) {
        int ia = a.getInt(t), ib = b.getInt(t), ic = c.getInt(t);
        float ux = x.getFloat(ib) - x.getFloat(ia), uy = y.getFloat(ib) - y.getFloat(ia),
              uz = z.getFloat(ib) - z.getFloat(ia);
        float wx = x.getFloat(ib) - x.getFloat(ic), wy = y.getFloat(ib) - y.getFloat(ic),
              wz = z.getFloat(ib) - z.getFloat(ic);
        float cx = wy * uz - wz * uy, cy = wz * ux - wx * uz, cz = wx * uy - wy * ux;
        float len = lengthOf(cx, cy, cz);
        // A zero length (a repeated corner, or components so small their squares underflow) gives
        // a zero normal; a NaN length fails this test and is divided through.
        if (len == 0.0f) {
            cx = cy = cz = 0.0f;
        } else {
            cx /= len;
            cy /= len;
            cz /= len;
        }
        nx.setFloat(cx, t);
        ny.setFloat(cy, t);
        nz.setFloat(cz, t);
    }
}

// Reference vertex normals: all outputs are cleared, each triangle's normal is added to its three
// corners (the triangle count here is nx's length), then each non-zero sum is normalised.
void vertexNormalsOneByOne(IntArrayList& a, IntArrayList& b, IntArrayList& c, FloatArrayList& nx, FloatArrayList& ny,
                           FloatArrayList& nz, IntArrayList& counts, FloatArrayList& vx, FloatArrayList& vy,
                           FloatArrayList& vz) {
    vx.clearBuffer(0.0f);
    vy.clearBuffer(0.0f);
    vz.clearBuffer(0.0f);
    counts.clearBuffer(0);
    for (int t = 0; t < nx.size; t++) {
        float x = nx.getFloat(t), y = ny.getFloat(t), z = nz.getFloat(t);
        // A repeated corner is counted and summed twice.
        for (int v : {a.getInt(t), b.getInt(t), c.getInt(t)}) {
            vx.setFloat(vx.getFloat(v) + x, v);
            vy.setFloat(vy.getFloat(v) + y, v);
            vz.setFloat(vz.getFloat(v) + z, v);
            counts.setInt(counts.getInt(v) + 1, v);
        }
    }
    // Normalisation runs over vx's length; shorter vy or vz lists rely on the bounds test for the
    // entries they lack.
    for (int v = 0; v < vx.size; v++) {
        float x = vx.getFloat(v), y = vy.getFloat(v), z = vz.getFloat(v);
        float len = lengthOf(x, y, z);
        if (len == 0.0f) continue;
        vx.setFloat(x / len, v);
        vy.setFloat(y / len, v);
        vz.setFloat(z / len, v);
    }
}

// Compares bit patterns, so NaN matches NaN and 0.0 differs from -0.0, which a float EXPECT_EQ
// could not do.
std::vector<unsigned> bitsOf(FloatArrayList const& list) {
    std::vector<unsigned> bits(static_cast<std::size_t>(list.size));
    if (list.size > 0) std::memcpy(bits.data(), list.data, bits.size() * sizeof(float));
    return bits;
}

std::vector<int> valuesOf(IntArrayList const& list) { return std::vector<int>(list.data, list.data + list.size); }

// One length per list, so a case shortens or lengthens a single list against the others.
struct SizeCase {
    const char* name;
    int points[3];     // x, y, z lengths
    int corners[3];    // a, b, c lengths
    int normals[3];    // nx, ny, nz lengths
    int sums[4];       // vx, vy, vz, counts lengths
    bool outside;      // some corners outside the points
};

class NormalKernelTest : public ::testing::TestWithParam<SizeCase> {};

// Forty points and ninety triangles seeded with the special cases, then both routines run on them
// and are compared.
TEST_P(NormalKernelTest, ArraysReadStraightGiveTheBoundsTestedValues) {
    const SizeCase& s = GetParam();
    FloatArrayList x(s.points[0]), y(s.points[1]), z(s.points[2]);
    const float inf = std::numeric_limits<float>::infinity();
    // All forty indices are written even when a point list is shorter; setFloat drops the indices
    // that list lacks.
    for (int v = 0; v < 40; v++) {
        x.setFloat(std::sin(v * 0.9f) * 4.0f, v);
        y.setFloat(std::cos(v * 1.7f), v);
        z.setFloat(static_cast<float>(v % 3) * 0.5f, v);
    }
    x.setFloat(1e-20f, 5), y.setFloat(0.0f, 5), z.setFloat(0.0f, 5);  // squares vanish with 6 and 7
    x.setFloat(0.0f, 6), y.setFloat(1e-20f, 6), z.setFloat(0.0f, 6);
    x.setFloat(0.0f, 7), y.setFloat(0.0f, 7), z.setFloat(1e-20f, 7);
    // Infinity and two NaNs of opposite sign must reach the normals with the same bits in both
    // forms.
    x.setFloat(inf, 11);
    y.setFloat(std::nanf("1"), 13);
    z.setFloat(-std::nanf("2"), 17);
    IntArrayList a(s.corners[0]), b(s.corners[1]), c(s.corners[2]);
    for (int t = 0; t < 90; t++) {
        // For example t = 1 gives corners (7, 14, 18).
        int corner[3] = {(t * 7) % 40, (t * 11 + 3) % 40, (t * 13 + 5) % 40};
        // For example t = 4 gives (28, 7, 17), and C becomes 28.
        if (t % 9 == 4) corner[2] = corner[0];  // degenerate
        // Edges of 1e-20 give cross components around 1e-40, whose squares underflow to 0 in
        // float, so the length is 0 and the normal zero.
        if (t % 17 == 8) corner[0] = 5, corner[1] = 6, corner[2] = 7;
        // t = 3 puts -4 into corner 0 and t = 13 puts 53 into corner 1, so both negative and
        // overlong indices appear.
        if (s.outside && t % 10 == 3) corner[t % 3] = t % 20 == 3 ? -1 - t : 40 + t;
        a.setInt(corner[0], t);
        b.setInt(corner[1], t);
        c.setInt(corner[2], t);
    }
    FloatArrayList nx(s.normals[0]), ny(s.normals[1]), nz(s.normals[2]);
    FloatArrayList ex(s.normals[0]), ey(s.normals[1]), ez(s.normals[2]);
    // Both outputs start at 5 so entries a routine never reaches, such as 90 to 119 in
    // LongNormalList, compare equal.
    nx.clearBuffer(5.0f), ex.clearBuffer(5.0f);  // values the kernel does not reach stay
    Normal::makePolygonNormals(&a, &b, &c, &x, &y, &z, &nx, &ny, &nz);
    polygonNormalsOneByOne(a, b, c, x, y, z, ex, ey, ez);
    EXPECT_EQ(bitsOf(nx), bitsOf(ex));
    EXPECT_EQ(bitsOf(ny), bitsOf(ey));
    EXPECT_EQ(bitsOf(nz), bitsOf(ez));

    IntArrayList counts(s.sums[3]), expectedCounts(s.sums[3]);
    FloatArrayList vx(s.sums[0]), vy(s.sums[1]), vz(s.sums[2]);
    FloatArrayList wx(s.sums[0]), wy(s.sums[1]), wz(s.sums[2]);
    // The kernel takes its own normals and the reference the expected ones; they have just been
    // shown bit-equal, so any difference comes from this step.
    Normal::makeVerticesNormals(&a, &b, &c, &nx, &ny, &nz, &counts, &vx, &vy, &vz);
    vertexNormalsOneByOne(a, b, c, ex, ey, ez, expectedCounts, wx, wy, wz);
    EXPECT_EQ(bitsOf(vx), bitsOf(wx));
    EXPECT_EQ(bitsOf(vy), bitsOf(wy));
    EXPECT_EQ(bitsOf(vz), bitsOf(wz));
    EXPECT_EQ(valuesOf(counts), valuesOf(expectedCounts));
}

// Each case varies one group of lengths from AllReach; Empty has no triangles, so only the
// clearing of the vertex outputs is checked.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalKernelTest,
    ::testing::Values(SizeCase{"AllReach", {40, 40, 40}, {90, 90, 90}, {90, 90, 90}, {40, 40, 40, 40}, false},
                      SizeCase{"CornersOutside", {40, 40, 40}, {90, 90, 90}, {90, 90, 90}, {40, 40, 40, 40}, true},
                      SizeCase{"ShortPointList", {40, 31, 40}, {90, 90, 90}, {90, 90, 90}, {40, 40, 40, 40}, false},
                      SizeCase{"ShortCornerList", {40, 40, 40}, {90, 90, 60}, {90, 90, 90}, {40, 40, 40, 40}, true},
                      SizeCase{"ShortNormalList", {40, 40, 40}, {90, 90, 90}, {90, 50, 90}, {40, 40, 40, 40}, false},
                      SizeCase{"LongNormalList", {40, 40, 40}, {90, 90, 90}, {120, 120, 120}, {40, 40, 40, 40}, false},
                      SizeCase{"ShortSums", {40, 40, 40}, {90, 90, 90}, {90, 90, 90}, {40, 40, 25, 40}, false},
                      SizeCase{"ShortCounts", {40, 40, 40}, {90, 90, 90}, {90, 90, 90}, {40, 40, 40, 30}, true},
                      SizeCase{"LongSumX", {40, 40, 40}, {90, 90, 90}, {90, 90, 90}, {50, 40, 40, 40}, false},
                      SizeCase{"Empty", {40, 40, 40}, {0, 0, 0}, {0, 0, 0}, {40, 40, 40, 40}, false}),
    [](auto const& info) { return std::string(info.param.name); });

// Triangle 1 becomes (1, 99, 2): vertex 1 is still used by triangles 0, 1 and 2 (count 3), and
// vertex 3, its old B, is used by none.
TEST(NormalTest, CornerOutsideTheListsIsIgnored) {
    Mesh m;
    m.b.setInt(99, 1);  // a corrupt index reads as the origin and writes nowhere
    Normal::makePolygonNormals(&m.a, &m.b, &m.c, &m.x, &m.y, &m.z, &m.nx, &m.ny, &m.nz);
    IntArrayList counts(Mesh::kVertices);
    FloatArrayList vx(Mesh::kVertices), vy(Mesh::kVertices), vz(Mesh::kVertices);
    Normal::makeVerticesNormals(&m.a, &m.b, &m.c, &m.nx, &m.ny, &m.nz, &counts, &vx, &vy, &vz);
    EXPECT_EQ(counts.getInt(1), 3);
    EXPECT_EQ(counts.getInt(3), 0);
}

// Back-face test over the mesh above; view-space points start equal to the
// object-space ones and transformed normals equal to the object normals.
class BackFaceCullTest : public ::testing::Test {
protected:
    Mesh m;
    std::vector<float> viewX, viewY, viewZ, boneX, boneY, boneZ, tnX, tnY, tnZ;
    // useCount starts at 7 and visible at 5, so untouched and overwritten entries can be told
    // apart.
    std::vector<int> useCount = std::vector<int>(Mesh::kVertices, 7);
    std::vector<int> visible = std::vector<int>(Mesh::kTriangles, 5);
    BackFaceCull* cull = nullptr;

    void SetUp() override {
        viewX.assign(m.x.data, m.x.data + Mesh::kVertices);
        viewY.assign(m.y.data, m.y.data + Mesh::kVertices);
        viewZ.assign(m.z.data, m.z.data + Mesh::kVertices);
        boneX = viewX;
        boneY = viewY;
        boneZ = viewZ;
        tnX.assign(m.nx.data, m.nx.data + Mesh::kTriangles);
        tnY.assign(m.ny.data, m.ny.data + Mesh::kTriangles);
        tnZ.assign(m.nz.data, m.nz.data + Mesh::kTriangles);
        // Argument order: counts, object points, view points, bone points, object normals,
        // transformed normals, corners, then the two outputs.
        cull = new BackFaceCull(Mesh::kTriangles, Mesh::kVertices, m.x.data, m.y.data, m.z.data, viewX.data(),
                                viewY.data(), viewZ.data(), boneX.data(), boneY.data(), boneZ.data(), m.nx.data,
                                m.ny.data, m.nz.data, tnX.data(), tnY.data(), tnZ.data(), m.a.data, m.b.data,
                                m.c.data, useCount.data(), visible.data());
    }
    // cull was created with new in SetUp and is deleted after each test.
    void TearDown() override { delete cull; }

    // An identity with the offset in row 3, matching the row-vector form of the matrices.
    static void translation(float out[4][4], float x, float y, float z) {
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) out[i][j] = i == j ? 1.0f : 0.0f;
        out[3][0] = x;
        out[3][1] = y;
        out[3][2] = z;
    }
};

// Visibility is the sign of the normal dotted with the first corner in view space. For triangle 0,
// (0,0,1) · (0,0,5) = 5 > 0 means hidden; for triangle 2, -5 means visible. check leaves the
// counts untouched.
TEST_F(BackFaceCullTest, ViewSpaceCheckUsesFirstCornerAndLeavesCounts) {
    for (float& z : viewZ) z += 5.0f;  // plane z = 5, viewer at the origin
    cull->check();
    EXPECT_EQ(visible, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(useCount, std::vector<int>(Mesh::kVertices, 7));

    for (float& z : viewZ) z -= 5.0f;  // first corners at the origin: d = 0, edge-on counts as visible
    // Vertex 1 is triangle 1's first corner; moving it within z = 0 keeps the dot at 0.
    viewX[1] = viewY[1] = 3.0f;      // corner A of triangle 1 off the origin, still in the plane
    cull->check();
    EXPECT_EQ(visible, (std::vector<int>{1, 1, 1}));
}

// check2 sets visible per triangle and counts, per vertex, its corners among the visible
// triangles: triangles 0 and 1 give (1,2,2,1,0).
TEST_F(BackFaceCullTest, WorldCheckFlagsAndCountsVisibleUses) {
    float object[4][4], camera[4][4];
    translation(object, 0, 0, 0);
    translation(camera, 0, 0, 10);  // camera in front of the +Z faces
    cull->check2(object, camera);
    EXPECT_EQ(visible, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(useCount, (std::vector<int>{1, 2, 2, 1, 0}));

    translation(object, 0, 0, 20);  // object moved past the camera: only the -Z face is seen
    cull->check2(object, camera);
    EXPECT_EQ(visible, (std::vector<int>{0, 0, 1}));
    // The counts are recomputed rather than added to, so only triangle 2's corners (0,2,1) count.
    EXPECT_EQ(useCount, (std::vector<int>{1, 1, 1, 0, 0}));
}

// All normals are set to +Z through the Mesh arrays after construction, with the camera behind
// them; no triangle is visible and every 7 becomes 0.
TEST_F(BackFaceCullTest, AllFacingAwayClearsEveryCount) {
    for (int t = 0; t < Mesh::kTriangles; t++) m.nz.data[t] = 1.0f;
    float object[4][4], camera[4][4];
    translation(object, 0, 0, 0);
    translation(camera, 0, 0, -10);
    cull->check2(object, camera);
    EXPECT_EQ(visible, std::vector<int>(Mesh::kTriangles, 0));
    EXPECT_EQ(useCount, std::vector<int>(Mesh::kVertices, 0));
}

// check2 rotates object normals by the object's 3x3, while check3 takes tnX, tnY and tnZ as given;
// those still hold the unrotated normals, so the results are reversed.
TEST_F(BackFaceCullTest, Check2RotatesObjectNormalsCheck3TakesTransformedOnes) {
    // Half turn about Y: object-space +Z normals end up facing -Z.
    float object[4][4] = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}};
    float camera[4][4];
    translation(camera, 0, 0, 10);
    cull->check2(object, camera);
    EXPECT_EQ(visible, (std::vector<int>{0, 0, 1}));
    cull->check3(object, camera);  // transformed normals still the unrotated ones
    EXPECT_EQ(visible, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(useCount, (std::vector<int>{1, 2, 2, 1, 0}));
}

}  // namespace
