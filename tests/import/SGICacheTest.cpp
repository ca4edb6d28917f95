/*
 * Tests how the SGI image loader uses its per-depth binary caches. The frame depth in the
 * Engine3dSettings singleton picks a source folder (texturer, texturer16 or texturer8) and a cache
 * folder (texturerbin, texturerbin16 or texturerbin8). A first load decodes the source and writes
 * the cache, and later loads read the cache unless the source is newer. A cache whose records
 * disagree is ignored, named once per run on stderr and written again from the source. At 16 and 8
 * bits, a 24-bit wood.bin in the depth's own cache folder serves as a fallback. SetUp and TearDown
 * reset the singleton so that depth and mode never carry between tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "Binary.h"
#include "Engine3dSettings.h"
#include "IntArrayList.h"
#include "SGI.h"
#include "ScratchDir.h"
#include "SgiWriter.h"

namespace {

// 2 × 2 texture, top row first: red, green / red, blue.
const std::vector<SgiPixel> wood = {{255, 0, 0, 7}, {0, 255, 0, 7}, {255, 0, 0, 7}, {0, 0, 255, 7}};
// The wood pixels as 0x00RRGGBB; the source's alpha of 7 is not expected back.
const uint32_t woodWords[4] = {0x00FF0000, 0x0000FF00, 0x00FF0000, 0x000000FF};

// Packs the top 5 red bits, 6 green bits and 5 blue bits into a 16-bit word: pure red gives 0xF800
// and pure blue gives 0x001F.
uint16_t rgb565(uint32_t word)
{
    const uint32_t r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

class SGICacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings singleton outlives each test, so depth and mode are set back to their
        // defaults here.
        Engine3dSettings::getInstance()->reset();
        for (const char* folder : {"data/texturerbin", "data/texturerbin16", "data/texturerbin8"})
            scratch.makeDir(folder);
    }
    void TearDown() override { Engine3dSettings::getInstance()->reset(); }

    void setDepth(int depth) { Engine3dSettings::getInstance()->frameDepth = depth; }

    // A cache stream: width, height and one pixel record.
    void writeCache(const std::string& path, int w, int h, const std::string& payload, bool withPixels = true)
    {
        Binary stream;
        stream.addInt(w);
        stream.addInt(h);
        // Leaving out the pixel record gives a cache that holds only its two size ints.
        if (withPixels)
            stream.addCharBuffer(payload.data(), static_cast<int>(payload.size()));
        // An ASSERT here ends only this helper; the calling test carries on.
        ASSERT_EQ(stream.writeToFile(path.c_str()), 1);
    }

    // The 24-bit cache of the wood texture as this system writes it.
    std::string woodBinBytes() const
    {
        // Each word is written low byte first, so a pixel is B, G, R, 0: red 0x00FF0000 becomes 00
        // 00 FF 00, and the four pixels take 16 bytes in all.
        std::string bytes;
        for (uint32_t w : woodWords)
            bytes += {char(w & 0xFF), char((w >> 8) & 0xFF), char((w >> 16) & 0xFF), char(0)};
        return bytes;
    }

    ScratchDir scratch;
};

// One row of the depth table: the frame depth, its source folder under data/ and the cache file
// that a first load writes.
struct DepthCase {
    int depth;
    const char* sourceFolder;
    const char* cacheFile;
    // Prints the depth so that a failing run names its case.
    friend void PrintTo(DepthCase const& c, std::ostream* os) { *os << c.depth; }
};

class SGILoadRoadTest : public SGICacheTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(SGILoadRoadTest, FirstRunWritesTheCacheAndTheSecondReadsTheSamePixels)
{
    const DepthCase c = GetParam();
    setDepth(c.depth);
    const std::string source = std::string("data/") + c.sourceFolder + "/wood.rgb";
    ASSERT_TRUE(SgiWriter::write(source, 2, 2, wood));
    // The image's own folder does not take part in the lookup.
    const String name("data/backGroundPictures/wood.rgb");

    // The first load decodes the source and writes the depth's cache file.
    SGI first(name);
    ASSERT_EQ(first.getWidth(), 2);
    ASSERT_EQ(first.getHeight(), 2);
    ASSERT_NE(first.getBuffer(), nullptr);  // the decode keeps its 32-bit pixels
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(first.getBuffer()[i], woodWords[i]);
    EXPECT_TRUE(scratch.exists(c.cacheFile));

    // With the source gone, the second image can only come from the cache.
    std::remove(source.c_str());
    SGI second(name);
    ASSERT_EQ(second.getWidth(), 2);
    ASSERT_EQ(second.getHeight(), 2);
    if (c.depth == 24) {
        ASSERT_NE(second.getBuffer(), nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(second.getBuffer()[i], woodWords[i]);
    } else {
        // When read from a cache, 16 and 8 bits keep only their narrow buffer.
        EXPECT_EQ(second.getBuffer(), nullptr);
    }
    if (c.depth == 16) {
        ASSERT_NE(first.getBuffer16(), nullptr);
        ASSERT_NE(second.getBuffer16(), nullptr);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(first.getBuffer16()[i], rgb565(woodWords[i]));
            EXPECT_EQ(second.getBuffer16()[i], rgb565(woodWords[i]));
        }
    }
    if (c.depth == 8) {
        ASSERT_NE(first.getBuffer8(), nullptr);
        ASSERT_NE(second.getBuffer8(), nullptr);
        ASSERT_NE(second.palette, nullptr);
        EXPECT_EQ(second.paletteSize, 3);
        EXPECT_EQ(second.palette->size, 3);
        const uint8_t expected[4] = {0, 1, 0, 2};  // red is the most frequent
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(first.getBuffer8()[i], expected[i]);
            EXPECT_EQ(second.getBuffer8()[i], expected[i]);
        }
        // The palette entries in index order: red, green, blue.
        EXPECT_EQ(second.palette->getInt(0), 0x00FF0000);
        EXPECT_EQ(second.palette->getInt(1), 0x0000FF00);
        EXPECT_EQ(second.palette->getInt(2), 0x000000FF);
        // The 8-bit cache writes its palette to a file of its own.
        EXPECT_TRUE(scratch.exists("data/texturerbin8/wood_Palette.bin"));
    }
}

// The colours an image shows, 0x00RRGGBB per pixel (RGB565 words at 16).
std::vector<uint32_t> shownColours(SGI& image, int depth)
{
    // The pixels of a missing buffer are left out, so the vector comes out shorter and any
    // comparison fails.
    std::vector<uint32_t> out;
    for (int i = 0; i < image.getWidth() * image.getHeight(); ++i) {
        if (depth == 24 && image.getBuffer())
            out.push_back(image.getBuffer()[i]);
        else if (depth == 16 && image.getBuffer16())
            out.push_back(image.getBuffer16()[i]);
        else if (depth == 8 && image.getBuffer8() && image.palette)
            out.push_back(static_cast<uint32_t>(image.palette->getInt(image.getBuffer8()[i])));
    }
    return out;
}

// Four pixels, turned into RGB565 at 16 bits to match what shownColours reports.
std::vector<uint32_t> expectedColours(const uint32_t* words, int depth)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < 4; ++i)
        out.push_back(depth == 16 ? rgb565(words[i]) : words[i]);
    return out;
}

// An edited source (written after its cache) is read again and its caches
// written anew; a source whose time lies before its cache's is not.
TEST_P(SGILoadRoadTest, ASourceNewerThanItsCacheIsReadAgain)
{
    namespace fs = std::filesystem;
    const DepthCase c = GetParam();
    setDepth(c.depth);
    const std::string source = std::string("data/") + c.sourceFolder + "/wood.rgb";
    ASSERT_TRUE(SgiWriter::write(source, 2, 2, wood));
    const String name("data/texturer/wood.rgb");
    {
        SGI first(name);
        ASSERT_EQ(shownColours(first, c.depth), expectedColours(woodWords, c.depth));
    }
    // The cache's own time is the reference for the two source times set below.
    const auto cacheTime = fs::last_write_time(c.cacheFile);
    const std::vector<SgiPixel> painted = {{0, 0, 255, 7}, {0, 0, 255, 7}, {255, 255, 0, 7}, {0, 255, 0, 7}};
    const uint32_t paintedWords[4] = {0x000000FF, 0x000000FF, 0x00FFFF00, 0x0000FF00};

    // Restored from an old copy: the cache stands.
    ASSERT_TRUE(SgiWriter::write(source, 2, 2, painted));
    // One second before the cache: the cache is read, and the old wood colours stay.
    fs::last_write_time(source, cacheTime - std::chrono::seconds(1));
    {
        SGI image(name);
        EXPECT_EQ(shownColours(image, c.depth), expectedColours(woodWords, c.depth));
    }

    // One millisecond after the cache: the source is newer, so it is decoded again and the painted
    // colours show.
    fs::last_write_time(source, cacheTime + std::chrono::milliseconds(1));
    {
        SGI edited(name);
        EXPECT_EQ(shownColours(edited, c.depth), expectedColours(paintedWords, c.depth));
    }
    EXPECT_TRUE(scratch.exists(c.cacheFile));
    std::remove(source.c_str());
    // With the source removed, the painted colours prove that the previous load rewrote the cache.
    SGI fromCache(name);
    EXPECT_EQ(shownColours(fromCache, c.depth), expectedColours(paintedWords, c.depth));
}

INSTANTIATE_TEST_SUITE_P(Depths, SGILoadRoadTest,
                         ::testing::Values(DepthCase{24, "texturer", "data/texturerbin/wood.bin"},
                                           DepthCase{16, "texturer16", "data/texturerbin16/wood_16.bin"},
                                           DepthCase{8, "texturer8", "data/texturerbin8/wood_8.bin"}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             // The test names read Depth24, Depth16 and Depth8.
                             return "Depth" + std::to_string(info.param.depth);
                         });

TEST_F(SGICacheTest, EachDepthReadsOnlyItsOwnSourceFolder)
{
    setDepth(16);
    // At depth 16 only texturer16 is searched; the sources in the 24-bit and 8-bit folders are
    // ignored, so nothing loads.
    ASSERT_TRUE(SgiWriter::write("data/texturer/wood.rgb", 2, 2, wood));
    ASSERT_TRUE(SgiWriter::write("data/texturer8/wood.rgb", 2, 2, wood));
    SGI image(String("data/texturer/wood.rgb"));
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getBuffer16(), nullptr);
}

TEST_F(SGICacheTest, UnsetFrameDepthReadsTheFullColourSourceAndWritesNoCache)
{
    // After the reset the frame depth is 0; the full-colour source is read, but no cache file
    // appears.
    ASSERT_TRUE(SgiWriter::write("data/texturer/wood.rgb", 2, 2, wood));
    SGI image(String("data/texturer/wood.rgb"));  // frame depth 0, as before start-up
    ASSERT_NE(image.getBuffer(), nullptr);
    EXPECT_EQ(image.getBuffer()[3], woodWords[3]);
    EXPECT_FALSE(scratch.exists("data/texturerbin/wood.bin"));
}

TEST_F(SGICacheTest, CacheFilesHoldLittleEndianWords)
{
    ASSERT_TRUE(SgiWriter::write("data/texturer/wood.rgb", 2, 2, wood));
    ASSERT_TRUE(SgiWriter::write("data/texturer16/wood.rgb", 2, 2, wood));
    ASSERT_TRUE(SgiWriter::write("data/texturer8/wood.rgb", 2, 2, wood));
    for (int depth : {24, 16, 8}) {
        // One load per depth writes all three caches.
        setDepth(depth);
        SGI image(String("data/texturer/wood.rgb"));
    }
    Binary bin;
    ASSERT_EQ(bin.readFile("data/texturerbin/wood.bin"), 1);
    // Width and height are the first two ints.
    EXPECT_EQ(bin.getInt(0), 2);
    EXPECT_EQ(bin.getInt(1), 2);
    int length = 0;
    const char* pixels = bin.getCharBuffer(0, &length);
    // Four pixels of four bytes each.
    ASSERT_EQ(length, 16);
    EXPECT_EQ(std::string(pixels, 16), woodBinBytes());  // B, G, R, 0

    Binary bin16;
    ASSERT_EQ(bin16.readFile("data/texturerbin16/wood_16.bin"), 1);
    const auto* words = reinterpret_cast<const unsigned char*>(bin16.getCharBuffer(0, &length));
    // Four RGB565 words of two bytes each, low byte first.
    ASSERT_EQ(length, 8);
    EXPECT_EQ(words[0] | (words[1] << 8), 0xF800);  // red
    EXPECT_EQ(words[6] | (words[7] << 8), 0x001F);  // blue

    Binary palette;
    ASSERT_EQ(palette.readFile("data/texturerbin8/wood_Palette.bin"), 1);
    // A count of 3, then 12 bytes holding one 4-byte little-endian word per entry; the first entry
    // is red.
    EXPECT_EQ(palette.getInt(0), 3);
    const char* entries = palette.getCharBuffer(0, &length);
    ASSERT_EQ(length, 12);
    EXPECT_EQ(std::string(entries, 4), std::string("\0\0\xFF\0", 4));
}

TEST_F(SGICacheTest, OpenGLModeReadsTheCacheAsRedGreenBlueZero)
{
    setDepth(24);
    // In OpenGL mode, the cached B, G, R, 0 bytes are reordered to R, G, B, 0 in memory.
    Engine3dSettings::getInstance()->openGLMode = 1;
    writeCache("data/texturerbin/wood.bin", 2, 2, woodBinBytes());
    SGI image(String("data/texturer/wood.rgb"));
    ASSERT_NE(image.getBuffer(), nullptr);
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.getBuffer());
    // Pixel 1 (green) takes bytes 4 to 7.
    EXPECT_EQ(bytes[4], 0);     // green pixel
    EXPECT_EQ(bytes[5], 255);
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[7], 0);
    // Pixel 3 (blue) has its blue byte at offset 12 + 2.
    EXPECT_EQ(bytes[12 + 2], 255);  // blue pixel
}

TEST_F(SGICacheTest, FailedOpenGLLoadBuildsNoMipMaps)
{
    setDepth(24);
    Engine3dSettings::getInstance()->openGLMode = 1;
    // With no source and no cache, the width stays 0 and no mipmaps are built.
    SGI image(String("data/texturer/missing.rgb"));
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.mipMaps, nullptr);
}

TEST_F(SGICacheTest, SmallerDepthsFallBackToThe24BitCache)
{
    // The only files are 24-bit caches named wood.bin in the 16-bit and 8-bit cache folders; there
    // are no sources.
    writeCache("data/texturerbin16/wood.bin", 2, 2, woodBinBytes());
    writeCache("data/texturerbin8/wood.bin", 2, 2, woodBinBytes());

    setDepth(16);
    SGI image16(String("data/texturer/wood.rgb"));
    ASSERT_NE(image16.getBuffer16(), nullptr);
    // After the conversion down from the fallback, the 32-bit buffer is not kept.
    EXPECT_EQ(image16.getBuffer(), nullptr);
    EXPECT_EQ(image16.getBuffer16()[3], rgb565(woodWords[3]));
    // A load from the fallback does not write the depth's own cache.
    EXPECT_FALSE(scratch.exists("data/texturerbin16/wood_16.bin"));

    setDepth(8);
    SGI image8(String("data/texturer/wood.rgb"));
    ASSERT_NE(image8.getBuffer8(), nullptr);
    EXPECT_EQ(image8.getBuffer(), nullptr);
    EXPECT_EQ(image8.paletteSize, 3);
    // Pixel 3 is blue, palette index 2 after red and green.
    EXPECT_EQ(image8.getBuffer8()[3], 2);
    EXPECT_FALSE(scratch.exists("data/texturerbin8/wood_8.bin"));
}

// The 24-bit cache a smaller depth falls back to is a copy of that depth's
// source too: older than it, it is not read.
TEST_F(SGICacheTest, AnOutOfDateFallbackCacheIsNotRead)
{
    namespace fs = std::filesystem;
    const std::vector<SgiPixel> painted = {{0, 0, 255, 7}, {0, 0, 255, 7}, {255, 255, 0, 7}, {0, 255, 0, 7}};
    const uint32_t paintedWords[4] = {0x000000FF, 0x000000FF, 0x00FFFF00, 0x0000FF00};
    for (int depth : {16, 8}) {
        SCOPED_TRACE(depth);
        setDepth(depth);
        const std::string folder = "data/texturerbin" + std::to_string(depth);
        const std::string source = "data/texturer" + std::to_string(depth) + "/wood.rgb";
        writeCache(folder + "/wood.bin", 2, 2, woodBinBytes());
        ASSERT_TRUE(SgiWriter::write(source, 2, 2, painted));
        // The fallback is made one second older than the painted source.
        fs::last_write_time(folder + "/wood.bin", fs::last_write_time(source) - std::chrono::seconds(1));
        SGI image(String("data/texturer/wood.rgb"));
        EXPECT_EQ(shownColours(image, depth), expectedColours(paintedWords, depth));
        // The stale fallback is removed once the source has been read.
        EXPECT_FALSE(scratch.exists(folder + "/wood.bin"));
    }
}

TEST_F(SGICacheTest, CacheWrittenHereGivesZeroDisplacementParameters)
{
    setDepth(24);
    writeCache("data/texturerbin/wood.bin", 2, 2, woodBinBytes());
    SGI image(String("data/texturer/wood.rgb"));
    ASSERT_EQ(image.getWidth(), 2);
    // The cache stream holds only size and pixels, so every displacement parameter stays 0.
    EXPECT_EQ(image.heightMapScale, 0.0f);
    EXPECT_EQ(image.textureWidth, 0.0f);
    EXPECT_EQ(image.maxSamples, 0);
    EXPECT_EQ(image.numberOfP, 0);
    EXPECT_EQ(image.heightMapScaleP, 0.0f);
}

TEST_F(SGICacheTest, Depth8IndicesAndPaletteAreReadWithoutTheSource)
{
    setDepth(8);
    // Indices 0, 1, 0, 2 for the 2 × 2 image.
    writeCache("data/texturerbin8/wood_8.bin", 2, 2, std::string("\0\1\0\2", 4));
    Binary palette;
    palette.addInt(3);
    // Three little-endian entries: red, green, blue.
    const char entries[12] = {0, 0, '\xFF', 0, 0, '\xFF', 0, 0, '\xFF', 0, 0, 0};
    palette.addCharBuffer(entries, 12);
    ASSERT_EQ(palette.writeToFile("data/texturerbin8/wood_Palette.bin"), 1);
    const int before = SGI::getTotalMemorySize();

    SGI image(String("data/texturer/wood.rgb"));
    ASSERT_NE(image.getBuffer8(), nullptr);
    EXPECT_EQ(image.getBuffer8()[3], 2);
    EXPECT_EQ(image.paletteSize, 3);
    EXPECT_EQ(image.palette->getInt(2), 0x000000FF);
    // The memory total grows by 4, one byte per index.
    EXPECT_EQ(SGI::getTotalMemorySize() - before, 4);
}

TEST_F(SGICacheTest, PaletteWithoutIndicesIsNotALoad)
{
    setDepth(8);
    Binary palette;
    palette.addInt(1);
    palette.addCharBuffer("\0\0\xFF\0", 4);
    ASSERT_EQ(palette.writeToFile("data/texturerbin8/wood_Palette.bin"), 1);

    // A palette alone, with no indices file and no source, is not a load.
    SGI withoutSource(String("data/texturer/wood.rgb"));
    EXPECT_EQ(withoutSource.getWidth(), 0);
    EXPECT_EQ(withoutSource.getBuffer8(), nullptr);

    ASSERT_TRUE(SgiWriter::write("data/texturer8/wood.rgb", 2, 2, wood));
    SGI fromSource(String("data/texturer/wood.rgb"));
    ASSERT_NE(fromSource.getBuffer8(), nullptr);
    EXPECT_EQ(fromSource.getWidth(), 2);
    EXPECT_EQ(fromSource.paletteSize, 3);
    // The load from the source writes the missing indices file.
    EXPECT_TRUE(scratch.exists("data/texturerbin8/wood_8.bin"));
}

// One damaged cache: a label for the test name, the depth, the cache file, the size it claims and
// its number of pixel bytes.
struct BadCache {
    const char* what;
    int depth;
    const char* file;
    int w, h;
    int payloadBytes;  // -1: no pixel record
    friend void PrintTo(BadCache const& c, std::ostream* os) { *os << c.what; }
};

class SGIBadCacheTest : public SGICacheTest, public ::testing::WithParamInterface<BadCache> {};

// A cache whose records disagree is never read past its records: without
// the source the image stays empty; with it the image is the source's and
// the cache is written whole again.
TEST_P(SGIBadCacheTest, IsReadFromTheSourceAndWrittenAgain)
{
    const BadCache c = GetParam();
    setDepth(c.depth);
    // A negative payloadBytes writes no pixel record at all.
    writeCache(c.file, c.w, c.h, std::string(c.payloadBytes < 0 ? 0 : c.payloadBytes, '\x55'), c.payloadBytes >= 0);
    {
        SGI withoutSource(String("data/texturer/wood.rgb"));
        EXPECT_EQ(withoutSource.getWidth(), 0);
        EXPECT_EQ(withoutSource.getHeight(), 0);
        EXPECT_EQ(withoutSource.getBuffer(), nullptr);
        EXPECT_EQ(withoutSource.getBuffer16(), nullptr);
        EXPECT_EQ(withoutSource.getBuffer8(), nullptr);
    }
    std::string const source =
        std::string("data/") + (c.depth == 24 ? "texturer" : c.depth == 16 ? "texturer16" : "texturer8") + "/wood.rgb";
    ASSERT_TRUE(SgiWriter::write(source, 2, 2, wood));
    // The cache is not older than its source, whatever the clock's tick.
    std::filesystem::last_write_time(source, std::filesystem::last_write_time(c.file) - std::chrono::seconds(1));
    {
        SGI fromSource(String("data/texturer/wood.rgb"));
        // The damaged cache is refused even though it is newer than the source, so the image comes
        // from the source.
        EXPECT_EQ(shownColours(fromSource, c.depth), expectedColours(woodWords, c.depth));
    }
    std::remove(source.c_str());
    // The source is gone, so correct colours show that the cache was written whole again.
    SGI fromCache(String("data/texturer/wood.rgb"));
    EXPECT_EQ(shownColours(fromCache, c.depth), expectedColours(woodWords, c.depth));
}

// A 2 × 2 image at 24 bits needs 16 bytes, so 15 and 17 disagree. 65536 × 65536 is 2^32, which
// wraps to 0 in 32-bit arithmetic and so matches an empty payload; the cache must still be
// refused. At 16 bits a 2 × 2 image needs 8 bytes, and at 8 bits it needs 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, SGIBadCacheTest,
    ::testing::Values(BadCache{"shortPixels24", 24, "data/texturerbin/wood.bin", 2, 2, 15},
                      BadCache{"longPixels24", 24, "data/texturerbin/wood.bin", 2, 2, 17},
                      BadCache{"noPixels24", 24, "data/texturerbin/wood.bin", 2, 2, -1},
                      BadCache{"negativeSize24", 24, "data/texturerbin/wood.bin", -2, -2, 16},
                      BadCache{"overflowingSize24", 24, "data/texturerbin/wood.bin", 65536, 65536, 0},
                      BadCache{"shortPixels16", 16, "data/texturerbin16/wood_16.bin", 2, 2, 7},
                      BadCache{"zeroSize16", 16, "data/texturerbin16/wood_16.bin", 0, 2, 0},
                      BadCache{"shortPixels8", 8, "data/texturerbin8/wood_8.bin", 2, 2, 3}),
    [](const ::testing::TestParamInfo<BadCache>& info) { return std::string(info.param.what); });

// Its count must say how many entries there are, no more and no fewer.
TEST_F(SGICacheTest, PaletteCountOtherThanItsEntriesIsRejected)
{
    setDepth(8);
    // A count of 5 or 0 against the single 4-byte entry written.
    for (int count : {5, 0}) {
        SCOPED_TRACE(count);
        writeCache("data/texturerbin8/wood_8.bin", 2, 2, std::string(4, '\0'));
        Binary palette;
        palette.addInt(count);
        palette.addCharBuffer("\0\0\xFF\0", 4);
        ASSERT_EQ(palette.writeToFile("data/texturerbin8/wood_Palette.bin"), 1);
        SGI image(String("data/texturer/wood.rgb"));
        EXPECT_EQ(image.getBuffer8(), nullptr);
        EXPECT_EQ(image.palette, nullptr);
        EXPECT_EQ(image.getWidth(), 0);
    }
}

// Damaged pixels at 16 bits: the source when there is one, else the 24-bit
// cache as before.
TEST_F(SGICacheTest, ADamagedCacheFallsBackToThe24BitCacheOnlyWithoutItsSource)
{
    setDepth(16);
    const std::vector<SgiPixel> painted = {{0, 0, 255, 7}, {0, 0, 255, 7}, {255, 255, 0, 7}, {0, 255, 0, 7}};
    const uint32_t paintedWords[4] = {0x000000FF, 0x000000FF, 0x00FFFF00, 0x0000FF00};
    // The 16-bit cache claims 2 × 3, which needs 12 bytes, but holds only 8.
    writeCache("data/texturerbin16/wood_16.bin", 2, 3, std::string(8, '\0'));
    writeCache("data/texturerbin16/wood.bin", 2, 2, woodBinBytes());
    {
        SGI image(String("data/texturer/wood.rgb"));
        // Without a source, the 24-bit fallback in the 16-bit folder shows the wood colours.
        EXPECT_EQ(shownColours(image, 16), expectedColours(woodWords, 16));
    }
    ASSERT_TRUE(SgiWriter::write("data/texturer16/wood.rgb", 2, 2, painted));
    // The source is made older than the fallback, yet with the 16-bit cache damaged the source is
    // still read.
    std::filesystem::last_write_time("data/texturer16/wood.rgb", std::filesystem::last_write_time(
                                                                     "data/texturerbin16/wood.bin") -
                                                                     std::chrono::seconds(1));
    {
        SGI image(String("data/texturer/wood.rgb"));
        EXPECT_EQ(shownColours(image, 16), expectedColours(paintedWords, 16));
        EXPECT_NE(image.getBuffer(), nullptr);  // as a first load
    }
    std::remove("data/texturer16/wood.rgb");
    // With both the source and the fallback removed, the painted colours can only come from the
    // rewritten 16-bit cache.
    std::remove("data/texturerbin16/wood.bin");
    SGI fromCache(String("data/texturer/wood.rgb"));
    EXPECT_EQ(shownColours(fromCache, 16), expectedColours(paintedWords, 16));
}

// Pixels whose palette file is gone are half a cache: both come from the
// source.
TEST_F(SGICacheTest, IndicesWithoutTheirPaletteAreReadFromTheSource)
{
    setDepth(8);
    // Writing the source and loading it once creates both the indices file and the palette file.
    ASSERT_TRUE(SgiWriter::write("data/texturer8/wood.rgb", 2, 2, wood));
    { SGI first(String("data/texturer/wood.rgb")); }
    ASSERT_EQ(std::remove("data/texturerbin8/wood_Palette.bin"), 0);
    {
        SGI image(String("data/texturer/wood.rgb"));
        EXPECT_EQ(shownColours(image, 8), expectedColours(woodWords, 8));
    }
    // The palette file is written again from the source.
    EXPECT_TRUE(scratch.exists("data/texturerbin8/wood_Palette.bin"));
}

// Images loaded more than once a run (by several owners) name their damaged
// cache once; another damaged file has its own line.
TEST_F(SGICacheTest, ADamagedCacheIsNamedOnceARun)
{
    setDepth(16);
    writeCache("data/texturerbin16/twice_16.bin", 2, 2, std::string(7, '\0'));
    writeCache("data/texturerbin16/other_16.bin", 2, 2, std::string(7, '\0'));
    // gtest's stderr capture collects the warnings.
    testing::internal::CaptureStderr();
    // twice.rgb is loaded twice but named once; other.rgb gets a line of its own.
    for (const char* name : {"data/texturer/twice.rgb", "data/texturer/twice.rgb", "data/texturer/other.rgb"}) {
        SGI image{String(name)};
        EXPECT_EQ(image.getWidth(), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Damaged texture cache ignored (its size 2 x 2 disagrees with its 7 pixel bytes): "
              "data/texturerbin16/twice_16.bin\n"
              "Damaged texture cache ignored (its size 2 x 2 disagrees with its 7 pixel bytes): "
              "data/texturerbin16/other_16.bin\n");
}

TEST_F(SGICacheTest, CreateBinaryDataNeedsPixelsAndAKnownDepth)
{
    SGI empty;
    // An image with no pixels writes nothing and returns 0.
    EXPECT_EQ(empty.createBinaryData(String("data/texturerbin/x"), 24), 0);
    SGI image(2, 2, 24);
    // 32 is not a cache depth, so the call returns 0.
    EXPECT_EQ(image.createBinaryData(String("data/texturerbin/x"), 32), 0);
    EXPECT_EQ(image.createBinaryData(String("data/texturerbin/x"), 24), 1);
    // .bin is appended to the given name.
    EXPECT_TRUE(scratch.exists("data/texturerbin/x.bin"));
}

}  // namespace
