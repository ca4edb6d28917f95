// The z-buffer fill of one mesh item: which triangles reach the clipper,
// which mapper draws them, and what the mappers are given.
#include "DrawTestKit.h"
#include "RenderPolygon.h"
#include "TPolytri.h"

#include "TColourMapareFLow.h"
#include "TColourMapareFLow16.h"
#include "TColourMapareFLow8.h"
#include "TColourMapareFMedium.h"
#include "TColourMapareFMedium16.h"
#include "TColourMapareFMedium8.h"
#include "TGMapareFLow.h"
#include "TGMapareFLow16.h"
#include "TGMapareFMedium.h"
#include "TGMapareFMedium16.h"
#include "TGRGBMapareFLow.h"
#include "TGRGBMapareFLow16.h"
#include "TGRGBMapareFMedium.h"
#include "TGRGBMapareFMedium16.h"
#include "TMapareFLow.h"
#include "TMapareFLow16.h"
#include "TMapareFLow8.h"
#include "TMapareFMedium.h"
#include "TMapareFMedium16.h"
#include "TMapareFMedium8.h"
#include "TTMapareFMedium.h"
#include "TTMapareFMedium16.h"
#include "TTMapareFMedium8.h"
#include "TUVGMapareFLow.h"
#include "TUVGMapareFLow16.h"
#include "TUVGMapareFMedium.h"
#include "TUVGMapareFMedium16.h"
#include "TUVGRGBMapareFLow.h"
#include "TUVGRGBMapareFLow16.h"
#include "TUVGRGBMapareFMedium.h"
#include "TUVGRGBMapareFMedium16.h"

