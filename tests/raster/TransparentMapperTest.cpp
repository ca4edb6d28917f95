// The 119/255 blend, the colour key 0 and the depth rules of the transparent
// mappers with 16-bit frames, and the two dithering exact-division ones.
#include <gtest/gtest.h>

#include <algorithm>

#include "MapperTestKit.h"
#include "PixelBlend.h"
#include "PixelQuads.h"
#include "TTMapareFMedium16.h"
#include "TTMapareFSort16.h"
#include "TTransparentMapare.h"
#include "TTransparentMapare16.h"

namespace {

// One channel's old value, texel value and expected blend result.
struct ChannelCase {
    int old, texel, out;
};

// Lets gtest name each parameter by its two inputs rather than printing raw bytes.
void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.old << " with " << c.texel; }

class BlendChannelTest : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(BlendChannelTest, TexelWeighs119Of255)
{
    EXPECT_EQ(blendChannel(GetParam().old, GetParam().texel), GetParam().out);
}

// The texel weighs 119/255 and the old value 136/255, rounded: 0 with 255 gives 119 and 255 with 0
// gives 136. 64 with 128 gives 64 + 64·119/255 ≈ 93.9, so 94. On 5 bits, 31·119/255 ≈ 14.5 rounds
// to 14, and 31 with 0 leaves about 16.5, which rounds to 17.
INSTANTIATE_TEST_SUITE_P(Channels, BlendChannelTest,
                         ::testing::Values(ChannelCase{0, 31, 14}, ChannelCase{31, 0, 17},  // 5 bits
                                           ChannelCase{0, 63, 29}, ChannelCase{63, 0, 34},  // 6 bits
                                           ChannelCase{0, 255, 119}, ChannelCase{255, 0, 136},
                                           ChannelCase{64, 128, 94}, ChannelCase{119, 255, 182},
                                           ChannelCase{17, 17, 17}, ChannelCase{0, 0, 0}));

// Every one of the 65536 pairs is checked, so the rounding can never overshoot either end.
TEST(BlendChannel, NeverLeavesTheRangeBetweenOldAndTexel)
{
    for (int old = 0; old < 256; ++old)
        for (int texel = 0; texel < 256; ++texel) {
            const int out = blendChannel(old, texel);
            ASSERT_GE(out, std::min(old, texel));
            ASSERT_LE(out, std::max(old, texel));
        }
}

TEST(BlendRgb565, BlendsEachFieldOnItsOwn)
{
    // Fields 0 with 31, 63 and 31 give 14, 29 and 14, the same as the scalar 5- and 6-bit cases.
    EXPECT_EQ(blendRgb565(0x0000, 0xFFFF), (14 << 11) | (29 << 5) | 14);
    // Blue 31 with 1 moves down by 30·119/255 ≈ 14 and gives 17, like red, whose texel field is 0.
    EXPECT_EQ(blendRgb565(0xFFFF, 0x0001), (17 << 11) | (34 << 5) | 17);
    EXPECT_EQ(blendRgb565(0x1234, 0x1234), 0x1234);
}

// The four-pixel blend's short product: the weighted difference of every
// pair of 8-bit channels from one 16-bit high-half product.
TEST(BlendQuads, ShortProductGivesTheWeightedDifference)
{
    // 8·3823 is 30584, one more than 119·257 = 30583. The check shows that the offset 9·3823 makes
    // up for that on every difference from −255 to 255.
    for (int d = -255; d <= 255; ++d)
        ASSERT_EQ(((8 * d + 9) * 3823) >> 16, (d * 119 * 257 + 32768) >> 16) << d;
}

#if defined(__SSE2__)
// The four-pixel blends against the scalar ones on every pair of channel
// values, each pair in every field at once, with junk in the top bytes of
// the old 32-bit words.
TEST(BlendQuads, MatchTheScalarBlendOnEveryChannelPair)
{
    for (uint32_t old = 0; old < 256; ++old)
        for (uint32_t texel = 0; texel < 256; texel += 4) {
            alignas(16) uint32_t o[4], t[4], out[4];
            for (uint32_t i = 0; i < 4; ++i)
                o[i] = old * 0x010101u | (texel + i) << 24, t[i] = (texel + i) * 0x010101u;
            _mm_store_si128(reinterpret_cast<__m128i*>(out),
                            quad::blend888(_mm_load_si128(reinterpret_cast<const __m128i*>(o)),
                                           _mm_load_si128(reinterpret_cast<const __m128i*>(t))));
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(out[i], blendRgb888(o[i], t[i])) << old << " " << texel + i;
        }
    // Puts c in every field, cut to 5 bits for red and blue and 6 for green.
    const auto word565 = [](uint32_t c) { return (c & 31) << 11 | (c & 63) << 5 | (c & 31); };
    for (uint32_t old = 0; old < 64; ++old)
        for (uint32_t texel = 0; texel < 64; texel += 4) {
            alignas(16) uint32_t o[4], t[4], out[4];
            for (uint32_t i = 0; i < 4; ++i)
                o[i] = word565(old), t[i] = word565(texel + i);
            _mm_store_si128(reinterpret_cast<__m128i*>(out),
                            quad::blend565(_mm_load_si128(reinterpret_cast<const __m128i*>(o)),
                                           _mm_load_si128(reinterpret_cast<const __m128i*>(t))));
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(out[i], blendRgb565(static_cast<uint16_t>(o[i]), static_cast<uint16_t>(t[i])))
                    << old << " " << texel + i;
        }
}
#endif

