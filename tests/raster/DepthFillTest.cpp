// The frame's depth clear.
#include <gtest/gtest.h>

#include <vector>

#include "DepthFill.h"

namespace {

TEST(DepthFill, SetsExactlyTheCountedValues)
{
    for (const size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{17}, size_t{640 * 480}}) {
        // Guards either side: the fill must not spill past its range.
        std::vector<float> buffer(count + 2, -1.0f);
        fillDepths(buffer.data() + 1, count, 6553600.0f);
        EXPECT_EQ(buffer.front(), -1.0f) << count;
        EXPECT_EQ(buffer.back(), -1.0f) << count;
        for (size_t i = 1; i <= count; ++i)
            ASSERT_EQ(buffer[i], 6553600.0f) << count << " at " << i;
    }
}

}  // namespace
