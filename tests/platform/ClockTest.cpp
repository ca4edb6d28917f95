#include <gtest/gtest.h>

#include "Clock.h"

namespace {

TEST(ClockTest, MillisecondsCombineSecondsAndMicroseconds) {
    EXPECT_EQ(Clock::milliseconds({12, 345678}), 12345u);
    // Wraps in 32 bits instead of overflowing.
    EXPECT_EQ(Clock::milliseconds({4294968u, 0}), static_cast<uint32_t>(4294968000ull));
}

TEST(ClockTest, DifferenceIsSymmetricAndSurvivesTheWrap) {
    struct {
        uint32_t a, b, expected;
    } cases[] = {{1250, 1000, 250}, {1000, 1250, 250}, {7, 7, 0},
                 {5, 0xFFFFFFFBu, 10}, {0xFFFFFFFBu, 5, 10}};
    for (const auto& c : cases) EXPECT_EQ(Clock::difference(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(ClockTest, InjectedSourceReplacesMonotonicClock) {
    Clock::setSource([] { return ClockReading{42, 7000}; });
    EXPECT_EQ(Clock::now().seconds, 42u);
    EXPECT_EQ(Clock::now().microseconds, 7000u);
    Clock::setSource({});
    ClockReading a = Clock::now();
    ClockReading b = Clock::now();
    EXPECT_LT(a.microseconds, 1000000u);
    // Monotonic: b is never before a (a backwards step would wrap to a huge value).
    EXPECT_LE(Clock::milliseconds(b) - Clock::milliseconds(a), 1000u);
}

}  // namespace
