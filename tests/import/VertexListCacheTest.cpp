// The vertex-list caches: exact text, raw byte layout, load precedence and
// the rejection of damaged lists.
#include "LwoTestSupport.h"

#include "BackFaceCull.h"
#include "Binary.h"
#include "FloatArrayList.h"
#include "LightHandler.h"
#include "SGI.h"
#include "SGIObject.h"
#include "StringInput.h"
#include "UnwritableCacheFolder.h"
#include "VertexListData.h"
#include "ListFixtures.h"

#include <gtest/gtest.h>

#include <bit>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace {

// Maps a null character pointer from getString to an empty string, so the expectations can compare
// names without dereferencing null.
std::string str(String const& s)
{
    return s.getString() ? s.getString() : "";
}

// Wraps one list in a linked list under the key "COLR", the shape the mesh's per-layer fields
// take; the tests reach the wrapped list again with getObject(0).
template <class List>
ObjectLinkedList<List>* keyed(List* list)
{
    auto* out = new ObjectLinkedList<List>();
    out->addLast(list, String("COLR"));
    return out;
}

// Fills a surface list of values.size() entries, index by index; set takes the value first and the
// index second, the same order setInt uses elsewhere in this file.
SurfaceValues<int>* surfaceInts(std::vector<int> const& values)
{
    auto* list = new SurfaceValues<int>(static_cast<int>(values.size()), -1);
    for (std::size_t i = 0; i < values.size(); ++i)
        list->set(values[i], static_cast<int>(i));
    return list;
}

// The mesh's caches are those of "o/s.lwo".
void aimAtObject(LwoLoader& mesh)
{
    // objectPath has to be set before deriveCachePaths, because the ".vertex", ".vertexe" and
    // raw-list paths are derived from it.
    mesh.objectPath = String("o/s.lwo");
    mesh.deriveCachePaths();
}

// A ".vertexe" for "o/s.lwo", with the folder its raw list goes to.
void writeFullText(ScratchDir const& dir, std::string const& text)
{
    // The "vertbin" folder is created as well, so that reading this text can also write the raw
    // list "o/vertbin/s.vertbin2" and the chunked "s.vertbin" that later tests read back.
    dir.write("o/vertexe/s.vertexe", text);
    dir.makeDir("o/vertbin");
}

// The two-triangle mesh of the format's example: triangle 0 textured with
// slot 0 (data/texturer/wall.rgb), triangle 1 untextured on a pure red
// surface. The caller owns images.
void fillExampleMesh(LwoLoader& mesh, ObjectLinkedList<SGI>& images, std::string const& textureName)
{
    // addLast returns the image it stores, so the one pointer fills slot 0 below and also stays in
    // the caller's list.
    SGI* wall = images.addLast(new SGI(String(textureName.c_str()), nullptr, 0), String(textureName.c_str()));
    // With isLwo2 set, a triangle's surface number reaches its texture through layerImageIndex and
    // the slot list. With it cleared, the surface number is written as the texture number itself
    // (see the white-colour test).
    mesh.isLwo2 = true;
    mesh.vertexX = floats({0.0f, 1.0f, 1.0f, 0.0f});
    mesh.vertexY = floats({1.5f, 0.0f, 1.0f, 0.0f});
    mesh.vertexZ = floats({-2.0f, 0.0f, 0.0f, 0.0f});
    // The corners are read across the three lists: triangle 0 is (0, 1, 2) and triangle 1 is (0,
    // 2, 3), which give "Points1" and "Points2" in the expected text.
    mesh.cornerA = ints({0, 0});
    mesh.cornerB = ints({1, 2});
    mesh.cornerC = ints({2, 3});
    mesh.triangleSurfaces = ints({0, 1});
    auto* slots = new ObjectArrayList<SGIObject>(1);
    slots->setObject(new SGIObject(wall), 0);
    mesh.layerImages = keyed(slots);
    // Surface 0 takes slot 0 and surface 1 takes no slot (-1), so only triangle 0 is textured.
    mesh.layerImageIndex = keyed(surfaceInts({0, -1}));
    // Surface 0's colour is -1, and surface 1 is red in the 0xRRGGBB00 layout, which is written as
    // 16711680 (0xFF0000).
    mesh.surfaceColours = keyed(ints({-1, static_cast<int>(0xFF000000u)}));
    // Each keyed list holds one value per triangle. Triangle 0 reads U1 0, V1 1, U2 1, V2 1, U3 1,
    // V3 0, and triangle 1 is all zeros.
    mesh.cornerU1 = keyed(floats({0.0f, 0.0f}));
    mesh.cornerV1 = keyed(floats({1.0f, 0.0f}));
    mesh.cornerU2 = keyed(floats({1.0f, 0.0f}));
    mesh.cornerV2 = keyed(floats({1.0f, 0.0f}));
    mesh.cornerU3 = keyed(floats({1.0f, 0.0f}));
    mesh.cornerV3 = keyed(floats({0.0f, 0.0f}));
}

// The example mesh in a scratch folder, set to save its ".vertexe" into the
// folder "vertexe".
struct ExampleMeshSave {
    // The "vertexe" folder is made first so the save has somewhere to write. The cache path is set
    // directly instead of derived, so objectPath stays unset.
    explicit ExampleMeshSave(std::string const& textureName = "data/texturer/wall.rgb")
    {
        dir.makeDir("vertexe");
        fillExampleMesh(mesh, images, textureName);
        mesh.vertexeCachePath = String("vertexe/x.vertexe");
    }
    // Saves the full list (mode 2); its text.
    std::string saveText()
    {
        // Mode 2 writes the full text; the first test shows that mode 1 writes only the geometry
        // and that mode 3 writes nothing.
        mesh.saveVertexList(2);
        return dir.read("vertexe/x.vertexe");
    }

    // Members are built in the order declared and destroyed in reverse, so images exists before
    // mesh takes its address and outlives it.
    ScratchDir dir;
    ObjectLinkedList<SGI> images;
    LwoLoader mesh{&images, nullptr, nullptr};
};

