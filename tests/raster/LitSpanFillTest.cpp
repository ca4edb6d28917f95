// The lit row filler's row range: the rows it is given and no others, and
// nothing (and a return) for a range that ends before it starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DepthMode.h"
#include "LitSpanFill.h"
#include "LitStages.h"
#include "MapperTestKit.h"

namespace {

constexpr uint32_t kSentinel = 0xDEADBEEFu;
constexpr int kWidth = 8, kHeight = 5;

// Flat edges from column 1 to 5 (pixels 1..4) and w = 1, so every pixel's
// channels are the left values: 0x11, 0x22, 0x33 on the 0..255 scale give
// the word 0x00112233 (red's fraction cleared, green and blue whole).
SpanSetup<3> flatSetup()
{
    SpanSetup<3> s;
    s.xLeft = 1.5f;
    s.xRight = 5.5f;
    s.wLeft = 1.0f;
    s.qLeft = {0x11, 0x22, 0x33, 0.0f};
    return s;
}

std::vector<uint32_t> fill(int yStart, int yEnd)
{
    std::vector<uint32_t> frame(kWidth * kHeight, kSentinel);
    SpanSetup<3> s = flatSetup();
    const FrameTarget<uint32_t> target{frame.data(), nullptr, kWidth, kHeight - 1};
    fillLitRows<DepthSort, 3>(target, s, yStart, yEnd, RgbGouraudStage32{});
    return frame;
}

TEST(LitSpanFill, FillsTheRowsGivenAndNoOthers)
{
    forEachCpuForm([] {
        const std::vector<uint32_t> frame = fill(1, 3);
        for (int row = 0; row < kHeight; ++row)
            for (int x = 0; x < kWidth; ++x) {
                // Triangle rows 1 and 2 are buffer rows 3 and 2.
                const bool drawn = (row == 3 || row == 2) && x >= 1 && x <= 4;
                EXPECT_EQ(frame[row * kWidth + x], drawn ? 0x00112233u : kSentinel) << "row " << row << " x " << x;
            }
    });
}

TEST(LitSpanFill, RangeEndingBeforeItStartsDrawsNothing)
{
    forEachCpuForm([] { EXPECT_EQ(fill(3, 1), std::vector<uint32_t>(kWidth * kHeight, kSentinel)); });
}

}  // namespace
