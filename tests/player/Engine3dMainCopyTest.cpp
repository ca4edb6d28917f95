#include <gtest/gtest.h>

#include "Engine3d.h"
#include "Engine3dMain.h"
#include "MapperTestKit.h"
#include "Scene3d.h"
#include "ScratchDir.h"

#include <algorithm>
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


// The resample as defined: each output pixel takes the source pixel at the
// running single-precision sums of the size ratios, clamped to the last row
// and column. Written out here so the copy's column table and row reuse are
// checked against the plain per-pixel rule.
template <class In, class Out, class Convert>
std::vector<Out> referenceResample(std::vector<In> const& src, int sw, int sh, int w, int h, int pitch, Out fill,
                                   Convert convert)
{
    std::vector<Out> out(static_cast<size_t>(pitch) * h, fill);
    float const xStep = static_cast<float>(sw) / static_cast<float>(w);
    float const yStep = static_cast<float>(sh) / static_cast<float>(h);
    float fy = 0.0f;
    for (int y = 0; y < h; ++y, fy += yStep) {
        int const row = std::min(static_cast<int>(fy), sh - 1);
        float fx = 0.0f;
        for (int x = 0; x < w; ++x, fx += xStep)
            out[static_cast<size_t>(y) * pitch + x] = convert(src[static_cast<size_t>(row) * sw + std::min(static_cast<int>(fx), sw - 1)]);
    }
    return out;
}

struct ResampleCase {
    int renderWidth, renderHeight;  // the scene's size
    int scaleWidth, scaleHeight;    // its scale resolution, -1 for none
    int width, height, pitch;       // the output
    int mode;
};

class FrameResampleTest : public FrameCopyTest, public ::testing::WithParamInterface<ResampleCase> {};

// Sizes that drop, repeat and keep rows and columns, odd ratios whose float
// sums round unevenly, a scale resolution of the output's width but another
// height, and surface rows longer than the picture. Every other column: in
// whole groups of sixteen, with a tail, from a source one pixel wider than
// twice the output, and at a pitch that leaves rows unaligned.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FrameResampleTest,
    ::testing::Values(ResampleCase{640, 480, -1, -1, 640, 480, 640, 1}, ResampleCase{640, 480, -1, -1, 320, 240, 320, 2},
                      ResampleCase{320, 240, -1, -1, 640, 480, 656, 1}, ResampleCase{640, 480, -1, -1, 800, 600, 800, 1},
                      ResampleCase{333, 177, -1, -1, 641, 479, 645, 1}, ResampleCase{641, 479, -1, -1, 333, 177, 333, 2},
                      ResampleCase{7, 3, -1, -1, 1, 1, 1, 1}, ResampleCase{1, 1, -1, -1, 5, 3, 5, 1},
                      ResampleCase{320, 200, 320, 100, 320, 200, 330, 1}, ResampleCase{320, 200, 160, 200, 320, 200, 320, 1},
                      ResampleCase{320, 200, 97, 61, 160, 100, 161, 2}, ResampleCase{100, 100, 37, 91, 100, 100, 100, 0},
                      ResampleCase{1000, 10, -1, -1, 300, 7, 300, 2}, ResampleCase{64, 48, -1, -1, 41, 33, 41, 2},
                      ResampleCase{17, 5, -1, -1, 137, 9, 137, 1}, ResampleCase{1280, 960, -1, -1, 640, 480, 643, 2},
                      ResampleCase{70, 6, -1, -1, 35, 3, 35, 2}, ResampleCase{67, 5, -1, -1, 33, 5, 37, 1},
                      ResampleCase{320, 200, 64, 50, 32, 100, 33, 1}));

