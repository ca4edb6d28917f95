// The generated sample data set read back through the system's own readers:
// objects, images at every frame depth, settings files, the WAV header.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "Engine3dSettings.h"
#include "FloatArrayList.h"
#include "IntArrayList.h"
#include "LwoLoader.h"
#include "Properties.h"
#include "SGI.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "String.h"

namespace {

// Each test starts from reset settings and a freshly written sample set under data. The scratch
// member is built before SetUp runs, and SampleDataSet::write must return an empty result.
class SampleDataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine3dSettings::getInstance()->reset();
        ASSERT_TRUE(SampleDataSet::write("data").empty());
    }
    void TearDown() override { Engine3dSettings::getInstance()->reset(); }

    ScratchDir scratch;
};

// The size check comes first because text.size() - tail.size() would wrap around as an unsigned
// value for a shorter text.
bool endsWith(std::string const& text, std::string const& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(SampleDataSetTest, EveryFileAndEmptyFolderIsThereAndEveryTextEndsInALineEnd)
{
    // Every listed file must exist and be non-empty, and .txt and .lws files must end in a
    // newline; every listed folder must exist and hold nothing.
    for (std::string const& file : SampleDataSet::files()) {
        const std::string path = "data/" + file;
        ASSERT_TRUE(scratch.exists(path)) << path;
        const std::string bytes = scratch.read(path);
        EXPECT_FALSE(bytes.empty()) << path;
        if (endsWith(file, ".txt") || endsWith(file, ".lws")) {
            EXPECT_EQ(bytes.back(), '\n') << path;
        }
    }
    for (std::string const& folder : SampleDataSet::folders()) {
        const std::filesystem::path path("data/" + folder);
        EXPECT_TRUE(std::filesystem::is_directory(path)) << folder;
        EXPECT_TRUE(std::filesystem::is_empty(path)) << folder;
    }
}

TEST_F(SampleDataSetTest, SettingsAndListFilesHoldTheStatedValues)
{
    Properties settings;
    // readFile returns 1 on success, and each value is checked for null before EXPECT_STREQ
    // compares its text.
    ASSERT_EQ(settings.readFile(String("data/default.txt")), 1);
    const std::pair<const char*, const char*> defaults[] = {{"width", "320"}, {"height", "240"},     {"bpp", "16"},
                                                            {"split", "1"},   {"sceneplayer", "1"}, {"OpenGL", "0"}};
    for (auto const& [key, value] : defaults) {
        const char* read = settings.getData(String(key));
        ASSERT_NE(read, nullptr) << key;
        EXPECT_STREQ(read, value) << key;
    }
    Properties music;
    ASSERT_EQ(music.readFile(String("data/music.txt")), 1);
    ASSERT_NE(music.getData(String("format")), nullptr);
    EXPECT_STREQ(music.getData(String("format")), "5");
    ASSERT_NE(music.getData(String("sampleWAWPath")), nullptr);
    EXPECT_STREQ(music.getData(String("sampleWAWPath")), "data/music.wav");

    // These files are compared byte for byte, including the trailing newline.
    const std::pair<const char*, const char*> lists[] = {
        {"scene.txt", "demo\n"},
        {"scroller.txt", "key 1\n"},
        {"twistedbar.txt", "key 1\n"},
        {"Config/sceneDefaultLightOptionType.txt", "all 1\n"},
        {"Config/sceneTwisted2D.txt", "demo\n"},
        {"Config/sceneScroller2D.txt", "demo\n"}};
    for (auto const& [file, text] : lists)
        EXPECT_EQ(scratch.read(std::string("data/") + file), text) << file;
    // The scroller draws every character from the font, or as the blank.
    for (char c : scratch.read("data/scrollertext.txt"))
        EXPECT_TRUE(SampleDataSet::hasGlyph(c) || c == ' ' || c == '\n') << c;
}

TEST_F(SampleDataSetTest, TheThreeSceneFoldersHoldTheSameVersion3Scene)
{
    const std::string scene = scratch.read("data/Scene/demo.lws");
    // All three scene folders hold identical text, and rfind(..., 0) == 0 checks that it starts
    // with LWSC, a newline, 3 and a newline.
    EXPECT_EQ(scratch.read("data/Scene16/demo.lws"), scene);
    EXPECT_EQ(scratch.read("data/Scene8/demo.lws"), scene);
    EXPECT_EQ(scene.rfind("LWSC\n3\n", 0), 0u);
    // Each entry is a substring that includes its newlines, so it pins both the values and where
    // the lines break; the envelope entries also fix the key counts.
    const char* entries[] = {"FramesPerSecond 30\n",
                             "PreviewFirstFrame 0\nPreviewLastFrame 900\n",
                             "LoadObjectLayer 1 Objects/demo.lwo\n",
                             "Channel 3\n{ Envelope\n  2\n  Key 0 0 3 0 0 0 0 0 0\n  Key 6.2831853 30 3 0 0 0 0 0 0\n",
                             "LoadObjectLayer 1 Objects/moon.lwo\n",
                             "ParentItem 10000000\n",
                             "AmbientColor 1 1 1\nAmbientIntensity 0.25\n",
                             "AddLight\nLightName Light\nShowLight 0 5\nLightMotion\n",
                             "CameraName Camera\n",
                             "Channel 2\n{ Envelope\n  1\n  Key -6 0 0 0 0 0 0 0 0\n",
                             "ZoomFactor 3.2\n",
                             "BackdropColor 0.05 0.05 0.2\n"};
    for (const char* entry : entries)
        EXPECT_NE(scene.find(entry), std::string::npos) << entry;
    // Sections in the order the reader's phases need: objects, light, camera.
    EXPECT_LT(scene.find("moon.lwo"), scene.find("AddLight"));
    EXPECT_LT(scene.find("AddLight"), scene.find("CameraMotion"));
}

// Every triangle's normal, (b - a) × (c - b), points away from the centre.
void expectOutwardFaces(LwoLoader const& mesh)
{
    // Builds vertex i from the three coordinate lists.
    auto point = [&mesh](int i) {
        return std::array<float, 3>{mesh.vertexX->getFloat(i), mesh.vertexY->getFloat(i), mesh.vertexZ->getFloat(i)};
    };
    // The corner lists give three vertex indices per triangle; u is the edge a to b and w the edge
    // b to c.
    for (int t = 0; t < mesh.cornerA->size; ++t) {
        auto a = point(mesh.cornerA->getInt(t));
        auto b = point(mesh.cornerB->getInt(t));
        auto c = point(mesh.cornerC->getInt(t));
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float w[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
        const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        // The normal's dot product with corner a is positive when the face points away from the
        // origin; a face on the plane z = 1 whose normal runs along +z gives a positive value.
        EXPECT_GT(n[0] * a[0] + n[1] * a[1] + n[2] * a[2], 0.0f) << "triangle " << t;
    }
}

TEST_F(SampleDataSetTest, ObjectsLoadThroughTheObjectReaderAndItsCaches)
{
    // Both loaders share the image and texture lists; the third argument is null here.
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    LwoLoader cube(&images, &textures, nullptr);
    // scanLwoFile returns 1 and fills the vertex and corner lists. 24 vertices and 12 triangles
    // fit six faces of four vertices and two triangles each, and loading also leaves a vertexe
    // text list naming the texture and a vertbin file.
    ASSERT_EQ(cube.scanLwoFile(String("data/object/demo.lwo")), 1);
    ASSERT_NE(cube.vertexX, nullptr);
    ASSERT_NE(cube.cornerA, nullptr);
    EXPECT_EQ(cube.vertexX->size, 24);
    EXPECT_EQ(cube.cornerA->size, 12);
    expectOutwardFaces(cube);
    const std::string list = scratch.read("data/object/vertexe/demo.vertexe");
    EXPECT_NE(list.find("TextureSize 1\nTextureName1 data/texturer/demo.rgb\n"), std::string::npos) << list;
    EXPECT_TRUE(scratch.exists("data/object/vertbin/demo.vertbin"));

    LwoLoader moon(&images, &textures, nullptr);
    // The moon has 6 vertices, 8 triangles and no texture, so its list carries Texture: -1 and no
    // TextureName line.
    ASSERT_EQ(moon.scanLwoFile(String("data/object/moon.lwo")), 1);
    EXPECT_EQ(moon.vertexX->size, 6);
    EXPECT_EQ(moon.cornerA->size, 8);
    expectOutwardFaces(moon);
    const std::string moonList = scratch.read("data/object/vertexe/moon.vertexe");
    EXPECT_EQ(moonList.find("TextureName"), std::string::npos) << moonList;
    EXPECT_NE(moonList.find("Texture: -1"), std::string::npos) << moonList;
}

struct ImageCase {
    const char* name;
    int width;
    int height;
};

// Expected sizes come from SampleDataSet's own constants, so the test follows any change to them.
constexpr ImageCase images[] = {{"demo", SampleDataSet::demoTextureSize, SampleDataSet::demoTextureSize},
                                {"tahoma3", SampleDataSet::frontFontSize, SampleDataSet::frontFontSize},
                                {"fontskuggan", SampleDataSet::bitmapFontWidth, SampleDataSet::bitmapFontHeight},
                                {"logo", SampleDataSet::logoWidth, SampleDataSet::logoHeight}};

TEST_F(SampleDataSetTest, ImagesDecodeAtEveryFrameDepthAtTheirSizes)
{
    // Each image is read at 24, 16 and 8 bits. The buffer that must exist follows the depth:
    // 32-bit at 24, 16-bit at 16 and 8-bit at 8.
    for (int depth : {24, 16, 8})
        for (ImageCase const& c : images) {
            Engine3dSettings::getInstance()->frameDepth = depth;
            // The folder in the name is not what is read: the depth picks it.
            SGI image(String((std::string("data/backGroundPictures/") + c.name + ".rgb").c_str()));
            EXPECT_EQ(image.getWidth(), c.width) << c.name << " at " << depth;
            EXPECT_EQ(image.getHeight(), c.height) << c.name << " at " << depth;
            const bool pixels = depth == 24 ? image.getBuffer() != nullptr
                                : depth == 16 ? image.getBuffer16() != nullptr
                                              : image.getBuffer8() != nullptr;
            EXPECT_TRUE(pixels) << c.name << " at " << depth;
        }
}

// Lit pixels inside a w × h block at (x0, y0) of a 32-bit image.
int litPixels(SGI const& image, int x0, int y0, int w, int h)
{
    // Counts non-zero 32-bit words, so the image must have been read at depth 24, and the block
    // must lie inside it.
    int lit = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            lit += image.getBuffer()[y * image.getWidth() + x] != 0 ? 1 : 0;
    return lit;
}

TEST_F(SampleDataSetTest, FontCellsHoldTheirGlyphsWhereTheDrawersCutThem)
{
    Engine3dSettings::getInstance()->frameDepth = 24;
    // Read at depth 24, the font fills 32-bit words, and its top-left pixel is 0.
    SGI font(String("data/texturer/fontskuggan.rgb"));
    ASSERT_NE(font.getBuffer(), nullptr);
    EXPECT_EQ(font.getBuffer()[0], 0u);  // the transparent key
    // Cells at (33 k, 32 r): 'A' 0, 'Z' 25, '.' 26, ',' 27, '0' 38, '9' 47.
    const std::pair<char, int> cells[] = {{'A', 0}, {'Z', 25}, {'.', 26}, {',', 27}, {'0', 38}, {'9', 47}};
    for (auto const& [c, cell] : cells) {
        // Cells are 32 pixels square with a one-pixel gap between columns, nine per row: 'Z', cell
        // 25, sits at (33 * 7, 32 * 2) = (231, 64).
        const int x0 = 33 * (cell % 9);
        const int y0 = 32 * (cell / 9);
        // More than 20 lit pixels shows the cell holds a glyph.
        EXPECT_GT(litPixels(font, x0, y0, 32, 32), 20) << c;
        // The glyph itself (without its shadow) sits where the 5 × 7 font
        // says, four pixels per font pixel, from (6, 2) in the cell.
        const uint32_t top = font.getBuffer()[(y0 + 2) * font.getWidth() + x0 + 6];
        EXPECT_EQ(top != 0, SampleDataSet::glyphPixel(c, 0, 0)) << c;
    }
    // Cell 53 sits in column 53 % 9 = 8 and row 53 / 9 = 5, at (264, 160).
    EXPECT_EQ(litPixels(font, 33 * 8, 32 * 5, 32, 32), 0);  // cell 53: the blank
    // The unused column between cells stays empty.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(litPixels(font, 33 * k + 32, 0, 1, 192), 0) << k;

    SGI front(String("data/texturer/tahoma3.rgb"));
    ASSERT_NE(front.getBuffer(), nullptr);
    // tahoma3 uses 16 × 16 cells indexed by character code: '0' is 48, column 0 and row 3, so its
    // glyph block starts at (5, 52).
    for (char c : std::string("0123456789")) {
        const int x0 = 16 * (c % 16) + 5;
        const int y0 = 16 * (c / 16) + 4;
        // The expected count is the number of set pixels in the 5 × 7 glyph, one image pixel per
        // font pixel.
        int expected = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                expected += SampleDataSet::glyphPixel(c, x, y) ? 1 : 0;
        EXPECT_EQ(litPixels(front, x0, y0, 8, 8), expected) << c;
        EXPECT_EQ(litPixels(front, x0 - 5, y0 - 4, 16, 16), expected) << c;  // nothing outside the block
    }
}

uint32_t little32(std::string const& b, size_t at)
{
    // Each byte is cast to unsigned char before widening, so bytes above 0x7F do not sign-extend.
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

TEST_F(SampleDataSetTest, MusicIsATwoSecondSixteenBitStereoWav)
{
    const std::string wav = scratch.read("data/music.wav");
    // Frames times two channels times two bytes: at 22050 Hz for two seconds that is 44100 × 4 =
    // 176400 data bytes.
    const uint32_t frames = SampleDataSet::wavRate * SampleDataSet::wavSeconds;
    const uint32_t dataSize = frames * 2 * 2;
    // A 44-byte header precedes the samples; the RIFF size field counts everything after the first
    // 8 bytes, 36 + dataSize.
    ASSERT_EQ(wav.size(), 44u + dataSize);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(little32(wav, 4), 36u + dataSize);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(little32(wav, 16), 16u);
    EXPECT_EQ(little32(wav, 20), 1u | 2u << 16);  // PCM, two channels
    EXPECT_EQ(little32(wav, 24), 22050u);
    // The byte rate is the sample rate times the 4-byte frame.
    EXPECT_EQ(little32(wav, 28), 22050u * 4);
    EXPECT_EQ(little32(wav, 32), 4u | 16u << 16);  // block align 4, 16 bits
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(little32(wav, 40), dataSize);
    int loud = 0;
    // Reads each little-endian 16-bit sample; more than 1000 samples beyond ±2000 shows the data
    // is not near silence.
    for (size_t i = 44; i + 1 < wav.size(); i += 2) {
        const int16_t s = static_cast<int16_t>(static_cast<unsigned char>(wav[i]) | static_cast<unsigned char>(wav[i + 1]) << 8);
        loud += (s > 2000 || s < -2000) ? 1 : 0;
    }
    EXPECT_GT(loud, 1000);
}

}  // namespace
