/*
 * Checks how SGI loads uncompressed SGI image files into 32-bit pixel words. It covers plane order
 * and row flipping, non-square sizes, the OpenGL byte order, the _ALFA channel mapping and
 * unsigned 16-bit sizes, plus each rejected header with its stderr message. Files are built by
 * hand or through SgiWriter, written into a ScratchDir, then opened by path through the SGI
 * constructor. The fixture resets Engine3dSettings before and after each test and sets frameDepth
 * 24, so the constructor fills the 32-bit buffer. Tests that turn on openGLMode rely on TearDown
 * to undo it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BinaryInput.h"
#include "Engine3dSettings.h"
#include "M.h"
#include "SGI.h"
#include "ScratchDir.h"
#include "SgiWriter.h"

namespace {

class SGIReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine3dSettings::getInstance()->reset();
        Engine3dSettings::getInstance()->frameDepth = 24;
        // The texturerbin folder exists in every test, so the bad-file test's check for
        // data/texturerbin/bad.bin cannot pass merely because the folder is missing.
        scratch.makeDir("data/texturerbin");
    }
    void TearDown() override { Engine3dSettings::getInstance()->reset(); }

    ScratchDir scratch;
};

// 3 × 2 pixels, top row first; every channel value is distinct.
const std::vector<SgiPixel> picture = {
    {0x10, 0x11, 0x12, 0x13}, {0x20, 0x21, 0x22, 0x23}, {0x30, 0x31, 0x32, 0x33},
    {0x40, 0x41, 0x42, 0x43}, {0x50, 0x51, 0x52, 0x53}, {0x60, 0x61, 0x62, 0x63},
};

// Packs a pixel as the reader's software word 0x00RRGGBB with alpha dropped, e.g. {0x10, 0x11,
// 0x12, 0x13} gives 0x00101112.
uint32_t softwareWord(SgiPixel p)
{
    return (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
}

TEST_F(SGIReaderTest, PlanesBottomUpInTheFileGiveRowsTopDownInSoftwareWords)
{
    // Hand-made 2 × 2 file: plane bytes in file order, bottom scanline first.
    std::string file(512 + 16, '\0');
    // The file is 512 header bytes plus 16 plane bytes for 2 × 2 pixels in 4 planes; the header
    // holds width 2 and height 2, and the 4 at offset 10 matches the four planes that follow.
    SgiWriter::put16(file, 0, 474);
    file[3] = 1;
    SgiWriter::put16(file, 6, 2);
    SgiWriter::put16(file, 8, 2);
    SgiWriter::put16(file, 10, 4);
    // Planes r, g, b and a in turn, each with the bottom scanline first: r holds 01 02 for
    // scanline 0 and 03 04 for scanline 1, and the g, b and a planes add 0x10, 0x20 and 0x30.
    const char planes[16] = {'\x01', '\x02', '\x03', '\x04', '\x11', '\x12', '\x13', '\x14',
                             '\x21', '\x22', '\x23', '\x24', '\x31', '\x32', '\x33', '\x34'};
    std::memcpy(&file[512], planes, sizeof planes);
    scratch.write("data/texturer/tiny.rgb", file);

    SGI image(String("data/texturer/tiny.rgb"));
    ASSERT_NE(image.getBuffer(), nullptr);
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getHeight(), 2);
    const uint32_t* p = image.getBuffer();
    EXPECT_EQ(p[0], 0x00031323u);  // row 0 = scanline 1: (r2, g2, b2)
    EXPECT_EQ(p[1], 0x00041424u);
    EXPECT_EQ(p[2], 0x00011121u);  // row 1 = scanline 0: (r0, g0, b0)
    EXPECT_EQ(p[3], 0x00021222u);
    // The writer produces exactly that layout.
    EXPECT_EQ(SgiWriter::encode(2, 2, {{3, 0x13, 0x23, 0x33}, {4, 0x14, 0x24, 0x34},
                                       {1, 0x11, 0x21, 0x31}, {2, 0x12, 0x22, 0x32}}).substr(512),
              file.substr(512));
}

TEST_F(SGIReaderTest, NonSquareImageKeepsColumnsAndRows)
{
    // A 3 × 2 image catches any swap of width and height: picture[i] must land at index i,
    // row-major with the top row first.
    ASSERT_TRUE(SgiWriter::write("data/texturer/wide.rgb", 3, 2, picture));
    SGI image(String("data/texturer/wide.rgb"));
    ASSERT_EQ(image.getWidth(), 3);
    ASSERT_EQ(image.getHeight(), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(image.getBuffer()[i], softwareWord(picture[i])) << "pixel " << i;
}

TEST_F(SGIReaderTest, OpenGLModeStoresBytesRedGreenBlueAlpha)
{
    // With openGLMode set, each pixel is read as bytes R, G, B, 0. The fourth byte stays 0
    // although every picture alpha (0x13 to 0x63) is non-zero, so the alpha plane is not copied in
    // this mode.
    Engine3dSettings::getInstance()->openGLMode = 1;
    ASSERT_TRUE(SgiWriter::write("data/texturer/wide.rgb", 3, 2, picture));
    SGI image(String("data/texturer/wide.rgb"));
    ASSERT_NE(image.getBuffer(), nullptr);
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.getBuffer());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bytes[4 * i], picture[i].r);
        EXPECT_EQ(bytes[4 * i + 1], picture[i].g);
        EXPECT_EQ(bytes[4 * i + 2], picture[i].b);
        EXPECT_EQ(bytes[4 * i + 3], 0);
    }
}

TEST_F(SGIReaderTest, AlfaNameTakesRedBlueAndAlphaFromTheAlphaPlane)
{
    // Only the upper-case _ALFA suffix switches the mapping: red, blue and the top byte come from
    // the alpha plane and green stays, so pixel 0 (g 0x11, a 0x13) becomes 0x13131113.
    ASSERT_TRUE(SgiWriter::write("data/texturer/glow_ALFA.rgb", 3, 2, picture));
    ASSERT_TRUE(SgiWriter::write("data/texturer/shade_alfa.rgb", 3, 2, picture));
    SGI alpha(String("data/texturer/glow_ALFA.rgb"));
    SGI plain(String("data/texturer/shade_alfa.rgb"));
    ASSERT_NE(alpha.getBuffer(), nullptr);
    ASSERT_NE(plain.getBuffer(), nullptr);
    for (int i = 0; i < 6; ++i) {
        const uint32_t a = picture[i].a;
        EXPECT_EQ(alpha.getBuffer()[i], (a << 24) | (a << 16) | (uint32_t(picture[i].g) << 8) | a);
        EXPECT_EQ(plain.getBuffer()[i], softwareWord(picture[i]));  // the suffix test is case-sensitive
    }

    // In OpenGL mode the same mapping gives bytes a, g, a, a, so alpha fills the fourth byte as
    // well.
    Engine3dSettings::getInstance()->openGLMode = 1;
    SgiWriter::write("data/texturer/gl_ALFA.rgb", 3, 2, picture);
    SGI gl(String("data/texturer/gl_ALFA.rgb"));
    const auto* bytes = reinterpret_cast<const unsigned char*>(gl.getBuffer());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], picture[0].a);
    EXPECT_EQ(bytes[1], picture[0].g);
    EXPECT_EQ(bytes[2], picture[0].a);
    EXPECT_EQ(bytes[3], picture[0].a);
}

TEST_F(SGIReaderTest, SizesAreUnsigned16BitValues)
{
    // 33000 exceeds 32767, so a signed 16-bit read would give a negative width; the lit last pixel
    // checks that the whole row is placed.
    const int width = 33000;  // negative as a signed 16-bit value
    std::vector<SgiPixel> row(width);
    row.back() = {1, 2, 3, 0};
    ASSERT_TRUE(SgiWriter::write("data/texturer/strip.rgb", width, 1, row));
    SGI image(String("data/texturer/strip.rgb"));
    ASSERT_EQ(image.getWidth(), width);
    ASSERT_EQ(image.getHeight(), 1);
    EXPECT_EQ(image.getBuffer()[width - 1], 0x00010203u);
}

// One rejected-file case: a test name, a function that damages a valid encoded 3 × 2 file, and the
// exact reason text the reader must print.
struct BadFile {
    const char* what;
    void (*spoil)(std::string&);
    const char* reason;  // as the line names it
    // Lets gtest print a case by its name instead of its raw bytes.
    friend void PrintTo(BadFile const& c, std::ostream* os) { *os << c.what; }
};

class SGIBadFileTest : public SGIReaderTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SGIBadFileTest, IsRejectedAndNamedAndLeavesNoBuffers)
{
    std::string file = SgiWriter::encode(3, 2, picture);
    GetParam().spoil(file);
    scratch.write("data/texturer/bad.rgb", file);

    // The reader reports a refusal on stderr as "Image not loaded, ", then the reason, then ": "
    // and the path, ending in a newline.
    testing::internal::CaptureStderr();
    SGI image(String("data/texturer/bad.rgb"));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, std::string("Image not loaded, ") + GetParam().reason + ": data/texturer/bad.rgb\n");
    // A rejected file must leave width, height and all three buffers empty, and no cache file may
    // appear.
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getHeight(), 0);
    EXPECT_EQ(image.getBuffer(), nullptr);
    EXPECT_EQ(image.getBuffer16(), nullptr);
    EXPECT_EQ(image.getBuffer8(), nullptr);
    EXPECT_FALSE(scratch.exists("data/texturerbin/bad.bin"));
}

// The valid file is 512 header bytes plus 3 × 2 pixels × 4 one-byte channels, 536 bytes. Setting
// height 60000 asks for 512 + 3 × 60000 × 4 = 720512 bytes, and cutting the file to headerSize
// leaves 512 of the 536.
INSTANTIATE_TEST_SUITE_P(
    Cases, SGIBadFileTest,
    ::testing::Values(
        BadFile{"magic", [](std::string& f) { SgiWriter::put16(f, SgiWriter::magicOffset, 475); }, "not an SGI image"},
        BadFile{"rle", [](std::string& f) { f[SgiWriter::storageOffset] = 1; },
                "run-length encoded, only verbatim images are read"},
        BadFile{"twoBytesPerChannel", [](std::string& f) { f[SgiWriter::bytesPerChannelOffset] = 2; },
                "channel size 2 bytes, only 1 is read"},
        BadFile{"threeChannels", [](std::string& f) { SgiWriter::put16(f, SgiWriter::channelsOffset, 3); },
                "channel count 3, only 4 is read"},
        BadFile{"oneChannel", [](std::string& f) { SgiWriter::put16(f, SgiWriter::channelsOffset, 1); },
                "channel count 1, only 4 is read"},
        BadFile{"oneByteShort", [](std::string& f) { f.pop_back(); }, "truncated (535 of its 536 bytes)"},
        BadFile{"sizeBeyondFile", [](std::string& f) { SgiWriter::put16(f, SgiWriter::heightOffset, 60000); },
                "truncated (536 of its 720512 bytes)"},
        BadFile{"zeroWidth", [](std::string& f) { SgiWriter::put16(f, SgiWriter::widthOffset, 0); },
                "no pixels (0 x 2)"},
        BadFile{"headerOnly", [](std::string& f) { f.resize(SgiWriter::headerSize); },
                "truncated (512 of its 536 bytes)"},
        BadFile{"shorterThanHeader", [](std::string& f) { f.resize(9); }, "too short for an SGI header (9 bytes)"},
        BadFile{"empty", [](std::string& f) { f.clear(); }, "empty or unreadable"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.what); });

TEST_F(SGIReaderTest, DecoderRefusesAFileWhoseSizeDiffersFromTheImage)
{
    ASSERT_TRUE(SgiWriter::write("data/texturer/wide.rgb", 3, 2, picture));
    BinaryInput in;
    ASSERT_EQ(in.readFile("data/texturer/wide.rgb"), 1);
    SGI image;
    // readHeader returns 2 for this valid file and fills in the width. The height is then set by
    // hand to check that the decoder compares the file size with the image the header describes.
    EXPECT_EQ(image.readHeader(&in), 2);
    EXPECT_EQ(image.getWidth(), 3);
    std::vector<uint32_t> out(6, 0xDEADBEEF);
    // With height 1 the image needs 512 + 3 × 1 × 4 = 524 bytes against 536 on disk, so the
    // conversion returns 0 and leaves the 0xDEADBEEF fill untouched.
    image.height = 1;
    EXPECT_EQ(image.convertSgiToRaw32(&in, reinterpret_cast<char*>(out.data())), 0);
    EXPECT_EQ(out[0], 0xDEADBEEFu);
    // Back at height 2 the sizes agree and the same input converts, so the earlier refusal did not
    // consume the input.
    image.height = 2;
    EXPECT_EQ(image.convertSgiToRaw32(&in, reinterpret_cast<char*>(out.data())), 1);
    EXPECT_EQ(out[5], softwareWord(picture[5]));
}

TEST_F(SGIReaderTest, MissingFileAndEmptyNameLeaveAnEmptyImage)
{
    // A missing file and an empty name both construct an image with width 0 and no buffer.
    SGI missing(String("data/texturer/none.rgb"));
    EXPECT_EQ(missing.getWidth(), 0);
    EXPECT_EQ(missing.getBuffer(), nullptr);
    SGI unnamed((String()));
    EXPECT_EQ(unnamed.getWidth(), 0);
    EXPECT_EQ(unnamed.getBuffer(), nullptr);
}

TEST_F(SGIReaderTest, ConvertFrom32to16PacksRgb565)
{
    // r 255, g 160 and b 80 pack as 5-6-5: 0xF8 << 8 is 0xF800, 160 >> 2 = 40 shifted by 5 is
    // 0x500, and 80 >> 3 = 10, giving 0xFD0A. The caller frees the returned buffer.
    SGI image(1, 1, 24);
    image.getBuffer()[0] = 0x00FFA050;  // r 255, g 160, b 80
    uint16_t* words = image.convertFrom32to16();
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words[0], (0xF8 << 8) | (0xA0 << 3) | (80 >> 3));
    M::freex(words, -1);
}

}  // namespace