TEST_P(FrameResampleTest, EveryDepthMatchesThePerPixelRule)
{
    ResampleCase const c = GetParam();
    setUp(c.renderWidth, c.renderHeight);
    if (c.scaleWidth != -1)
        scene->setSceneScaleResolution(c.scaleWidth, c.scaleHeight);
    int sw = 0, sh = 0;
    main.sceneDrawnSize(&sw, &sh);
    size_t const n = static_cast<size_t>(sw) * sh;
    std::vector<uint32_t> words(n);
    for (size_t i = 0; i < n; ++i)
        words[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFFu;
    std::vector<uint16_t> shorts(words.begin(), words.end());
    std::vector<uint8_t> bytes(words.begin(), words.end());
    auto same = [](auto v) { return v; };
    auto to565 = [](uint32_t v) {
        return static_cast<uint16_t>((((v >> 16) & 0xF8) << 8) | (((v >> 8) & 0xFC) << 3) | ((v & 0xFF) >> 3));
    };
    size_t const size = static_cast<size_t>(c.pitch) * c.height;

    // The source buffers hold exactly the drawn size, so a load past the last
    // row's end shows under the address sanitizer.
    forEachCpuForm([&] {
        scene->setChunkyBuffer(reinterpret_cast<int*>(words.data()));
        std::vector<uint32_t> out32(size, 0xEEEEEEEE);
        main.copyScreenBufferAndResize32(reinterpret_cast<int*>(out32.data()), c.width, c.height, c.mode, c.pitch);
        EXPECT_EQ(out32, (referenceResample<uint32_t, uint32_t>(words, sw, sh, c.width, c.height, c.pitch, 0xEEEEEEEE, same)));
        std::vector<uint16_t> out565(size, 0xEEEE);
        main.copyScreenBufferAndResize32to16(out565.data(), c.width, c.height, c.mode, c.pitch);
        EXPECT_EQ(out565, (referenceResample<uint32_t, uint16_t>(words, sw, sh, c.width, c.height, c.pitch, 0xEEEE, to565)));

        scene->setChunkyBuffer(reinterpret_cast<int*>(shorts.data()));
        std::vector<uint16_t> out16(size, 0xEEEE);
        main.copyScreenBufferAndResize16(reinterpret_cast<short*>(out16.data()), c.width, c.height, c.mode, c.pitch);
        EXPECT_EQ(out16, (referenceResample<uint16_t, uint16_t>(shorts, sw, sh, c.width, c.height, c.pitch, 0xEEEE, same)));

        scene->setChunkyBuffer(reinterpret_cast<int*>(bytes.data()));
        std::vector<uint8_t> out8(size, 0xEE);
        main.copyScreenBufferAndResize8(reinterpret_cast<char*>(out8.data()), c.width, c.height, c.mode, c.pitch);
        EXPECT_EQ(out8, (referenceResample<uint8_t, uint8_t>(bytes, sw, sh, c.width, c.height, c.pitch, 0xEE, same)));
    });
}

// Every pair of widths up to 40 on one row, so the row's end is the buffer's
// end: blocks near it must not load past it.
TEST_F(FrameCopyTest, EveryWidthPairOnOneRowMatchesThePerPixelRule)
{
    setUp(64, 8);
    auto same = [](auto v) { return v; };
    forEachCpuForm([&] {
        for (int sw = 1; sw <= 40; ++sw) {
            std::vector<uint32_t> words(static_cast<size_t>(sw));
            for (int i = 0; i < sw; ++i)
                words[static_cast<size_t>(i)] = 0x10000u * static_cast<uint32_t>(i) + 7u;
            std::vector<uint16_t> shorts(words.begin(), words.end());
            scene->setSceneScaleResolution(sw, 1);
            for (int w = 1; w <= 40; ++w) {
                scene->setChunkyBuffer(reinterpret_cast<int*>(words.data()));
                std::vector<uint32_t> out32(static_cast<size_t>(w), 0);
                main.copyScreenBufferAndResize32(reinterpret_cast<int*>(out32.data()), w, 1, 1);
                ASSERT_EQ(out32, (referenceResample<uint32_t, uint32_t>(words, sw, 1, w, 1, w, 0, same))) << sw << " -> " << w;
                scene->setChunkyBuffer(reinterpret_cast<int*>(shorts.data()));
                std::vector<uint16_t> out16(static_cast<size_t>(w), 0);
                main.copyScreenBufferAndResize16(reinterpret_cast<short*>(out16.data()), w, 1, 1);
                ASSERT_EQ(out16, (referenceResample<uint16_t, uint16_t>(shorts, sw, 1, w, 1, w, 0, same))) << sw << " -> " << w;
            }
        }
    });
}

}  // namespace
