// Vertex maps (VMAP, VMAD) and the discontinuous UVs over the corners.
#include "LwoTextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Looks up a named map in the first entry of a per-channel map list; a null field, a missing first
// entry or an unknown name each give null.
template <class T>
T* mapOf(LwoLoader::ChannelMaps<T>* field, const char* name)
{
    return field && field->getObject(0) ? field->getObject(0)->getObjectByName(String(name)) : nullptr;
}

// A null list gives an empty vector, so a comparison fails instead of crashing.
std::vector<float> floatsOf(FloatArrayList const* list)
{
    std::vector<float> out;
    for (int i = 0; list && i < list->size; ++i)
        out.push_back(list->getFloat(i));
    return out;
}

// Reads only the first name list; a null field or a null list gives an empty vector.
std::vector<std::string> namesOf(ObjectLinkedList<StringLinkedList>* field)
{
    std::vector<std::string> out;
    StringLinkedList* names = field ? field->getObject(0) : nullptr;
    for (int i = 0; names && i < names->count; ++i)
        out.push_back(text(names->getString(i)));
    return out;
}

TEST(LwoVertexMaps, EveryTypeIsKeptUnderItsNameAndUnknownTypesAreSkipped)
{
    ScratchDir dir;
    LwoBytes uv, weight, rgb, rgba, pick, morph, normals, vmadUv, vmadRgb;
    // Three UV records, for points 0, 2 and 1 in that order, so the stored vertex list keeps file
    // order and not point order.
    uv.u2(0).f4(0.5f).f4(0.25f).u2(2).f4(1).f4(0).u2(1).f4(0).f4(1);
    weight.u2(3).f4(0.75f);
    // The second colour has components above 1 and below 0, which exercises the clamping.
    rgb.u2(1).f4(1.0f).f4(0.5f).f4(0.0f).u2(2).f4(1.0001f).f4(2.0f).f4(-0.5f);
    rgba.u2(2).f4(1.0f).f4(0.5f).f4(0.0f).f4(1.0f);
    // A PICK record carries a point and no values; neither it nor the MORF map may appear among
    // the UV maps.
    pick.u2(0).u2(1);
    morph.u2(0).f4(1).f4(1).f4(1);
    // The NORM map is discontinuous too, yet it shows up in neither the UV name list nor the
    // colour name list.
    normals.u2(0).u2(0).f4(1).f4(0).f4(0);
    // Each VMAD record carries a point and then a polygon: here point 1 on polygon 0, and below
    // point 2 on polygon 1 for the colours.
    vmadUv.u2(1).u2(0).f4(0.125f).f4(0.5f);
    vmadRgb.u2(2).u2(1).f4(0).f4(1).f4(0);
    auto file = LwoWriter()
                    .tags({"A"})
                    .points(pointRow(4))
                    .polygons({{0, 1, 2}, {0, 2, 3}})
                    .vertexMap("PICK", 0, "sel", pick)
                    .vertexMap("TXUV", 2, "uv", uv)  // two characters: a pad byte
                    .vertexMap("MORF", 3, "bend", morph)
                    .vertexMap("WGHT", 1, "arm", weight)  // three: none
                    .vertexMap("RGB ", 3, "paint", rgb)
                    .vertexMap("RGBA", 4, "", rgba)  // empty name: a pad byte
                    .discontinuousMap("NORM", 3, "normals", normals)
                    .discontinuousMap("TXUV", 2, "seam", vmadUv)
                    .discontinuousMap("RGB ", 3, "spots", vmadRgb)
                    .surface("A")
                    .bytes();
    auto t = parseTextured(dir, file);
    LwoLoader& m = *t->mesh;

    EXPECT_EQ(valuesOf(mapOf(m.uvMapVertices, "uv")), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(floatsOf(mapOf(m.uvMapU, "uv")), (std::vector<float>{0.5f, 1, 0}));
    EXPECT_EQ(floatsOf(mapOf(m.uvMapV, "uv")), (std::vector<float>{0.25f, 0, 1}));
    EXPECT_EQ(valuesOf(mapOf(m.weightMapVertices, "arm")), (std::vector<int>{3}));
    EXPECT_EQ(floatsOf(mapOf(m.weightMapValues, "arm")), (std::vector<float>{0.75f}));
    EXPECT_EQ(valuesOf(mapOf(m.colourMapVertices, "paint")), (std::vector<int>{1, 2}));
    // Components above 1 give 255, below 0 give 0; 0.5 truncates to 127.
    EXPECT_EQ(valuesOf(mapOf(m.colourMapValues, "paint")),
              (std::vector<int>{static_cast<int>(0xFF7F0000u), static_cast<int>(0xFFFF0000u)}));
    // The map with the empty name is kept under the empty name, next to paint.
    EXPECT_EQ(valuesOf(mapOf(m.colourMapValues, "")), (std::vector<int>{static_cast<int>(0xFF7F00FFu)}));
    EXPECT_EQ(namesOf(m.colourMapNames), (std::vector<std::string>{"paint", ""}));
    EXPECT_EQ(mapOf(m.uvMapU, "sel"), nullptr);
    EXPECT_EQ(mapOf(m.uvMapU, "bend"), nullptr);

    EXPECT_EQ(namesOf(m.uvVmadNames), (std::vector<std::string>{"seam"}));
    EXPECT_EQ(valuesOf(mapOf(m.uvVmadVertices, "seam")), (std::vector<int>{1}));
    EXPECT_EQ(valuesOf(mapOf(m.uvVmadPolygons, "seam")), (std::vector<int>{0}));
    EXPECT_EQ(floatsOf(mapOf(m.uvVmadU, "seam")), (std::vector<float>{0.125f}));
    EXPECT_EQ(floatsOf(mapOf(m.uvVmadV, "seam")), (std::vector<float>{0.5f}));
    EXPECT_EQ(namesOf(m.colourVmadNames), (std::vector<std::string>{"spots"}));
    EXPECT_EQ(valuesOf(mapOf(m.colourVmadValues, "spots")), (std::vector<int>{0x00FF0000}));
    EXPECT_EQ(valuesOf(mapOf(m.colourVmadPolygons, "spots")), (std::vector<int>{1}));
    // The chunks after the skipped ones were read: the surface is there.
    EXPECT_EQ(m.surfaceNames->count, 1);
}

TEST(LwoVertexMaps, TruncatedMapKeepsWhatItHolds)
{
    ScratchDir dir;
    LwoBytes records;
    records.u2(0).f4(0.5f).f4(0.5f).u2(1).f4(0.25f);  // second record cut short
    auto file = LwoWriter().tags({"A"}).points(pointRow(3)).vertexMap("TXUV", 2, "uv", records).bytes();
    auto t = parseTextured(dir, file);
    // Only the complete record for point 0 is kept; the partial record for point 1 is dropped.
    EXPECT_EQ(valuesOf(mapOf(t->mesh->uvMapVertices, "uv")), (std::vector<int>{0}));
}

// Point and polygon numbers in maps take the variable-length index: two
// bytes below 0xFF00, else four; records keep their values and stay in step.
TEST(LwoVertexMaps, RecordsReadVariableLengthIndices)
{
    ScratchDir dir;
    LwoBytes uv, weight, seam;
    // 40000 is below 0xFF00 and takes two bytes, while 70000 needs four. Point 1 after it is read
    // in step only if the four-byte form was consumed whole.
    uv.vx(3).f4(0.5f).f4(0.25f).vx(40000).f4(1).f4(2).vx(70000).f4(3).f4(4).vx(1).f4(5).f4(6);
    // 0xFF00 itself is not below the limit, so it takes the four-byte form.
    weight.vx(0xFF00).f4(0.75f).vx(2).f4(0.5f);
    // 32768 takes two bytes and 65280 (0xFF00) takes four; the second record's 0 and 1 come out
    // right only if both widths were read correctly.
    seam.vx(32768).vx(65280).f4(0.125f).f4(0.5f).vx(0).vx(1).f4(7).f4(8);
    auto file = LwoWriter()
                    .tags({"A"})
                    .points(pointRow(3))
                    .vertexMap("TXUV", 2, "uv", uv)
                    .vertexMap("WGHT", 1, "w", weight)
                    .discontinuousMap("TXUV", 2, "seam", seam)
                    .bytes();
    auto t = parseTextured(dir, file);
    LwoLoader& m = *t->mesh;
    // Indices are kept as read, even those beyond the three points of the mesh.
    EXPECT_EQ(valuesOf(mapOf(m.uvMapVertices, "uv")), (std::vector<int>{3, 40000, 70000, 1}));
    EXPECT_EQ(floatsOf(mapOf(m.uvMapU, "uv")), (std::vector<float>{0.5f, 1, 3, 5}));
    EXPECT_EQ(floatsOf(mapOf(m.uvMapV, "uv")), (std::vector<float>{0.25f, 2, 4, 6}));
    EXPECT_EQ(valuesOf(mapOf(m.weightMapVertices, "w")), (std::vector<int>{0xFF00, 2}));
    EXPECT_EQ(floatsOf(mapOf(m.weightMapValues, "w")), (std::vector<float>{0.75f, 0.5f}));
    EXPECT_EQ(valuesOf(mapOf(m.uvVmadVertices, "seam")), (std::vector<int>{32768, 0}));
    EXPECT_EQ(valuesOf(mapOf(m.uvVmadPolygons, "seam")), (std::vector<int>{65280, 1}));
    EXPECT_EQ(floatsOf(mapOf(m.uvVmadV, "seam")), (std::vector<float>{0.5f, 8}));
}

// Surface A uses UV map "uv": the quad (polygon 0: triangles 0 and 1) and
// polygon 1 (triangle 2). Surface B uses "other": polygon 2 (triangle 3).
struct VmadFixture {
    ScratchDir dir;
    std::unique_ptr<TexturedMesh> t;
    std::string bytes;  // the object file

    // Eight points: polygon 0 is the quad 0 to 3, polygon 1 is 4, 5, 6 and polygon 2 is 5, 6, 7.
    // The polygon tags put polygons 0 and 1 on surface A and polygon 2 on surface B.
    explicit VmadFixture(LwoBytes const& seam, LwoBytes const& other = LwoBytes())
    {
        LwoBytes uv;
        // Both continuous maps give every point (0, 1), the baseline that the seam records
        // override.
        for (int p = 0; p < 8; ++p)
            uv.u2(p).f4(0.0f).f4(1.0f);
        // Each surface gets a COLR image block that names its UV map; that name ties a map's VMAD
        // to the surface.
        auto block = [](const char* map) {
            return LwoWriter::imageBlock(
                "COLR", LwoBytes().raw(LwoWriter::projection(5).str()).raw(LwoWriter::uvMapName(map).str()));
        };
        LwoWriter file;
        file.tags({"A", "B"})
            .points(pointRow(8))
            .polygons({{0, 1, 2, 3}, {4, 5, 6}, {5, 6, 7}})
            .polygonTags({{0, 0}, {1, 0}, {2, 1}})
            .vertexMap("TXUV", 2, "uv", uv)
            .vertexMap("TXUV", 2, "other", uv)
            .discontinuousMap("TXUV", 2, "uv", seam);
        // The second VMAD is written only when the test supplies records for it.
        if (other.size() > 0)
            file.discontinuousMap("TXUV", 2, "other", other);
        file.surface("A", block("uv")).surface("B", block("other"));
        // The bytes are kept so that a test can parse the same object from memory.
        bytes = file.bytes();
        t = parseTextured(dir, bytes);
    }
    // Returns the COLR channel value of one triangle, or NaN if the channel is missing.
    float at(ObjectLinkedList<FloatArrayList>* list, int triangle) { return floatAt(list, "COLR", triangle); }
};

TEST(LwoDiscontinuousMap, ReachesEveryTriangleOfItsPolygon)
{
    LwoBytes seam;
    seam.u2(0).u2(0).f4(0.5f).f4(0.25f);  // point 0: first corner of both fan triangles
    seam.u2(3).u2(0).f4(0.7f).f4(1.5f);   // point 3: third corner of triangle 1 only
    seam.u2(5).u2(1).f4(0.9f).f4(-0.5f);  // polygon 1 is triangle 2, not triangle 1
    VmadFixture f(seam);
    LwoLoader& m = *f.t->mesh;
    // V is stored as |1 - v|: 0.25 gives 0.75, 1.5 gives 0.5 and -0.5 gives 1.5.
    EXPECT_FLOAT_EQ(f.at(m.cornerU1, 0), 0.5f);
    EXPECT_FLOAT_EQ(f.at(m.cornerV1, 0), 0.75f);
    EXPECT_FLOAT_EQ(f.at(m.cornerU1, 1), 0.5f);
    EXPECT_FLOAT_EQ(f.at(m.cornerV1, 1), 0.75f);
    EXPECT_FLOAT_EQ(f.at(m.cornerU3, 1), 0.7f);
    EXPECT_FLOAT_EQ(f.at(m.cornerV3, 1), 0.5f);
    // Point 5 is the second corner of polygon 1 (4, 5, 6), hence cornerU2 of triangle 2.
    EXPECT_FLOAT_EQ(f.at(m.cornerU2, 2), 0.9f);
    EXPECT_FLOAT_EQ(f.at(m.cornerV2, 2), 1.5f);
    // Untouched corners keep the continuous map's (0, |1 - 1|).
    EXPECT_FLOAT_EQ(f.at(m.cornerU2, 1), 0.0f);
    EXPECT_FLOAT_EQ(f.at(m.cornerV2, 1), 0.0f);

    // The file parse leaves a map.txt log; this run expects the single line uv.
    std::ifstream log("map.txt");
    std::stringstream content;
    content << log.rdbuf();
    EXPECT_EQ(content.str(), "uv\n");
}

// The parse from memory (fuzzing, tools) reads what the parse of the file
// reads, texture block and discontinuous map included, and leaves no log.
TEST(LwoDiscontinuousMap, ParseFromMemoryMatchesTheFileAndWritesNoLog)
{
    LwoBytes seam;
    seam.u2(0).u2(0).f4(0.5f).f4(0.25f);
    seam.u2(5).u2(1).f4(0.9f).f4(-0.5f);
    VmadFixture f(seam);
    // Removing the log left by the fixture's file parse lets its absence below show that the
    // memory parse wrote none.
    ASSERT_EQ(std::remove("map.txt"), 0);

    ObjectLinkedList<SGI> images;
    LwoLoader memory(&images, nullptr, nullptr);
    // parseObjectBytes returns 1 when the object was read.
    ASSERT_EQ(memory.parseObjectBytes(f.bytes.data(), static_cast<int>(f.bytes.size())), 1);
    EXPECT_FALSE(std::ifstream("map.txt").good());
    LwoLoader& file = *f.t->mesh;
    ASSERT_EQ(trianglesOf(memory), trianglesOf(file));
    ASSERT_EQ(trianglesOf(memory).size(), 4u);
    // Pointers to members walk all six corner channels and compare each of the four triangles.
    for (auto field : {&LwoLoader::cornerU1, &LwoLoader::cornerV1, &LwoLoader::cornerU2, &LwoLoader::cornerV2,
                       &LwoLoader::cornerU3, &LwoLoader::cornerV3})
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(f.at(memory.*field, t), f.at(file.*field, t)) << t;
    EXPECT_FLOAT_EQ(f.at(memory.cornerV1, 0), 0.75f);
    EXPECT_FLOAT_EQ(f.at(memory.cornerU2, 2), 0.9f);
    EXPECT_EQ(valuesOf(memory.triangleSurfaces), valuesOf(file.triangleSurfaces));

    // Every byte is read, the last included: there the last polygon gets its surface.
    const std::string tagsLast = LwoWriter()
                                     .tags({"A", "B"})
                                     .points(pointRow(4))
                                     .polygons({{0, 1, 2}, {1, 2, 3}})
                                     .surface("A", LwoWriter::colour(1, 0, 0))
                                     .surface("B", LwoWriter::colour(0, 1, 0))
                                     .polygonTags({{0, 0}, {1, 1}})
                                     .bytes();
    // The polygon-tag chunk comes after both surfaces, so it ends the buffer and holds the surface
    // of the last polygon.
    LwoLoader last(&images, nullptr, nullptr);
    ASSERT_EQ(last.parseObjectBytes(tagsLast.data(), static_cast<int>(tagsLast.size())), 1);
    EXPECT_EQ(valuesOf(last.triangleSurfaces), (std::vector<int>{0, 1}));

    // What a failed file read reports: nothing, or nothing of a known type.
    for (std::string const& bytes : {std::string(), std::string("FORM\0\0\0\4LWO3", 12)}) {
        LwoLoader refused(&images, nullptr, nullptr);
        // An empty buffer and a bare header both give 3 and no triangles.
        EXPECT_EQ(refused.parseObjectBytes(bytes.data(), static_cast<int>(bytes.size())), 3);
        EXPECT_TRUE(trianglesOf(refused).empty());
    }
}

TEST(LwoDiscontinuousMap, AppliesOnlyWhereItsUvMapIsUsed)
{
    LwoBytes seam;
    seam.u2(5).u2(2).f4(0.5f).f4(0.5f);  // polygon 2 lies on surface B, which uses "other"
    LwoBytes other;
    other.u2(7).u2(2).f4(0.3f).f4(0.0f);
    other.u2(0).u2(0).f4(0.3f).f4(0.0f);  // polygon 0 lies on A, which uses "uv"
    other.u2(4).u2(1).f4(0.3f).f4(0.0f);  // polygon 1 lies on A too
    VmadFixture f(seam, other);
    LwoLoader& m = *f.t->mesh;
    // Triangle 3 is polygon 2 (5, 6, 7): its first corner is point 5, whose uv record is ignored,
    // and its third corner is point 7, which the other map sets.
    EXPECT_FLOAT_EQ(f.at(m.cornerU1, 3), 0.0f);  // "uv" record on B: ignored
    EXPECT_FLOAT_EQ(f.at(m.cornerU3, 3), 0.3f);  // "other" record on B
    // V is |1 - 0| = 1.
    EXPECT_FLOAT_EQ(f.at(m.cornerV3, 3), 1.0f);
    EXPECT_FLOAT_EQ(f.at(m.cornerU1, 0), 0.0f);  // "other" record on A: ignored
    EXPECT_FLOAT_EQ(f.at(m.cornerU1, 2), 0.0f);
}

TEST(LwoDiscontinuousMap, OutOfRangeRecordsChangeNothing)
{
    LwoBytes seam;
    seam.u2(0).u2(9).f4(0.5f).f4(0.5f);       // no polygon 9
    seam.u2(0).u2(0x8001).f4(0.5f).f4(0.5f);  // polygon 32769: none either
    seam.u2(7).u2(0).f4(0.5f).f4(0.5f);       // point not in polygon 0
    VmadFixture f(seam);
    LwoLoader& m = *f.t->mesh;
    // Every corner U stays at the continuous map's 0 on all four triangles.
    for (int tri = 0; tri < 4; ++tri)
        for (auto* list : {m.cornerU1, m.cornerU2, m.cornerU3})
            EXPECT_FLOAT_EQ(f.at(list, tri), 0.0f);
}

TEST(LwoDiscontinuousMap, ChannelWithoutUvMapNamesWritesNothing)
{
    ScratchDir dir;
    LwoBytes seam;
    seam.u2(0).u2(0).f4(0.5f).f4(0.5f);
    // The surface has no image block, so no surface names a UV map for the seam record to act on.
    auto file = LwoWriter()
                    .tags({"A"})
                    .points(pointRow(3))
                    .polygons({{0, 1, 2}})
                    .discontinuousMap("TXUV", 2, "seam", seam)
                    .surface("A")
                    .bytes();
    auto t = parseTextured(dir, file);
    EXPECT_FLOAT_EQ(floatAt(t->mesh->cornerU1, "COLR", 0), 0.0f);
    // No log file is written when no map was applied.
    EXPECT_FALSE(std::ifstream("map.txt").good());
}

}  // namespace
