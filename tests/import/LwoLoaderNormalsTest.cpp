// Triangle normals, plane distances and per-surface vertex normals.
#include "LwoTestSupport.h"

#include "FloatArrayList.h"
#include "Normal.h"
#include "VertexListData.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct Vec {
    float x, y, z;
};

// A mesh made directly from points and triangles (surface 0 unless given).
void setMesh(LwoLoader& mesh, std::vector<Vec> const& points, std::vector<Triangle> const& triangles,
             std::vector<int> const& surfaces = {}, int surfaceCount = 1)
{
    const int n = static_cast<int>(points.size());
    const int t = static_cast<int>(triangles.size());
    mesh.vertexX = new FloatArrayList(n);
    mesh.vertexY = new FloatArrayList(n);
    mesh.vertexZ = new FloatArrayList(n);
    for (int i = 0; i < n; ++i) {
        mesh.vertexX->setFloat(points[i].x, i);
        mesh.vertexY->setFloat(points[i].y, i);
        mesh.vertexZ->setFloat(points[i].z, i);
    }
    mesh.cornerA = new IntArrayList(t);
    mesh.cornerB = new IntArrayList(t);
    mesh.cornerC = new IntArrayList(t);
    mesh.triangleSurfaces = new IntArrayList(t);
    for (int i = 0; i < t; ++i) {
        mesh.cornerA->setInt(triangles[i][0], i);
        mesh.cornerB->setInt(triangles[i][1], i);
        mesh.cornerC->setInt(triangles[i][2], i);
        mesh.triangleSurfaces->setInt(i < static_cast<int>(surfaces.size()) ? surfaces[i] : 0, i);
    }
    mesh.surfaceCount = surfaceCount;
}

Vec triangleNormal(LwoLoader const& mesh, int t)
{
    return {mesh.triangleNormalX->getFloat(t), mesh.triangleNormalY->getFloat(t), mesh.triangleNormalZ->getFloat(t)};
}

Vec vertexNormal(LwoLoader const& mesh, int set, int v)
{
    return {mesh.vertexNormalSetsX->getObject(set)->getFloat(v), mesh.vertexNormalSetsY->getObject(set)->getFloat(v),
            mesh.vertexNormalSetsZ->getObject(set)->getFloat(v)};
}

void expectVec(Vec actual, Vec expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

struct PlaneCase {
    const char* name;
    std::vector<Vec> corners;
    Vec rawNormal;   // makeNormalsWithDistance
    Vec unitNormal;  // makeNormalsWithDistanceCollision
    float distance;
};

class PlaneTest : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(PlaneTest, NormalWithDistanceKeepsTheAreaScaledNormal)
{
    PlaneCase const& c = GetParam();
    LwoLoader mesh(nullptr, nullptr, nullptr);
    setMesh(mesh, c.corners, {{0, 1, 2}});
    mesh.makeNormalsWithDistance(1);
    expectVec(triangleNormal(mesh, 0), c.rawNormal);
    EXPECT_NEAR(mesh.trianglePlaneDistance->getFloat(0), c.distance, 1e-6f);
    ASSERT_NE(mesh.transformedNormalX, nullptr);
    EXPECT_EQ(mesh.transformedNormalX->size, 1);
    EXPECT_EQ(mesh.transformedNormalX->getFloat(0), 0.0f);
}

TEST_P(PlaneTest, CollisionFormStoresUnitNormals)
{
    PlaneCase const& c = GetParam();
    LwoLoader mesh(nullptr, nullptr, nullptr);
    setMesh(mesh, c.corners, {{0, 1, 2}});
    mesh.makeNormalsWithDistanceCollision(1);
    expectVec(triangleNormal(mesh, 0), c.unitNormal);
    EXPECT_NEAR(mesh.trianglePlaneDistance->getFloat(0), c.distance, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Triangles, PlaneTest,
    ::testing::Values(PlaneCase{"UnitAtOrigin", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1}, {0, 0, 1}, 0.0f},
                      PlaneCase{"RaisedByTwo", {{0, 0, 2}, {2, 0, 2}, {0, 2, 2}}, {0, 0, 4}, {0, 0, 1}, 2.0f},
                      PlaneCase{"FacingDown", {{0, 0, -3}, {0, 1, -3}, {1, 0, -3}}, {0, 0, -1}, {0, 0, -1}, 3.0f},
                      PlaneCase{"Degenerate", {{1, 1, 1}, {1, 1, 1}, {5, 0, 2}}, {0, 0, 0}, {0, 0, 0}, 0.0f}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(LwoVertexNormals, EachSurfaceSmoothsOnlyItsOwnTriangles)
{
    // Two triangles sharing the edge 1-2: one in the z = 0 plane (surface 0),
    // one folded up into the x = 1 plane (surface 1), plus an unused point.
    LwoLoader mesh(nullptr, nullptr, nullptr);
    setMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {9, 9, 9}}, {{0, 1, 2}, {1, 2, 3}}, {0, 1}, 2);
    mesh.makeNormalsWithDistance(2);
    mesh.createVertexNormals();

    ASSERT_EQ(mesh.vertexNormalSetsX->getSize(), 2);
    // Shared vertex 1: a different normal in each set.
    expectVec(vertexNormal(mesh, 0, 1), {0, 0, 1});
    expectVec(vertexNormal(mesh, 1, 1), {1, 0, 0});
    // Surface 1 does not touch vertex 0: zero normal and count 0.
    expectVec(vertexNormal(mesh, 1, 0), {0, 0, 0});
    EXPECT_EQ(mesh.vertexNormalSetCounts->getObject(1)->getInt(0), 0);
    EXPECT_EQ(mesh.vertexNormalSetCounts->getObject(0)->getInt(1), 1);
    expectVec(vertexNormal(mesh, 0, 4), {0, 0, 0});
    // Collision lists come with one entry per triangle.
    EXPECT_EQ(mesh.collisionNormalX->size, 2);
    EXPECT_EQ(mesh.collisionPlaneDistance->size, 2);
}

TEST(LwoVertexNormals, LargerTrianglesWeighMoreWithinASurface)
{
    // A large triangle facing +z and a small one facing +x share vertex 0.
    LwoLoader mesh(nullptr, nullptr, nullptr);
    setMesh(mesh, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 3, 4}});
    mesh.makeNormalsWithDistance(2);
    mesh.createVertexNormals();
    Vec n = vertexNormal(mesh, 0, 0);
    // Sum (1, 0, 16) normalised.
    const float len = std::sqrt(1.0f + 256.0f);
    expectVec(n, {1.0f / len, 0.0f, 16.0f / len});
}

