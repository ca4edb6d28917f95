#include <gtest/gtest.h>

#include "Engine3d.h"
#include "Engine3dMain.h"
#include "Scene3d.h"
#include "ScratchDir.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The test pattern of a 16-bit frame.
uint16_t pat(int x, int y)
{
    return static_cast<uint16_t>(x + 1000 * y);
}

// A sequencer with one scene "a" whose chunky buffer the test fills.
class FrameCopyTest : public ::testing::Test {
protected:
    void setUp(int renderWidth, int renderHeight, int scenePlayer = 1)
    {
        dir.write("data/scene.txt", "a\n");
        main.init(renderWidth, renderHeight, 16, 0, 0, 0, 1, false, 1, 0, scenePlayer);
        main.start();
        scene = main.engine->getScene(String("a"));
        ASSERT_NE(scene, nullptr);
    }
    // A 16-bit frame of w × h whose pixel (x, y) is pat(x, y).
    void frame16(int w, int h)
    {
        pixels16.assign(static_cast<size_t>(w) * h + 2, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels16[static_cast<size_t>(y) * w + x] = pat(x, y);
        scene->setChunkyBuffer(reinterpret_cast<int*>(pixels16.data()));
    }

    ScratchDir dir;
    Engine3dMain main;
    Scene3d* scene = nullptr;
    std::vector<uint16_t> pixels16;
};

TEST_F(FrameCopyTest, ModeOneWithoutScaleIsExact)
{
    setUp(320, 240);
    frame16(320, 240);
    std::vector<short> out(320 * 240, -1);
    main.copyScreenBufferAndResize16(out.data(), 320, 240, 1);
    EXPECT_EQ(std::memcmp(out.data(), pixels16.data(), out.size() * 2), 0);
}

TEST_F(FrameCopyTest, AHalfSizeScaleDoublesEveryPixelBothWays)
{
    setUp(320, 240);
    scene->setSceneScaleResolution(160, 120);
    frame16(160, 120);
    std::vector<uint16_t> out(320 * 240, 0xFFFF);
    main.copyScreenBufferAndResize16(reinterpret_cast<short*>(out.data()), 320, 240, 1);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(out[static_cast<size_t>(y) * 320 + x], pat(x / 2, y / 2)) << x << "," << y;
}

TEST_F(FrameCopyTest, AScaleEqualToTheOutputIsARowCopyAtThePitch)
{
    setUp(320, 240);
    scene->setSceneScaleResolution(8, 4);
    frame16(8, 4);
    int const pitch = 10;
    std::vector<uint16_t> out(pitch * 4, 0xFFFF);
    main.copyScreenBufferAndResize16(reinterpret_cast<short*>(out.data()), 8, 4, 1, pitch);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(out[y * pitch + x], pat(x, y));
        EXPECT_EQ(out[y * pitch + 8], 0xFFFF);  // the gap stays
    }
}

// Only a scale resolution equal to the output in both sides is a row copy:
// the output's width with fewer rows is resampled, and the scene buffer,
// exactly the scale's size, is never read past.
TEST_F(FrameCopyTest, AScaleOfTheOutputsWidthButAnotherHeightIsResampled)
{
    setUp(320, 240);
    struct {
        int scaleHeight;
        int outHeight;
    } const cases[] = {{2, 4}, {4, 2}, {3, 7}};
    for (auto const& c : cases) {
        scene->setSceneScaleResolution(8, c.scaleHeight);
        std::vector<uint16_t> exact(static_cast<size_t>(8) * c.scaleHeight);
        for (int y = 0; y < c.scaleHeight; ++y)
            for (int x = 0; x < 8; ++x)
                exact[static_cast<size_t>(y) * 8 + x] = pat(x, y);
        scene->setChunkyBuffer(reinterpret_cast<int*>(exact.data()));
        std::vector<uint16_t> out(static_cast<size_t>(8) * c.outHeight, 0xFFFF);
        main.copyScreenBufferAndResize16(reinterpret_cast<short*>(out.data()), 8, c.outHeight, 1);
        for (int y = 0; y < c.outHeight; ++y) {
            // Nearest row, by the definition of the resampling.
            int const row = y * c.scaleHeight / c.outHeight;
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(out[static_cast<size_t>(y) * 8 + x], pat(x, row))
                    << c.scaleHeight << "->" << c.outHeight << " at " << x << "," << y;
        }
    }
    scene->setChunkyBuffer(nullptr);
}