template <class Mapper>
void draw(MapperFrame<uint16_t>& frame, float z, const uint16_t* texels, int texW = 1, int texH = 1)
{
    // A flat triangle at depth z over the frame, with a texture of the given size.
    drawTextured<Mapper>(frame, flatTriangle(z), texels, texW, texH);
}

const uint16_t kWhite[1] = {0xFFFF};
const uint16_t kHole[1] = {0x0000};

TEST(TransparentMedium16, BlendsOnceAndStoresDepth)
{
    MapperFrame<uint16_t> frame(8, 8, 0x0000);
    draw<TTMapareFMedium16>(frame, 2.0f, kWhite);
    const uint16_t once = (14 << 11) | (29 << 5) | 14;
    EXPECT_EQ(frame.at(0, 0), once);
    // z = 2 is stored as 131072, z scaled by 65536.
    EXPECT_EQ(frame.depthAt(0, 0), 131072.0f);
    // Equal depth the second time: not blended again.
    draw<TTMapareFMedium16>(frame, 2.0f, kWhite);
    // The triangle covers 21 pixels, 6 + 5 + … + 1. Had the equal-depth draw blended again, those
    // pixels would no longer match the once-blended word.
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), once), 21);
    // This corner lies outside the triangle, so it keeps its clear value.
    EXPECT_EQ(frame.at(7, 7), 0);
}

TEST(TransparentMedium16, HoleLeavesPixelAndDepth)
{
    MapperFrame<uint16_t> frame(8, 8, 0x5555);
    draw<TTMapareFMedium16>(frame, 2.0f, kHole);
    EXPECT_TRUE(std::all_of(frame.frame.begin(), frame.frame.end(), [](uint16_t p) { return p == 0x5555; }));
    // The frame's starting depth, 2621440 (40 × 65536), is left as it was by a hole texel.
    EXPECT_TRUE(std::all_of(frame.depth.begin(), frame.depth.end(), [](float d) { return d == 2621440.0f; }));
}

TEST(TransparentMedium16, BlendedPixelHidesWhatIsDrawnBehindLater)
{
    MapperFrame<uint16_t> frame(8, 8, 0x0000);
    draw<TTMapareFMedium16>(frame, 2.0f, kWhite);
    const auto after = frame.frame;
    // The second triangle is farther than the stored depth, so it is rejected everywhere.
    draw<TTMapareFMedium16>(frame, 3.0f, kWhite);
    EXPECT_EQ(frame.frame, after);
}

TEST(TransparentSort16, BlendsTwiceAndNeverTouchesDepth)
{
    // The stored depth 1.0 is nearer than z = 2, yet the sort mapper draws anyway because it does
    // no depth test.
    MapperFrame<uint16_t> frame(8, 8, 0x0000, 1.0f);
    draw<TTMapareFSort16>(frame, 2.0f, kWhite);
    EXPECT_EQ(frame.at(0, 0), (14 << 11) | (29 << 5) | 14);
    draw<TTMapareFSort16>(frame, 2.0f, kWhite);
    // 14 -> 14 + ((17·30583 + 32768) >> 16) = 22; 29 -> 29 + 16 = 45.
    EXPECT_EQ(frame.at(0, 0), (22 << 11) | (45 << 5) | 22);
    EXPECT_TRUE(std::all_of(frame.depth.begin(), frame.depth.end(), [](float d) { return d == 1.0f; }));
    // A hole over an already blended pixel leaves it as it was.
    draw<TTMapareFSort16>(frame, 2.0f, kHole);
    EXPECT_EQ(frame.at(0, 0), (22 << 11) | (45 << 5) | 22);
}

// The dithering mappers: exact division, depth z itself, 2 × 2 pattern of
// texture offsets. Texture 2 × 2 with distinct texels; constant u = v = 0.3,
// so offset k picks (u, v) = (0,0), (0,1), (1,0), (0,0) for k = 0..3.
const uint32_t kDitherTexels[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};

template <class Mapper, class Pixel>
MapperFrame<Pixel> drawDithered(float z, float level)
{
    // A depth of 100 marks pixels the triangle did not reach.
    MapperFrame<Pixel> frame(8, 8, 0, 100.0f);
    Mapper& m = *Mapper::getInstance();
    // The mip level is set on a shared instance and stays set, so tests that change it put it
    // back.
    m.setMipMapLevel(level);
    frame.bind(m);
    m.textureWidth = 2;
    const std::array<TestCorner, 3> c = {{{0, 0, z, 0.3f, 0.3f}, {6, 0, z, 0.3f, 0.3f}, {0, 6, z, 0.3f, 0.3f}}};
    TPolytri t = makeTriangle(c, kDitherTexels);
    m.drawtpolyperspsubtri(&t);
    return frame;
}

