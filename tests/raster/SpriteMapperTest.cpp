// The sprite mappers: texel 0 is a hole, anything else is copied, with no
// depth test and no depth buffer needed.
#include <gtest/gtest.h>

#include <algorithm>

#include "MapperTestKit.h"
#include "TMapareSprite2DLow.h"
#include "TMapareSprite2DLow16.h"

namespace {

// A 2 × 2 sprite drawn as two triangles over a 4 × 4 frame, z = 1.
template <class Mapper, class Pixel>
void drawSprite(Mapper& m, MapperFrame<Pixel>& frame, const Pixel* texels, bool withDepth)
{
    frame.bind(m);
    if (!withDepth)
        m.zBuffer = nullptr;
    m.textureWidth = m.textureHeight = 2;
    TPolytri a = makeTriangle({{{0, 0, 1, 0, 0}, {4, 0, 1, 2, 0}, {0, 4, 1, 0, 2}}}, texels);
    TPolytri b = makeTriangle({{{4, 0, 1, 2, 0}, {4, 4, 1, 2, 2}, {0, 4, 1, 0, 2}}}, texels);
    m.drawtpolyperspsubtri(&a);
    m.drawtpolyperspsubtri(&b);
}

TEST(Sprite16, HoleKeepsTheFrameAndDarkTexelsAreCopied)
{
    const uint16_t texels[4] = {0x0000, 0x0001, 0xF800, 0x07E0};  // (u, v) = (0,0), (1,0), (0,1), (1,1)
    MapperFrame<uint16_t> frame(4, 4, 0xAAAA);
    drawSprite(TMapareSprite2DLow16::getInstance()[0], frame, texels, false);
    EXPECT_EQ(frame.at(0, 0), 0xAAAA);  // hole
    EXPECT_EQ(frame.at(1, 1), 0xAAAA);
    EXPECT_EQ(frame.at(2, 0), 0x0001);
    EXPECT_EQ(frame.at(3, 1), 0x0001);
    EXPECT_EQ(frame.at(0, 2), 0xF800);
    EXPECT_EQ(frame.at(3, 3), 0x07E0);
}

TEST(Sprite32, DrawsOverEverythingAndLeavesDepthAsItWas)
{
    const uint32_t texels[4] = {0x00FFFFFF, 0, 0x00000001, 0x00123456};
    MapperFrame<uint32_t> frame(4, 4, 0x00777777, 0.5f);  // "nearer" 3D geometry everywhere
    TMapareSprite2DLow sprite;  // the overlay owns its own objects
    drawSprite(sprite, frame, texels, true);
    EXPECT_EQ(frame.at(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(frame.at(2, 0), 0x00777777u);  // hole
    EXPECT_EQ(frame.at(1, 3), 0x00000001u);
    EXPECT_EQ(frame.at(3, 3), 0x00123456u);
    EXPECT_TRUE(std::all_of(frame.depth.begin(), frame.depth.end(), [](float d) { return d == 0.5f; }));
}

}  // namespace