TEST(VertexListText, ExampleMeshIsWrittenExactly)
{
    ExampleMeshSave example;
    ScratchDir const& dir = example.dir;
    LwoLoader& mesh = example.mesh;
    // Labels count from 1 and indices from 0. The textured triangle writes Colour -1 and Texture
    // 0, while the untextured one writes its surface colour and Texture -1.
    EXPECT_EQ(example.saveText(),
              "VertexList\n"
              "NumberOfPolygons: 2\n"
              "NumberOfVertices: 4\n"
              "Points1\n"
              "Point1: 0 Point2: 1 Point3: 2\n"
              "Points2\n"
              "Point1: 0 Point2: 2 Point3: 3\n"
              "Vertex1\n"
              "X: 0.000000 Y: 1.500000 Z: -2.000000\n"
              "Vertex2\n"
              "X: 1.000000 Y: 0.000000 Z: 0.000000\n"
              "Vertex3\n"
              "X: 1.000000 Y: 1.000000 Z: 0.000000\n"
              "Vertex4\n"
              "X: 0.000000 Y: 0.000000 Z: 0.000000\n"
              "TextureSize 1\n"
              "TextureName1 data/texturer/wall.rgb\n"
              "Polygon1\n"
              "U1: 0.000000 V1: 1.000000 U2: 1.000000 V2: 1.000000 U3: 1.000000 V3: 0.000000 Colour: -1 Texture: 0\n"
              "Polygon2\n"
              "U1: 0.000000 V1: 0.000000 U2: 0.000000 V2: 0.000000 U3: 0.000000 V3: 0.000000 Colour: 16711680 "
              "Texture: -1\n");

    // Mode 1 writes the geometry alone; other modes write nothing.
    dir.makeDir("vertex");
    mesh.vertexCachePath = String("vertex/x.vertex");
    mesh.saveVertexList(1);
    std::string full = dir.read("vertexe/x.vertexe");
    // The ".vertex" must be exactly the ".vertexe" cut off at "TextureSize", so the two writers
    // share one geometry part.
    EXPECT_EQ(dir.read("vertex/x.vertex"), full.substr(0, full.find("TextureSize")));
    mesh.vertexCachePath = String("vertex/y.vertex");
    mesh.saveVertexList(3);
    EXPECT_FALSE(dir.exists("vertex/y.vertex"));
}

struct ColourCase {
    // written is the value expected after "Colour: " in the text.
    std::uint32_t stored;  // the parsed surface colour, 0xRRGGBB00 or -1
    int written;
};

// gtest uses this to print a case's values when an expectation fails.
std::ostream& operator<<(std::ostream& out, ColourCase const& c)
{
    return out << c.stored << " -> " << c.written;
}

class VertexListColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(VertexListColourTest, UntexturedSurfaceColourIsWrittenAs0x00RRGGBB)
{
    ExampleMeshSave example;
    // Changes the colour of surface 1, the untextured surface of triangle 1, and leaves the rest
    // of the example as it was.
    example.mesh.surfaceColours->getObject(0)->setInt(static_cast<int>(GetParam().stored), 1);
    std::string text = example.saveText();
    EXPECT_NE(text.find("Colour: " + std::to_string(GetParam().written) + " Texture: -1\n"), std::string::npos)
        << text;
}

// Each case expects stored shifted right by 8 as an unsigned value. For example, 0x00FF0000 gives
// 0xFF00 = 65280, and 0xFFFFFFFF (-1) gives 0xFFFFFF = 16777215, not -1.
INSTANTIATE_TEST_SUITE_P(Colours, VertexListColourTest,
                         ::testing::Values(ColourCase{0xFFFFFFFFu, 16777215}, ColourCase{0xFF000000u, 16711680},
                                           ColourCase{0x00FF0000u, 65280}, ColourCase{0x0000FF00u, 255},
                                           ColourCase{0x12345600u, 0x123456}));

TEST(VertexListText, SurfaceOutsideTheColourListIsWrittenWhite)
{
    ExampleMeshSave example;
    example.mesh.isLwo2 = false;  // the surface number is the texture number
    // The colour list has two entries, so surface 7 has no colour. The triangle is written white
    // (16777215) with Texture 7, because without LWO2 the surface number is the texture number.
    example.mesh.triangleSurfaces->setInt(7, 1);
    EXPECT_NE(example.saveText().find("Colour: 16777215 Texture: 7\n"), std::string::npos);
}

// T = 1, V = 3, one 19-character name, optionally three bone entries.
VertexListData smallList(bool withBones)
{
    // The name "data/texturer/a.rgb" is 19 characters long, so the raw list stores a length byte
    // of 20 (counting the NUL) and then 20 bytes.
    VertexListData d;
    d.triangleCount = 1;
    d.vertexCount = 3;
    d.corners = {0, 1, 2};
    d.points = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    d.hasTexturePart = true;
    d.textureNames = {"data/texturer/a.rgb"};
    d.uv = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    d.colours = {-1};
    d.textures = {0};
    d.hasBones = withBones;
    // Bone entries are (vertex, weight) pairs.
    if (withBones)
        d.bones = {{0, 0.5f}, {1, 1.0f}, {2, 0.25f}};
    return d;
}

std::uint32_t le32(std::string const& bytes, std::size_t at)
{
    // Builds the word from its highest byte (at + 3) down to its lowest, so the bytes 03 00 00 00
    // read as 3.
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return v;
}

// The raw list is written from a ".vertexe" by the text reader.
std::string rawListWrittenFrom(ScratchDir const& dir, std::string const& text)
{
    writeFullText(dir, text);
    // The mesh is built without image lists; only the raw list that readVertexList writes as a
    // side effect is used.
    LwoLoader mesh(nullptr, nullptr, nullptr);
    aimAtObject(mesh);
    mesh.readVertexList();
    return dir.read("o/vertbin/s.vertbin2");
}

TEST(VertexListRaw, ByteLayoutOfASmallList)
{
    ScratchDir dir;
    std::string raw = rawListWrittenFrom(dir, smallList(false).text(true));
    // Offsets: V at 0, T at 4, the corners at 8, the 36 point bytes at 20, N at 56, the length
    // byte at 60, the name at 61 to 80, then the triangle record at 81 (24 bytes of UV, the colour
    // at +24 and the texture at +28), and the bone flag at 113.
    ASSERT_EQ(raw.size(), 117u);  // 16 + 44 T + 12 V + S, S = 19 + 2
    EXPECT_EQ(le32(raw, 0), 3u);  // V before T
    EXPECT_EQ(le32(raw, 4), 1u);
    EXPECT_EQ(raw.substr(8, 12), std::string("\0\0\0\0\1\0\0\0\2\0\0\0", 12));
    // Point 1 starts 12 bytes into the point block, and its x value of 1.0f is stored as the bytes
    // 00 00 80 3F.
    EXPECT_EQ(raw.substr(20 + 12, 4), std::string("\0\0\x80\x3F", 4));  // x of point 1 = 1.0
    EXPECT_EQ(le32(raw, 56), 1u);                                        // N
    EXPECT_EQ(static_cast<unsigned char>(raw[60]), 20u);                 // length byte
    EXPECT_EQ(raw.substr(61, 20), std::string("data/texturer/a.rgb\0", 20));
    EXPECT_EQ(le32(raw, 81 + 24), 0xFFFFFFFFu);  // colour -1
    EXPECT_EQ(le32(raw, 81 + 28), 0u);           // texture 0
    EXPECT_EQ(le32(raw, 113), 0u);               // no bone part

    // The chunked list: 9 bytes per int or float, text length + 6 per name.
    std::string chunked = dir.read("o/vertbin/s.vertbin");
    // There are 24 values (V, T, 3 corners, 9 coordinates, N, 6 UVs, colour, texture, bone flag)
    // at 9 bytes each, which is 216, plus 19 + 6 for the name: 241 bytes.
    EXPECT_EQ(chunked.size(), 9u * (2 + 3 + 9 + 1 + 8 + 1) + 19 + 6);
    Binary stream;
    stream.setBinary(chunked.data(), static_cast<int>(chunked.size()));
    // Each type is numbered on its own: getInt(0) and getInt(1) are V and T, and getFloat(3) is
    // the fourth float, the x value of point 1.
    EXPECT_EQ(stream.getInt(0), 3);
    EXPECT_EQ(stream.getInt(1), 1);
    EXPECT_STREQ(stream.getString(0), "data/texturer/a.rgb");
    EXPECT_FLOAT_EQ(stream.getFloat(3), 1.0f);
}