TEST(LwoVertexNormals, CalculatedWithIdentityKeepsTheObjectNormals)
{
    LwoLoader mesh(nullptr, nullptr, nullptr);
    setMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 2, 3}});
    mesh.makeNormalsWithDistanceCollision(2);
    float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    // Without a vertex-normal set nothing changes.
    mesh.makeNormalsCalculated(identity);
    EXPECT_EQ(mesh.transformedNormalZ->getFloat(0), 0.0f);

    mesh.createVertexNormals();
    mesh.makeNormalsCalculated(identity);
    for (int t = 0; t < 2; ++t) {
        EXPECT_FLOAT_EQ(mesh.transformedNormalX->getFloat(t), mesh.triangleNormalX->getFloat(t));
        EXPECT_FLOAT_EQ(mesh.transformedNormalY->getFloat(t), mesh.triangleNormalY->getFloat(t));
        EXPECT_FLOAT_EQ(mesh.transformedNormalZ->getFloat(t), mesh.triangleNormalZ->getFloat(t));
    }
}

TEST(LwoVertexNormals, ParsedObjectGetsNormalsAndOneSetPerSurface)
{
    ScratchDir dir;
    auto file = LwoWriter()
                    .tags({"A", "B"})
                    .points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
                    .polygons({{0, 1, 2, 3}})
                    .surface("A")
                    .surface("B")
                    .bytes();
    auto mesh = parseBytes(dir, file);
    ASSERT_EQ(mesh->triangleNormalZ->size, 2);
    EXPECT_FLOAT_EQ(mesh->triangleNormalZ->getFloat(0), 1.0f);
    EXPECT_FLOAT_EQ(mesh->triangleNormalZ->getFloat(1), 1.0f);
    ASSERT_EQ(mesh->vertexNormalSetsZ->getSize(), 2);
    EXPECT_FLOAT_EQ(mesh->vertexNormalSetsZ->getObject(0)->getFloat(2), 1.0f);
    EXPECT_EQ(mesh->vertexNormalSetCounts->getObject(0)->getInt(0), 2);
    EXPECT_EQ(mesh->vertexNormalSetCounts->getObject(1)->getInt(0), 0);
}

