// The depth-sort lists: sort order (equal keys included), keys, what an item
// adds, growth, and what the sorted fills draw with which mapper.
#include "DrawTestKit.h"
#include "IntArrayList.h"
#include "RenderPolygon.h"
#include "ZSort.h"

#include "TColourMapareFSort.h"
#include "TColourMapareFSort16.h"
#include "TColourMapareFSort8.h"
#include "TGMapareFSort.h"
#include "TGMapareFSort16.h"
#include "TGRGBMapareFSort.h"
#include "TGRGBMapareFSort16.h"
#include "TMapareFSort.h"
#include "TMapareFSort16.h"
#include "TMapareFSort8.h"
#include "TTMapareFSort.h"
#include "TTMapareFSort16.h"
#include "TTMapareFSort8.h"
#include "TUVGMapareFSort.h"
#include "TUVGMapareFSort16.h"
#include "TUVGRGBMapareFSort.h"
#include "TUVGRGBMapareFSort16.h"

#include <climits>
#include <random>

namespace {

// --- sorting ---

struct SortCase {
    // The key of input triangle i sits at index i.
    std::vector<int> keys;
    std::vector<int> triangles;  // expected triangle order (input is t0, t1, ...)
};

class SortOrder : public testing::TestWithParam<SortCase> {};

TEST_P(SortOrder, LargestFirstWithTheOrderOfEqualKeysFixed)
{
    SortCase const& c = GetParam();
    const int n = static_cast<int>(c.keys.size());
    ZSort z(n);
    for (int i = 0; i < n; ++i) {
        // setInt takes the value and then the index, so key i and triangle i go to slot i.
        z.opaqueKeys->setInt(c.keys[i], i);
        z.opaqueTriangles->setInt(i, i);
    }
    // The lists were filled directly, so the count is set by hand; sort covers only opaqueCount
    // entries.
    z.opaqueCount = n;
    z.sort();
    std::vector<int> order(z.opaqueTriangles->data, z.opaqueTriangles->data + n);
    EXPECT_EQ(order, c.triangles);
    // Each key must have moved together with its triangle.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(z.opaqueKeys->getInt(i), c.keys[static_cast<size_t>(c.triangles[i])]);
}

INSTANTIATE_TEST_SUITE_P(Table, SortOrder,
                         testing::Values(SortCase{{5, 9, 9, 1}, {2, 1, 0, 3}}, SortCase{{3, 3, 3}, {0, 1, 2}},
                                         SortCase{{2, 7, 2, 7, 2}, {3, 1, 2, 0, 4}}, SortCase{{4}, {0}},
                                         SortCase{{1, 2, 3, 4, 5}, {4, 3, 2, 1, 0}}));

TEST(ZSortSort, EmptyListsAreLeftAlone)
{
    // opaqueCount stays 0, so sort leaves the two keys in their ascending order.
    ZSort z(2);
    z.opaqueKeys->setInt(1, 0);
    z.opaqueKeys->setInt(9, 1);
    z.sort();
    EXPECT_EQ(z.opaqueKeys->getInt(0), 1);
    EXPECT_EQ(z.opaqueKeys->getInt(1), 9);
}

TEST(ZSortSort, PartitionStepPlacesThePivot)
{
    int keys[] = {5, 9, 9, 1};
    int triangles[] = {0, 1, 2, 3};
    EngineObject3d* items[4] = {};
    ZSort z;
    // On keys {5, 9, 9, 1}, the whole range 0..3 puts the pivot at 3. The range 0..2 then puts it
    // at 0, which moves triangle 2 to the front.
    EXPECT_EQ(z.partitionLargestObjectIndexOrder(keys, triangles, items, 0, 3), 3);
    EXPECT_EQ(z.partitionLargestObjectIndexOrder(keys, triangles, items, 0, 2), 0);
    EXPECT_EQ(triangles[0], 2);
}

// Equal, already far-to-near or near-to-far keys used to give a recursion
// as deep as the list, or quadratic time.
TEST(ZSortSort, LongEqualDescendingAndAscendingListsSortWithoutDeepRecursion)
{
    // Each mode sorts 200000 entries: mode 0 all equal to 42, mode 1 descending, mode 2 random
    // below 100000 from a fixed seed, mode 3 ascending.
    constexpr int n = 200000;
    for (int mode = 0; mode < 4; ++mode) {
        ZSort z(n);
        std::mt19937 random(7);
        auto* items = z.opaqueItems;
        for (int i = 0; i < n; ++i) {
            const int key = mode == 0 ? 42 : mode == 1 ? n - i : mode == 3 ? i : static_cast<int>(random() % 100000);
            z.opaqueKeys->setInt(key, i);
            z.opaqueTriangles->setInt(i, i);
            // Distinct pointer values tied to each triangle serve as tags, not real items, so the
            // check below can tell that items moved with their triangles.
            items[i] = reinterpret_cast<EngineObject3d*>(static_cast<uintptr_t>(i + 1) * 8);
        }
        z.opaqueCount = n;
        z.sort();
        for (int i = 0; i + 1 < n; ++i) {
            ASSERT_GE(z.opaqueKeys->getInt(i), z.opaqueKeys->getInt(i + 1)) << "mode " << mode;
        }
        for (int i = 0; i < n; ++i) {
            const int t = z.opaqueTriangles->getInt(i);
            ASSERT_EQ(items[i], reinterpret_cast<EngineObject3d*>(static_cast<uintptr_t>(t + 1) * 8));
            // Equal and already-descending keys keep their order; ascending keys come out fully
            // reversed.
            if (mode < 2) {
                ASSERT_EQ(t, i) << "mode " << mode;
            }
            if (mode == 3) {
                ASSERT_EQ(t, n - 1 - i);
            }
        }
    }
}

// --- keys and adding ---

TEST(ZSortKey, MeanDepthInSixteenSixteenClampedToTheIntRange)
{
    // The mean depth (1 + 2 + 3) / 3 = 2 in 16.16 is 2 × 65536 = 131072. A mean of about 133337
    // overflows and clamps to INT_MAX, −1e9 clamps to INT_MIN, and 0.5 gives 32768.
    EXPECT_EQ(ZSort::sortKey(1.0f, 2.0f, 3.0f), 131072);
    EXPECT_EQ(ZSort::sortKey(10.0f, 200000.0f, 200000.0f), INT_MAX);
    EXPECT_EQ(ZSort::sortKey(-1.0e9f, 0.5f, 0.5f), INT_MIN);
    EXPECT_EQ(ZSort::sortKey(0.5f, 0.5f, 0.5f), 32768);
}

struct AddScene : DrawScene {
    // Builds a mesh with the given number of copies of one triangle over three points, ready to
    // fill.
    explicit AddScene(std::vector<float> const& points = trianglePoints(1.0f, 2.0f, 3.0f), int triangles = 1)
    {
        std::vector<DrawTriangle> list;
        for (int t = 0; t < triangles; ++t)
            list.push_back(DrawTriangle{{0, 1, 2}});
        load(points, list);
        prepareForFill();
    }
};

TEST(ZSortAdd, KeyTriangleAndItemOfEachDrawableTriangle)
{
    AddScene scene;
    ZSort z(4);
    // The triangle at depths 1, 2 and 3 gets key 131072, its index 0 and the item.
    z.addPolyZList(scene.item.get());
    ASSERT_EQ(z.opaqueCount, 1);
    EXPECT_EQ(z.transparentCount, 0);
    EXPECT_EQ(z.opaqueKeys->getInt(0), 131072);
    EXPECT_EQ(z.opaqueTriangles->getInt(0), 0);
    EXPECT_EQ(z.opaqueItems[0], scene.item.get());
}

TEST(ZSortAdd, KeyOfATriangleReachingFarBehindTheFarPlaneIsClamped)
{
    // A mean depth of about 133337 gives a key beyond the int range, stored as INT_MAX.
    AddScene scene(trianglePoints(10.0f, 200000.0f, 200000.0f));
    ZSort z(1);
    z.addPolyZList(scene.item.get());
    ASSERT_EQ(z.opaqueCount, 1);
    EXPECT_EQ(z.opaqueKeys->getInt(0), INT_MAX);
}

struct AddCase {
    const char* what;
    float sizeY;
    int backFaceCull;
    int visible;
    bool transparent;
    int opaque;
    int transparentCount;
};

class Adding : public testing::TestWithParam<AddCase> {};

TEST_P(Adding, WhatAnItemAdds)
{
    AddCase const& c = GetParam();
    AddScene scene;
    scene.item->sizeY = c.sizeY;
    scene.item->backFaceCull = c.backFaceCull;
    scene.item->transparent = c.transparent ? 1 : 0;
    // clearBuffer sets every triangle's visible flag to c.visible.
    scene.mesh->triangleVisible->clearBuffer(c.visible);
    ZSort z(4);
    z.addPolyZList(scene.item.get());
    EXPECT_EQ(z.opaqueCount, c.opaque) << c.what;
    EXPECT_EQ(z.transparentCount, c.transparentCount) << c.what;
}

// A size of 0.01 adds nothing while 0.011 adds the triangle. A hidden triangle is added only
// without back-face culling, and a transparent item's triangle goes to the transparent list.
INSTANTIATE_TEST_SUITE_P(Table, Adding,
                         testing::Values(AddCase{"size 0.01", 0.01f, 1, 1, false, 0, 0},
                                         AddCase{"size 0.011", 0.011f, 1, 1, false, 1, 0},
                                         AddCase{"back-facing, no culling", 1.0f, 0, 0, false, 1, 0},
                                         AddCase{"back-facing, culling", 1.0f, 1, 0, false, 0, 0},
                                         AddCase{"transparent", 1.0f, 1, 1, true, 0, 1}));

TEST(ZSortAdd, OutsideTheDepthRangeOrWithoutALoadedMeshAddsNothing)
{
    // Depths −1..0 lie behind and 1060 lies beyond the range that adds triangles. cacheState 1
    // marks a mesh that holds geometry only, and a null item adds nothing either.
    AddScene behind(trianglePoints(-1.0f, 0.0f, 0.0f));
    AddScene beyond(trianglePoints(1060.0f, 1060.0f, 1060.0f));
    AddScene geometryOnly;
    geometryOnly.mesh->cacheState = 1;
    ZSort z(4);
    z.addPolyZList(behind.item.get());
    z.addPolyZList(beyond.item.get());
    z.addPolyZList(geometryOnly.item.get());
    z.addPolyZList(nullptr);
    EXPECT_EQ(z.opaqueCount, 0);
}

// The scene sizes the lists once; a frame that needs more grows them and
// keeps what they hold.
TEST(ZSortAdd, FullListsGrowInsteadOfBeingOverrun)
{
    // Five triangles per item, added twice, put ten entries into lists sized for one or into
    // default-sized lists.
    AddScene scene(trianglePoints(1.0f, 2.0f, 3.0f), 5);
    for (ZSort* z : {new ZSort(1), new ZSort()}) {
        z->addPolyZList(scene.item.get());
        z->addPolyZList(scene.item.get());
        EXPECT_EQ(z->opaqueCount, 10);
        EXPECT_GE(z->getCapacity(), 10);
        for (int i = 0; i < 10; ++i) {
            // The first call's five entries are still in place after growth: triangles 0..4, twice
            // over.
            EXPECT_EQ(z->opaqueTriangles->getInt(i), i % 5);
            EXPECT_EQ(z->opaqueKeys->getInt(i), 131072);
            EXPECT_EQ(z->opaqueItems[i], scene.item.get());
        }
        delete z;
    }
}

// --- sorted fills ---

void watchSortMappers(MapperWatch& w)
{
    // Registers every sort mapper of the 24-, 16- and 8-bit paths, so drew() lists those that
    // drew.
    WATCH(w, TColourMapareFSort);
    WATCH(w, TMapareFSort);
    WATCH(w, TGMapareFSort);
    WATCH(w, TUVGMapareFSort);
    WATCH(w, TGRGBMapareFSort);
    WATCH(w, TUVGRGBMapareFSort);
    WATCH(w, TTMapareFSort);
    WATCH(w, TColourMapareFSort16);
    WATCH(w, TMapareFSort16);
    WATCH(w, TGMapareFSort16);
    WATCH(w, TUVGMapareFSort16);
    WATCH(w, TGRGBMapareFSort16);
    WATCH(w, TUVGRGBMapareFSort16);
    WATCH(w, TTMapareFSort16);
    WATCH(w, TColourMapareFSort8);
    WATCH(w, TMapareFSort8);
    WATCH(w, TTMapareFSort8);
}

void lightUpSortMappers()
{
    // Sets red, green and blue light to 1.0 on TGMapareFSort and TUVGMapareFSort, both the 24-bit
    // and the 16-bit forms.
    for (auto* m : {&TGMapareFSort::getInstance()->lightRed, &TGMapareFSort::getInstance()->lightGreen,
                    &TGMapareFSort::getInstance()->lightBlue, &TUVGMapareFSort::getInstance()->lightRed,
                    &TUVGMapareFSort::getInstance()->lightGreen, &TUVGMapareFSort::getInstance()->lightBlue,
                    &TGMapareFSort16::getInstance()->lightRed, &TGMapareFSort16::getInstance()->lightGreen,
                    &TGMapareFSort16::getInstance()->lightBlue, &TUVGMapareFSort16::getInstance()->lightRed,
                    &TUVGMapareFSort16::getInstance()->lightGreen, &TUVGMapareFSort16::getInstance()->lightBlue})
        *m = 1.0f;
}

// As the scene runs it: sort, then the opaque and the transparent list.
void sortedFill(int depth, ZSort& z)
{
    RenderPolygon* render = RenderPolygon::getInstance();
    // Palette 0 is set on the shared renderer before each fill.
    render->paletteNumber = 0;
    z.sort();
    // Depths 24 and 16 have their own fills, and any other depth goes to the 8-bit ones; the
    // transparent fill always runs after the opaque one.
    if (depth == 24) {
        render->fillPoly2Sort(&z);
        render->fillPolyTransparentSort(&z);
    } else if (depth == 16) {
        render->fillPoly2Sort16(&z);
        render->fillPolyTransparentSort16(&z);
    } else {
        render->fillPolySort8(&z);
        render->fillPolyTransparentSort8(&z);
    }
}

struct SortedCase {
    int depth;
    int option;
    bool textured;
    bool transparent;
    bool unlit;
    std::vector<std::string> drawn;
};

class SortedDispatch : public testing::TestWithParam<SortedCase> {};

TEST_P(SortedDispatch, OneSortMapperDrawsTheTriangle)
{
    SortedCase const& c = GetParam();
    DrawScene scene;
    scene.addImage("tex", 8, 8);
    DrawTriangle t{{0, 1, 2}};
    // Texture index −1 leaves the triangle untextured.
    t.texture = c.textured ? 0 : -1;
    scene.load(trianglePoints(), {t}, {"tex"});
    scene.mesh->createSurfaceColour8Bit(1);
    scene.prepareForFill();
    // The option, the transparency and the unlit flag together choose the mapper the table
    // expects.
    scene.item->lightOption = c.option;
    scene.item->transparent = c.transparent ? 1 : 0;
    scene.item->unlitFrame = c.unlit ? 1 : 0;
    MapperWatch watch;
    watchSortMappers(watch);
    lightUpSortMappers();
    ZSort z(1);
    z.addPolyZList(scene.item.get());
    sortedFill(c.depth, z);
    EXPECT_EQ(watch.drew(), c.drawn);
}

using S = std::vector<std::string>;
// Untextured option 0 draws with the colour mapper and textured option 0 with the plain texture
// mapper. Options 1 and 2 pick the G and GRGB forms, and option 3 draws nothing. A transparent
// textured triangle uses the TT mapper, while an untextured one draws nothing. An unlit frame
// falls back to option 0's mappers. At 8 bits only the colour, texture and TT mappers appear, and
// untextured option 2 uses the colour mapper.
INSTANTIATE_TEST_SUITE_P(
    Table, SortedDispatch,
    testing::Values(SortedCase{24, 0, false, false, false, S{"TColourMapareFSort"}},
                    SortedCase{24, 0, true, false, false, S{"TMapareFSort"}},
                    SortedCase{24, 1, false, false, false, S{"TGMapareFSort"}},
                    SortedCase{24, 1, true, false, false, S{"TUVGMapareFSort"}},
                    SortedCase{24, 2, false, false, false, S{"TGRGBMapareFSort"}},
                    SortedCase{24, 2, true, false, false, S{"TUVGRGBMapareFSort"}},
                    SortedCase{24, 3, false, false, false, S{}},
                    SortedCase{24, 0, true, true, false, S{"TTMapareFSort"}},
                    SortedCase{24, 0, false, true, false, S{}},
                    // A lit option whose drawing found no light: its vertex
                    // lights are stale, so it is drawn unlit.
                    SortedCase{24, 2, false, false, true, S{"TColourMapareFSort"}},
                    SortedCase{16, 1, true, false, true, S{"TMapareFSort16"}},
                    SortedCase{16, 0, false, false, false, S{"TColourMapareFSort16"}},
                    SortedCase{16, 0, true, false, false, S{"TMapareFSort16"}},
                    SortedCase{16, 1, false, false, false, S{"TGMapareFSort16"}},
                    SortedCase{16, 1, true, false, false, S{"TUVGMapareFSort16"}},
                    SortedCase{16, 2, false, false, false, S{"TGRGBMapareFSort16"}},
                    SortedCase{16, 2, true, false, false, S{"TUVGRGBMapareFSort16"}},
                    SortedCase{16, 0, true, true, false, S{"TTMapareFSort16"}},
                    SortedCase{8, 0, false, false, false, S{"TColourMapareFSort8"}},
                    SortedCase{8, 2, false, false, false, S{"TColourMapareFSort8"}},
                    SortedCase{8, 2, true, false, false, S{"TMapareFSort8"}},
                    SortedCase{8, 1, true, true, false, S{"TTMapareFSort8"}}));

// Precision picks the mappers of the z-buffer path only.
TEST(SortedFill, ItemsOfDifferentPrecisionUseTheSameSortMappers)
{
    DrawScene scene;
    scene.load({-0.5f, -0.5f, 2.0f, 0.0f, -0.5f, 2.0f, -0.25f, 0.5f, 2.0f, 0.0f, -0.5f, 2.0f, 0.5f, -0.5f, 2.0f,
                0.25f, 0.5f, 2.0f},
               {DrawTriangle{{0, 1, 2}, -1, 0xFF0000}, DrawTriangle{{3, 4, 5}, -1, 0x00FF00}});
    scene.prepareForFill();
    // A second item draws the same mesh at precision 0, while the scene's own item is set to
    // precision 2.
    EngineObject3d other(1, nullptr, nullptr, nullptr, nullptr, nullptr, false, 0, 0, 0, 0, 0, 0, nullptr);
    other.mesh = scene.mesh.get();
    other.precision = 0;
    other.lightOption = 0;
    other.backFaceCull = 1;
    bindClipper(*other.clipper, *scene.mesh);
    scene.item->precision = 2;  // draws nothing on the z-buffer path
    MapperFrame<uint32_t> frame(kFrameWidth, kFrameHeight, 0u, 4.0e9f);
    frame.bind(*TColourMapareFSort::getInstance());
    ZSort z(4);
    z.addPolyZList(scene.item.get());
    z.addPolyZList(&other);
    // Each item adds both triangles of the shared mesh: 2 × 2 = 4.
    ASSERT_EQ(z.opaqueCount, 4);
    sortedFill(24, z);
    // Both triangles' colours reach the frame.
    EXPECT_TRUE(std::count(frame.frame.begin(), frame.frame.end(), 0xFF0000u) > 10);
    EXPECT_TRUE(std::count(frame.frame.begin(), frame.frame.end(), 0x00FF00u) > 10);
}

// A transparent item behind an opaque one still blends over it: the
// transparent list comes after the whole opaque list.
TEST(SortedFill, TransparentTrianglesAreDrawnAfterEveryOpaqueOne)
{
    DrawScene scene;
    constexpr uint32_t texel = 0xF0F0F0, flat = 0x204060;
    scene.addImage("tex", 8, 8, texel);
    // The flat triangle at depth 2 lies in front of the large textured one at depth 5.
    scene.load({-0.5f, -0.5f, 2.0f, 0.5f, -0.5f, 2.0f, 0.0f, 0.5f, 2.0f, -2.5f, -2.5f, 5.0f, 2.5f, -2.5f, 5.0f,
                0.0f, 2.5f, 5.0f},
               {DrawTriangle{{0, 1, 2}, -1, static_cast<int>(flat)}, DrawTriangle{{3, 4, 5}, 0}}, {"tex"});
    scene.prepareForFill();
    // The glass item shares the mesh and is marked transparent.
    EngineObject3d glass(1, nullptr, nullptr, nullptr, nullptr, nullptr, false, 0, 0, 0, 0, 0, 0, nullptr);
    glass.mesh = scene.mesh.get();
    glass.transparent = 1;
    glass.backFaceCull = 1;
    bindClipper(*glass.clipper, *scene.mesh);
    MapperFrame<uint32_t> frame(kFrameWidth, kFrameHeight, 0u, 4.0e9f);
    frame.bind(*TColourMapareFSort::getInstance());
    frame.bind(*TTMapareFSort::getInstance());
    ZSort z(4);
    // Glass is added before triangle 1 is hidden, so it adds both triangles to the transparent
    // list; setInt(0, 1) then writes 0 at index 1 for the opaque item.
    z.addPolyZList(&glass);
    scene.mesh->triangleVisible->setInt(0, 1);  // the opaque item adds only its flat triangle
    z.addPolyZList(scene.item.get());
    ASSERT_EQ(z.opaqueCount, 1);
    ASSERT_EQ(z.transparentCount, 2);
    sortedFill(24, z);
    // Moves each channel of under toward over by (t − o) × 119 × 257 / 65536, adding half before
    // rounding down, which is about 119/255 of the gap. For red, 0x20 = 32 under 0xF0 = 240 gives
    // (208 × 119 × 257 + 32768) >> 16 = 97, so the result is 129.
    auto blend = [](uint32_t over, uint32_t under) {
        uint32_t out = 0;
        for (int shift : {16, 8, 0}) {
            const int o = static_cast<int>((under >> shift) & 0xFF), t = static_cast<int>((over >> shift) & 0xFF);
            out |= static_cast<uint32_t>(o + (((t - o) * 119 * 257 + 32768) >> 16)) << shift;
        }
        return out;
    };
    // At the centre the opaque flat colour is drawn first and the glass texel is blended over it;
    // the glass's untextured triangle draws nothing.
    EXPECT_EQ(frame.at(kFrameWidth / 2, kFrameHeight / 2), blend(texel, flat));
}

TEST(SortedFill, UntexturedTransparentTrianglesAreAddedButNotDrawn)
{
    AddScene scene;
    scene.item->transparent = 1;
    MapperWatch watch;
    watchSortMappers(watch);
    ZSort z(1);
    z.addPolyZList(scene.item.get());
    // Untextured transparent triangles still enter the list, but no sort mapper draws them.
    EXPECT_EQ(z.transparentCount, 1);
    sortedFill(24, z);
    EXPECT_TRUE(watch.drew().empty());
}

TEST(SortedFill, SingleTriangleFormsUseTheMapperOfTheOption)
{
    DrawScene scene;
    scene.addImage("tex", 8, 8);
    scene.load(trianglePoints(), {DrawTriangle{{0, 1, 2}, 0}}, {"tex"});
    scene.prepareForFill();
    MapperWatch watch;
    watchSortMappers(watch);
    RenderPolygon* render = RenderPolygon::getInstance();
    // The second argument picks one triangle of the item: 0 draws it, while 5 lies beyond the
    // single triangle and draws nothing.
    render->fillPolySort(scene.item.get(), 0);
    render->fillPolySort16(scene.item.get(), 0);
    render->fillPolyTransparentSort16(scene.item.get(), 0);
    render->fillPolySort(scene.item.get(), 5);  // no such triangle
    EXPECT_EQ(watch.drew(), (S{"TMapareFSort", "TMapareFSort16", "TTMapareFSort16"}));
}

// The whole list with one option, whatever each entry's own.
TEST(SortedFill, WholeListFormsTakeTheFirstEntrysOption)
{
    AddScene scene;
    scene.item->lightOption = 2;
    MapperWatch watch;
    watchSortMappers(watch);
    ZSort z(1);
    z.addPolyZList(scene.item.get());
    RenderPolygon* render = RenderPolygon::getInstance();
    // The 24-bit whole-list form draws with option 2's TGRGBMapareFSort; the 16-bit Light0 form
    // draws with TColourMapareFSort16 although the entry's option is 2.
    render->fillPolySort(&z);
    render->fillPolySort16Light0(&z);
    EXPECT_EQ(watch.drew(), (S{"TGRGBMapareFSort", "TColourMapareFSort16"}));
}

}  // namespace