TEST(VertexListRaw, BonePartFollowsTheFlag)
{
    ScratchDir dir;
    std::string raw = rawListWrittenFrom(dir, smallList(true).text(true));
    // 145 = 117 + 4 for the entry count + 3 entries of 8 bytes (a vertex word, then a weight
    // float). The entries start at 121.
    ASSERT_EQ(raw.size(), 145u);
    EXPECT_EQ(le32(raw, 113), 1u);
    EXPECT_EQ(le32(raw, 117), 3u);
    EXPECT_EQ(le32(raw, 121 + 8), 1u);                              // vertex of entry 2
    EXPECT_EQ(raw.substr(121 + 12, 4), std::string("\0\0\x80\x3F", 4));  // its weight 1.0
}

TEST(VertexListRaw, EveryCutShortListIsRejectedAndTheMeshLeftAlone)
{
    ScratchDir dir;
    std::string raw = smallList(true).rawBytes();
    dir.makeDir("o/vertbin");
    // Tries every proper prefix, including the empty file. Each one must be refused, and no vertex
    // or corner list may be set, so a partial read leaves nothing half built.
    for (std::size_t n = 0; n < raw.size(); ++n) {
        dir.write("o/vertbin/s.vertbin2", raw.substr(0, n));
        LwoLoader mesh(nullptr, nullptr, nullptr);
        aimAtObject(mesh);
        // Every direct readBinList call in this file is made with cacheState set to 2 first.
        mesh.cacheState = 2;
        ::testing::internal::CaptureStderr();
        EXPECT_NE(mesh.readBinList(), 1) << n;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(mesh.vertexX, nullptr) << n;
        EXPECT_EQ(mesh.cornerA, nullptr) << n;
    }
    dir.write("o/vertbin/s.vertbin2", raw);
    LwoLoader mesh(nullptr, nullptr, nullptr);
    aimAtObject(mesh);
    mesh.cacheState = 2;
    // The whole byte string loads, which shows the refusals above came from the cut and not from
    // the bytes themselves.
    EXPECT_EQ(mesh.readBinList(), 1);
    EXPECT_EQ(mesh.cornerA->size, 1);
    ASSERT_NE(mesh.boneWeights, nullptr);
    EXPECT_FLOAT_EQ(mesh.boneWeights->getObject(0)->getFloat(2), 0.25f);
}

// Every value in its place: the raw bytes are laid out here by hand from
// their definition (little-endian words, V before T, a length byte before
// each NUL-ended name), and read back whole and geometry only. Nine
// triangles (records read four at a time and one alone) with the texture
// changing every triangle, and a list of over a megabyte with
// runs of seven of one texture, which the texture groups must follow.
struct HandLaidCase {
    // run is the number of consecutive triangles that share one texture value.
    char const* name;
    int triangles, points, run;
};

class HandLaidRawList : public ::testing::TestWithParam<HandLaidCase> {};