// Planes and vertex normals are made several triangles or vertices at a
// time where the lists allow; every value must be the one-at-a-time value:
// degenerate triangles, corners outside the points, NaN and infinite points,
// one surface or several.
bool sameFloat(float a, float b)
{
    return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(LwoVertexNormals, ManyAtATimeGiveTheOneAtATimeValues)
{
    std::vector<Vec> points;
    for (int i = 0; i < 64; ++i)
        points.push_back({std::sin(i * 0.7f) * 3.0f, std::cos(i * 1.3f), static_cast<float>(i % 5) * 0.25f});
    points[7] = {1e-30f, 2e-30f, 0.0f};
    points[9] = points[8];
    points[11].x = std::numeric_limits<float>::infinity();
    // A normal whose squares vanish: length 0, but a plane distance 0 only by rule.
    points[20] = {1e-12f, 0.0f, 0.0f};
    points[21] = {0.0f, 1e-12f, 0.0f};
    points[22] = {0.0f, 0.0f, 1e-12f};
    for (bool withNaN : {false, true}) {
        if (withNaN)
            points[13].y = std::nanf("");
        for (int surfaces : {1, 2}) {
            SCOPED_TRACE(std::to_string(withNaN) + " " + std::to_string(surfaces));
            std::vector<Triangle> triangles;
            std::vector<int> surfaceOf;
            for (int t = 0; t < 211; ++t) {
                Triangle c{(t * 7) % 64, (t * 11 + 1) % 64, (t * 13 + 2) % 64};
                if (t % 50 == 17)
                    c[1] = 64 + t;  // outside the points
                if (t % 40 == 5)
                    c = {8, 9, 10};  // degenerate
                if (t % 40 == 25)
                    c = {20, 21, 22};
                if (!withNaN && (c[0] == 13 || c[1] == 13 || c[2] == 13))
                    c[0] = 12;
                if (!withNaN && c[0] != 11 && c[1] != 11 && c[2] != 11 && t % 60 == 0)
                    c[2] = 11;
                triangles.push_back(c);
                surfaceOf.push_back(surfaces == 1 ? 0 : (t / 30) % 2);
            }
            LwoLoader mesh(nullptr, nullptr, nullptr);
            setMesh(mesh, points, triangles, surfaceOf, surfaces);
            const int n = static_cast<int>(triangles.size());
            mesh.makeNormalsWithDistance(n);
            mesh.createVertexNormals();

            auto point = [&](int i) { return i < 64 ? points[static_cast<std::size_t>(i)] : Vec{0, 0, 0}; };
            std::vector<std::vector<float>> sums(static_cast<std::size_t>(surfaces), std::vector<float>(64 * 3, 0.0f));
            std::vector<std::vector<int>> counts(static_cast<std::size_t>(surfaces), std::vector<int>(64, 0));
            for (int t = 0; t < n; ++t) {
                Triangle const& c = triangles[static_cast<std::size_t>(t)];
                const Vec a = point(c[0]), b = point(c[1]), d = point(c[2]);
                const Vec u{b.x - a.x, b.y - a.y, b.z - a.z};
                const Vec w{d.x - b.x, d.y - b.y, d.z - b.z};
                const Vec normal{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
                const float length = static_cast<float>(
                    std::sqrt(static_cast<double>(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z)));
                const float distance =
                    length == 0.0f ? 0.0f : (normal.x * a.x + normal.y * a.y + normal.z * a.z) / length;
                EXPECT_TRUE(sameFloat(mesh.triangleNormalX->getFloat(t), normal.x)) << t;
                EXPECT_TRUE(sameFloat(mesh.triangleNormalY->getFloat(t), normal.y)) << t;
                EXPECT_TRUE(sameFloat(mesh.triangleNormalZ->getFloat(t), normal.z)) << t;
                EXPECT_TRUE(sameFloat(mesh.trianglePlaneDistance->getFloat(t), distance)) << t;
                const auto s = static_cast<std::size_t>(surfaceOf[static_cast<std::size_t>(t)]);
                for (int corner : c) {
                    if (corner >= 64)
                        continue;
                    const auto v = static_cast<std::size_t>(corner);
                    sums[s][3 * v] += normal.x;
                    sums[s][3 * v + 1] += normal.y;
                    sums[s][3 * v + 2] += normal.z;
                    ++counts[s][v];
                }
            }
            for (int s = 0; s < surfaces; ++s) {
                for (int v = 0; v < 64; ++v) {
                    const float* sum = &sums[static_cast<std::size_t>(s)][3 * static_cast<std::size_t>(v)];
                    const float length = static_cast<float>(
                        std::sqrt(static_cast<double>(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2])));
                    const Vec expected =
                        length == 0.0f ? Vec{sum[0], sum[1], sum[2]}
                                       : Vec{sum[0] / length, sum[1] / length, sum[2] / length};
                    const Vec actual = vertexNormal(mesh, s, v);
                    EXPECT_TRUE(sameFloat(actual.x, expected.x) && sameFloat(actual.y, expected.y) &&
                                sameFloat(actual.z, expected.z))
                        << s << " " << v;
                    EXPECT_EQ(mesh.vertexNormalSetCounts->getObject(s)->getInt(v),
                              counts[static_cast<std::size_t>(s)][static_cast<std::size_t>(v)]);
                }
            }
        }
    }
}

// A mesh built from a raw vertex list has the unit triangle normals of
// Normal::makePolygonNormals and the plane distances of the collision form,
// bit for bit, however it gets there.
// With and without points that are not finite (which send the whole mesh
// the slow way): the unit normals must come out to the bit either way. The
// triangles whose normals need the points (a zero component, a length 0)
// start early, late, or only in the last few: the vertex sums are begun
// with the planes up to the first of them.
struct RawNormalsCase {
    char const* name;
    bool nonFinite;
    int specialFrom;  // no such triangle before this one
    // Triangles before specialFrom over points in general position (40..63,
    // three different ones, no coordinate shared), none of which needs its
    // points: the sums begun with the planes run up to specialFrom.
    bool general = false;
};

class RawListNormals : public ::testing::TestWithParam<RawNormalsCase> {};

TEST_P(RawListNormals, GivePolygonNormalsAndCollisionDistances)
{
    const bool nonFinite = GetParam().nonFinite;
    const int specialFrom = GetParam().specialFrom;
    const bool general = GetParam().general;
    VertexListData list;
    // Points 64..66 belong to no triangle (and make the count no multiple of 4).
    for (int i = 0; i < 67; ++i) {
        const float z = general ? std::cos(i * 0.37f) * 2.0f + 0.01f * i : static_cast<float>(i % 5) * 0.25f;
        list.points.insert(list.points.end(), {std::sin(i * 0.7f) * 3.0f, std::cos(i * 1.3f), z});
    }
    auto setPoint = [&](int i, Vec p) {
        list.points[3 * static_cast<std::size_t>(i)] = p.x;
        list.points[3 * static_cast<std::size_t>(i) + 1] = p.y;
        list.points[3 * static_cast<std::size_t>(i) + 2] = p.z;
    };
    if (!general)
        setPoint(7, {1e-30f, 2e-30f, 0.0f});
    setPoint(9, {1.0f, 1.0f, 1.0f});
    setPoint(8, {1.0f, 1.0f, 1.0f});
    if (nonFinite) {
        list.points[3 * 11] = std::numeric_limits<float>::infinity();
        list.points[3 * 13 + 1] = std::nanf("");
    }
    setPoint(20, {1e-12f, 0.0f, 0.0f});
    setPoint(21, {0.0f, 1e-12f, 0.0f});
    setPoint(22, {0.0f, 0.0f, 1e-12f});
    // A triangle flat in z: its normal has two zero components.
    setPoint(30, {0.0f, 0.0f, 1.0f});
    setPoint(31, {1.0f, 0.0f, 1.0f});
    setPoint(32, {0.0f, 1.0f, 1.0f});
    // One whose normal has only z zero, where the sign of that zero depends
    // on which way round the edges are taken: (1, 1, -0) one way, +0 the other.
    setPoint(33, {1.0f, 0.0f, 0.0f});
    setPoint(34, {0.0f, 1.0f, 0.0f});
    setPoint(35, {0.0f, 1.0f, 1.0f});
    for (int t = 0; t < 211; ++t) {
        Triangle c{(t * 7) % 64, (t * 11 + 1) % 64, (t * 13 + 2) % 64};
        if (general && t < specialFrom)
            c = {40 + t % 24, 40 + (t * 5 + 7) % 24, 40 + (t * 9 + 13) % 24};
        if (t >= specialFrom) {
            if (t % 40 == 5)
                c = {8, 9, 10};
            if (t % 40 == 25)
                c = {20, 21, 22};
            if (t % 40 == 14)
                c = {30, 31, 32};
            if (t % 40 == 33)
                c = {33, 34, 35};
        }
        list.corners.insert(list.corners.end(), {c[0], c[1], c[2]});
    }
    list.vertexCount = 67;
    list.triangleCount = 211;
    list.hasTexturePart = true;
    list.uv.assign(211 * 6, 0.5f);
    list.colours.assign(211, 0x123456);
    list.textures.assign(211, -1);

    ScratchDir dir;
    dir.write("o/vertbin/s.vertbin2", list.rawBytes());
    LwoLoader mesh(nullptr, nullptr, nullptr);
    mesh.objectPath = String("o/s.lwo");
    mesh.deriveCachePaths();
    mesh.cacheState = 2;
    ASSERT_EQ(mesh.readBinList(), 1);
    auto values = [](FloatArrayList const* l) { return std::vector<float>(l->data, l->data + l->size); };
    const std::vector<float> loaded[4] = {values(mesh.triangleNormalX), values(mesh.triangleNormalY),
                                          values(mesh.triangleNormalZ), values(mesh.trianglePlaneDistance)};

    // The one vertex-normal set: per vertex the sum, in triangle order, of
    // the unit normals of the triangles using it, over its length (a zero
    // sum stays), and how many they are.
    ASSERT_EQ(mesh.vertexNormalSetsX->getSize(), 1);
    std::vector<float> sums(67 * 3, 0.0f);
    std::vector<int> counts(67, 0);
    for (std::size_t t = 0; t < 211; ++t)
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const auto v = static_cast<std::size_t>(list.corners[3 * t + corner]);
            for (std::size_t k = 0; k < 3; ++k)
                sums[3 * v + k] += loaded[k][t];
            ++counts[v];
        }
    for (int v = 0; v < 67; ++v) {
        const float* sum = &sums[3 * static_cast<std::size_t>(v)];
        const float length =
            static_cast<float>(std::sqrt(static_cast<double>(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2])));
        const Vec expected =
            length == 0.0f ? Vec{sum[0], sum[1], sum[2]} : Vec{sum[0] / length, sum[1] / length, sum[2] / length};
        const Vec actual = vertexNormal(mesh, 0, v);
        EXPECT_TRUE(sameFloat(actual.x, expected.x) && sameFloat(actual.y, expected.y) &&
                    sameFloat(actual.z, expected.z))
            << v;
        EXPECT_EQ(mesh.vertexNormalSetCounts->getObject(0)->getInt(v), counts[static_cast<std::size_t>(v)]) << v;
    }

    mesh.makeNormalsWithDistanceCollision(211);
    const std::vector<float> distances = values(mesh.trianglePlaneDistance);
    Normal::makePolygonNormals(mesh.cornerA, mesh.cornerB, mesh.cornerC, mesh.vertexX, mesh.vertexY, mesh.vertexZ,
                               mesh.triangleNormalX, mesh.triangleNormalY, mesh.triangleNormalZ);
    const std::vector<float> expected[4] = {values(mesh.triangleNormalX), values(mesh.triangleNormalY),
                                            values(mesh.triangleNormalZ), distances};
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(loaded[k].size(), 211u);
        for (std::size_t t = 0; t < 211; ++t)
            EXPECT_TRUE(sameFloat(loaded[k][t], expected[k][t])) << k << " " << t;
    }
    if (nonFinite)
        return;
    // And from the definition: (B - A) x (C - A) over its length, zero for
    // a triangle too small to have one.
    for (std::size_t t = 0; t < 211; ++t) {
        auto point = [&](int corner) {
            const std::size_t at = 3 * static_cast<std::size_t>(list.corners[3 * t + static_cast<std::size_t>(corner)]);
            return std::array<double, 3>{list.points[at], list.points[at + 1], list.points[at + 2]};
        };
        const auto a = point(0), b = point(1), c = point(2);
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length < 1e-20) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(loaded[k][t], 0.0f) << t;
            continue;
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(loaded[k][t], n[k] / length, 1e-4) << k << " " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Points, RawListNormals,
                         ::testing::Values(RawNormalsCase{"Finite", false, 0}, RawNormalsCase{"NotAllFinite", true, 0},
                                           RawNormalsCase{"FiniteSpecialLate", false, 120},
                                           RawNormalsCase{"NotAllFiniteSpecialLate", true, 120},
                                           RawNormalsCase{"FiniteNoSpecial", false, 211},
                                           RawNormalsCase{"GeneralSpecialLate", false, 120, true},
                                           RawNormalsCase{"GeneralNoSpecial", false, 211, true},
                                           RawNormalsCase{"GeneralNotAllFiniteLate", true, 120, true}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(LwoVertexNormals, UnusedVectorPointsAreTheAxes)
{
    LwoLoader mesh(nullptr, nullptr, nullptr);
    setMesh(mesh, {{0, 0, 0}, {1, 0, 0}}, {});
    mesh.normaliseVectorForEachVertex();
    mesh.normaliseVectorForEachVertex();  // replaces, no leak
    ASSERT_EQ(mesh.vertexVectorsA->getSize(), 2);
    EXPECT_EQ(mesh.vertexVectorsA->getObject(1)->x, 1.0f);
    EXPECT_EQ(mesh.vertexVectorsB->getObject(1)->y, 1.0f);
    EXPECT_EQ(mesh.vertexVectorsC->getObject(0)->z, 1.0f);
}

}  // namespace
