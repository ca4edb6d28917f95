// Texture coordinates of triangle corners by projection.
#include "LwoTextureTestSupport.h"

#include "ReferenceMatrices.h"
#include "SinCosTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

struct ProjectionCase {
    const char* name;
    int projection;  // file value: 0 planar .. 5 UV map; -1 no PROJ
    int axis;        // file value: 0 X, 1 Y, 2 Z; -1 no AXIS
    bool sized;      // false: no TMAP SIZE (size 0)
    LwoPoint size;
    LwoPoint centre;
    float headingDegrees;
    float widthWraps, heightWraps;
    LwoPoint vertex;
    float u, v;
};

// One triangle whose first corner is the vertex under test.
std::string objectFor(ProjectionCase const& c)
{
    LwoBytes sub;
    if (c.projection >= 0)
        sub.raw(LwoWriter::projection(c.projection).str());
    if (c.axis >= 0)
        sub.raw(LwoWriter::axis(c.axis).str());
    LwoBytes tmap;
    tmap.raw(LwoWriter::vector3("CNTR", c.centre).str());
    if (c.sized)
        tmap.raw(LwoWriter::vector3("SIZE", c.size).str());
    // Radians that the reader's 180 / 3.14 turns back into these degrees.
    tmap.raw(LwoWriter::vector3("ROTA", {c.headingDegrees / 57.3248405456543f, 0, 0}).str());
    sub.sub("TMAP", tmap);
    sub.raw(LwoWriter::wrapCount("WRPW", c.widthWraps).str());
    sub.raw(LwoWriter::wrapCount("WRPH", c.heightWraps).str());
    LwoPoint p = c.vertex;
    return LwoWriter()
        .tags({"A"})
        .points({p, {p.x + 1, p.y, p.z}, {p.x, p.y + 1, p.z + 1}})
        .polygons({{0, 1, 2}})
        .surface("A", LwoWriter::imageBlock("COLR", sub))
        .bytes();
}

class LwoProjection : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(LwoProjection, MapsTheFirstCorner)
{
    ScratchDir dir;
    ASSERT_TRUE(writeSinCosTables("data"));
    ProjectionCase const& c = GetParam();
    auto t = parseTextured(dir, objectFor(c));
    float u = floatAt(t->mesh->cornerU1, "COLR", 0);
    float v = floatAt(t->mesh->cornerV1, "COLR", 0);
    EXPECT_NEAR(u, c.u, 2e-4f);
    EXPECT_NEAR(v, c.v, 2e-4f);
}

constexpr LwoPoint two{2, 2, 2};
constexpr LwoPoint one{1, 1, 1};
constexpr LwoPoint origin{0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Table, LwoProjection,
    ::testing::Values(
        ProjectionCase{"none", -1, 2, true, two, origin, 0, 0, 0, {1, 1, 5}, 0.0f, 0.0f},
        ProjectionCase{"planarZ", 0, 2, true, two, origin, 0, 0, 0, {1, 1, 5}, 1.0f, 0.0f},
        ProjectionCase{"planarZLow", 0, 2, true, two, origin, 0, 0, 0, {-1, -1, 0}, 0.0f, 1.0f},
        ProjectionCase{"planarZCentred", 0, 2, true, two, {1, 1, 0}, 0, 0, 0, {1, 1, 0}, 0.5f, 0.5f},
        ProjectionCase{"planarX", 0, 0, true, two, origin, 90, 0, 0, {3, 1, 1}, 1.0f, 0.0f},
        ProjectionCase{"planarYIgnoresY", 0, 1, true, two, origin, 0, 0, 0, {1, 7, -1}, 1.0f, 1.0f},
        // Heading turns +Z toward +X: (1, 0, 0) goes to (0, 0, -1).
        ProjectionCase{"planarYHeading90", 0, 1, true, two, origin, 90, 0, 0, {1, 0, 0}, 0.5f, 1.0f},
        ProjectionCase{"planarNoAxis", 0, -1, true, two, origin, 0, 0, 0, {1, 1, 1}, 0.0f, 0.0f},
        ProjectionCase{"cylinderY", 1, 1, true, one, origin, 0, 1, 1, {1, 0, 0}, 0.75f, 0.5f},
        ProjectionCase{"cylinderYQuarter", 1, 1, true, one, origin, 0, 1, 1, {0, 0, -1}, 0.49987f, 0.5f},
        ProjectionCase{"sphereY", 2, 1, true, one, origin, 0, 1, 1, {1, 0, 0}, -0.25f, 0.5f},
        // 3.14 for pi: the pole lands at 0.1073, not 0.
        ProjectionCase{"sphereYPole", 2, 1, true, one, origin, 0, 1, 1, {0, 1, 0}, -0.25f, 0.1073f},
        ProjectionCase{"front", 4, -1, true, two, origin, 0, 0, 0, {1, 1, 0}, 1.0f, 0.0f},
        // A missing SIZE must not give infinities or NaN.
        ProjectionCase{"planarSizeZero", 0, 2, false, two, origin, 0, 0, 0, {1, 1, 5}, 0.5f, 0.5f},
        ProjectionCase{"cylinderSizeZero", 1, 1, false, two, origin, 0, 1, 1, {1, 2, 3}, 0.75f, 0.5f},
        ProjectionCase{"sphereAtCentre", 2, 1, true, one, origin, 0, 1, 1, {0, 0, 0}, -0.25f, 0.5f}),
    [](auto const& info) { return std::string(info.param.name); });