namespace {

// Registers every mapper whose header is included with the watch, so any of them that draws is
// recorded; Dispatch compares the whole record, so a mapper left out here could draw without being
// seen.
void watchAll(MapperWatch& w)
{
    WATCH(w, TColourMapareFLow);
    WATCH(w, TMapareFLow);
    WATCH(w, TGMapareFLow);
    WATCH(w, TUVGMapareFLow);
    WATCH(w, TGRGBMapareFLow);
    WATCH(w, TUVGRGBMapareFLow);
    WATCH(w, TColourMapareFMedium);
    WATCH(w, TMapareFMedium);
    WATCH(w, TGMapareFMedium);
    WATCH(w, TUVGMapareFMedium);
    WATCH(w, TGRGBMapareFMedium);
    WATCH(w, TUVGRGBMapareFMedium);
    WATCH(w, TColourMapareFLow16);
    WATCH(w, TMapareFLow16);
    WATCH(w, TGMapareFLow16);
    WATCH(w, TUVGMapareFLow16);
    WATCH(w, TGRGBMapareFLow16);
    WATCH(w, TUVGRGBMapareFLow16);
    WATCH(w, TColourMapareFMedium16);
    WATCH(w, TMapareFMedium16);
    WATCH(w, TGMapareFMedium16);
    WATCH(w, TUVGMapareFMedium16);
    WATCH(w, TGRGBMapareFMedium16);
    WATCH(w, TUVGRGBMapareFMedium16);
    WATCH(w, TColourMapareFLow8);
    WATCH(w, TMapareFLow8);
    WATCH(w, TColourMapareFMedium8);
    WATCH(w, TMapareFMedium8);
    WATCH(w, TTMapareFMedium);
    WATCH(w, TTMapareFMedium16);
    WATCH(w, TTMapareFMedium8);
}

// Light colour 1.0 in every intensity-lit mapper, so their pixels show.
template <class... M>
void lightUp()
{
    ((M::getInstance()->lightRed = 1.0f, M::getInstance()->lightGreen = 1.0f, M::getInstance()->lightBlue = 1.0f),
     ...);
}

// Chooses the fill entry by depth: 24 goes to fillPoly, 16 to fillPoly16, and any other value to
// fillPoly8.
void fillAt(int depth, EngineObject3d* item)
{
    RenderPolygon* render = RenderPolygon::getInstance();
    // The renderer is one shared instance, and one MissingTexture row sets paletteNumber to -1;
    // resetting it here keeps that value from reaching later fills.
    render->paletteNumber = 0;
    if (depth == 24)
        render->fillPoly(item);
    else if (depth == 16)
        render->fillPoly16(item);
    else
        render->fillPoly8(item);
}

// One row of the dispatch table: precision and option go to the item's precision and lightOption,
// textured gives the triangle texture 0 or -1, and drawn is the exact, ordered list of mapper
// names expected.
struct DispatchCase {
    int depth;
    int precision;
    int option;
    bool textured;
    bool transparent;
    std::vector<std::string> drawn;
};

class Dispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(Dispatch, OneMapperDrawsTheTriangle)
{
    DispatchCase const& c = GetParam();
    DrawScene scene;
    // An 8 by 8 image gives the textured rows a texture at index 0 that can be drawn.
    scene.addImage("tex", 8, 8);
    DrawTriangle t{{0, 1, 2}};
    // -1 leaves the triangle untextured, a value the MissingTexture table treats apart from other
    // negative indices.
    t.texture = c.textured ? 0 : -1;
    scene.load(trianglePoints(), {t}, {"tex"});
    // Without this 8-bit colour table, untextured triangles at depth 8 draw nothing, so the 8-bit
    // untextured rows need it.
    scene.mesh->createSurfaceColour8Bit(1);
    scene.prepareForFill();
    scene.item->precision = c.precision;
    scene.item->lightOption = c.option;
    scene.item->transparent = c.transparent ? 1 : 0;
    MapperWatch watch;
    watchAll(watch);
    // Only the Gouraud and textured-Gouraud mappers get a light colour here; the RGB-lit ones are
    // left as they are.
    lightUp<TGMapareFLow, TGMapareFMedium, TGMapareFLow16, TGMapareFMedium16, TUVGMapareFLow, TUVGMapareFMedium,
            TUVGMapareFLow16, TUVGMapareFMedium16>();
    fillAt(c.depth, scene.item.get());
    // Comparing the whole list checks both which mapper drew and that no second one did.
    EXPECT_EQ(watch.drew(), c.drawn);
}

using S = std::vector<std::string>;
// Reading a row: option 0 gives the flat colour or plain texture mapper, 1 the G or UVG one, and 2
// the GRGB or UVGRGB one; precision 0 picks FLow and 1 FMedium; depth adds the 16 or 8 suffix. For
// example, {16, 1, 2, true} leads to TUVGRGBMapareFMedium16, and precision 2 or option 3 matches
// no mapper.
INSTANTIATE_TEST_SUITE_P(
    Table, Dispatch,
    testing::Values(
        DispatchCase{24, 0, 0, false, false, S{"TColourMapareFLow"}}, DispatchCase{24, 0, 0, true, false, S{"TMapareFLow"}},
        DispatchCase{24, 0, 1, false, false, S{"TGMapareFLow"}}, DispatchCase{24, 0, 1, true, false, S{"TUVGMapareFLow"}},
        DispatchCase{24, 0, 2, false, false, S{"TGRGBMapareFLow"}},
        DispatchCase{24, 0, 2, true, false, S{"TUVGRGBMapareFLow"}},
        DispatchCase{24, 1, 0, false, false, S{"TColourMapareFMedium"}},
        DispatchCase{24, 1, 0, true, false, S{"TMapareFMedium"}},
        DispatchCase{24, 1, 1, false, false, S{"TGMapareFMedium"}},
        DispatchCase{24, 1, 1, true, false, S{"TUVGMapareFMedium"}},
        DispatchCase{24, 1, 2, false, false, S{"TGRGBMapareFMedium"}},
        DispatchCase{24, 1, 2, true, false, S{"TUVGRGBMapareFMedium"}},
        DispatchCase{16, 0, 0, false, false, S{"TColourMapareFLow16"}},
        DispatchCase{16, 0, 0, true, false, S{"TMapareFLow16"}},
        DispatchCase{16, 0, 1, false, false, S{"TGMapareFLow16"}},
        DispatchCase{16, 0, 1, true, false, S{"TUVGMapareFLow16"}},
        DispatchCase{16, 0, 2, false, false, S{"TGRGBMapareFLow16"}},
        DispatchCase{16, 0, 2, true, false, S{"TUVGRGBMapareFLow16"}},
        DispatchCase{16, 1, 0, false, false, S{"TColourMapareFMedium16"}},
        DispatchCase{16, 1, 0, true, false, S{"TMapareFMedium16"}},
        DispatchCase{16, 1, 1, false, false, S{"TGMapareFMedium16"}},
        DispatchCase{16, 1, 1, true, false, S{"TUVGMapareFMedium16"}},
        DispatchCase{16, 1, 2, false, false, S{"TGRGBMapareFMedium16"}},
        DispatchCase{16, 1, 2, true, false, S{"TUVGRGBMapareFMedium16"}},
        DispatchCase{8, 0, 0, false, false, S{"TColourMapareFLow8"}}, DispatchCase{8, 0, 0, true, false, S{"TMapareFLow8"}},
        DispatchCase{8, 1, 0, false, false, S{"TColourMapareFMedium8"}},
        DispatchCase{8, 1, 0, true, false, S{"TMapareFMedium8"}},
        // No 8-bit lit mapper exists: lit items draw as option 0 there.
        DispatchCase{8, 1, 1, false, false, S{"TColourMapareFMedium8"}},
        DispatchCase{8, 1, 2, true, false, S{"TMapareFMedium8"}},
        DispatchCase{8, 0, 1, true, false, S{"TMapareFLow8"}},
        // Other options and precisions draw nothing.
        DispatchCase{24, 1, 3, false, false, S{}}, DispatchCase{24, 2, 0, true, false, S{}},
        DispatchCase{16, 2, 1, false, false, S{}},
        // Transparent items: textured triangles with the exact-depth
        // transparent mapper whatever precision and option, never the
        // untextured ones.
        DispatchCase{24, 0, 2, true, true, S{"TTMapareFMedium"}}, DispatchCase{24, 2, 0, true, true, S{"TTMapareFMedium"}},
        DispatchCase{16, 2, 1, true, true, S{"TTMapareFMedium16"}},
        DispatchCase{8, 2, 0, true, true, S{"TTMapareFMedium8"}}, DispatchCase{24, 1, 0, false, true, S{}},
        DispatchCase{16, 1, 0, false, true, S{}}));

// Depths of the triangle's three corners, and whether the triangle is expected to reach the
// clipper.
struct DepthCase {
    float z0, z1, z2;
    bool clipped;
};

class DepthRange : public testing::TestWithParam<DepthCase> {};

// channelsInUse is written by every clip: a stale marker means no clip.
TEST_P(DepthRange, OnlyTrianglesReachingTheRangeAreClipped)
{
    DepthCase const& c = GetParam();
    DrawScene scene;
    // The corner depths go straight into the triangle's points.
    scene.load(trianglePoints(c.z0, c.z1, c.z2), {DrawTriangle{{0, 1, 2}}});
    scene.prepareForFill();
    scene.item->precision = 1;
    scene.item->lightOption = 1;  // Gouraud: 1 channel
    MapperWatch watch;
    WATCH(watch, TGMapareFMedium);
    scene.item->clipper->channelsInUse = 99;
    fillAt(24, scene.item.get());
    // Gouraud clipping writes one channel, so 1 shows that a clip ran and the untouched 99 shows
    // that none did.
    EXPECT_EQ(scene.item->clipper->channelsInUse, c.clipped ? 1 : 99);
}

// In these rows a triangle is clipped once one corner lies strictly between 0 and 1060. Corners
// all at or below 0, or all at 1060, skip it, while moving a single corner to 0.5 or 1059.9 brings
// it in.
INSTANTIATE_TEST_SUITE_P(Table, DepthRange,
                         testing::Values(DepthCase{-1.0f, 0.0f, 0.0f, false}, DepthCase{-1.0f, 0.0f, 0.5f, true},
                                         DepthCase{1060.0f, 1060.0f, 1060.0f, false},
                                         DepthCase{1060.0f, 1060.0f, 1059.9f, true},
                                         DepthCase{2.0f, 2.0f, 2.0f, true}));

// The flat colour 0x00FF8040 has red 255, green 128 and blue 64.
TEST(RenderPolygon, SixteenBitColoursTakeTheTopBitsOfEachComponent)
{
    DrawScene scene;
    DrawTriangle t{{0, 1, 2}};
    t.colour = 0x00FF8040;
    scene.load(trianglePoints(), {t});
    scene.prepareForFill();
    scene.item->precision = 1;
    MapperWatch watch;
    WATCH(watch, TColourMapareFMedium16);
    WATCH(watch, TGMapareFMedium16);
    fillAt(16, scene.item.get());
    // 255 >> 3 = 31, 128 >> 2 = 32 and 64 >> 3 = 8, packed 5-6-5 with red in the top five bits.
    EXPECT_EQ(TColourMapareFMedium16::getInstance()->colour, (31 << 11) | (32 << 5) | 8);
    // Once lit, the same triangle goes to the Gouraud 16-bit mapper, which takes each component as
    // a float.
    scene.item->lightOption = 1;
    fillAt(16, scene.item.get());
    TGMapareFMedium16* g = TGMapareFMedium16::getInstance();
    // 255 / 8 = 31.875: the Gouraud mapper gets the same scaled components as the flat one, but
    // keeps the fraction that the shift drops.
    EXPECT_FLOAT_EQ(g->colourRed, 31.875f);
    EXPECT_FLOAT_EQ(g->colourGreen, 32.0f);
    EXPECT_FLOAT_EQ(g->colourBlue, 8.0f);
}

TEST(RenderPolygon, TwentyFourBitFlatColourClearsTheTopByte)
{
    DrawScene scene;
    scene.load(trianglePoints(), {DrawTriangle{{0, 1, 2}}});
    scene.prepareForFill();
    // This is written after prepareForFill so the fill reads it; the top byte 0xAB is set to show
    // that the fill clears it.
    scene.item->clipper->triangleColour[0] = static_cast<int>(0xAB123456u);
    scene.item->precision = 0;
    MapperWatch watch;
    WATCH(watch, TColourMapareFLow);
    fillAt(24, scene.item.get());
    EXPECT_EQ(TColourMapareFLow::getInstance()->colour, 0x00123456u);
    EXPECT_EQ(watch.drew(), S{"TColourMapareFLow"});
}

TEST(RenderPolygon, TextureCoordinatesReachTheMappersInTheirOwnUnits)
{
    DrawScene scene;
    scene.addImage("tex", 64, 32);
    DrawTriangle t{{0, 1, 2}, 0};
    // All three corners share the same coordinates, u 0.5 and v 0.25.
    t.uv = {0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f};
    scene.load(trianglePoints(), {t}, {"tex"});
    scene.prepareForFill();
    scene.item->precision = 1;
    MapperWatch watch;
    WATCH(watch, TMapareFMedium);
    WATCH(watch, TUVGMapareFMedium);
    fillAt(24, scene.item.get());
    TPolytri* tri = TPolytri::getInstance();
    // The plain mapper works in texel units: u 0.5 times width 64 gives 32, and v 0.25 times
    // height 32 gives 8.
    EXPECT_FLOAT_EQ(tri->tu0, 32.0f);
    EXPECT_FLOAT_EQ(tri->tv1, 8.0f);
    EXPECT_EQ(TMapareFMedium::getInstance()->textureWidth, 64);

    // Once lit, the triangle goes to the textured-Gouraud mapper instead.
    scene.item->lightOption = 1;
    fillAt(24, scene.item.get());
    TUVGMapareFMedium* uvg = TUVGMapareFMedium::getInstance();
    EXPECT_EQ(uvg->textureWidth, 64);
    EXPECT_EQ(uvg->textureHeight, 32);
    TMapareData* piece = scene.item->clipper->lastPiece;
    ASSERT_NE(piece, nullptr);
    // On that path u reaches the clip piece still as 0.5, and the texture size is passed to the
    // mapper separately.
    EXPECT_FLOAT_EQ(piece->channelList->getObject(0)->getFloat(0), 0.5f);
}

TEST(RenderPolygon, CulledTrianglesAreSkippedOnlyWhenTheItemTestsBackFaces)
{
    // Each pass builds a fresh scene, so the culled pass leaves nothing behind for the unculled
    // one.
    for (int cull : {1, 0}) {
        SCOPED_TRACE(cull);
        DrawScene scene;
        scene.load(trianglePoints(), {DrawTriangle{{0, 1, 2}}});
        scene.prepareForFill();
        // A zero in the visibility buffer marks the only triangle as culled.
        scene.mesh->triangleVisible->clearBuffer(0);
        scene.item->precision = 1;
        scene.item->backFaceCull = cull;
        MapperWatch watch;
        WATCH(watch, TColourMapareFMedium);
        fillAt(24, scene.item.get());
        // Culling skips the triangle only when backFaceCull is 1; with 0, the invisible triangle
        // is still drawn.
        EXPECT_EQ(watch.drew().size(), cull == 1 ? 0u : 1u);
    }
}

TEST(RenderPolygon, TransparentItemsDrawCulledTexturedTriangles)
{
    DrawScene scene;
    scene.addImage("tex", 8, 8);
    scene.load(trianglePoints(), {DrawTriangle{{0, 1, 2}, 0}}, {"tex"});
    scene.prepareForFill();
    // The triangle is marked culled, yet the transparent path still draws it.
    scene.mesh->triangleVisible->clearBuffer(0);
    scene.item->transparent = 1;
    MapperWatch watch;
    WATCH(watch, TTMapareFMedium);
    fillAt(24, scene.item.get());
    EXPECT_EQ(watch.drew(), S{"TTMapareFMedium"});
}

// Triangles whose texture cannot be drawn soundly are skipped, others drawn.
struct MissingCase {
    std::string what;
    int depth;
    int texture;  // index into the one image, or beyond it
    bool failedImage;
    bool no8BitCopy;
};

class MissingTexture : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingTexture, TriangleIsSkipped)
{
    MissingCase const& c = GetParam();
    DrawScene scene;
    // failedImage adds an entry with no pixel data and size 0 instead of a loaded 8 by 8 image.
    if (c.failedImage)
        scene.images.addLast(new SGI(String("broken"), nullptr, 0), String("tex"));
    else
        scene.addImage("tex", 8, 8);
    scene.load(trianglePoints(), {DrawTriangle{{0, 1, 2}, 0}}, {"tex"});
    scene.prepareForFill();
    // After prepareForFill, this overwrites the triangle's texture index with the row's value.
    scene.mesh->triangleSurfaces->setInt(c.texture, 0);
    scene.item->precision = 1;
    MapperWatch watch;
    WATCH(watch, TMapareFMedium);
    WATCH(watch, TMapareFMedium16);
    WATCH(watch, TMapareFMedium8);
    // -1 selects the no-8-bit-copy case; the fill is called directly below because fillAt would
    // set paletteNumber back to 0.
    RenderPolygon::getInstance()->paletteNumber = c.no8BitCopy ? -1 : 0;
    RenderPolygon* render = RenderPolygon::getInstance();
    if (c.depth == 24)
        render->fillPoly(scene.item.get());
    else if (c.depth == 16)
        render->fillPoly16(scene.item.get());
    else
        render->fillPoly8(scene.item.get());
    EXPECT_TRUE(watch.drew().empty()) << c.what;
}

