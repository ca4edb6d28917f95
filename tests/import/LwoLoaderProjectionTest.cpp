// Texture coordinates of triangle corners by projection.
#include "LwoTextureTestSupport.h"

#include "SinCosTables.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