struct CubicCase {
    float nx, ny, nz;
    float u, v;
};

// Vertex (1, 1, 3), size 2: the Z rule gives (1, 0), X (2, 0), Y (1, -1).
class LwoCubicProjection : public ::testing::TestWithParam<CubicCase> {};

TEST_P(LwoCubicProjection, FollowsTheDominantNormalAxis)
{
    ScratchDir dir;
    ProjectionCase base{"cubic", 3, -1, true, two, origin, 0, 0, 0, {1, 1, 3}, 0, 0};
    auto t = parseTextured(dir, objectFor(base));
    LwoLoader& m = *t->mesh;
    CubicCase const& c = GetParam();
    m.triangleNormalX->setFloat(c.nx, 0);
    m.triangleNormalY->setFloat(c.ny, 0);
    m.triangleNormalZ->setFloat(c.nz, 0);
    float u = 9, v = 9;
    m.calcUVForAVertices(0, 0, &u, &v, String("COLR"));
    EXPECT_FLOAT_EQ(u, c.u);
    EXPECT_FLOAT_EQ(v, c.v);
}

INSTANTIATE_TEST_SUITE_P(Normals, LwoCubicProjection,
                         ::testing::Values(CubicCase{1, 0, 1, 1.0f, 0.0f},    // tie: Z
                                           CubicCase{1, 1, 0, 2.0f, 0.0f},    // tie: X
                                           CubicCase{0, 1, 1, 1.0f, 0.0f},    // tie: Z
                                           CubicCase{0, 2, 1, 1.0f, -1.0f},   // Y
                                           CubicCase{-3, 1, 2, 2.0f, 0.0f}));  // magnitudes

TEST(LwoUvMapProjection, TakesTheFirstListingOfEachPointAndFlipsV)
{
    ScratchDir dir;
    LwoBytes records;
    records.u2(0).f4(0.1f).f4(0.25f);
    records.u2(0).f4(0.9f).f4(0.9f);  // a second listing of point 0
    records.u2(1).f4(0.2f).f4(1.5f);
    records.u2(2).f4(0.3f).f4(0.0f);
    auto block = LwoWriter::imageBlock("COLR", LwoBytes()
                                                   .raw(LwoWriter::projection(5).str())
                                                   .raw(LwoWriter::uvMapName("uv").str()));
    auto file = LwoWriter()
                    .tags({"A"})
                    .points(pointRow(4))
                    .polygons({{0, 1, 2}, {3, 1, 2}})
                    .vertexMap("TXUV", 2, "uv", records)
                    .surface("A", block)
                    .bytes();
    auto t = parseTextured(dir, file);
    LwoLoader& m = *t->mesh;
    EXPECT_FLOAT_EQ(floatAt(m.cornerU1, "COLR", 0), 0.1f);
    EXPECT_FLOAT_EQ(floatAt(m.cornerV1, "COLR", 0), 0.75f);
    EXPECT_FLOAT_EQ(floatAt(m.cornerU2, "COLR", 0), 0.2f);
    EXPECT_FLOAT_EQ(floatAt(m.cornerV2, "COLR", 0), 0.5f);
    EXPECT_FLOAT_EQ(floatAt(m.cornerU3, "COLR", 0), 0.3f);
    EXPECT_FLOAT_EQ(floatAt(m.cornerV3, "COLR", 0), 1.0f);
    // Point 3 is in no map: its corner keeps (0, 0).
    EXPECT_FLOAT_EQ(floatAt(m.cornerU1, "COLR", 1), 0.0f);
    EXPECT_FLOAT_EQ(floatAt(m.cornerV1, "COLR", 1), 0.0f);
}

