/*
 * Checks SGI state outside file decoding: constructor defaults, blank images at each frame depth
 * with their memory count, the Bump naming rule, and base and root path names. It also covers
 * destroying owned copies, mip maps and streams, removing mip maps, the displacement settings, and
 * the ColourBit fill and copy helpers. Most tests construct images directly; only the displacement
 * test writes a file, through ScratchDir.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Binary.h"
#include "ColourBit.h"
#include "Engine3dSettings.h"
#include "M.h"
#include "ObjectArrayList.h"
#include "SGI.h"
#include "SGIObject.h"
#include "ScratchDir.h"

namespace {

// A default image has no pixels and imageKind -3; resetDisplacementMapping restores some of these
// defaults, and loadDisplacementData overwrites them.
TEST(SGITest, EmptyImage)
{
    SGI image;
    EXPECT_EQ(image.imageKind, -3);
    EXPECT_EQ(image.colourBit, nullptr);
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getBuffer(), nullptr);
    EXPECT_EQ(image.paletteSize, 32);
    EXPECT_EQ(image.mipMapLevels, 11);
    EXPECT_EQ(image.memoryId32, -1);
    EXPECT_FLOAT_EQ(image.heightMapScale, 0.02f);
    EXPECT_EQ(image.minSamples, 24);
    EXPECT_EQ(image.numberOfP, 3);
}

TEST(SGITest, LoadLevelIsTheFirstField)
{
    SGI image;
    // loadLevel must sit at offset 0, checked by comparing its address with the object's.
    EXPECT_EQ(static_cast<void*>(&image.loadLevel), static_cast<void*>(&image));
    EXPECT_EQ(image.loadLevel, 0);
}

TEST(SGITest, BlankImageHasThreeZeroedBuffersAndCountsItsMemory)
{
    // The two-argument constructor allocates 32-, 16- and 8-bit buffers, 4 + 2 + 1 bytes per
    // pixel, so 4 × 2 pixels add 56 to the total; such an image gets imageKind -2.
    const int before = SGI::getTotalMemorySize();
    SGI image(4, 2);
    EXPECT_EQ(SGI::getTotalMemorySize() - before, 7 * 4 * 2);
    EXPECT_EQ(image.imageKind, -2);
    ASSERT_NE(image.colourBit, nullptr);
    ASSERT_NE(image.getBuffer(), nullptr);
    ASSERT_NE(image.getBuffer16(), nullptr);
    ASSERT_NE(image.getBuffer8(), nullptr);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(image.getBuffer()[i], 0u);
        EXPECT_EQ(image.getBuffer16()[i], 0);
        EXPECT_EQ(image.getBuffer8()[i], 0);
    }
}

TEST(SGITest, BlankImageOfOneDepthAllocatesOnlyThatBuffer)
{
    struct Case {
        int depth;
        bool has32, has16, has8;
    };
    // Depths 24, 16 and 8 each get just their buffer, and 7 and 32 get none; unlike the
    // two-argument form, this constructor leaves the memory total unchanged.
    const Case cases[] = {{24, true, false, false}, {16, false, true, false}, {8, false, false, true},
                          {7, false, false, false}, {32, false, false, false}};
    for (const Case& c : cases) {
        const int before = SGI::getTotalMemorySize();
        SGI image(3, 3, c.depth);
        EXPECT_EQ(image.getBuffer() != nullptr, c.has32) << c.depth;
        EXPECT_EQ(image.getBuffer16() != nullptr, c.has16) << c.depth;
        EXPECT_EQ(image.getBuffer8() != nullptr, c.has8) << c.depth;
        EXPECT_EQ(SGI::getTotalMemorySize(), before);
        if (c.has8) {
            // Index 8 is the last of the 3 × 3 one-byte pixels.
            EXPECT_EQ(image.getBuffer8()[8], 0);
        }
    }
}

TEST(SGITest, NegativeOrOverflowingSizeAllocatesNothing)
{
    // Width -1 allocates nothing, and 70000 × 70000 × 4 bytes is more than a 32-bit int can count,
    // so that image also gets no buffer.
    SGI negative(-1, 4);
    EXPECT_EQ(negative.getBuffer(), nullptr);
    SGI huge(70000, 70000, 24);
    EXPECT_EQ(huge.getBuffer(), nullptr);
}

TEST(SGITest, BumpRuleLooksOnlyAtTheLastComponent)
{
    struct Case {
        const char* name;
        int kind;
    };
    // Kind 1 needs the last path component to start with Bump, case-sensitive. A Bump folder,
    // lower-case bump or the shorter Bum keep the passed kind 5, while a bare Bump with no
    // extension still counts.
    const Case cases[] = {{"data/texturer/BumpStone.rgb", 1}, {"data/Bump/stone.rgb", 5},
                          {"BumpStone.rgb", 1},               {"data/texturer/bumpStone.rgb", 5},
                          {"data/texturer/Bum.rgb", 5},       {"data/texturer/Bump", 1}};
    for (const Case& c : cases) {
        // With a null second argument and kind 5, the image here records its name and kind but
        // holds no pixels.
        SGI image(String(c.name), nullptr, 5);
        EXPECT_EQ(image.imageKind, c.kind) << c.name;
        EXPECT_EQ(image.getWidth(), 0);
        EXPECT_EQ(image.getBuffer(), nullptr);
        EXPECT_TRUE(image.getInternFileName() == c.name);
    }
}

TEST(SGITest, BaseAndRootNames)
{
    struct Case {
        const char* name;
        const char* base;
        const char* root;
    };
    // baseName drops the folders and the last extension (sky.x.rgb gives sky.x), and is empty
    // without a folder or an extension. rootName is the path before the file's own folder, empty
    // for texturer/wood.rgb and /texturer/wood.rgb.
    const Case cases[] = {
        {"data/texturer/wood.rgb", "wood", "data"},
        {"a/b/data/backGroundPictures/sky.x.rgb", "sky.x", "a/b/data"},
        {"texturer/wood.rgb", "wood", nullptr},
        {"wood.rgb", nullptr, nullptr},
        {"data/texturer/wood", nullptr, "data"},
        {"/texturer/wood.rgb", "wood", nullptr},
    };
    for (const Case& c : cases) {
        const String base = SGI::baseName(String(c.name));
        const String root = SGI::rootName(String(c.name));
        EXPECT_TRUE(c.base ? base == c.base : base.getLength() == 0) << c.name;
        EXPECT_TRUE(c.root ? root == c.root : root.getLength() == 0) << c.name;
    }
}

TEST(SGITest, DestructorReleasesCopiesChainAndStreams)
{
    // Run under the leak checker: everything the image owns must go with it.
    auto* image = new SGI(4, 4);
    // Slot 0 stays empty and slot 1 holds an 8-bit copy; mip level 0 wraps the image itself and
    // level 1 a separate 2 × 2 image.
    image->createTextureSceneList(2);
    image->getTextureSceneList()->setObject(new SGI(4, 4, 8), 1);
    image->mipMaps = new ObjectArrayList<SGIObject>(3);
    image->mipMaps->setObject(new SGIObject(image), 0);
    image->mipMaps->setObject(new SGIObject(new SGI(2, 2, 24)), 1);
    image->cache16 = new Binary();  // a stream that holds the 16-bit pixels
    image->cache16->addCharBuffer("\0\0", 2);
    // memoryId16 is set to -1 and the own 16-bit buffer is freed with that id. pixels16 is then
    // pointed into cache16's buffer, so the image ends up holding stream memory.
    image->memoryId16 = -1;
    M::freex(image->pixels16, image->memoryId16);
    int length = 0;
    image->pixels16 = reinterpret_cast<uint16_t*>(image->cache16->getCharBuffer(0, &length));
    delete image;
}

TEST(SGITest, RemoveMipMapKeepsTheImageItselfAndTheLevelCount)
{
    SGI image(4, 4, 24);
    image.mipMaps = new ObjectArrayList<SGIObject>(2);
    image.mipMaps->setObject(new SGIObject(&image), 0);
    image.mipMaps->setObject(new SGIObject(new SGI(2, 2, 24)), 1);
    image.mipMapLevels = 1;
    // removeMipMap drops the list but keeps mipMapLevels and the image's own pixels, although
    // level 0 wraps the image; the second call runs with mipMaps already null.
    image.removeMipMap();
    EXPECT_EQ(image.mipMaps, nullptr);
    EXPECT_EQ(image.mipMapLevels, 1);
    EXPECT_NE(image.getBuffer(), nullptr);
    image.removeMipMap();
}

TEST(SGITest, UseCountAndFixedAnswers)
{
    SGI image;
    image.addTimesUsed();
    image.addTimesUsed();
    EXPECT_EQ(image.getTimesUsed(), 2);
    EXPECT_EQ(image.textureLoaded(), 0);
    // Here textureLoaded answers 0 and the compressed reader -1.
    EXPECT_EQ(image.readCompressedTextureAndConvert(String("a"), String("b")), -1);
    image.heightMapScale = 0.0f;
    image.numberOfP = 0;
    // resetDisplacementMapping restores heightMapScale 0.02, heightBiasP -0.005 and numberOfP 3
    // after they were zeroed.
    image.resetDisplacementMapping();
    EXPECT_FLOAT_EQ(image.heightMapScale, 0.02f);
    EXPECT_FLOAT_EQ(image.heightBiasP, -0.005f);
    EXPECT_EQ(image.numberOfP, 3);
}

TEST(ColourBitTest, FillsRowsWithOneColourPerBitCount)
{
    ColourBit bits;
    unsigned int words[4] = {};
    // In 32-bit mode each word becomes 0x00RRGGBB, and words[3], the last of the 16 bytes, is
    // filled too.
    EXPECT_EQ(bits.convert(words, 2, 8, 32, 0x12, 0x34, 0x56), 1);
    EXPECT_EQ(words[3], 0x123456u);

    struct Case {
        int bits;
        uint16_t expected;
    };
    // r 0xFF, g 0x80, b 0x08: red lands in the low bits.
    const Case cases[] = {{16, static_cast<uint16_t>((0x08 << 8) | ((0x80 << 3) & 0x7E0) | (0xFF >> 3))},
                          {15, static_cast<uint16_t>((0x08 >> 3 << 10) | (0x80 >> 3 << 5) | (0xFF >> 3))}};
    // At 16 bits, blue 0x08 >> 3 = 1 lands at bit 11, green 0x80 >> 2 = 32 at bit 5 and red 31 in
    // the low bits: 0x0C1F. At 15 bits, 1 lands at bit 10 and 16 at bit 5: 0x061F. The last value
    // sits at byte 6 of the 8-byte buffer.
    for (const Case& c : cases) {
        unsigned int buffer[2] = {};
        EXPECT_EQ(bits.convert(buffer, 2, 4, c.bits, 0xFF, 0x80, 0x08), 1);
        uint16_t last = 0;
        std::memcpy(&last, reinterpret_cast<char*>(buffer) + 6, 2);
        EXPECT_EQ(last, c.expected) << c.bits;
    }
    // A 24-bit fill is refused with 0.
    EXPECT_EQ(bits.convert(words, 1, 4, 24, 1, 2, 3), 0);
}

TEST(ColourBitTest, CopyAndResize)
{
    ColourBit bits;
    unsigned int source[16];
    for (unsigned int i = 0; i < 16; ++i)
        source[i] = i;
    unsigned int copy[16] = {};
    // A straight copy of 16 words returns 1 and reaches the last word.
    EXPECT_EQ(bits.convert(copy, source, 16, 4, 0), 1);
    EXPECT_EQ(copy[15], 15u);
    unsigned int half[4] = {};
    // Halving the 4 × 4 source keeps every other pixel in both directions: indices 0, 2, 8 and 10.
    EXPECT_EQ(bits.convertAndResize(half, source, 4, 4, 8, 2, 0, false), 1);
    EXPECT_EQ(half[0], 0u);
    EXPECT_EQ(half[1], 2u);
    EXPECT_EQ(half[2], 8u);
    EXPECT_EQ(half[3], 10u);
    EXPECT_EQ(bits.convertAndResize(half, source, 4, 4, 8, 0, 0, false), 1);  // no rows: nothing
}

}  // namespace

namespace {

// Parameters come from data/DisplacementData/<base name>.txt, here wood.txt for
// data/texturer/wood.rgb. maxSamples 7.9 truncates to 7 and numberOfP 1e gives 0. Keys absent from
// the file become 0, so minSamples drops from its default 24.
TEST(SGIDisplacementTest, ReadsTheParametersFromTheDisplacementFile)
{
    ScratchDir scratch;
    scratch.write("data/DisplacementData/wood.txt", "heightMapScale 0.5\nmaxSamples 7.9\nnumberOfP 1e\n");
    SGI image(String("data/texturer/wood.rgb"), nullptr, 0);
    image.loadDisplacementData();
    EXPECT_FLOAT_EQ(image.heightMapScale, 0.5f);
    EXPECT_EQ(image.maxSamples, 7);
    EXPECT_EQ(image.numberOfP, 0);
    EXPECT_EQ(image.lodBias, 0.0f);  // missing key
    EXPECT_EQ(image.minSamples, 0);
}

}  // namespace