TEST_P(HandLaidRawList, ReadsEveryValue)
{
    const int T = GetParam().triangles, V = GetParam().points, run = GetParam().run;
    std::string raw;
    // Appends v as four little-endian bytes, the lowest first.
    auto word = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            raw.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    // Writes a float as its IEEE bits through word, so floats and ints share one byte order.
    auto real = [&](float f) { word(std::bit_cast<std::uint32_t>(f)); };
    // t + 0.125 * (k + 1) is exact in a float for every t used here, so the UVs can be compared
    // with EXPECT_EQ.
    auto uvOf = [](int t, int k) { return static_cast<float>(t) + 0.125f * static_cast<float>(k + 1); };
    // Cycles through -1, 0 and 1, one value per run. With run 7, triangles 0 to 6 give -1, 7 to 13
    // give 0, 14 to 20 give 1, and 21 gives -1 again.
    auto textureOf = [run](int t) { return t / run % 3 - 1; };
    word(static_cast<std::uint32_t>(V));
    word(static_cast<std::uint32_t>(T));
    for (int t = 0; t < T; ++t)
        for (int k = 0; k < 3; ++k)
            word(static_cast<std::uint32_t>((t + k) % V));
    for (int i = 0; i < 3 * V; ++i)
        real(-1.5f + static_cast<float>(i));
    // Two names follow, each with a length byte that counts its NUL: 20 for the long name and 2
    // for "b".
    word(2);
    for (std::string name : {"data/texturer/a.rgb", "b"}) {
        raw.push_back(static_cast<char>(name.size() + 1));
        raw.append(name.c_str(), name.size() + 1);
    }
    for (int t = 0; t < T; ++t) {
        for (int k = 0; k < 6; ++k)
            real(uvOf(t, k));
        // 0x10203 * t gives each triangle its own colour and stays below 2^31 up to t = 30000
        // (66051 * 30000 = 1,981,530,000).
        word(static_cast<std::uint32_t>(0x10203 * t));
        word(static_cast<std::uint32_t>(textureOf(t)));
    }
    // Bone flag 1, then count 2, then the entries (3, 0.75) and (1, -2.0). Both vertices are below
    // V = 4.
    word(1);
    word(2);
    word(3), real(0.75f), word(1), real(-2.0f);
    // Checks that only the large case passes one mebibyte.
    ASSERT_EQ(raw.size() >= std::size_t{1} << 20, T > 1000);

    for (bool withTextures : {true, false}) {
        Binary bytes;
        bytes.setBinary(raw.data(), static_cast<int>(raw.size()));
        VertexListData d;
        std::string reason;
        ASSERT_TRUE(d.readRaw(bytes, withTextures, &reason)) << reason;
        ASSERT_EQ(d.triangleCount, T);
        ASSERT_EQ(d.vertexCount, V);
        for (int t = 0; t < T; ++t)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(d.corners[static_cast<std::size_t>(3 * t + k)], (t + k) % V);
        for (int i = 0; i < 3 * V; ++i)
            EXPECT_EQ(d.points[static_cast<std::size_t>(i)], -1.5f + static_cast<float>(i));
        ASSERT_EQ(d.uv.size(), 6u * static_cast<std::size_t>(T));
        ASSERT_EQ(d.colours.size(), static_cast<std::size_t>(T));
        ASSERT_EQ(d.textures.size(), static_cast<std::size_t>(T));
        // Read without textures, the UV, colour and texture lists still have T entries each, but
        // there are no names, the textures are all 0, and no bones are read.
        if (!withTextures) {
            // The texture part reads as zeros.
            EXPECT_TRUE(d.textureNames.empty());
            EXPECT_FALSE(d.hasBones);
            for (int t = 0; t < T; ++t)
                EXPECT_EQ(d.textures[static_cast<std::size_t>(t)], 0);
            continue;
        }
        EXPECT_EQ(d.textureNames, (std::vector<std::string>{"data/texturer/a.rgb", "b"}));
        for (int t = 0; t < T; ++t) {
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(d.uv[static_cast<std::size_t>(6 * t + k)], uvOf(t, k)) << t << " " << k;
            EXPECT_EQ(d.colours[static_cast<std::size_t>(t)], 0x10203 * t);
            EXPECT_EQ(d.textures[static_cast<std::size_t>(t)], textureOf(t));
        }
        ASSERT_TRUE(d.hasBones);
        EXPECT_EQ(d.bones, (std::vector<std::pair<int, float>>{{3, 0.75f}, {1, -2.0f}}));
    }

    // The mesh a load builds straight from the same bytes. The scene has an
    // image already, so the names' images come after it: a at 1, b at 2.
    ScratchDir dir;
    dir.makeDir("o");
    dir.write("o/vertbin/s.vertbin2", raw);
    ObjectLinkedList<SGI> images;
    // The scene's list already holds "z" at 0, so reading the names appends a at 1 and b at 2.
    images.addLast(new SGI(String("z"), nullptr, 0), String("z"));
    LwoLoader mesh(nullptr, &images, nullptr);
    mesh.objectPath = String("o/s.lwo");
    mesh.deriveCachePaths();
    mesh.cacheState = 2;
    ASSERT_EQ(mesh.readBinList(), 1);
    ASSERT_EQ(images.getSize(), 3);
    FloatArrayList* uvLists[6] = {mesh.cornerU1->getObject(0), mesh.cornerV1->getObject(0), mesh.cornerU2->getObject(0),
                                  mesh.cornerV2->getObject(0), mesh.cornerU3->getObject(0), mesh.cornerV3->getObject(0)};
    IntArrayList* cornerLists[3] = {mesh.cornerA, mesh.cornerB, mesh.cornerC};
    // Texture groups: untextured first, then a name's, ascending.
    std::vector<int> groups[3];
    for (int t = 0; t < T; ++t) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(cornerLists[k]->getInt(t), (t + k) % V) << t;
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(uvLists[k]->getFloat(t), uvOf(t, k)) << t << " " << k;
        EXPECT_EQ(mesh.surfaceColours->getObject(0)->getInt(t), 0x10203 * t) << t;
        const int texture = textureOf(t);
        // A texture number n becomes surface n + 1 because of the image "z" ahead of them; -1
        // stays -1.
        EXPECT_EQ(mesh.triangleSurfaces->getInt(t), texture < 0 ? -1 : texture + 1) << t;
        // Group g = texture + 1: group 0 holds the untextured triangles, and groups 1 and 2 hold
        // those of a and b. Triangles are pushed in ascending order, which the groups must match.
        groups[texture + 1].push_back(t);
    }
    ASSERT_NE(mesh.trianglesByTexture, nullptr);
    for (int g = 0; g < 3; ++g) {
        IntArrayList const* group = mesh.trianglesByTexture->getObject(g);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(std::vector<int>(group->data, group->data + group->size), groups[g]) << g;
    }
    FloatArrayList* pointLists[3] = {mesh.vertexX, mesh.vertexY, mesh.vertexZ};
    for (int v = 0; v < V; ++v)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(pointLists[k]->getFloat(v), -1.5f + static_cast<float>(3 * v + k));
    FloatArrayList const* weights = mesh.boneWeights->getObject(0);
    // Weights are indexed by vertex, and a vertex with no entry reads 0.
    std::vector<float> expectedWeights(static_cast<std::size_t>(V), 0.0f);
    expectedWeights[1] = -2.0f;
    expectedWeights[3] = 0.75f;
    EXPECT_EQ(std::vector<float>(weights->data, weights->data + weights->size), expectedWeights);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HandLaidRawList,
                         ::testing::Values(HandLaidCase{"NineTriangles", 9, 4, 1},
                                           HandLaidCase{"OverAMegabyte", 30001, 4099, 7}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(VertexListRaw, CornerBeyondThePointsRejectsTheList)
{
    ScratchDir dir;
    VertexListData d = smallList(false);
    // With V = 3, corner 3 is one past the last point.
    d.corners[2] = 3;
    dir.write("o/vertbin/s.vertbin2", d.rawBytes());
    LwoLoader mesh(nullptr, nullptr, nullptr);
    aimAtObject(mesh);
    mesh.cacheState = 2;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(mesh.readBinList(), 3);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Damaged vertex list"), std::string::npos);
    EXPECT_EQ(mesh.vertexX, nullptr);
}

TEST(VertexListRaw, HugeCountsAreRejectedBeforeAllocating)
{
    ScratchDir dir;
    std::string raw = smallList(false).rawBytes();
    // Bytes 4 to 7 hold T, here 0x7FFFFFFF, while the file is still only 117 bytes long.
    raw[4] = raw[5] = raw[6] = '\xFF';
    raw[7] = '\x7F';  // T = 2^31 - 1
    dir.write("o/vertbin/s.vertbin2", raw);
    LwoLoader mesh(nullptr, nullptr, nullptr);
    aimAtObject(mesh);
    mesh.cacheState = 2;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(mesh.readBinList(), 3);
    ::testing::internal::GetCapturedStderr();
}

// A valid ".vertexe" (T = 1, V = 3, one name, one bone entry) and damaged forms.
std::string const validText = "VertexList\nNumberOfPolygons: 1\nNumberOfVertices: 3\n"
                              "Points1\nPoint1: 0 Point2: 1 Point3: 2\n"
                              "Vertex1\nX: 0 Y: 0 Z: 0\nVertex2\nX: 1 Y: 0 Z: 0\nVertex3\nX: 0 Y: 1 Z: 0\n"
                              "TextureSize 1\nTextureName1 a.rgb\n"
                              "Polygon1\nU1: 0 V1: 0 U2: 1 V2: 0 U3: 0 V3: 1 Colour: -1 Texture: 0\n"
                              "BoneSize 1\n0 : 0.5\n";

// Replaces only the first match. If from is missing, the expectation fails, so a mistyped edit
// cannot pass as an unchanged text.
std::string edited(std::string text, std::string const& from, std::string const& to)
{
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

struct TextCase {
    char const* name;
    std::string text;
    // loads tells whether the text must be taken (cacheState 2 and a raw list written) or refused.
    bool loads;
};

std::ostream& operator<<(std::ostream& out, TextCase const& c)
{
    return out << c.name;
}

class VertexListTextReadTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(VertexListTextReadTest, DamagedListsAreNeverReportedLoaded)
{
    ScratchDir dir;
    writeFullText(dir, GetParam().text);
    LwoLoader mesh(nullptr, nullptr, nullptr);
    aimAtObject(mesh);
    ::testing::internal::CaptureStderr();
    int first = mesh.readVertexList();
    std::string err = ::testing::internal::GetCapturedStderr();
    // A ".vertexe" never yields 1 on its own; after a successful read, the caller reads again from
    // the raw list it wrote.
    EXPECT_NE(first, 1);  // a ".vertexe" alone never ends the attempt
    if (!GetParam().loads) {
        EXPECT_EQ(mesh.cacheState, 0);
        EXPECT_EQ(mesh.vertexX, nullptr);
        EXPECT_FALSE(dir.exists("o/vertbin/s.vertbin2"));
        EXPECT_NE(err.find("Damaged vertex list"), std::string::npos);
        return;
    }
    EXPECT_EQ(mesh.cacheState, 2);
    ASSERT_NE(mesh.vertexX, nullptr);
    // Drops the loaded lists, so the second read has to build everything from "s.vertbin2".
    mesh.remove(2);
    EXPECT_EQ(mesh.readVertexList(), 1);  // now from the raw list
    // Guarded because "HeaderOnly" has no triangles and no points.
    if (mesh.cornerC->size > 0) {
        EXPECT_EQ(mesh.cornerC->getInt(0), 2);
        EXPECT_FLOAT_EQ(mesh.vertexY->getFloat(2), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VertexListTextReadTest,
    ::testing::Values(
        TextCase{"Valid", validText, true},
        TextCase{"EndsAfterPoints", validText.substr(0, validText.find("TextureSize")), true},
        TextCase{"HeaderOnly", "VertexList\nNumberOfPolygons: 0\nNumberOfVertices: 0\n", true},
        TextCase{"NoBones", validText.substr(0, validText.find("BoneSize")), true},
        TextCase{"MoreTrianglesThanRecords", edited(validText, "Polygons: 1", "Polygons: 2"), false},
        TextCase{"MorePointsThanRecords", edited(validText, "Vertices: 3", "Vertices: 4"), false},
        TextCase{"CornerBeyondThePoints", edited(validText, "Point3: 2", "Point3: 3"), false},
        TextCase{"NegativeCorner", edited(validText, "Point3: 2", "Point3: -1"), false},
        TextCase{"NegativeCount", edited(validText, "Polygons: 1", "Polygons: -1"), false},
        TextCase{"NamesCutShort", edited(validText, "TextureSize 1", "TextureSize 3"), false},
        TextCase{"PolygonCutShort", validText.substr(0, validText.find(" Texture: 0")), false},
        TextCase{"BonesCutShort", edited(validText, "BoneSize 1", "BoneSize 2"), false},
        TextCase{"NoHeader", "VertexList\nNumberOfPolygons:", false},
        TextCase{"WrongLabel", edited(validText, "Vertex2", "Polygon2"), false},
        TextCase{"GarbageAfterPoints", edited(validText, "TextureSize", "Garbage"), false},
        TextCase{"NameTooLongForTheRawList", edited(validText, "a.rgb", std::string(255, 'n')), false}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(VertexListText, NameWithBlanksComesBackAsOneName)
{
    ScratchDir dir;
    VertexListData d = smallList(false);
    d.textureNames = {"data/texturer/my wall.rgb", "b.rgb"};
    d.textures = {1};
    std::string text = d.text(true);
    // A name with a blank is quoted in the text, so the reader takes it as one name and not two.
    EXPECT_NE(text.find("TextureName1 \"data/texturer/my wall.rgb\"\n"), std::string::npos);
    writeFullText(dir, text);
    ObjectLinkedList<SGI> textures;
    LwoLoader mesh(nullptr, &textures, nullptr);
    aimAtObject(mesh);
    mesh.readVertexList();
    mesh.remove(2);
    ASSERT_EQ(mesh.readVertexList(), 1);
    // Only the name a triangle uses gets an image: b.rgb, not thrown out of step.
    ASSERT_EQ(textures.getSize(), 1);
    EXPECT_NE(textures.getObjectByName(String("b.rgb")), nullptr);
    EXPECT_EQ(mesh.triangleSurfaces->getInt(0), 0);
    EXPECT_EQ(str(mesh.textureLWOInternList->getString(0)), "data/texturer/my wall.rgb");
    EXPECT_EQ(str(mesh.textureLWOInternList->getString(1)), "b.rgb");
}

TEST(VertexListText, WriterRefusesANameTheRawListCannotHold)
{
    // The name is 14 + 250 + 4 = 268 characters long, too long for one length byte.
    ExampleMeshSave example("data/texturer/" + std::string(250, 'w') + ".rgb");
    ::testing::internal::CaptureStderr();
    std::string text = example.saveText();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Texture name refused"), std::string::npos);
    EXPECT_NE(text.find("TextureSize 0\nPolygon1\n"), std::string::npos);
    // The triangle of the refused slot falls back to its surface's colour.
    EXPECT_NE(text.find("Colour: 16777215 Texture: -1\nPolygon2"), std::string::npos);
}

TEST(VertexListText, EmptySlotsLeaveNoGapInTheTextureNumbers)
{
    ExampleMeshSave example;
    LwoLoader& mesh = example.mesh;
    // Slots: [empty, wall]; surface 0 uses slot 1.
    auto* slots = mesh.layerImages->getObject(0);
    auto* grown = new ObjectArrayList<SGIObject>(2);
    // Slot 0 is left empty, and the wall image moves to slot 1.
    grown->setObject(new SGIObject(slots->getObject(0)->image), 1);
    mesh.layerImages->removeAllObjects();
    mesh.layerImages->addLast(grown, String("COLR"));
    mesh.layerImageIndex->getObject(0)->set(1, 0);
    std::string text = example.saveText();
    // Texture numbers count only filled slots, so slot 1 is still written as texture 0 with one
    // name.
    EXPECT_NE(text.find("TextureSize 1\nTextureName1 data/texturer/wall.rgb\n"), std::string::npos);
    EXPECT_NE(text.find("Colour: -1 Texture: 0\nPolygon2"), std::string::npos);
}

TEST(VertexListText, ReaderResolvesNamesToTheScenesImages)
{
    ScratchDir dir;
    VertexListData d = smallList(false);
    d.triangleCount = 3;
    d.corners = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    d.uv.assign(18, 0.0f);
    d.textureNames = {"a.rgb", "known.rgb", "a.rgb"};
    d.colours = {-1, -1, 255};
    // Triangle 0 uses name 2 (a.rgb), triangle 1 uses known.rgb, and triangle 2 uses 9, which is
    // past the three names and so is untextured with its colour 255 kept.
    d.textures = {2, 1, 9};  // 9 names no texture
    writeFullText(dir, d.text(true));
    ObjectLinkedList<SGI> textures;
    textures.addLast(new SGI(String("other.rgb"), nullptr, 0), String("other.rgb"));
    SGI* known = textures.addLast(new SGI(String("known.rgb"), nullptr, 0), String("known.rgb"));
    LwoLoader mesh(nullptr, &textures, nullptr);
    aimAtObject(mesh);
    mesh.readVertexList();
    // One new image for a.rgb, none for the known name or the repeat.
    ASSERT_EQ(textures.getSize(), 3);
    EXPECT_EQ(textures.getObject(1), known);
    EXPECT_EQ(valuesOf(mesh.triangleSurfaces), (std::vector<int>{2, 1, -1}));
    EXPECT_EQ(valuesOf(mesh.surfaceColours->getObject(0)), (std::vector<int>{-1, -1, 255}));
    // The text reader keeps no name list, so it builds no groups.
    EXPECT_EQ(mesh.textureLWOInternList, nullptr);
    EXPECT_EQ(mesh.trianglesByTexture, nullptr);
}

TEST(VertexListText, BoneEntriesOutsideThePointsAreIgnored)
{
    ScratchDir dir;
    // Vertex 7 lies outside the three points and is dropped. Vertex 2 takes 0.25, and vertex 0
    // keeps the default 0.
    writeFullText(dir, edited(validText, "BoneSize 1\n0 : 0.5\n", "BoneSize 2\n7 : 0.9\n2 : 0.25\n"));
    LwoLoader mesh(nullptr, nullptr, nullptr);
    aimAtObject(mesh);
    mesh.readVertexList();
    ASSERT_NE(mesh.boneWeights, nullptr);
    FloatArrayList* weights = mesh.boneWeights->getObject(0);
    ASSERT_EQ(weights->size, 3);
    EXPECT_FLOAT_EQ(weights->getFloat(0), 0.0f);
    EXPECT_FLOAT_EQ(weights->getFloat(2), 0.25f);
}

TEST(VertexListText, WithoutBoneSizeTheWeightsAreLeftAlone)
{
    ScratchDir dir;
    writeFullText(dir, validText.substr(0, validText.find("BoneSize")));
    LwoLoader mesh(nullptr, nullptr, nullptr);
    aimAtObject(mesh);
    // A list that is already there must survive a text without a bone part: the pointer is
    // compared afterwards.
    mesh.boneWeights = new ObjectLinkedList<FloatArrayList>();
    auto* before = mesh.boneWeights;
    mesh.readVertexList();
    EXPECT_EQ(mesh.boneWeights, before);
    std::string raw = dir.read("o/vertbin/s.vertbin2");
    ASSERT_GE(raw.size(), 4u);
    // The raw list ends with a bone flag of 0.
    EXPECT_EQ(le32(raw, raw.size() - 4), 0u);
}

TEST(VertexListText, GeometryOnlyListGivesCollisionListsAndNoTextures)
{
    ScratchDir dir;
    dir.write("o/vertex/s.vertex", validText.substr(0, validText.find("TextureSize")));
    LwoLoader mesh(nullptr, nullptr, nullptr);
    aimAtObject(mesh);
    EXPECT_EQ(mesh.readVertexList(), 1);
    EXPECT_EQ(mesh.cacheState, 1);
    ASSERT_NE(mesh.collisionX, nullptr);
    // Collision lists are built per point (3) and per plane (1 triangle). The triangle (0,0,0),
    // (1,0,0), (0,1,0) has the normal +z, so its Z value is 1.
    EXPECT_EQ(mesh.collisionX->size, 3);
    EXPECT_EQ(mesh.collisionPlaneDistance->size, 1);
    EXPECT_FLOAT_EQ(mesh.triangleNormalZ->getFloat(0), 1.0f);
    // A geometry-only list gives no UV lists and no back-face culling.
    EXPECT_EQ(mesh.cornerU1, nullptr);
    EXPECT_EQ(mesh.backFaceCull, nullptr);
}

TEST(VertexListRaw, ReloadWithoutRemoveKeepsEverythingConsistent)
{
    ScratchDir dir;
    dir.write("o/vertbin/s.vertbin2", smallList(false).rawBytes());
    ObjectLinkedList<SGI> textures;
    LwoLoader mesh(nullptr, &textures, nullptr);
    aimAtObject(mesh);
    mesh.cacheState = 2;
    ASSERT_EQ(mesh.readBinList(), 1);
    auto* groups = mesh.trianglesByTexture;
    // A second read without remove must not add images or groups, and every alias (the first-layer
    // UVs, the light handler's corners) must point at the current lists.
    ASSERT_EQ(mesh.readBinList(), 1);
    EXPECT_EQ(mesh.trianglesByTexture, groups);  // kept from the first load
    EXPECT_EQ(textures.getSize(), 1);
    EXPECT_EQ(mesh.firstLayerU2, mesh.cornerU2->getObject(0));
    EXPECT_EQ(mesh.lightHandler->cornerA, mesh.cornerA->data);
    EXPECT_EQ(valuesOf(mesh.triangleSurfaces), (std::vector<int>{0}));
    // In smallList, triangle 0's V3 is 1.
    EXPECT_FLOAT_EQ(mesh.firstLayerV3->getFloat(0), 1.0f);
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // With the identity rotation, point 2 (0, 1, 0) keeps y = 1 after the culling pass runs over
    // the reloaded lists.
    mesh.calculateRotation2(m);
    mesh.backFaceCull->check();
    EXPECT_FLOAT_EQ(mesh.transformedY->getFloat(2), 1.0f);
}

// --- load precedence ---------------------------------------------------------

std::string textList(int triangles, bool withTextures)
{
    VertexListData d;
    d.triangleCount = triangles;
    // A fan: triangle t is (0, t + 1, t + 2), so T triangles need T + 2 points, and point v is (v,
    // v * v, 0). The triangle count marks which source a load came from.
    d.vertexCount = triangles + 2;
    // push_back, not insert of a brace list: GCC 12's optimiser warns falsely
    // about the latter (-Wstringop-overflow).
    for (int t = 0; t < triangles; ++t)
        for (int corner : {0, t + 1, t + 2})
            d.corners.push_back(corner);
    for (int v = 0; v < triangles + 2; ++v)
        for (float coordinate : {static_cast<float>(v), static_cast<float>(v * v), 0.0f})
            d.points.push_back(coordinate);
    d.hasTexturePart = withTextures;
    d.uv.assign(static_cast<std::size_t>(triangles) * 6, 0.0f);
    d.colours.assign(static_cast<std::size_t>(triangles), 0xFF);
    d.textures.assign(static_cast<std::size_t>(triangles), -1);
    // With withTextures false, only the geometry part is written, as a ".vertex".
    return d.text(withTextures);
}

std::string rawList(int triangles)
{
    // The raw list is made in a scratch folder of its own, which is gone by the time the caller
    // builds its folder.
    ScratchDir scratch;
    return rawListWrittenFrom(scratch, textList(triangles, true));
}

// Two triangles on one red surface.
std::string objectFile() { return LwoWriter::square("Red", 1.0f, 0.0f, 0.0f); }

struct PrecedenceCase {
    char const* name;
    // folders false leaves out all three cache folders.
    bool object, rawList, vertex, vertexe, folders;
    int result;  // 1 loaded, anything else: not 1
    int cacheState;
    int triangles;  // object 2, raw list 1, ".vertex" 3, ".vertexe" 4
    bool fromRawList;
    // Caches written before the object file (an edited object): raw list 1,
    // ".vertex" 2, ".vertexe" 4.
    unsigned aged = 0;
    bool rawDamaged = false;  // a raw list too short for its counts
};

std::ostream& operator<<(std::ostream& out, PrecedenceCase const& c)
{
    return out << c.name;
}

class LoadPrecedenceTest : public ::testing::TestWithParam<PrecedenceCase> {};

TEST_P(LoadPrecedenceTest, ScanLwoFileLoadsFromTheRightSource)
{
    PrecedenceCase const& c = GetParam();
    // Built before dir, so the scratch folder of rawList has already gone.
    std::string raw = c.rawList ? rawList(1) : std::string();
    ScratchDir dir;
    if (c.object)
        dir.write("o/s.lwo", objectFile());
    if (c.folders) {
        dir.makeDir("o/vertex");
        dir.makeDir("o/vertexe");
        dir.makeDir("o/vertbin");
    }
    if (c.rawList)
        dir.write("o/vertbin/s.vertbin2", c.rawDamaged ? raw.substr(0, raw.size() / 2) : raw);
    if (c.vertex)
        dir.write("o/vertex/s.vertex", textList(3, false));
    if (c.vertexe)
        dir.write("o/vertexe/s.vertexe", textList(4, true));
    if (c.aged) {
        namespace fs = std::filesystem;
        // Each cache named by a bit of aged is set one second before the object file: k = 0 is the
        // raw list, 1 is the ".vertex" and 2 is the ".vertexe". exists() guards the call, because
        // last_write_time throws on a missing file.
        const auto edited = fs::last_write_time("o/s.lwo");
        const char* const caches[] = {"o/vertbin/s.vertbin2", "o/vertex/s.vertex", "o/vertexe/s.vertexe"};
        for (unsigned k = 0; k < 3; ++k)
            if ((c.aged >> k & 1) && fs::exists(caches[k]))
                fs::last_write_time(caches[k], edited - std::chrono::seconds(1));
    }

    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    LwoLoader mesh(&images, &textures, nullptr);
    // Called before every scan, because the missing-folder case checks the exact stderr of its own
    // scan.
    UnwritableCacheFolder::forget();
    ::testing::internal::CaptureStderr();
    int result = mesh.scanLwoFile(String("o/s.lwo"));
    std::string err = ::testing::internal::GetCapturedStderr();
    // For a case that does not load, only the result and the cache state are checked.
    if (c.result != 1) {
        EXPECT_NE(result, 1);
        EXPECT_EQ(mesh.cacheState, c.cacheState);
        return;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(mesh.cacheState, c.cacheState);
    ASSERT_NE(mesh.cornerA, nullptr);
    EXPECT_EQ(mesh.cornerA->size, c.triangles);
    EXPECT_EQ(mesh.textureLWOInternList != nullptr, c.fromRawList);
    if (!c.folders) {
        // The lists are held: each folder named once, nothing written.
        EXPECT_EQ(err,
                  "Cannot write the cache folder o/vertexe (No such file or directory); the run goes on without caches there\n"
                  "Cannot write the cache folder o/vertbin (No such file or directory); the run goes on without caches there\n");
        // Only "s.lwo" is left in "o", so no folder or list was made.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("o"), std::filesystem::directory_iterator()), 1);
        return;
    }
    if (!c.rawDamaged) {
        EXPECT_TRUE(err.empty()) << err;
    }
    // A ".vertex" is a user's, out of date or not: never removed.
    if (c.vertex) {
        EXPECT_EQ(dir.read("o/vertex/s.vertex"), textList(3, false));
    }
    if (c.fromRawList) {
        EXPECT_TRUE(dir.exists("o/vertbin/s.vertbin2"));
        EXPECT_NE(mesh.trianglesByTexture, nullptr);
        EXPECT_NE(mesh.backFaceCull, nullptr);
        EXPECT_NE(mesh.lightHandler, nullptr);
    }
    // A fresh, whole raw list is read without parsing the object, so a ".vertexe" exists only if
    // the case wrote one.
    if (c.rawList && !c.aged && !c.rawDamaged) {  // the object was never parsed: no ".vertexe" written
        EXPECT_EQ(dir.exists("o/vertexe/s.vertexe"), c.vertexe);
    }
    // A parse with no cache to read writes both the ".vertexe" and the chunked list.
    if (c.object && !c.rawList && !c.vertex) {
        EXPECT_TRUE(dir.exists("o/vertexe/s.vertexe"));
        EXPECT_TRUE(dir.exists("o/vertbin/s.vertbin"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoadPrecedenceTest,
    ::testing::Values(
        //                name                object raw   vertex vertexe folders result state tris  fromRaw
        PrecedenceCase{"RawListWins", true, true, true, true, true, 1, 2, 1, true},
        PrecedenceCase{"RawListWithoutObject", false, true, false, false, true, 1, 2, 1, true},
        PrecedenceCase{"RawListBeforeObject", true, true, false, false, true, 1, 2, 1, true},
        PrecedenceCase{"GeometryOnlyList", true, false, true, true, true, 1, 1, 3, false},
        PrecedenceCase{"NoCacheParsesAndRebuilds", true, false, false, false, true, 1, 2, 2, true},
        PrecedenceCase{"FullTextListWithoutObject", false, false, false, true, true, 1, 2, 4, true},
        // The raw list is converted from the ".vertexe", not older than the
        // object file, before the parse rewrites it.
        PrecedenceCase{"FullTextListReparsesObject", true, false, false, true, true, 1, 2, 4, true},
        // Caches older than the object file are made anew from it.
        PrecedenceCase{"EditedObjectIsParsedAgain", true, true, true, true, true, 1, 2, 2, true, 7},
        PrecedenceCase{"EditedObjectBeforeItsTextList", true, false, false, true, true, 1, 2, 2, true, 4},
        // Only what would be read is looked at, but never a list older than
        // the object: an old raw list gives way to the newer geometry list,
        // a fresh one is read whatever the age of the others, and a damaged
        // one passes over an old geometry list to the object.
        PrecedenceCase{"EditedObjectAfterItsRawList", true, true, true, false, true, 1, 1, 3, false, 1},
        PrecedenceCase{"RawListNewerThanTheEdit", true, true, true, true, true, 1, 2, 1, true, 6},
        PrecedenceCase{"DamagedRawListAndOldGeometryList", true, true, true, false, true, 1, 2, 2, true, 2, true},
        // Lists that cannot be written are held: the object is drawn.
        PrecedenceCase{"CacheFoldersMissing", true, false, false, false, false, 1, 2, 2, true},
        PrecedenceCase{"NothingAtAll", false, false, false, false, true, 0, 0, 0, false}),
    [](auto const& info) { return std::string(info.param.name); });

// A list without triangles, not older than the object file, is what a failed
// read of the object left (older builds wrote one): it is rebuilt from the
// object file when that is there, and is the mesh when it is not. A damaged
// object file writes no list at all.
TEST(LoadPrecedence, AListWithoutTrianglesIsRebuiltFromTheObjectFileThatIsThere)
{
    namespace fs = std::filesystem;
    // Each list declares zero triangles, one of them in each of the three cache forms.
    const std::pair<const char*, std::string> emptyLists[] = {
        {"o/vertbin/s.vertbin2", rawList(0)},
        {"o/vertex/s.vertex", textList(0, false)},
        {"o/vertexe/s.vertexe", textList(0, true)},
    };
    for (auto const& [path, bytes] : emptyLists) {
        for (bool object : {true, false}) {
            SCOPED_TRACE(std::string(path) + (object ? " with the object" : " alone"));
            ScratchDir dir;
            for (const char* folder : {"o/vertex", "o/vertexe", "o/vertbin"})
                dir.makeDir(folder);
            if (object) {
                dir.write("o/s.lwo", objectFile());
                // The object file is set an hour back, so the empty list is not older than it.
                fs::last_write_time("o/s.lwo", fs::last_write_time("o/s.lwo") - std::chrono::hours(1));
            }
            dir.write(path, bytes);
            ObjectLinkedList<SGI> images;
            ObjectLinkedList<SGI> textures;
            LwoLoader mesh(&images, &textures, nullptr);
            ::testing::internal::CaptureStderr();
            const int result = mesh.scanLwoFile(String("o/s.lwo"));
            const std::string err = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(result, 1);
            EXPECT_EQ(err, "");
            // With the object present, the rebuild yields its two triangles; with the list alone,
            // the mesh is empty but still reported loaded.
            EXPECT_EQ(mesh.cornerA ? mesh.cornerA->size : 0, object ? 2 : 0);
            // A ".vertex" is a user's: passed over, never removed.
            if (std::string(path) == "o/vertex/s.vertex")
                EXPECT_EQ(dir.read(path), bytes);
        }
    }

    ScratchDir dir;
    for (const char* folder : {"o/vertex", "o/vertexe", "o/vertbin"})
        dir.makeDir(folder);
    const std::string good = objectFile();
    // Half the file: the message gives both sizes, and the three folders must stay empty.
    dir.write("o/s.lwo", good.substr(0, good.size() / 2));
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    LwoLoader mesh(&images, &textures, nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_NE(mesh.scanLwoFile(String("o/s.lwo")), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Object not loaded, truncated (" + std::to_string(good.size() / 2) + " of its " +
                  std::to_string(good.size()) + " bytes): o/s.lwo\n");
    for (const char* folder : {"o/vertex", "o/vertexe", "o/vertbin"})
        EXPECT_TRUE(fs::is_empty(folder)) << folder;
}

}  // namespace

namespace {

// A planar-mapped wall image on one surface, a plain second surface: the
// whole cycle from the object file to the mesh rebuilt from the raw list.
TEST(ScanLwoFile, TexturedObjectIsRebuiltFromItsRawList)
{
    ScratchDir dir;
    LwoBytes block;
    // The block is a projection (0) on axis 2, a texture map centred at the origin with unit size
    // and no rotation, and clip 1.
    block.raw(LwoWriter::projection(0).str()).raw(LwoWriter::axis(2).str());
    block.sub("TMAP", LwoBytes()
                          .raw(LwoWriter::vector3("CNTR", {0, 0, 0}).str())
                          .raw(LwoWriter::vector3("SIZE", {1, 1, 1}).str())
                          .raw(LwoWriter::vector3("ROTA", {0, 0, 0}).str()));
    block.raw(LwoWriter::image(1).str());
    // Surface "Wall" is white and takes the block; "Plain" is green (0, 1, 0), which is written as
    // 65280 (0x00FF00). Triangle 0 carries tag 0 and triangle 1 tag 1.
    std::string object = LwoWriter()
                             .tags({"Wall", "Plain"})
                             .clip(1, "images/wall.iff")
                             .points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
                             .polygons({{0, 1, 2}, {0, 2, 3}})
                             .polygonTags({{0, 0}, {1, 1}})
                             .surface("Wall", LwoBytes()
                                                  .raw(LwoWriter::colour(1, 1, 1).str())
                                                  .raw(LwoWriter::imageBlock("COLR", block).str()))
                             .surface("Plain", LwoWriter::colour(0, 1, 0))
                             .bytes();
    dir.write("o/s.lwo", object);
    dir.makeDir("o/vertex");
    dir.makeDir("o/vertexe");
    dir.makeDir("o/vertbin");
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    LwoLoader mesh(&images, &textures, nullptr);
    ASSERT_EQ(mesh.scanLwoFile(String("o/s.lwo")), 1);

    std::string text = dir.read("o/vertexe/s.vertexe");
    // The clip's path ends up in the list as "data/texturer/wall.rgb".
    EXPECT_NE(text.find("TextureSize 1\nTextureName1 data/texturer/wall.rgb\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Colour: -1 Texture: 0\nPolygon2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Colour: 65280 Texture: -1\n"), std::string::npos) << text;

    ASSERT_EQ(textures.getSize(), 1);
    EXPECT_EQ(valuesOf(mesh.triangleSurfaces), (std::vector<int>{0, -1}));
    EXPECT_EQ(valuesOf(mesh.surfaceColours->getObject(0)), (std::vector<int>{-1, 65280}));
    ASSERT_NE(mesh.trianglesByTexture, nullptr);
    // Group 0 is the untextured triangle 1, and group 1 holds triangle 0, textured with texture 0.
    EXPECT_EQ(valuesOf(mesh.trianglesByTexture->getObject(0)), (std::vector<int>{1}));
    EXPECT_EQ(valuesOf(mesh.trianglesByTexture->getObject(1)), (std::vector<int>{0}));
    EXPECT_EQ(mesh.cacheState, 2);
}

}  // namespace

namespace {

TEST(VertexListRaw, EveryLoadGivesCollisionLists)
{
    ScratchDir dir;
    std::string raw = rawListWrittenFrom(dir, textList(2, true));
    dir.write("o/vertbin/s.vertbin2", raw);
    LwoLoader mesh(nullptr, nullptr, nullptr);
    aimAtObject(mesh);
    // Loads twice, with remove(2) before each load, so the second load must build the collision
    // lists again and not rely on the first.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        mesh.remove(2);
        mesh.cacheState = 2;
        ASSERT_EQ(mesh.readBinList(), 1);
        ASSERT_NE(mesh.collisionX, nullptr);
        EXPECT_EQ(mesh.collisionX->size, mesh.vertexX->size);
        ASSERT_NE(mesh.collisionPlaneDistance, nullptr);
        // textList(2, true) has two triangles, so each plane list holds two entries.
        EXPECT_EQ(mesh.collisionPlaneDistance->size, 2);
        EXPECT_EQ(mesh.collisionNormalZ->size, 2);
    }
}

}  // namespace