TEST(LwoTextureMapping, EveryLayerGetsItsCornerListsAndNoNonFiniteValue)
{
    ScratchDir dir;
    // COLR: planar with a tiny size on a huge coordinate; LUMI: planar
    // without axis or size.
    auto file = LwoWriter()
                    .tags({"A"})
                    .points({{3e38f, -3e38f, 1}, {0, 0, 0}, {1, 2, 3}})
                    .polygons({{0, 1, 2}})
                    .surface("A", LwoBytes()
                                      .raw(LwoWriter::imageBlock(
                                               "COLR", LwoBytes()
                                                           .raw(LwoWriter::projection(0).str())
                                                           .raw(LwoWriter::axis(2).str())
                                                           .raw(LwoWriter::textureMapping(
                                                                    {0, 0, 0}, {1e-30f, 1e-30f, 1e-30f}, {0, 0, 0})
                                                                    .str()))
                                               .str())
                                      .raw(LwoWriter::imageBlock("LUMI", LwoWriter::projection(0)).str()))
                    .bytes();
    auto t = parseTextured(dir, file);
    LwoLoader& m = *t->mesh;
    for (auto* list : {m.cornerU1, m.cornerV1, m.cornerU2, m.cornerV2, m.cornerU3, m.cornerV3}) {
        ASSERT_EQ(list->getSize(), 2);
        for (int layer = 0; layer < 2; ++layer) {
            ASSERT_EQ(list->getObject(layer)->size, 1);
            EXPECT_TRUE(std::isfinite(list->getObject(layer)->getFloat(0)));
        }
    }
}

