/*
 * Tests Fire, a flame effect held in a heat array whose cells each keep two interleaved buffers,
 * with current telling which one is in use. speckle seeds the bottom row from a random source,
 * disperseInit spreads heat upward into the other buffer, and fireLoop draws the heat through a
 * 600-entry colour table into the caller's pixel buffer. The tests fix the random source with
 * setRandomSource or seedRandom so runs repeat, and fillHeat sets every cell directly. Modes 0 and
 * 1 draw; other modes only flip current.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Fire.h"
#include "IntArrayList.h"

namespace {

// A sentinel that marks pixels the fire must leave alone.
constexpr uint32_t kUntouched = 0xDEADBEEFu;
// Red 255 sits in bits 16 to 23 of a 32-bit pixel.
constexpr uint32_t kRed = 255u << 16;  // the colour of heat 300

void fillHeat(Fire& fire, int value)
{
    for (int i = 0; i < fire.heat->size; ++i)
        fire.heat->setInt(value, i);
}

// A fire with no warm-up and a quiet random source, so tests set the heat.
void quietSet(Fire& fire, int mode, int rowDivisor)
{
    // A constant draw of 24 out of 25 makes speckle leave the bottom row alone (see the speckle
    // test below).
    fire.setRandomSource([](int) { return 24; });
    fire.set(mode, 300, 300, rowDivisor, 1.0f);
}

TEST(FireTest, ColourTableAtSampleHeats)
{
    // The samples show a red ramp up to heat 197, full red from 198 to 396, then black, with full
    // red again at 597.
    Fire fire(8, 8, 0);
    fire.initFireColorsRed();
    ASSERT_EQ(fire.colours->size, 600);
    const struct {
        int heat;
        int expected;
    } cases[] = {{0, 0},         {3, 2 << 16},        {80, 66 << 16},  {197, 165 << 16}, {198, 255 << 16},
                 {199, 255 << 16}, {395, 255 << 16}, {396, 255 << 16}, {397, 0},         {398, 0},
                 {597, 255 << 16}, {599, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(fire.colours->getInt(c.heat), c.expected) << "heat " << c.heat;
}

struct DrawCase {
    int w, h, rowDivisor;
    int firstRow, lastRow, firstColumn, lastColumn;  // lastRow < firstRow: nothing drawn
};

class FireMode0Test : public ::testing::TestWithParam<DrawCase> {};

TEST_P(FireMode0Test, DrawsTheExpectedRectangleOnly)
{
    const DrawCase c = GetParam();
    Fire fire(c.w, c.h, 0);
    quietSet(fire, 0, c.rowDivisor);
    fillHeat(fire, 300);
    // Four extra sentinel pixels after the image catch any write past its end.
    std::vector<uint32_t> pixels(static_cast<size_t>(c.w) * c.h + 4, kUntouched);
    fire.fireLoop(pixels.data(), 0.0f);
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            const bool inside = y >= c.firstRow && y <= c.lastRow && x >= c.firstColumn && x <= c.lastColumn;
            ASSERT_EQ(pixels[y * c.w + x], inside ? kRed : kUntouched) << "x " << x << " y " << y;
        }
    }
    for (size_t i = static_cast<size_t>(c.w) * c.h; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], kUntouched);
}

// In every drawn case, column 0, the last column and the last two rows stay untouched; a divisor
// of 0 or below, or a width of 3, draws nothing.
INSTANTIATE_TEST_SUITE_P(Sizes, FireMode0Test,
                         ::testing::Values(DrawCase{64, 64, 8, 48, 61, 1, 62},  // rows 8
                                           DrawCase{16, 8, 1, 0, 5, 1, 14},     // taller than the image
                                           DrawCase{7, 10, 2, 0, 7, 1, 4},      // odd width
                                           DrawCase{64, 64, 0, 1, 0, 1, 0},     // divisor refused
                                           DrawCase{64, 64, -2, 1, 0, 1, 0},
                                           DrawCase{3, 8, 1, 1, 0, 1, 0}));    // one cell wide

TEST(FireTest, Mode1StandsOnTheFirstNonBlackPixelOfEachColumnPair)
{
    const int w = 8, h = 16;
    Fire fire(w, h, 0);
    quietSet(fire, 1, 4);  // rows 4
    fillHeat(fire, 300);
    std::vector<uint32_t> pixels(w * h, 0);
    pixels[12 * w + 2] = 0x123456;  // column pair 1: content from row 12
    pixels[0 * w + 6] = 0x010101;   // column pair 3: content at the top, no room
    // column pairs 0 and 2 are black from top to bottom: no fire
    fire.fireLoop(pixels.data(), 0.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t expected = 0;
            if (y >= 4 && y <= 9 && (x == 2 || x == 3))
                expected = kRed;
            if (y == 12 && x == 2)
                expected = 0x123456;
            if (y == 0 && x == 6)
                expected = 0x010101;
            ASSERT_EQ(pixels[y * w + x], expected) << "x " << x << " y " << y;
        }
    }
    // topRow keeps, for each column pair, the first row that is not black: h when there is none
    // and 0 when the content starts at the top.
    EXPECT_EQ(fire.topRow->getInt(0), h);
    EXPECT_EQ(fire.topRow->getInt(1), 12);
    EXPECT_EQ(fire.topRow->getInt(3), 0);
}

TEST(FireTest, SpreadingAveragesFiveNeighboursMinusOneNeverBelowZero)
{
    const struct {
        int sum, expected;
    } cases[] = {{9, 0}, {4, 0}, {10, 1}, {14, 1}, {15, 2}, {599, 118}};
    for (const auto& c : cases) {
        Fire fire(8, 4, 0);
        quietSet(fire, 0, 2);  // rows 2: only row 0 is written
        fillHeat(fire, 0);
        const int hw = 4;
        // Two buffers are interleaved per cell, so at(1, 1, 2) = 2 * (4 + 2) + 1 = 13.
        auto at = [&](int buffer, int y, int x) { return 2 * (y * hw + x) + buffer; };
        // Source buffer 1: the whole sum below the target cell (0, 2).
        fire.heat->setInt(c.sum, at(1, 1, 2));
        fire.heat->setInt(77, at(0, 0, 0));  // column 0 is never written
        fire.heat->setInt(77, at(0, 1, 2));  // nor is the last row
        // Reads buffer 1, writes buffer 0 and flips current to 1. The cell gets sum / 5 - 1 with a
        // floor of 0: for example 599 / 5 = 119 gives 118, and 9 / 5 = 1 gives 0.
        fire.disperseInit(2);
        EXPECT_EQ(fire.heat->getInt(at(0, 0, 2)), c.expected) << "sum " << c.sum;
        EXPECT_EQ(fire.heat->getInt(at(0, 0, 0)), 77);
        EXPECT_EQ(fire.heat->getInt(at(0, 1, 2)), 77);
        EXPECT_EQ(fire.current, 1);
    }
}

TEST(FireTest, OtherModesOnlyToggleTheBuffer)
{
    Fire fire(8, 8, 0);
    quietSet(fire, 7, 1);
    fillHeat(fire, 50);
    // Any mode other than 0 or 1 must leave the heat values unchanged and draw nothing.
    std::vector<int> before(fire.heat->data, fire.heat->data + fire.heat->size);
    fire.disperseInit(8);
    EXPECT_EQ(fire.current, 1);
    EXPECT_EQ(std::vector<int>(fire.heat->data, fire.heat->data + fire.heat->size), before);
    std::vector<uint32_t> pixels(64, kUntouched);
    fire.fireLoop(pixels.data(), 0.0f);
    EXPECT_EQ(pixels, std::vector<uint32_t>(64, kUntouched));
}

TEST(FireTest, SpeckleFeedsTheBottomRowFromTheRandomSource)
{
    Fire fire(8, 8, 0);
    quietSet(fire, 0, 2);  // rows 4
    fillHeat(fire, 5);
    int draw = 0;
    const int script[] = {0, 1, 2, 24};
    // One draw from 25 per bottom cell: draws 0 and 1 write the speckle value into both buffers of
    // that cell, while 2 and 24 leave it at 5.
    fire.setRandomSource([&](int n) {
        EXPECT_EQ(n, 25);
        return script[draw++ % 4];
    });
    fire.speckle(4);
    EXPECT_EQ(draw, 4);
    const int expected[] = {300, 300, 5, 5};
    for (int x = 0; x < 4; ++x)
        for (int b = 0; b < 2; ++b)
            EXPECT_EQ(fire.heat->getInt(2 * (3 * 4 + x) + b), expected[x]) << x;
}

TEST(FireTest, SpeckleValuesAreClampedToTheColourTable)
{
    Fire fire(8, 8, 20);
    fire.seedRandom(3);
    // 5000 is clamped to 599, the last colour index, and -3 to 0; with 20 given to the
    // constructor, set already steps the field, and no cell may then exceed 599.
    fire.set(0, 5000, -3, 1, 1.0f);
    EXPECT_EQ(fire.speckleValueA, 599);
    EXPECT_EQ(fire.speckleValueB, 0);
    for (int i = 0; i < fire.heat->size; ++i)
        ASSERT_LE(fire.heat->getInt(i), 599);
}

TEST(FireTest, StepsOnlyWhenThePeriodHasElapsed)
{
    Fire fire(16, 16, 0);
    fire.seedRandom(7);
    fire.set(0, 400, 300, 2, 1.0f);
    std::vector<uint32_t> pixels(256, 0);
    // With a 1.0 period and steps of 0.4, current flips only on the fourth and seventh calls.
    const int toggles[] = {0, 0, 0, 1, 1, 1, 0};  // current after each call, dt 0.4
    for (int call = 0; call < 7; ++call) {
        fire.fireLoop(pixels.data(), 0.4f);
        EXPECT_EQ(fire.current, toggles[call]) << "call " << call;
    }
}

TEST(FireTest, SameSeedSameFire)
{
    auto run = [](unsigned seed) {
        Fire fire(32, 32, 5);
        fire.seedRandom(seed);
        fire.set(0, 599, 250, 2, 0.0f);
        std::vector<uint32_t> pixels(32 * 32, 0);
        for (int i = 0; i < 10; ++i)
            fire.fireLoop(pixels.data(), 1.0f);
        return pixels;
    };
    const std::vector<uint32_t> first = run(11);
    EXPECT_EQ(run(11), first);
    // A non-black result shows the fire was drawn at all, so the equality above compares real
    // output.
    EXPECT_NE(first, std::vector<uint32_t>(32 * 32, 0));
}

TEST(FireTest, SixteenBitTargetGetsRgb565AndEightBitIsNotDrawn)
{
    Fire fire(16, 16, 0);
    quietSet(fire, 0, 2);
    fillHeat(fire, 300);
    std::vector<uint16_t> pixels16(16 * 16 + 8, 0x1234);
    fire.fireLoop(pixels16.data(), 0.0f);
    EXPECT_EQ(pixels16[15 * 16 + 1], 0x1234);      // last two rows untouched
    // Full red 255 packs into RGB565 as 0xF800.
    EXPECT_EQ(pixels16[13 * 16 + 1], 0xF800);      // pure red in RGB565
    EXPECT_EQ(pixels16[13 * 16 + 0], 0x1234);      // column 0 untouched
    for (int i = 16 * 16; i < 16 * 16 + 8; ++i)   // nothing past the end
        EXPECT_EQ(pixels16[i], 0x1234);

    std::vector<uint8_t> pixels8(16 * 16, 9);
    fire.stepPeriod = 0.0f;
    const int before = fire.current;
    fire.fireLoop(pixels8.data(), 0.0f);
    EXPECT_EQ(pixels8, std::vector<uint8_t>(16 * 16, 9));
    EXPECT_NE(fire.current, before);  // the heat field still steps
}

TEST(FireTest, RgbaLayoutWritesRedGreenBlueAlphaBytes)
{
    Fire fire(8, 8, 0);
    quietSet(fire, 0, 2);
    fire.setPixelLayout(Fire::Layout::RgbaBytes);
    // Heat 80 maps to red 66; in this layout the bytes come out red, green, blue, alpha, with
    // alpha 0.
    fillHeat(fire, 80);  // red 66
    std::vector<uint32_t> pixels(64, 0);
    fire.fireLoop(pixels.data(), 0.0f);
    uint8_t bytes[4];
    std::memcpy(bytes, &pixels[4 * 8 + 1], 4);
    EXPECT_EQ(bytes[0], 66);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
}

TEST(FireTest, OpenGLDrawingMirrorsRowsAndBlendsInMode0)
{
    const int w = 8, h = 8;
    Fire fire(w, h, 0);
    quietSet(fire, 0, 2);  // rows 4: image rows 0 … 5, buffer rows 2 … 7
    fillHeat(fire, 300);
    std::vector<uint32_t> pixels(w * h, 0);
    fire.fireLoop(pixels.data(), 0.0f);  // the top-down picture; binds the target
    std::vector<uint32_t> plain = pixels;
    std::fill(pixels.begin(), pixels.end(), 0);
    fire.disperseOpenGL(4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool fireHere = y >= 2 && x >= 1 && x <= 6;
            // 255 blended over black with weight 119/255 leaves 136.
            ASSERT_EQ(pixels[y * w + x], fireHere ? 136u << 16 : 0u) << x << "," << y;
            // disperseOpenGL draws image row y at buffer row h - 1 - y, so its fire rows mirror
            // those of the top-down picture.
            ASSERT_EQ(plain[(h - 1 - y) * w + x] != 0, fireHere) << x << "," << y;
        }
    }

    Fire upward(w, h, 0);
    quietSet(upward, 1, 2);
    fillHeat(upward, 300);
    std::vector<uint32_t> frame(w * h, 0);
    frame[0 * w + 2] = 0x000100;  // column pair 1: content in the bottom row
    upward.fireLoop(frame.data(), 0.0f);  // top-down: content at the top, no room, no fire
    upward.disperseOpenGL(4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // In mode 1 the mirrored drawing puts the fire in rows 3 to 6 of column pair 1 and
            // leaves the content pixel as it was.
            uint32_t expected = (y >= 3 && y <= 6 && (x == 2 || x == 3)) ? kRed : 0u;
            if (y == 0 && x == 2)
                expected = 0x000100;
            ASSERT_EQ(frame[y * w + x], expected) << x << "," << y;
        }
}

TEST(FireTest, BlendAndAlphaHelpers)
{
    Fire fire(2, 2, 0);
    // Each channel is first * 119 / 255 + second * (255 - 119) / 255, so full red first gives 119
    // and full green second gives 136.
    EXPECT_EQ(fire.blendColour(0xFF0000, 0x000000), 119 << 16);
    EXPECT_EQ(fire.blendColour(0x000000, 0x00FF00), (255 - 119) << 8);
    EXPECT_EQ(fire.blendWeight, 119);
    EXPECT_EQ(Fire::do_alpha(255, 255), 255);
    // do_alpha scales by the second value over 255: 128 * 255 / 255 = 128.
    EXPECT_EQ(Fire::do_alpha(128, 255), 128);
    EXPECT_EQ(Fire::clamp(-4), 0);
    EXPECT_EQ(Fire::clamp(300), 255);
}

TEST(FireTest, ImpossibleSizesMakeAFireThatDoesNothing)
{
    // A zero or negative width, or 65536 by 65536 (2^32 cells, beyond an int), gives no heat
    // array, and every call must then leave the pixel alone.
    for (auto size : {std::pair{0, 8}, std::pair{-4, 8}, std::pair{65536, 65536}}) {
        Fire fire(size.first, size.second, 3);
        fire.seedRandom(1);
        fire.set(0, 300, 300, 1, 0.0f);
        EXPECT_EQ(fire.heat, nullptr);
        uint32_t pixel = kUntouched;
        fire.fireLoop(&pixel, 1.0f);
        EXPECT_EQ(pixel, kUntouched);
    }
}

}  // namespace
