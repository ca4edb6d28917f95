// The object reader over whole files: geometry, surfaces and chunk framing.
#include "LwoTestSupport.h"

#include "FloatArrayList.h"
#include "StringLinkedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

std::string str(String const& s)
{
    // A String with no buffer reads as empty, so null names compare equal to "".
    return s.getString() ? s.getString() : "";
}

// A null list gives an empty vector instead of failing.
std::vector<std::string> namesOf(StringLinkedList const* list)
{
    std::vector<std::string> out;
    for (int i = 0; list && i < list->count; ++i)
        out.push_back(str(list->getString(i)));
    return out;
}

int colourOf(LwoLoader const& mesh, int surface)
{
    // Reads the first colour list. The mesh must have surfaceColours and its first entry set.
    return mesh.surfaceColours->getObject(0)->getInt(surface);
}

// ---- triangle fans ----

struct FanCase {
    const char* name;
    std::vector<std::vector<int>> polygons;
    std::vector<Triangle> triangles;
};

class FanTest : public ::testing::TestWithParam<FanCase> {};

// A polygon of n corners gives n - 2 triangles (first, k, k + 1). Polygons with fewer than three
// corners give none, as the one-point, two-point and empty cases show.
TEST_P(FanTest, Lwo2PolygonsBecomeFansAroundTheirFirstPoint)
{
    ScratchDir dir;
    FanCase const& c = GetParam();
    auto file = LwoWriter().points(pointRow(20)).tags({"A"}).polygons(c.polygons).surface("A").bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(trianglesOf(*mesh), c.triangles);
    EXPECT_EQ(mesh->triangleCounter, static_cast<int>(c.triangles.size()));
}

TEST_P(FanTest, LwobPolygonsBecomeTheSameFans)
{
    ScratchDir dir;
    FanCase const& c = GetParam();
    // LWOB polygon surfaces count from one, so 1 names tag "A".
    std::vector<int> surfaces(c.polygons.size(), 1);
    auto file = LwoWriter("LWOB").points(pointRow(20)).tags({"A"}).lwobPolygons(c.polygons, surfaces).surface("A").bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(trianglesOf(*mesh), c.triangles);
}

