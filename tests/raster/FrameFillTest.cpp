// The frame's colour and depth clears.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FrameFill.h"

namespace {

// Guards either side: a fill must not spill past its range.
template <class T, class Fill>
void expectExactFill(T guard, T value, Fill fill)
{
    // Sizes run from empty, through small odd counts, to a full 640 × 480 frame. One guard element
    // sits on each side of the filled range.
    for (const size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{17}, size_t{640 * 480}}) {
        std::vector<T> buffer(count + 2, guard);
        fill(buffer.data() + 1, count, value);
        EXPECT_EQ(buffer.front(), guard) << count;
        EXPECT_EQ(buffer.back(), guard) << count;
        for (size_t i = 1; i <= count; ++i)
            ASSERT_EQ(buffer[i], value) << count << " at " << i;
    }
}

TEST(FrameFill, SetsExactlyTheCountedValues)
{
    // Each fill gets a guard unlike its value: float depths, 32-bit words and 16-bit words, the
    // last two through the fillWords overloads.
    expectExactFill<float>(-1.0f, 6553600.0f, [](float* p, size_t n, float v) { fillDepths(p, n, v); });
    expectExactFill<uint32_t>(0xDEADBEEFu, 0x00123456u,
                              [](uint32_t* p, size_t n, uint32_t v) { fillWords(p, n, v); });
    expectExactFill<uint16_t>(0xBEEF, 0x1234, [](uint16_t* p, size_t n, uint16_t v) { fillWords(p, n, v); });
}

}  // namespace