// Texel picked for a pixel at column x in buffer row r.
uint32_t ditheredTexel(int x, int r)
{
    // k comes from the column's parity (flipped) and the buffer row's parity. At x = 0 and r = 0,
    // k is 1, which picks texel 2, 0xFF0000.
    const int k = ((x + 1) & 1) + 2 * (r & 1);
    const uint32_t byK[4] = {kDitherTexels[0], kDitherTexels[2], kDitherTexels[1], kDitherTexels[0]};
    return byK[k];
}

TEST(TTransparentMapare, DithersOver2x2AndStoresZ)
{
    auto frame = drawDithered<TTransparentMapare, uint32_t>(2.0f, 0.0f);
    int drawn = 0;
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 8; ++x) {
            if (frame.depthAt(x, row) == 100.0f)
                continue;
            ++drawn;
            EXPECT_EQ(frame.depthAt(x, row), 2.0f);
            // Buffer rows run bottom-up relative to frame rows, so frame row 0 is buffer row 7.
            EXPECT_EQ(frame.at(x, row), blendRgb888(0, ditheredTexel(x, 7 - row))) << x << "," << row;
        }
    EXPECT_EQ(drawn, 21);
    EXPECT_EQ(blendRgb888(0, 0x0000FF), 119u);
    // Both channels of the clear frame are 0, so a full 255 texel byte lands on 119, and 255 with
    // 0 lands on 136 (0x88).
    EXPECT_EQ(blendRgb888(0xFFFFFF, 0), 0x888888u);  // 255 with 0 gives 136
}

TEST(TTransparentMapare, MipLevel2SwitchesTheDitherOff)
{
    auto frame = drawDithered<TTransparentMapare, uint32_t>(2.0f, 2.0f);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(frame.at(0, row), blendRgb888(0, kDitherTexels[0]));
    // Resets the shared instance's mip level to 0 so later tests see the dither again.
    TTransparentMapare::getInstance()->setMipMapLevel(0.0f);
}

TEST(TTransparentMapare16, BlendsTheTwoBytesWith32BitTexels)
{
    auto frame = drawDithered<TTransparentMapare16, uint16_t>(2.0f, 0.0f);
    for (int row = 0; row < 6; ++row)
        for (int x = 0; x < 6 - row; ++x)
            EXPECT_EQ(frame.at(x, row), blendBytes16(0, ditheredTexel(x, 7 - row)));
    EXPECT_EQ(blendBytes16(0, 0x0000FF), 119);
    EXPECT_EQ(blendBytes16(0, 0x00FF00), 119 << 8);
    EXPECT_EQ(blendBytes16(0xFFFF, 0xFF0000), 0x8888);
}

TEST(TTransparentMapare, HoleAndFartherPixelsAreLeftAlone)
{
    const uint32_t hole[1] = {0};
    MapperFrame<uint32_t> frame(8, 8, 0x123456, 100.0f);
    TTransparentMapare& m = *TTransparentMapare::getInstance();
    frame.bind(m);
    m.textureWidth = 1;
    TPolytri t = makeTriangle({{{0, 0, 2, 0, 0}, {6, 0, 2, 0, 0}, {0, 6, 2, 0, 0}}}, hole);
    m.drawtpolyperspsubtri(&t);
    EXPECT_TRUE(std::all_of(frame.frame.begin(), frame.frame.end(), [](uint32_t p) { return p == 0x123456; }));
    EXPECT_TRUE(std::all_of(frame.depth.begin(), frame.depth.end(), [](float d) { return d == 100.0f; }));

    const uint32_t white[1] = {0xFFFFFF};
    // The strict test rejects a stored depth equal to z, so nothing changes.
    MapperFrame<uint32_t> nearer(8, 8, 0, 2.0f);  // stored depth equal to z: not drawn
    nearer.bind(m);
    // Reuses the same triangle with a new texture pointer.
    t.texels = const_cast<uint32_t*>(white);
    m.drawtpolyperspsubtri(&t);
    EXPECT_TRUE(std::all_of(nearer.frame.begin(), nearer.frame.end(), [](uint32_t p) { return p == 0; }));
}

TEST(TTransparentMapare, CornersInOnePixelColumnDrawNothing)
{
    // Every x lies between 2.1 and 2.4, so no pixel column's sample point falls inside the
    // triangle.
    TPolytri t = makeTriangle({{{2.1f, 0, 1}, {2.4f, 3, 1}, {2.2f, 6, 1}}}, nullptr);
    EXPECT_TRUE(coversNoPixelColumnOrRow(t));
    TPolytri wide = makeTriangle({{{0, 5, 1}, {6, 5, 1}, {0, 0, 1}}}, nullptr);
    EXPECT_FALSE(coversNoPixelColumnOrRow(wide));
}

}  // namespace