INSTANTIATE_TEST_SUITE_P(
    Polygons, FanTest,
    ::testing::Values(
        FanCase{"Triangle", {{1, 2, 3}}, {{1, 2, 3}}},
        FanCase{"Quad", {{10, 11, 12, 13}}, {{10, 11, 12}, {10, 12, 13}}},
        FanCase{"Pentagon", {{10, 11, 12, 13, 14}}, {{10, 11, 12}, {10, 12, 13}, {10, 13, 14}}},
        FanCase{"OnePointThenTriangle", {{5}, {1, 2, 3}}, {{1, 2, 3}}},
        FanCase{"TwoPointsThenQuad", {{5, 6}, {0, 1, 2, 3}}, {{0, 1, 2}, {0, 2, 3}}},
        FanCase{"EmptyPolygonThenTriangle", {{}, {4, 5, 6}}, {{4, 5, 6}}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(LwoPolygons, FourByteIndicesAreRead)
{
    ScratchDir dir;
    // With 0xFF03 points, indices 0xFF01 and 0xFF02 exist. The vx writer stores such indices in
    // LWO2's four-byte index form, and the reader must read them back whole.
    const int n = 0xFF03;
    auto file = LwoWriter().points(pointRow(n)).tags({"A"}).polygons({{0, 0xFF01, 0xFF02}, {1, 2, 3}}).surface("A").bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(trianglesOf(*mesh), (std::vector<Triangle>{{0, 0xFF01, 0xFF02}, {1, 2, 3}}));
}

TEST(LwoPolygons, ManySidedPolygonsKeepEveryTriangle)
{
    // More triangles than a quarter of the file's bytes.
    ScratchDir dir;
    std::vector<int> polygon;
    // A 1000-corner polygon cycling 0, 1, 2 fans into 998 triangles. The last is (0, 998 % 3, 999
    // % 3) = (0, 2, 0).
    for (int i = 0; i < 1000; ++i)
        polygon.push_back(i % 3);
    auto file = LwoWriter().points(pointRow(3)).polygons({polygon}).bytes();
    auto mesh = parseBytes(dir, file);
    ASSERT_GT(998u, file.size() / 4);
    ASSERT_EQ(mesh->cornerA->size, 998);
    EXPECT_EQ(trianglesOf(*mesh).back(), (Triangle{0, 998 % 3, 999 % 3}));
}

// The polygons are read twice (counted, then written into lists of that
// size): a list cut inside a polygon must give the same whole ones both times.
TEST(LwoPolygons, ListCutInsideAPolygonKeepsTheWholeOnesBeforeIt)
{
    ScratchDir dir;
    LwoBytes polygons;
    // The third polygon claims 3 corners but has one index before the list ends. Only polygons 0
    // and 1 survive, giving 1 + 2 triangles.
    polygons.id("FACE").u2(3).vx(0).vx(1).vx(2).u2(4).vx(0).vx(2).vx(3).vx(4).u2(3).vx(1);
    auto mesh = parseBytes(dir, LwoWriter().points(pointRow(5)).chunk("POLS", polygons).bytes());
    EXPECT_EQ(trianglesOf(*mesh), (std::vector<Triangle>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));
    EXPECT_EQ(valuesOf(mesh->trianglePolygons), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(valuesOf(mesh->triangleSurfaces), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(mesh->triangleCounter, 3);
}

// Long lists are read straight from the bytes up to a few kilobytes before
// their end, by the general reads after: both give the fans of every whole
// polygon (short and long indices, missing points, fewer than three
// corners), wherever the list is cut.
TEST(LwoPolygons, LongListsCutAnywhereKeepTheWholePolygonsBeforeTheCut)
{
    ScratchDir dir;
    // Long indices run from 0xFF00 to 0xFF2F, so those at or above 0xFF10 name missing points.
    // Every short index (under 1000) exists.
    const int points = 0xFF10;
    std::vector<std::vector<int>> polygons;
    for (int p = 0; p < 900; ++p) {
        std::vector<int> polygon;
        // p % 7 corners gives lengths 0 to 6, so some polygons have fewer than three corners and
        // make no triangle.
        for (int k = 0; k < p % 7; ++k) {
            const int r = (p * 37 + k * 101) % 1000;
            polygon.push_back(r < 150 ? 0xFF00 + r % 0x30 : r);  // some long, some past the points
        }
        polygons.push_back(polygon);
    }
    LwoBytes all;
    all.id("FACE");
    std::vector<int> ends;  // payload offset after each polygon
    for (auto const& polygon : polygons) {
        all.u2(static_cast<int>(polygon.size()));
        for (int index : polygon)
            all.vx(index);
        ends.push_back(all.size());
    }
    // Over 7000 bytes, so the list is long enough for the direct read to end before the general
    // reads take over.
    ASSERT_GT(all.size(), 7000);
    // The cuts cover the whole list, cuts 2, 4 and 6 bytes short (inside the last indices or
    // count), an even middle, the area around 4096, just after polygon 3, and 12 bytes.
    for (int cut : {all.size(), all.size() - 2, all.size() - 4, all.size() - 6, all.size() / 4 * 2, 4100, 4096, 4094,
                    ends[3], 12}) {
        SCOPED_TRACE(cut);
        LwoBytes payload;
        payload.raw(all.str().substr(0, static_cast<std::size_t>(cut)));
        // The list last, so no read finds bytes after it.
        auto mesh = parseBytes(dir, LwoWriter().points(pointRow(points)).chunk("POLS", payload).bytes());
        std::vector<Triangle> triangles;
        std::vector<int> numbers;
        // The expected fans are built here by the same rule over every polygon that ends within
        // the cut. A polygon with a missing point is skipped, but its number p still counts.
        for (std::size_t p = 0; p < polygons.size() && ends[p] <= cut; ++p) {
            auto const& polygon = polygons[p];
            if (std::any_of(polygon.begin(), polygon.end(), [](int index) { return index >= points; }))
                continue;
            for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
                triangles.push_back({polygon[0], polygon[k], polygon[k + 1]});
                numbers.push_back(static_cast<int>(p));
            }
        }
        EXPECT_EQ(trianglesOf(*mesh), triangles);
        EXPECT_EQ(valuesOf(mesh->trianglePolygons), numbers);
        EXPECT_EQ(mesh->triangleCounter, static_cast<int>(triangles.size()));
    }
}

TEST(LwoPolygons, PolygonNamingAMissingPointMakesNoTriangleButKeepsItsNumber)
{
    ScratchDir dir;
    auto file = LwoWriter()
                    .points(pointRow(4))
                    .tags({"A", "B"})
                    .polygons({{0, 1, 9}, {0, 1, 2}})
                    .polygonTags({{0, 0}, {1, 1}})
                    .surface("A")
                    .surface("B")
                    .bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(trianglesOf(*mesh), (std::vector<Triangle>{{0, 1, 2}}));
    // The surviving triangle still carries the tag of polygon 1.
    EXPECT_EQ(valuesOf(mesh->triangleSurfaces), (std::vector<int>{1}));
}

TEST(LwoPolygons, OtherPolygonKindsAndTagKindsLeaveFacesAlone)
{
    ScratchDir dir;
    // The BONE polygon and the PART tags are ignored. The PART tags would give surfaces {0, 0},
    // yet the SURF tags give {1, 0}.
    auto file = LwoWriter()
                    .points(pointRow(6))
                    .tags({"A", "B"})
                    .polygons({{0, 1, 2}, {3, 4, 5}})
                    .polygons({{0, 1}}, "BONE")
                    .polygonTags({{0, 1}, {1, 0}})
                    .polygonTags({{0, 0}, {1, 0}}, "PART")
                    .surface("A")
                    .surface("B")
                    .bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(trianglesOf(*mesh), (std::vector<Triangle>{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(valuesOf(mesh->triangleSurfaces), (std::vector<int>{1, 0}));
}

TEST(LwoPoints, LengthThatIsNoWholeNumberOfPointsIsSkippedWhole)
{
    ScratchDir dir;
    // Ten floats make 40 bytes, which is not a multiple of 12 bytes per point.
    LwoBytes forty;
    for (int i = 0; i < 10; ++i)
        forty.f4(1.0f);
    auto file = LwoWriter().chunk("PNTS", forty).tags({"A", "B"}).surface("A").bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(mesh->vertexX, nullptr);
    // The chunk after it is read in step.
    EXPECT_EQ(namesOf(mesh->tagNames), (std::vector<std::string>{"A", "B"}));
}

// The collision lists get one zero per point, as many entries as the vertex lists.
TEST(LwoPoints, PointsAreReadInFileOrderWithZeroedCollisionLists)
{
    ScratchDir dir;
    auto file = LwoWriter().points({{1.5f, -2.0f, 3.25f}, {0.0f, 1e6f, -0.5f}}).bytes();
    auto mesh = parseBytes(dir, file);
    ASSERT_NE(mesh->vertexX, nullptr);
    ASSERT_EQ(mesh->vertexX->size, 2);
    EXPECT_FLOAT_EQ(mesh->vertexX->getFloat(0), 1.5f);
    EXPECT_FLOAT_EQ(mesh->vertexY->getFloat(0), -2.0f);
    EXPECT_FLOAT_EQ(mesh->vertexZ->getFloat(0), 3.25f);
    EXPECT_FLOAT_EQ(mesh->vertexY->getFloat(1), 1e6f);
    EXPECT_FLOAT_EQ(mesh->vertexZ->getFloat(1), -0.5f);
    ASSERT_NE(mesh->collisionX, nullptr);
    EXPECT_EQ(mesh->collisionX->size, 2);
    EXPECT_FLOAT_EQ(mesh->collisionX->getFloat(0), 0.0f);
}

TEST(LwoLayers, TheLastLayerKeepsItsPointsAndPolygons)
{
    ScratchDir dir;
    // The second LAYR replaces the first layer's points and polygons, leaving 3 points and the one
    // triangle {2, 1, 0}.
    auto file = LwoWriter()
                    .tags({"A"})
                    .chunk("LAYR", LwoBytes().u2(0).u2(0).f4(0).f4(0).f4(0).name("one"))
                    .points(pointRow(5))
                    .polygons({{0, 1, 2, 3}})
                    .chunk("LAYR", LwoBytes().u2(1).u2(0).f4(0).f4(0).f4(0).name("two"))
                    .points(pointRow(3))
                    .polygons({{2, 1, 0}})
                    .surface("A")
                    .bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(mesh->vertexX->size, 3);
    EXPECT_EQ(trianglesOf(*mesh), (std::vector<Triangle>{{2, 1, 0}}));
}

// ---- surfaces ----

TEST(LwoSurfaces, TrianglesAreRenumberedFromTagOrderToSurfOrder)
{
    ScratchDir dir;
    // Surface numbers follow the order of the SURF chunks, not the order of the tags, so each tag
    // is mapped through its name.
    auto file = LwoWriter()
                    .tags({"A", "B"})
                    .points(pointRow(4))
                    .polygons({{0, 1, 2}, {1, 2, 3}})
                    .polygonTags({{0, 0}, {1, 1}})
                    .surface("B", LwoWriter::colour(1, 0, 0))
                    .surface("A", LwoWriter::colour(0, 1, 0))
                    .bytes();
    auto mesh = parseBytes(dir, file);
    // Tag 0 is "A", the second SURF; tag 1 is "B", the first.
    EXPECT_EQ(valuesOf(mesh->triangleSurfaces), (std::vector<int>{1, 0}));
    EXPECT_EQ(namesOf(mesh->surfaceNames), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(colourOf(*mesh, 1), static_cast<int>(0x00FF0000u));  // A is green
    EXPECT_EQ(colourOf(*mesh, 0), static_cast<int>(0xFF000000u));  // B is red
}

TEST(LwoSurfaces, TagWithoutMatchingSurfMapsToTheFirstSurface)
{
    ScratchDir dir;
    // "Lost" has no SURF, so its polygon falls back to surface 0.
    auto file = LwoWriter()
                    .tags({"A", "Lost"})
                    .points(pointRow(3))
                    .polygons({{0, 1, 2}})
                    .polygonTags({{0, 1}})
                    .surface("A")
                    .surface("Other")
                    .bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(valuesOf(mesh->triangleSurfaces), (std::vector<int>{0}));
}

struct ColourCase {
    const char* name;
    float red, green, blue;
    std::uint32_t packed;
};

class Lwo2ColourTest : public ::testing::TestWithParam<ColourCase> {};

// Each component is multiplied by 255 and truncated, then packed as red << 24, green << 16, blue
// << 8.
TEST_P(Lwo2ColourTest, FloatComponentsArePackedAsRedGreenBlueZero)
{
    ScratchDir dir;
    ColourCase const& c = GetParam();
    auto file = LwoWriter().tags({"S"}).surface("S", LwoWriter::colour(c.red, c.green, c.blue)).bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(static_cast<std::uint32_t>(colourOf(*mesh, 0)), c.packed);
}

// For example, 0.5 * 255 = 127.5 becomes 0x7F, 1.5 is clamped to 0xFF and 0.2 * 255 = 51 becomes
// 0x33.
INSTANTIATE_TEST_SUITE_P(
    Colours, Lwo2ColourTest,
    ::testing::Values(ColourCase{"HalfGreen", 1.0f, 0.5f, 0.0f, 0xFF7F0000u},
                      ColourCase{"AboveOneIsFull", 1.5f, 0.0f, 0.2f, 0xFF003300u},
                      ColourCase{"Black", 0.0f, 0.0f, 0.0f, 0x00000000u},
                      // -0.5 * 255 truncates to -127, shifted as it is.
                      ColourCase{"NegativeRedKeptUnclamped", -0.5f, 0.0f, 0.0f, 0x81000000u}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(LwoSurfaces, LwobColourBytesAreStoredAsOneWord)
{
    ScratchDir dir;
    // LWOB colour bytes 200, 100 and 50 become 0xC8, 0x64 and 0x32 in the top three bytes, with
    // the low byte zero.
    auto file = LwoWriter("LWOB").tags({"S"}).surface("S", LwoWriter::colourBytes(200, 100, 50)).bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(static_cast<std::uint32_t>(colourOf(*mesh, 0)), 0xC8643200u);
}

TEST(LwoSurfaces, NamesOfEvenLengthAreFollowedByAPadByte)
{
    ScratchDir dir;
    // 7 characters: no pad; 4 and 2 characters: pad; empty: NUL and pad.
    auto file = LwoWriter()
                    .tags({"Default", "Wood", "ab", "", "abc"})
                    .surface("Wood", LwoWriter::colour(1, 0, 0))
                    .surface("Default", LwoWriter::colour(0, 0, 1))
                    .surface("ab", LwoWriter::colour(0, 1, 0))
                    .bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(namesOf(mesh->tagNames), (std::vector<std::string>{"Default", "Wood", "ab", "", "abc"}));
    // surfaceCount follows the five tags, even though only three SURF chunks exist.
    EXPECT_EQ(mesh->surfaceCount, 5);
    EXPECT_EQ(namesOf(mesh->surfaceNames), (std::vector<std::string>{"Wood", "Default", "ab"}));
    EXPECT_EQ(static_cast<std::uint32_t>(colourOf(*mesh, 0)), 0xFF000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(colourOf(*mesh, 1)), 0x0000FF00u);
    EXPECT_EQ(static_cast<std::uint32_t>(colourOf(*mesh, 2)), 0x00FF0000u);
    // Surface 3 has no SURF chunk, so its colour reads -1.
    EXPECT_EQ(colourOf(*mesh, 3), -1);
}

TEST(LwoSurfaces, Lwo2SpecularityTransparencyAndSmoothing)
{
    ScratchDir dir;
    LwoBytes first;
    first.raw(LwoWriter::value("SPEC", 0.25f).str()).raw(LwoWriter::value("TRAN", 0.75f).str());
    // SMAN before the first block is skipped; one inside a block smooths.
    first.raw(LwoWriter::smoothingAngle(1.0f).str());
    LwoBytes second;
    second.sub("BLOK", LwoBytes()).raw(LwoWriter::smoothingAngle(0.0f).str());
    auto file = LwoWriter().tags({"A", "B"}).surface("A", first).surface("B", second).bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_FLOAT_EQ(mesh->surfaceSpecularity->getObject(0)->getFloat(0), 0.25f);
    EXPECT_FLOAT_EQ(mesh->surfaceTransparency->getObject(0)->getFloat(0), 0.75f);
    // A's SMAN comes before any block, so it is skipped and A gets 0. B's SMAN of angle 0 follows
    // a block, so B gets 1.
    EXPECT_EQ(valuesOf(mesh->surfaceSmoothing), (std::vector<int>{0, 1}));
}

TEST(LwoSurfaces, LwobReadsFlagsAndRefusesLwo2OnlyChunks)
{
    ScratchDir dir;
    LwoBytes first;
    first.raw(LwoWriter::flags(4).str()).raw(LwoWriter::value("TRAN", 0.5f).str());
    first.raw(LwoWriter::colourBytes(1, 2, 3).str());
    auto file = LwoWriter("LWOB")
                    .tags({"A", "B"})
                    .surface("A", first)
                    .surface("B", LwoWriter::flags(2))
                    .bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_FALSE(mesh->isLwo2);
    // Flag value 4 reads as smoothing on (1), and flag value 2 as off (0).
    EXPECT_EQ(valuesOf(mesh->surfaceSmoothing), (std::vector<int>{1, 0}));
    EXPECT_FLOAT_EQ(mesh->surfaceTransparency->getObject(0)->getFloat(0), 0.0f);
    // The colour after the refused TRAN is still found.
    EXPECT_EQ(static_cast<std::uint32_t>(colourOf(*mesh, 0)), 0x01020300u);
}

TEST(LwoSurfaces, LwobPolygonSurfacesCountFromOneAndDetailPolygonsAreKept)
{
    ScratchDir dir;
    LwoBytes pols;
    // Each LWOB polygon is written as a count, its indices, then its surface.
    pols.u2(3).u2(0).u2(1).u2(2).u2(2);               // surface 2
    // A surface word of -1 is followed by a count of detail polygons, here one.
    pols.u2(3).u2(1).u2(2).u2(3).u2(static_cast<std::uint16_t>(-1)).u2(1);  // surface 1, one detail
    pols.u2(3).u2(0).u2(2).u2(3).u2(2);               // the detail polygon, surface 2
    auto file = LwoWriter("LWOB")
                    .points(pointRow(4))
                    .tags({"A", "B"})
                    .chunk("POLS", pols)
                    .surface("A")
                    .surface("B")
                    .bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(trianglesOf(*mesh), (std::vector<Triangle>{{0, 1, 2}, {1, 2, 3}, {0, 2, 3}}));
    // Surface 2 gives index 1. The -1 is taken as surface 1, giving 0. The detail polygon's
    // surface 2 gives 1.
    EXPECT_EQ(valuesOf(mesh->triangleSurfaces), (std::vector<int>{1, 0, 1}));
}

TEST(LwoSurfaces, AttributesOfSurfacesBeyondTheTagCountAreRefused)
{
    ScratchDir dir;
    // Only one tag exists, so SURF "B" lies beyond the tag count. Its red is never stored, and the
    // list holds A's blue alone.
    auto file = LwoWriter()
                    .tags({"A"})
                    .surface("A", LwoWriter::colour(0, 0, 1))
                    .surface("B", LwoWriter::colour(1, 0, 0))
                    .bytes();
    auto mesh = parseBytes(dir, file);
    IntArrayList* colours = mesh->surfaceColours->getObject(0);
    EXPECT_EQ(valuesOf(colours), (std::vector<int>{0x0000FF00}));
}

TEST(LwoSurfaces, WithoutTagsEveryTriangleGetsSurfaceZero)
{
    ScratchDir dir;
    // With no TAGS chunk, every triangle falls back to surface 0.
    auto file = LwoWriter().points(pointRow(4)).polygons({{0, 1, 2}, {1, 2, 3}}).bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(valuesOf(mesh->triangleSurfaces), (std::vector<int>{0, 0}));
}

// ---- framing ----

TEST(LwoFraming, TopLevelChunksAfterASurfaceKeepFourByteLengthsAndPads)
{
    ScratchDir dir;
    // The CLIP payload is five bytes, so one pad byte follows. The points and polygons after it
    // must still be found with four-byte lengths.
    auto file = LwoWriter()
                    .tags({"A"})
                    .surface("A", LwoWriter::colour(1, 1, 1))
                    .chunk("CLIP", LwoBytes().u4(1).raw("x"))  // odd: pad byte follows
                    .points(pointRow(4))
                    .polygons({{0, 1, 2, 3}})
                    .bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_FALSE(mesh->shortChunkLengths);
    EXPECT_EQ(mesh->vertexX->size, 4);
    EXPECT_EQ(trianglesOf(*mesh), (std::vector<Triangle>{{0, 1, 2}, {0, 2, 3}}));
    EXPECT_EQ(static_cast<std::uint32_t>(colourOf(*mesh, 0)), 0xFFFFFF00u);
}

TEST(LwoFraming, BlockModeEndsWithItsSurface)
{
    ScratchDir dir;
    LwoBytes subs;
    subs.sub("BLOK", LwoBytes());
    auto file = LwoWriter()
                    .tags({"A", "B"})
                    .surface("A", subs)
                    .surface("B", LwoWriter::colour(1, 0, 0))
                    .bytes();
    auto mesh = parseBytes(dir, file);
    // An empty BLOK in A turns on block mode. It must be off by the time B is read, or B's COLR
    // would be misread.
    EXPECT_FALSE(mesh->blockMode);
    EXPECT_EQ(static_cast<std::uint32_t>(colourOf(*mesh, 1)), 0xFF000000u);
}

TEST(LwoFraming, UnknownChunksOfLengthZeroAreSkipped)
{
    ScratchDir dir;
    auto file = LwoWriter()
                    .tags({"A"})
                    .chunk("XXXX", LwoBytes())
                    .points(pointRow(3))
                    .polygons({{0, 1, 2}})
                    .bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(trianglesOf(*mesh), (std::vector<Triangle>{{0, 1, 2}}));
}

TEST(LwoFraming, SubChunksOfOneSurfaceDoNotLeakIntoTheNext)
{
    ScratchDir dir;
    // A sub-chunk claiming more bytes than its surface holds.
    LwoBytes broken;
    // JUNK claims 500 bytes, far past A's end. Reading stops at A's end, so B is still found
    // whole.
    broken.id("JUNK").u2(500);
    auto file = LwoWriter()
                    .tags({"A", "B"})
                    .surface("A", broken)
                    .surface("B", LwoWriter::colour(0, 1, 0))
                    .bytes();
    auto mesh = parseBytes(dir, file);
    EXPECT_EQ(namesOf(mesh->surfaceNames), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(static_cast<std::uint32_t>(colourOf(*mesh, 1)), 0x00FF0000u);
}

TEST(LwoFile, MissingOrEmptyFilesAreNotParsed)
{
    ScratchDir dir;
    auto missing = std::make_unique<LwoLoader>(nullptr, nullptr, nullptr);
    missing->objectPath = String("nothing.lwo");
    // A missing file returns 0 and leaves both the vertices and the input buffer null.
    EXPECT_EQ(missing->parseObjectFile(), 0);
    EXPECT_EQ(missing->vertexX, nullptr);
    EXPECT_EQ(missing->binaryInput, nullptr);

    int status = -1;
    auto empty = parseBytes(dir, "", &status);
    // An empty file is given status 3 and yields no triangles.
    EXPECT_EQ(status, 3);
    EXPECT_EQ(empty->cornerA, nullptr);
}

TEST(LwoFile, OtherFormTypesAreRefusedWithOneLine)
{
    ScratchDir dir;
    for (std::string type : {"LWO3", "ILBM"}) {
        SCOPED_TRACE(type);
        std::string file =
            LwoWriter(type).tags({"A"}).points(pointRow(3)).polygons({{0, 1, 2}}).surface("A").bytes();
        int status = -1;
        auto mesh = parseBytes(dir, file, &status);
        EXPECT_EQ(status, 3);
        // The fault text quotes the form type read from the file.
        EXPECT_EQ(mesh->parseFault, "unsupported type " + type);  // the load's line names it
        EXPECT_TRUE(trianglesOf(*mesh).empty());
        EXPECT_TRUE(!mesh->vertexX || mesh->vertexX->size == 0);
    }
}

// ---- damaged files ----

std::string richObject(std::string const& type)
{
    // The object holds a quad, a triangle and a one-point polygon, with a surface full of
    // sub-chunks (colour, SPEC, flags, an empty block with IMAP and TMAP, SMAN) followed by a
    // CLIP. The LWOB surfaces {2, 1, 2} count from one and match the LWO2 tags {1, 0, 1}.
    LwoWriter w(type);
    LwoBytes subs;
    subs.raw(type == "LWO2" ? LwoWriter::colour(1, 0.5f, 0).str() : LwoWriter::colourBytes(9, 8, 7).str());
    subs.raw(LwoWriter::value("SPEC", 0.5f).str());
    subs.raw(LwoWriter::flags(4).str());
    subs.sub("BLOK", LwoBytes()).sub("IMAP", LwoBytes().name("")).sub("TMAP", LwoBytes());
    subs.raw(LwoWriter::smoothingAngle(1).str());
    w.tags({"Alpha", "Be"}).points(pointRow(6));
    if (w.isLwo2())
        w.polygons({{0, 1, 2, 3}, {3, 4, 5}, {1}}).polygonTags({{0, 1}, {1, 0}, {2, 1}});
    else
        w.lwobPolygons({{0, 1, 2, 3}, {3, 4, 5}, {1}}, {2, 1, 2});
    w.surface("Be", subs).surface("Alpha", LwoWriter::colour(0, 0, 1));
    w.chunk("CLIP", LwoBytes().u4(1).name("images/a.rgb"));
    return w.bytes();
}

// Every triangle must name existing points and, once renumbered, a surface.
void expectSoundMesh(LwoLoader const& mesh)
{
    // A mesh with no vertex list counts as zero points, so any triangle then fails the bound
    // check.
    const int points = mesh.vertexX ? mesh.vertexX->size : 0;
    for (Triangle const& t : trianglesOf(mesh))
        for (int corner : t) {
            EXPECT_GE(corner, 0);
            EXPECT_LT(corner, points);
        }
    for (int s : valuesOf(mesh.triangleSurfaces)) {
        EXPECT_GE(s, 0);
        // The max keeps 0 allowed when surfaceCount is zero.
        EXPECT_LE(s, std::max(0, mesh.surfaceCount - 1));
    }
}

class DamagedFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedFileTest, TheIntactFileParsesCompletely)
{
    ScratchDir dir;
    int status = -1;
    auto mesh = parseBytes(dir, richObject(GetParam()), &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(mesh->parseFault, "");
    // The quad gives two triangles and the one-point polygon gives none.
    EXPECT_EQ(trianglesOf(*mesh), (std::vector<Triangle>{{0, 1, 2}, {0, 2, 3}, {3, 4, 5}}));
    EXPECT_EQ(namesOf(mesh->surfaceNames), (std::vector<std::string>{"Be", "Alpha"}));
    // Tags: polygon 0 is "Be" (surface 0), polygon 1 "Alpha" (surface 1).
    EXPECT_EQ(valuesOf(mesh->triangleSurfaces), (std::vector<int>{0, 0, 1}));
}

TEST_P(DamagedFileTest, EveryTruncationParsesWithinTheBuffer)
{
    ScratchDir dir;
    std::string whole = richObject(GetParam());
    // Every prefix from 1 byte to one byte short is tried.
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        int status = -1;
        auto mesh = parseBytes(dir, whole.substr(0, cut), &status);
        EXPECT_EQ(status, 3);  // a truncated file is refused, but read as far as it goes
        EXPECT_FALSE(mesh->parseFault.empty());
        expectSoundMesh(*mesh);
    }
}

TEST_P(DamagedFileTest, EveryCorruptedByteParsesWithinTheBuffer)
{
    ScratchDir dir;
    std::string whole = richObject(GetParam());
    // Each byte is overwritten in turn with 0xFF and then 0x00. No status is checked here, only
    // that every triangle stays within the mesh.
    for (char value : {'\xFF', '\x00'}) {
        for (std::size_t at = 0; at < whole.size(); ++at) {
            SCOPED_TRACE(at);
            std::string bytes = whole;
            bytes[at] = value;
            auto mesh = parseBytes(dir, bytes);
            expectSoundMesh(*mesh);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, DamagedFileTest, ::testing::Values("LWO2", "LWOB"));

// The form's length and "FORM" patched into bytes that lost or gained some.
std::string withFormLength(std::string bytes)
{
    // The form length counts everything after the 8 bytes of "FORM" and the length word. It is
    // written big-endian into bytes 4 to 7, so a 100-byte object gets 92 there.
    const std::uint32_t n = static_cast<std::uint32_t>(bytes.size() - 8);
    for (int k = 0; k < 4; ++k)
        bytes[4 + k] = static_cast<char>(n >> (24 - 8 * k));
    return bytes;
}

struct FaultCase {
    const char* name;
    std::function<std::string()> bytes;
    // Offsets in the fault text depend on the damaged bytes, so the expected text is built from
    // them.
    std::function<std::string(std::string const&)> fault;  // from the damaged bytes
};

class ParseFaultTest : public ::testing::TestWithParam<FaultCase> {};

// Each kind of damage is refused and named; what the chunks gave is kept.
TEST_P(ParseFaultTest, IsNamed)
{
    ScratchDir dir;
    const std::string bytes = GetParam().bytes();
    int status = -1;
    auto mesh = parseBytes(dir, bytes, &status);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(mesh->parseFault, GetParam().fault(bytes));
    expectSoundMesh(*mesh);
}

std::string threePoints() { return LwoWriter().tags({"A"}).points(pointRow(3)).polygons({{0, 1, 2}}).bytes(); }

std::string at(std::string const& bytes, std::string const& tag)
{
    // The offset is where the tag first occurs in the bytes.
    return " at byte " + std::to_string(bytes.find(tag));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, ParseFaultTest,
    ::testing::Values(
        FaultCase{"ElevenBytes", [] { return threePoints().substr(0, 11); },
                  [](std::string const&) { return std::string("too short for an object (11 bytes)"); }},
        FaultCase{"NoForm",
                  [] {
                      std::string b = threePoints();
                      b[0] = 'X';
                      return b;
                  },
                  [](std::string const&) { return std::string("not an object (it does not begin with FORM)"); }},
        FaultCase{"OneByteShort", [] { return threePoints().substr(0, threePoints().size() - 1); },
                  [](std::string const& b) {
                      return "truncated (" + std::to_string(b.size()) + " of its " + std::to_string(b.size() + 1) +
                             " bytes)";
                  }},
        FaultCase{"ChunkPastTheEnd", [] { return withFormLength(threePoints().substr(0, threePoints().size() - 2)); },
                  [](std::string const& b) {
                      return "damaged: chunk POLS" + at(b, "POLS") + " runs past the end of the file";
                  }},
        FaultCase{"NoChunkName",
                  [] {
                      std::string b = threePoints();
                      // A NUL inside PNTS breaks the chunk name. The expected offset is searched
                      // for in the damaged bytes.
                      b[b.find("PNTS") + 1] = '\0';
                      return b;
                  },
                  [](std::string const& b) { return "damaged: no chunk name at byte " + std::to_string(b.find(std::string("P\0TS", 4))); }},
        FaultCase{"SubChunkPastItsSurface",
                  [] {
                      LwoBytes broken;
                      broken.id("JUNK").u2(500);
                      return LwoWriter().tags({"A", "B"}).surface("A", broken).surface("B").bytes();
                  },
                  [](std::string const& b) { return "damaged: chunk JUNK" + at(b, "JUNK") + " runs past its surface"; }},
        FaultCase{"SurfacePastTheEnd",
                  [] {
                      std::string b = LwoWriter().tags({"A"}).surface("A", LwoWriter::colour(1, 0, 0)).bytes();
                      // The form length is patched after cutting 4 bytes, so only the SURF chunk
                      // overruns.
                      return withFormLength(b.substr(0, b.size() - 4));
                  },
                  [](std::string const& b) {
                      return "damaged: chunk SURF" + at(b, "SURF") + " runs past the end of the file";
                  }}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
