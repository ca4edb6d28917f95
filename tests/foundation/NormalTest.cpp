#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BackFaceCull.h"
#include "FloatArrayList.h"
#include "IntArrayList.h"
#include "Normal.h"

namespace {

// A small mesh held in the system's lists: five vertices (the last unused)
// and three triangles in the z = 0 plane, two facing +Z and one facing -Z.
struct Mesh {
    static constexpr int kVertices = 5;
    static constexpr int kTriangles = 3;
    FloatArrayList x{kVertices}, y{kVertices}, z{kVertices};
    IntArrayList a{kTriangles}, b{kTriangles}, c{kTriangles};
    FloatArrayList nx{kTriangles}, ny{kTriangles}, nz{kTriangles};

    Mesh() {
        const float points[kVertices][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}};
        for (int v = 0; v < kVertices; v++) {
            x.setFloat(points[v][0], v);
            y.setFloat(points[v][1], v);
            z.setFloat(points[v][2], v);
        }
        const int corners[kTriangles][3] = {{0, 1, 2}, {1, 3, 2}, {0, 2, 1}};
        for (int t = 0; t < kTriangles; t++) {
            a.setInt(corners[t][0], t);
            b.setInt(corners[t][1], t);
            c.setInt(corners[t][2], t);
        }
        Normal::makePolygonNormals(&a, &b, &c, &x, &y, &z, &nx, &ny, &nz);
    }
};

void expectVector(FloatArrayList& x, FloatArrayList& y, FloatArrayList& z, int i, float ex, float ey, float ez) {
    EXPECT_NEAR(x.getFloat(i), ex, 1e-6f) << "x of " << i;
    EXPECT_NEAR(y.getFloat(i), ey, 1e-6f) << "y of " << i;
    EXPECT_NEAR(z.getFloat(i), ez, 1e-6f) << "z of " << i;
}

TEST(NormalTest, TriangleNormalsFollowCornerOrder) {
    Mesh m;
    expectVector(m.nx, m.ny, m.nz, 0, 0, 0, 1);   // counter-clockwise seen from +Z
    expectVector(m.nx, m.ny, m.nz, 1, 0, 0, 1);
    expectVector(m.nx, m.ny, m.nz, 2, 0, 0, -1);  // clockwise
}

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

TEST(NormalTest, DegenerateTriangleGetsZeroNormal) {
    Mesh m;
    m.c.setInt(1, 0);  // triangle 0 becomes (0, 1, 1)
    m.nx.setFloat(9, 0);
    Normal::makePolygonNormals(&m.a, &m.b, &m.c, &m.x, &m.y, &m.z, &m.nx, &m.ny, &m.nz);
    expectVector(m.nx, m.ny, m.nz, 0, 0, 0, 0);
}

TEST(NormalTest, RotatedNormalsUseUpperThreeByThreeOnly) {
    Mesh m;
    // Quarter turn taking +Z to +X, doubled in size, with a translation row.
    float rot[4][4] = {{0, 0, -2, 0}, {0, 2, 0, 0}, {2, 0, 0, 0}, {7, 8, 9, 1}};
    FloatArrayList ox(3), oy(3), oz(3);
    Normal::makePolygonNormals(rot, &m.a, &m.b, &m.c, &m.x, &m.y, &m.z, &m.nx, &m.ny, &m.nz, &ox, &oy, &oz);
    expectVector(ox, oy, oz, 0, 2, 0, 0);  // not renormalised
    expectVector(ox, oy, oz, 2, -2, 0, 0);
}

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
        expectVector(vx, vy, vz, 4, 0, 0, 0);  // used by nothing
        EXPECT_EQ(counts.getInt(4), 0);
    }
}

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
        cull = new BackFaceCull(Mesh::kTriangles, Mesh::kVertices, m.x.data, m.y.data, m.z.data, viewX.data(),
                                viewY.data(), viewZ.data(), boneX.data(), boneY.data(), boneZ.data(), m.nx.data,
                                m.ny.data, m.nz.data, tnX.data(), tnY.data(), tnZ.data(), m.a.data, m.b.data,
                                m.c.data, useCount.data(), visible.data());
    }
    void TearDown() override { delete cull; }

    static void translation(float out[4][4], float x, float y, float z) {
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) out[i][j] = i == j ? 1.0f : 0.0f;
        out[3][0] = x;
        out[3][1] = y;
        out[3][2] = z;
    }
};

TEST_F(BackFaceCullTest, ViewSpaceCheckUsesFirstCornerAndLeavesCounts) {
    for (float& z : viewZ) z += 5.0f;  // plane z = 5, viewer at the origin
    cull->check();
    EXPECT_EQ(visible, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(useCount, std::vector<int>(Mesh::kVertices, 7));

    for (float& z : viewZ) z -= 5.0f;  // first corners at the origin: d = 0, edge-on counts as visible
    viewX[1] = viewY[1] = 3.0f;      // corner A of triangle 1 off the origin, still in the plane
    cull->check();
    EXPECT_EQ(visible, (std::vector<int>{1, 1, 1}));
}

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
    EXPECT_EQ(useCount, (std::vector<int>{1, 1, 1, 0, 0}));
}

TEST_F(BackFaceCullTest, AllFacingAwayClearsEveryCount) {
    for (int t = 0; t < Mesh::kTriangles; t++) m.nz.data[t] = 1.0f;
    float object[4][4], camera[4][4];
    translation(object, 0, 0, 0);
    translation(camera, 0, 0, -10);
    cull->check2(object, camera);
    EXPECT_EQ(visible, std::vector<int>(Mesh::kTriangles, 0));
    EXPECT_EQ(useCount, std::vector<int>(Mesh::kVertices, 0));
}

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