// A 3 x 2-quad sheet: the front row on surface A, the back row on B, the
// points between them shared. Channel COLR maps A planar Y turned on all
// three axes and B spherical Z; channel DIFF maps A cylindrical X and B not
// at all. Every corner of every triangle is checked against the formulas
// worked in double precision here: a point's coordinates are its surface's
// and its channel's, whichever triangle met it first.
TEST(LwoTextureMapping, SharedPointsTakeTheProjectionOfEachSurfaceAndChannel)
{
    ScratchDir dir;
    ASSERT_TRUE(writeSinCosTables("data"));
    std::vector<LwoPoint> points;
    for (int z = 0; z <= 2; ++z)
        for (int x = 0; x <= 3; ++x)
            points.push_back({0.7f * static_cast<float>(x) - 1.0f, 0.3f * static_cast<float>(x * z) - 0.4f,
                              0.9f * static_cast<float>(z) - 0.8f});
    std::vector<std::vector<int>> triangles;
    std::vector<std::pair<int, int>> tags;
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x) {
            const int a = row * 4 + x;
            triangles.push_back({a, a + 4, a + 5});
            triangles.push_back({a, a + 5, a + 1});
            tags.push_back({static_cast<int>(triangles.size()) - 2, row});
            tags.push_back({static_cast<int>(triangles.size()) - 1, row});
        }
    // Degrees that the reader's 180 / 3.14 turns radians back into.
    const float h = 30, p = 20, b = 10;
    const LwoPoint centre{0.2f, -0.1f, 0.3f}, size{1.5f, 2.0f, 2.5f};
    auto block = [&](const char* channel, int projection, int axis, LwoPoint rotation) {
        return LwoWriter::imageBlock(
            channel, LwoBytes()
                         .raw(LwoWriter::projection(projection).str())
                         .raw(LwoWriter::axis(axis).str())
                         .raw(LwoWriter::textureMapping(centre, size, rotation).str())
                         .raw(LwoWriter::wrapCount("WRPW", 2).str())
                         .raw(LwoWriter::wrapCount("WRPH", 3).str()));
    };
    constexpr float toRadians = 57.3248405456543f;
    const std::string file =
        LwoWriter()
            .tags({"A", "B"})
            .points(points)
            .polygons(triangles)
            .polygonTags(tags)
            .surface("A", LwoBytes()
                              .raw(block("COLR", 0, 1, {h / toRadians, p / toRadians, b / toRadians}).str())
                              .raw(block("DIFF", 1, 0, {0, 0, 0}).str()))
            .surface("B", block("COLR", 2, 2, {0, 0, 0}))
            .bytes();
    auto t = parseTextured(dir, file);
    LwoLoader& m = *t->mesh;
    ASSERT_EQ(m.triangleSurfaces->size, 12);

    constexpr double pi314 = 3.14;
    using UV = std::pair<double, double>;
    const double cx = centre.x, cy = centre.y, cz = centre.z, sx = size.x, sz = size.z, sy = size.y;
    const reference::Mat turn = reference::placement({0, 0, 0}, h, p, b);
    // Planar Y: the offset with y dropped, turned, then X and -Z over the size.
    std::function<UV(LwoPoint)> planarY = [&](LwoPoint q) {
        const reference::Vec r = reference::apply({q.x - cx, 0.0, q.z - cz}, turn);
        return UV{r[0] / sx + 0.5, -r[2] / sz + 0.5};
    };
    // Spherical Z, on the unscaled offset: longitude around Z from +X
    // toward -Y, latitude toward -Z scaled by a quarter.
    std::function<UV(LwoPoint)> sphereZ = [&](LwoPoint q) {
        const double dx = q.x - cx, dy = q.y - cy, dz = q.z - cz;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        return UV{std::atan2(-dy, dx) / pi314 * 2 * 0.5 - 2 * 0.25, std::asin(-dz / length) * 3 * 0.25 + 3 * 0.5};
    };
    // Cylindrical X: the angle of (-Z, Y) over the size, X along its length.
    std::function<UV(LwoPoint)> cylinderX = [&](LwoPoint q) {
        const double angle = std::atan2((q.y - cy) / sy, -(q.z - cz) / sz);
        return UV{1.0 - (angle * 0.5 * 2 / pi314 + 0.25), -(q.x - cx) / sx + 0.5};
    };
    std::function<UV(LwoPoint)> none = [](LwoPoint) { return UV{0, 0}; };
    struct Channel {
        const char* name;
        std::function<UV(LwoPoint)>* bySurface[2];
    };
    IntArrayList* corners[3] = {m.cornerA, m.cornerB, m.cornerC};
    ObjectLinkedList<FloatArrayList>* us[3] = {m.cornerU1, m.cornerU2, m.cornerU3};
    ObjectLinkedList<FloatArrayList>* vs[3] = {m.cornerV1, m.cornerV2, m.cornerV3};
    for (Channel const& c : {Channel{"COLR", {&planarY, &sphereZ}}, Channel{"DIFF", {&cylinderX, &none}}}) {
        for (int tri = 0; tri < 12; ++tri) {
            const int surface = m.triangleSurfaces->getInt(tri);
            ASSERT_TRUE(surface == 0 || surface == 1);
            for (int k = 0; k < 3; ++k) {
                const LwoPoint q = points[static_cast<std::size_t>(corners[k]->getInt(tri))];
                const UV expected = (*c.bySurface[surface])(q);
                EXPECT_NEAR(floatAt(us[k], c.name, tri), expected.first, 2e-4) << c.name << " " << tri << " " << k;
                EXPECT_NEAR(floatAt(vs[k], c.name, tri), expected.second, 2e-4) << c.name << " " << tri << " " << k;
            }
        }
    }
}

}  // namespace