TEST_F(FrameCopyTest, ModeZeroWithTheRenderSizeAsScaleIsAPlainCopy)
{
    setUp(321, 1);
    scene->setSceneScaleResolution(321, 1);
    frame16(321, 1);
    std::vector<uint16_t> out(321, 0xFFFF);
    main.copyScreenBufferAndResize16(reinterpret_cast<short*>(out.data()), 5, 5, 0);
    for (int x = 0; x < 320; ++x)
        ASSERT_EQ(out[x], x);
    EXPECT_EQ(out[320], 0xFFFF);  // whole words only: the odd last pixel stays
}

TEST_F(FrameCopyTest, ModeTwoReadsTheScaleResolutionWhenSet)
{
    // "-resolution0": render 320 × 200 into a 160 × 100 display.
    setUp(320, 200);
    scene->setSceneScaleResolution(80, 50);
    frame16(80, 50);  // the buffer holds only the scale resolution
    std::vector<uint16_t> out(160 * 100, 0xFFFF);
    main.copyScreenBufferAndResize16(reinterpret_cast<short*>(out.data()), 160, 100, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[159], 79);
    EXPECT_EQ(out[99 * 160 + 159], pat(79, 49));
}

TEST_F(FrameCopyTest, ModeTwoHalvesTheRenderSize)
{
    setUp(320, 200);
    frame16(320, 200);
    std::vector<uint16_t> out(160 * 100, 0xFFFF);
    main.copyScreenBufferAndResize16(reinterpret_cast<short*>(out.data()), 160, 100, 2);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(out[static_cast<size_t>(y) * 160 + x], pat(2 * x, 2 * y));
}

TEST_F(FrameCopyTest, EightBitPlainCopyMovesWholeWords)
{
    setUp(7, 1);
    std::vector<uint8_t> source = {1, 2, 3, 4, 5, 6, 7, 0};
    scene->setChunkyBuffer(reinterpret_cast<int*>(source.data()));
    std::vector<char> out(8, 9);
    main.copyScreenBufferAndResize8(out.data(), 7, 1, 0);
    EXPECT_EQ(std::vector<char>(out.begin(), out.begin() + 5), (std::vector<char>{1, 2, 3, 4, 9}));
    main.copyScreenBufferAndResize8(out.data(), 7, 1, 1);
    EXPECT_EQ(out, (std::vector<char>{1, 2, 3, 4, 5, 6, 7, 9}));
}

TEST_F(FrameCopyTest, ThirtyTwoToSixteenConvertsEachPixel)
{
    setUp(4, 1);
    std::vector<uint32_t> source = {0x0000FF, 0xFF0000, 0x00FF00, 0xAB808080};
    scene->setChunkyBuffer(reinterpret_cast<int*>(source.data()));
    std::vector<uint16_t> out(4, 0);
    main.copyScreenBufferAndResize32to16(out.data(), 4, 1, 1);
    EXPECT_EQ(out, (std::vector<uint16_t>{0x001F, 0xF800, 0x07E0, 0x8410}));
}

TEST_F(FrameCopyTest, ThirtyTwoBitsCopiesOnlyWithScenePlayerOne)
{
    for (int player : {1, 2}) {
        Engine3dMain sequencer;
        dir.write("data/scene.txt", "a\n");
        sequencer.init(2, 2, 24, 0, 0, 0, 1, false, 1, 0, player);
        sequencer.start();
        std::vector<uint32_t> source = {1, 2, 3, 4};
        sequencer.engine->getScene(String("a"))->setChunkyBuffer(reinterpret_cast<int*>(source.data()));
        std::vector<int> out(4, 0);
        sequencer.copyScreenBufferAndResize32(out.data(), 2, 2, 1);
        EXPECT_EQ(out, player == 1 ? (std::vector<int>{1, 2, 3, 4}) : (std::vector<int>{0, 0, 0, 0})) << player;
    }
}

TEST_F(FrameCopyTest, TheDrawnSizeIsTheScaleResolutionWhenSet)
{
    setUp(320, 200);
    int w = 0, h = 0;
    main.sceneDrawnSize(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    scene->setSceneScaleResolution(80, 50);
    main.sceneDrawnSize(&w, &h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 50);
}

TEST_F(FrameCopyTest, NoSceneBufferWritesNothing)
{
    setUp(2, 2);
    std::vector<short> out(4, 7);
    main.copyScreenBufferAndResize16(out.data(), 2, 2, 1);
    main.copyScreenBufferAndResize16(out.data(), 0, 2, 1);
    EXPECT_EQ(out, (std::vector<short>{7, 7, 7, 7}));
}

}  // namespace