// Index 1 is past the single image, and -2 is used because -1 means untextured, not missing.
INSTANTIATE_TEST_SUITE_P(Table, MissingTexture,
                         testing::Values(MissingCase{"index beyond the list", 24, 1, false, false},
                                         MissingCase{"negative index other than -1", 16, -2, false, false},
                                         MissingCase{"image whose file failed", 24, 0, true, false},
                                         MissingCase{"no 8-bit copy for the palette", 8, 0, false, true}));

TEST(RenderPolygon, EightBitUntexturedTrianglesNeedTheColourTable)
{
    DrawScene scene;
    scene.load(trianglePoints(), {DrawTriangle{{0, 1, 2}}});
    scene.prepareForFill();
    scene.item->precision = 1;
    MapperWatch watch;
    WATCH(watch, TColourMapareFMedium8);
    fillAt(8, scene.item.get());  // no table made
    EXPECT_TRUE(watch.drew().empty());
    // Once the table exists with entry 0x107, the triangle draws, and the mapper gets 7, the low
    // byte of that entry.
    scene.mesh->createSurfaceColour8Bit(1);
    scene.mesh->getSurfaceColour8Bit(0)->setInt(0x107, 0);
    fillAt(8, scene.item.get());
    EXPECT_EQ(watch.drew(), S{"TColourMapareFMedium8"});
    EXPECT_EQ(TColourMapareFMedium8::getInstance()->colour, 7);
}

}  // namespace
