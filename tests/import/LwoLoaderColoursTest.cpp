// Per-corner colours of a parsed mesh and the 8-bit surface colour table.
#include "LwoTextureTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int red = static_cast<int>(0xFF000000u);
constexpr int green = 0x00FF0000;
constexpr int blue = 0x0000FF00;

std::vector<int> cornersOf(LwoLoader const& m, int triangle)
{
    return {m.cornerColour1->getObject(0)->getInt(triangle), m.cornerColour2->getObject(0)->getInt(triangle),
            m.cornerColour3->getObject(0)->getInt(triangle)};
}

// Surfaces: T textured (clip 1), R red, N no colour, C red with a colour map
// switched on. Triangle t < 4 lies on surface t; the quad (polygon 4,
// triangles 4 and 5) on C too.
std::unique_ptr<TexturedMesh> colouredMesh(ScratchDir const& dir, LwoBytes const& colourMap,
                                           LwoBytes const& colourVmad)
{
    LwoWriter file;
    file.tags({"T", "R", "N", "C"})
        .points(pointRow(12))
        .polygons({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {9, 11, 1, 2}})
        .polygonTags({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}})
        .clip(1, "Images/wall.iff")
        .vertexMap("RGB ", 3, "paint", colourMap)
        .discontinuousMap("RGB ", 3, "spots", colourVmad)
        .surface("T", LwoBytes()
                          .raw(LwoWriter::colour(0, 1, 0).str())
                          .raw(LwoWriter::imageBlock("COLR", LwoWriter::image(1)).str()))
        .surface("R", LwoWriter::colour(1, 0, 0))
        .surface("N")
        .surface("C", LwoBytes().raw(LwoWriter::colour(1, 0, 0).str()).raw(LwoWriter::vertexColour("RGB ", "x").str()));
    return parseTextured(dir, file.bytes());
}

TEST(LwoCornerColours, FlatColourUnlessTexturedThenMapsOnSurfacesThatAskForThem)
{
    ScratchDir dir;
    LwoBytes map;
    map.u2(9).f4(0).f4(0).f4(1);  // on C: applied
    map.u2(3).f4(0).f4(0).f4(1);  // on R, which has no VCOL: ignored
    map.u2(2).f4(0).f4(1).f4(0);  // on T (no VCOL) and on C's quad
    auto t = colouredMesh(dir, map, LwoBytes());
    LwoLoader& m = *t->mesh;
    ASSERT_EQ(m.cornerColour1->getObject(0)->size, 6);
    EXPECT_EQ(cornersOf(m, 0), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(cornersOf(m, 1), (std::vector<int>{red, red, red}));
    EXPECT_EQ(cornersOf(m, 2), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(cornersOf(m, 3), (std::vector<int>{blue, red, red}));
    // The quad's second triangle (9, 1, 2) keeps point 2 green at its third corner.
    EXPECT_EQ(cornersOf(m, 5), (std::vector<int>{blue, red, green}));
    EXPECT_EQ(text(String(m.surfaceVertexColourMaps->getObject(0)->getString(3))), "x");
}

TEST(LwoCornerColours, DiscontinuousColoursReachTheTrianglesOfTheirPolygon)
{
    ScratchDir dir;
    LwoBytes vmad;
    vmad.u2(9).u2(4).f4(0).f4(1).f4(0);  // polygon 4: first corner of triangles 4 and 5
    vmad.u2(2).u2(4).f4(0).f4(0).f4(1);  // point 2: third corner of triangle 5 only
    vmad.u2(3).u2(1).f4(0).f4(0).f4(1);  // on R: applied without a VCOL
    auto t = colouredMesh(dir, LwoBytes(), vmad);
    LwoLoader& m = *t->mesh;
    EXPECT_EQ(cornersOf(m, 4), (std::vector<int>{green, red, red}));
    EXPECT_EQ(cornersOf(m, 5), (std::vector<int>{green, red, blue}));
    EXPECT_EQ(cornersOf(m, 1), (std::vector<int>{blue, red, red}));
    EXPECT_EQ(cornersOf(m, 3), (std::vector<int>{red, red, red}));
}

TEST(LwoCornerColours, UnknownVertexColourTypeIsSkippedWhole)
{
    ScratchDir dir;
    auto file = LwoWriter()
                    .tags({"A"})
                    .points(pointRow(3))
                    .polygons({{0, 1, 2}})
                    .surface("A", LwoBytes()
                                      .raw(LwoWriter::vertexColour("WGHT", "w").str())
                                      .raw(LwoWriter::colour(0, 0, 1).str()))
                    .bytes();
    auto t = parseTextured(dir, file);
    EXPECT_EQ(t->mesh->surfaceVertexColourMaps->getObject(0)->getString(0), nullptr);
    EXPECT_EQ(cornersOf(*t->mesh, 0), (std::vector<int>{blue, blue, blue}));
}

TEST(LwoSurfaceColourTable, IsMadeOnceWithOneIndexPerTriangle)
{
    ScratchDir dir;
    auto t = colouredMesh(dir, LwoBytes(), LwoBytes());
    LwoLoader& m = *t->mesh;
    EXPECT_EQ(m.getSurfaceColour8Bit(0), nullptr);
    m.createSurfaceColour8Bit(4);
    m.createSurfaceColour8Bit(8);
    EXPECT_EQ(m.getSurfaceColour8Bit(5), nullptr);
    EXPECT_EQ(m.getSurfaceColour8Bit(-1), nullptr);
    ASSERT_NE(m.getSurfaceColour8Bit(3), nullptr);
    EXPECT_EQ(valuesOf(m.getSurfaceColour8Bit(3)), (std::vector<int>(6, 1)));

    LwoLoader empty(nullptr, nullptr, nullptr);
    empty.createSurfaceColour8Bit(0);
    empty.createSurfaceColour8Bit(2);
    EXPECT_EQ(empty.getSurfaceColour8Bit(0), nullptr);
}

}  // namespace
