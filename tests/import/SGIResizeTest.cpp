/*
 * Checks SGI::resizeTexture and SGI::resizePixels, which scale by nearest-sample indexing: output
 * (x, y) takes source (x * oldW / newW, y * oldH / newH). frameDepth in Engine3dSettings picks
 * which buffer is resized. At depth 8 the copies in the texture scene list follow the image, and
 * the palette argument decides what the image's own buffer receives. failAfter swaps
 * SGI::pixelAllocator for a counting allocator to show that a failed resize changes nothing.
 * TearDown restores both the settings and the allocator, since both outlive a test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Engine3dSettings.h"
#include "M.h"
#include "ObjectArrayList.h"
#include "SGI.h"

namespace {

// Allocations failingAllocator still lets through; set by failAfter and shared by every test.
int allocationsLeft = 0;

void* failingAllocator(unsigned int size, int* id)
{
    // Post-decrement: with allocationsLeft at 1 the first call succeeds and every later call
    // returns nullptr.
    return allocationsLeft-- > 0 ? M::mallocx(size, id) : nullptr;
}

class SGIResizeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Engine3dSettings::getInstance()->reset();
        SGI::pixelAllocator = &M::mallocx;
    }
    static void depth(int bits) { Engine3dSettings::getInstance()->frameDepth = bits; }
    static void failAfter(int allocations)
    {
        allocationsLeft = allocations;
        SGI::pixelAllocator = &failingAllocator;
    }
};

TEST_F(SGIResizeTest, ThirtyTwoBitUpRepeatsAndDownSkips)
{
    depth(24);
    // Size 128 repeats each source pixel twice and size 32 keeps every other one. At 128, x 5 maps
    // to 5 * 64 / 128 = 2; at 32, x 5 maps to 10.
    for (int size : {128, 32}) {
        SGI image(64, 64, 24);
        for (int i = 0; i < 64 * 64; ++i)
            image.pixels32[i] = static_cast<uint32_t>(i);
        image.resizeTexture(size, size, 0);
        ASSERT_EQ(image.getWidth(), size);
        ASSERT_EQ(image.getHeight(), size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(image.pixels32[y * size + x], static_cast<uint32_t>((y * 64 / size) * 64 + x * 64 / size))
                    << size << ": " << x << "," << y;
    }
}

TEST_F(SGIResizeTest, SixteenBitResizesItsOwnBufferOnly)
{
    depth(16);
    // The two-argument constructor allocates all three buffers, but at depth 16 only pixels16 is
    // resampled. Output x 1 takes source x 1 * 4 / 2 = 2, value 102, while pixels32 keeps its old
    // pointer.
    SGI image(4, 2);
    for (int i = 0; i < 8; ++i)
        image.pixels16[i] = static_cast<uint16_t>(100 + i);
    uint32_t* before32 = image.pixels32;
    image.resizeTexture(2, 1, 0);
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getHeight(), 1);
    EXPECT_EQ(image.pixels16[0], 100);
    EXPECT_EQ(image.pixels16[1], 102);
    EXPECT_EQ(image.pixels32, before32);
}

TEST_F(SGIResizeTest, RefusalsChangeNothing)
{
    depth(24);
    SGI image(8, 8, 24);
    uint32_t* before = image.pixels32;
    // Zero width, negative height and a failed allocation are each refused, with the pointer and
    // width unchanged.
    image.resizeTexture(0, 8, 0);
    image.resizeTexture(8, -1, 0);
    failAfter(0);
    image.resizeTexture(16, 16, 0);
    EXPECT_EQ(image.pixels32, before);
    EXPECT_EQ(image.getWidth(), 8);

    depth(8);
    SGI plain(4, 4, 8);  // no texture scene list: not even the size changes
    plain.resizeTexture(8, 8, -1);
    EXPECT_EQ(plain.getWidth(), 4);
}

TEST_F(SGIResizeTest, ResizePixelsSamplesByTheRatio)
{
    const uint32_t src[6] = {0, 1, 2, 10, 11, 12};  // 3 × 2
    int id = -1;
    // Scaling 3 × 2 to 5 × 3 maps columns by x * 3 / 5 to 0, 0, 1, 1, 2 and rows by y * 2 / 3 to
    // 0, 0, 1, giving the expected table. The allocation id comes back through id and is needed to
    // free the buffer.
    uint32_t* out = SGI::resizePixels(src, 3, 2, 5, 3, &id);
    ASSERT_NE(out, nullptr);
    const uint32_t expected[15] = {0, 0, 1, 1, 2, 0, 0, 1, 1, 2, 10, 10, 11, 11, 12};
    EXPECT_EQ(std::vector<uint32_t>(out, out + 15), std::vector<uint32_t>(expected, expected + 15));
    M::freex(out, id);
    // A null source or a zero target width gives nullptr.
    EXPECT_EQ(SGI::resizePixels(nullptr, 3, 2, 5, 3, &id), nullptr);
    EXPECT_EQ(SGI::resizePixels(src, 3, 2, 0, 3, &id), nullptr);
}

// An image 4 × 4 with an own 8-bit buffer and copies in slots 0 and 2.
class SGIResize8Test : public SGIResizeTest {
protected:
    // The own buffer holds 0 to 15, the slot 0 copy 10 to 25 and the slot 2 copy 30 to 45 (base 10
    // * (slot + 1)); slot 1 stays empty, so every value shows which buffer it came from.
    void SetUp() override
    {
        depth(8);
        fill(image.pixels8, 0);
        image.createTextureSceneList(3);
        for (int slot : {0, 2}) {
            auto* copy = new SGI(4, 4, 8);
            fill(copy->pixels8, 10 * (slot + 1));
            image.getTextureSceneList()->setObject(copy, slot);
        }
    }
    static void fill(uint8_t* pixels, int base)
    {
        for (int i = 0; i < 16; ++i)
            pixels[i] = static_cast<uint8_t>(base + i);
    }
    SGI* copy(int slot) { return image.getTextureSceneList()->getObject(slot); }

    // Built by its member initializer before SetUp fills it.
    SGI image{4, 4, 8};
};

TEST_F(SGIResize8Test, EveryBufferFollowsTheNewSize)
{
    // At 2 × 2 each buffer samples source indices 0, 2, 8 and 10, and both copies report the new
    // size.
    image.resizeTexture(2, 2, 2);
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getHeight(), 2);
    const uint8_t sampled[4] = {0, 2, 8, 10};  // pixels (0,0) (2,0) (0,2) (2,2)
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(image.getBuffer8()[i], sampled[i]);
        EXPECT_EQ(image.getBuffer8(0)[i], 10 + sampled[i]);
        EXPECT_EQ(image.getBuffer8(2)[i], 30 + sampled[i]);
    }
    EXPECT_EQ(copy(0)->getWidth(), 2);
    EXPECT_EQ(copy(2)->getHeight(), 2);

    image.resizeTexture(8, 8, 2);  // and up again, from the resized buffers
    // The last 8 × 8 pixel maps to index 3 of the 2 × 2 buffers, which held sampled value 10, so
    // slot 2 gives 40 and the own buffer 10.
    EXPECT_EQ(image.getBuffer8(2)[8 * 8 - 1], 30 + 10);
    EXPECT_EQ(image.getBuffer8()[8 * 8 - 1], 10);
}

TEST_F(SGIResize8Test, PaletteMinusOneGivesTheOwnBufferTheLastCopy)
{
    const int before = SGI::getTotalMemorySize();
    // With palette -1 the own buffer takes slot 2's pixels (30 at the start, 45 at the end) while
    // slot 0 keeps its own. Three 8 × 8 one-byte buffers add 192 to the memory total.
    image.resizeTexture(8, 8, -1);
    EXPECT_EQ(image.getBuffer8()[0], 30);
    EXPECT_EQ(image.getBuffer8()[8 * 8 - 1], 30 + 15);
    EXPECT_EQ(image.getBuffer8(0)[8 * 8 - 1], 10 + 15);
    EXPECT_EQ(SGI::getTotalMemorySize() - before, 3 * 64);
}

TEST_F(SGIResize8Test, AllocationFailureHalfwayLeavesTheImageAsItWas)
{
    uint8_t* own = image.pixels8;
    uint8_t* copy0 = copy(0)->pixels8;
    uint8_t* copy2 = copy(2)->pixels8;
    failAfter(1);  // the second of three buffers fails
    image.resizeTexture(8, 8, 2);
    // After the failure the image and both copies keep their old pointers, width and contents.
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(image.pixels8, own);
    EXPECT_EQ(copy(0)->pixels8, copy0);
    EXPECT_EQ(copy(2)->pixels8, copy2);
    EXPECT_EQ(copy(0)->getWidth(), 4);
    EXPECT_EQ(copy(2)->pixels8[15], 30 + 15);
}

}  // namespace
