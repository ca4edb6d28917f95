// Singletons, dither tables, setMipMapLevel and TMapare's exact division.
#include <gtest/gtest.h>

#include <algorithm>

#include "MapperTestKit.h"
#include "TMapare.h"
#include "TMapareFLow16.h"
#include "TMapareFMedium16.h"
#include "TMapareFSort16.h"
#include "TTMapareFMedium16.h"
#include "TTransparentMapare.h"

namespace {

// Singletons persist across tests, so any test that changes one restores it before it ends.
TEST(MapperInstance, EachClassHasItsOwnSingleton)
{
    EXPECT_EQ(TMapareFMedium16::getInstance(), TMapareFMedium16::getInstance());
    // The casts to void* let pointers of two unrelated mapper types be compared.
    EXPECT_NE(static_cast<void*>(TMapareFMedium16::getInstance()), static_cast<void*>(TMapareFLow16::getInstance()));
    EXPECT_EQ(TMapare::getInstance(), TMapare::getInstance());
    EXPECT_EQ(TPolytri::getInstance(), TPolytri::getInstance());
    EXPECT_EQ(TMapareFSort16::getInstance()->mipLevel, 0.0f);
}

TEST(MapperInstance, ConstructorWritesTheDitherTables)
{
    // The instance is created first because the constructor writes the tables this test then
    // reads.
    TMapareFSort16::getInstance();
    const DitherTables& d = TMapareFSort16::ditherTables();
    EXPECT_EQ(d.ditherUTabel, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.0f}));
    EXPECT_EQ(d.ditherVTabel, (std::array<float, 4>{0.0f, 0.75f, 0.5f, 0.25f}));
    EXPECT_EQ(d.ditherUFinalTabel, d.ditherUTabel);
    EXPECT_EQ(d.ditherVFinalTabel, d.ditherVTabel);
}

TEST(MapperInstance, SetMipMapLevelRescalesOnlyItsOwnClassTables)
{
    TMapareFMedium16& m = *TMapareFMedium16::getInstance();
    // The Low instance is created so that its own tables exist and can be shown untouched by
    // Medium's rescale.
    TMapareFLow16::getInstance();
    m.setMipMapLevel(0.5f, 7.0f);
    const DitherTables& d = TMapareFMedium16::ditherTables();
    EXPECT_EQ(m.mipLevel, 0.5f);
    EXPECT_EQ(m.mipLevel2, 7.0f);
    // Each entry is the base entry divided by the level: 0.25 / 0.5 = 0.5, 0.5 / 0.5 = 1.0, 0.75 /
    // 0.5 = 1.5.
    EXPECT_EQ(d.ditherUFinalTabel, (std::array<float, 4>{0.5f, 1.0f, 1.5f, 0.0f}));
    EXPECT_EQ(TMapareFLow16::ditherTables().ditherUFinalTabel, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.0f}));

    m.setMipMapLevel(-1.0f, 0.0f);  // negative levels divide too
    EXPECT_EQ(d.ditherVFinalTabel, (std::array<float, 4>{-0.0f, -0.75f, -0.5f, -0.25f}));
    m.setMipMapLevel(2.0f, 0.0f);
    EXPECT_EQ(d.ditherUFinalTabel, (std::array<float, 4>{0, 0, 0, 0}));
    // Level zero gives final tables equal to the base tables.
    m.setMipMapLevel(0.0f, 0.0f);
    EXPECT_EQ(d.ditherUFinalTabel, d.ditherUTabel);
    EXPECT_EQ(m.mipLevel, 0.0f);
}

TEST(MapperInstance, SameLevelKeepsTheFinalTables)
{
    TTransparentMapare& m = *TTransparentMapare::getInstance();
    m.setMipMapLevel(1.0f);
    // A changed base would show if the same level rescaled again.
    const_cast<DitherTables&>(TTransparentMapare::ditherTables()).ditherUTabel[0] = 9.0f;
    // The level has not changed, so the final table keeps 0.25 (0.25 / 1) instead of taking the
    // edited base value 9.
    m.setMipMapLevel(1.0f);
    EXPECT_EQ(TTransparentMapare::ditherTables().ditherUFinalTabel[0], 0.25f);
    // Restores the base entry and the level so later tests on this shared singleton see the
    // defaults.
    const_cast<DitherTables&>(TTransparentMapare::ditherTables()).ditherUTabel[0] = 0.25f;
    m.setMipMapLevel(0.0f);
}

TEST(MapperInstance, SwapFloatExchanges)
{
    float a = 1.0f, b = 2.0f;
    TTMapareFMedium16::swapFloat(&a, &b);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST(TMapare, ExactDivisionDepthIsZAndTexelsAreNotWrapped)
{
    // 4 × 4 texture, texel i = i + 1; u = x, v = y over a 4 × 4 triangle.
    std::vector<uint32_t> texels(16);
    for (int i = 0; i < 16; ++i)
        texels[i] = static_cast<uint32_t>(i + 1);
    // The frame starts with pixels 0 and depth 100, which is farther than the triangle's z of 3.
    MapperFrame<uint32_t> frame(4, 4, 0, 100.0f);
    TMapare& m = *TMapare::getInstance();
    frame.bind(m);
    m.textureWidth = 4;
    // Corners are x, y, z, u, v, so u = x and v = y. Pixel (1, 2) should show texel 2 * 4 + 1,
    // which holds 10.
    TPolytri t = makeTriangle({{{0, 0, 3, 0, 0}, {4, 0, 3, 4, 0}, {0, 4, 3, 0, 4}}}, texels.data());
    m.drawtpolyperspsubtri(&t);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4 - row; ++x) {
            EXPECT_EQ(frame.at(x, row), static_cast<uint32_t>(row * 4 + x + 1)) << x << "," << row;
            EXPECT_FLOAT_EQ(frame.depthAt(x, row), 3.0f);
        }
    // (3, 3) lies past the hypotenuse x + y = 4, so it stays at the cleared 0.
    EXPECT_EQ(frame.at(3, 3), 0u);
    // Equal z is not drawn again.
    const auto before = frame.frame;
    // If the second draw passed the depth test, the pixels would change to 99.
    texels.assign(16, 99);
    m.drawtpolyperspsubtri(&t);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4 - row; ++x)
            EXPECT_EQ(frame.at(x, row), before[frame.index(x, row)]);
}

}  // namespace
