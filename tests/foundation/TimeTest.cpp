/*
 * Tests the time helpers against a clock the test drives by hand, plus Random and the calendar
 * field classes. FakeClock installs a Clock source that reads the static nowMs, so every
 * MilliSeconds stamp and TimeHandler reading sees exactly the milliseconds a test sets or
 * advances. TearDown removes the fake source again. Random is compared with the C rand sequence it
 * draws from. The calendar fields are read from a fixed epoch time with TZ forced to UTC.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "Clock.h"
#include "Day.h"
#include "M.h"
#include "Hour.h"
#include "MilliSeconds.h"
#include "Minutes.h"
#include "Month.h"
#include "Random.h"
#include "Second.h"
#include "TimeHandler.h"
#include "Year.h"

namespace {

// Installs a clock the test moves by hand.
class FakeClock : public ::testing::Test {
protected:
    // It is static so the captureless lambda handed to Clock::setSource can read it; SetUp starts
    // each test at 1000000 ms.
    static inline uint64_t nowMs = 0;

    void SetUp() override {
        nowMs = 1000000;
        Clock::setSource([] {
            // Splits milliseconds into whole seconds and microseconds: 1000250 ms gives 1000 s and
            // 250000 µs.
            return ClockReading{static_cast<uint32_t>(nowMs / 1000), static_cast<uint32_t>(nowMs % 1000) * 1000u};
        });
    }
    void TearDown() override { Clock::setSource({}); }
    static void advance(uint64_t ms) { nowMs += ms; }
};

using MilliSecondsTest = FakeClock;
using TimeHandlerTest = FakeClock;

TEST_F(MilliSecondsTest, StampFillsTimeSecondsAndFraction) {
    nowMs = 123456789;
    MilliSeconds s;
    EXPECT_EQ(s.time, 123456789);
    // seconds is time / 1000 and fraction is time % 1000: 123456789 gives 123456 and 789.
    EXPECT_EQ(s.seconds, 123456);
    EXPECT_EQ(s.fraction, 789);
    advance(11);
    s.get();
    EXPECT_EQ(s.time, 123456800);
    EXPECT_EQ(s.fraction, 800);
}

TEST_F(MilliSecondsTest, TimeDifferenceIsSymmetric) {
    MilliSeconds t;
    advance(250);
    MilliSeconds later;
    EXPECT_EQ(later.timeDifference(t.time), 250);
    // The gap is absolute, so it is the same whichever stamp asks.
    EXPECT_EQ(t.timeDifference(later.time), 250);
}

TEST_F(MilliSecondsTest, TimeDifferenceAcrossTheThirtyTwoBitWrap) {
    nowMs = 4294967296ull - 100;  // 100 ms before the millisecond count wraps
    MilliSeconds before;
    advance(300);
    MilliSeconds after;
    // After 300 ms the 32-bit count reads 200, so the difference has to be taken modulo 2^32 to
    // come out as 300.
    EXPECT_EQ(after.timeDifference(before.time), 300);
}

TEST_F(MilliSecondsTest, StampDifferenceUsesSecondsAndFraction) {
    struct {
        uint64_t first, second;
        int seconds, fraction;
    } cases[] = {{1000200, 1000700, 0, 500},   // same second
                 {1000700, 1000200, 0, 500},   // same second, reversed
                 {1000900, 1003100, 3, 2200},  // seconds fields 3 apart, 2.2 s elapsed
                 {1003100, 1000900, 3, 2200}};  // later stamp first: swapped
    for (const auto& c : cases) {
        nowMs = c.first;
        MilliSeconds a;
        nowMs = c.second;
        MilliSeconds b;
        // This overload writes the gap into a itself: seconds becomes the difference of the
        // seconds fields and fraction the whole gap in ms. For example, 1000900 against 1003100
        // gives 1003 - 1000 = 3 and 2200.
        a.timeDifference(b);
        EXPECT_EQ(a.seconds, c.seconds) << c.first << " " << c.second;
        EXPECT_EQ(a.fraction, c.fraction) << c.first << " " << c.second;
    }
}

TEST_F(TimeHandlerTest, ElapsedSecondsIncludeOffset) {
    TimeHandler h;
    // The offset counts as time already elapsed: 1500 + 600 = 2100 ms, truncated to 2 s.
    h.startTime(1500);
    advance(600);
    EXPECT_EQ(h.getTime(), 2);
}

TEST_F(TimeHandlerTest, LimitIsPassedOnlyAfterItIsExceeded) {
    // A limit of 3 counts as passed only once the whole seconds exceed it: 3999 ms reads 3 and is
    // not passed, 4000 ms reads 4 and is.
    TimeHandler h(3);
    ASSERT_NE(h.start, nullptr);
    advance(3999);
    EXPECT_EQ(h.getTime(), 3);
    EXPECT_EQ(h.checkTimeEnd(), 0);
    advance(1);
    EXPECT_EQ(h.getTime(), 4);
    EXPECT_EQ(h.checkTimeEnd(), 1);
}

TEST_F(TimeHandlerTest, StoppedTimerReadsZero) {
    // A zero limit never starts the timer, so it reads 0 and never ends, however much time goes
    // by.
    TimeHandler notStarted(0);
    EXPECT_EQ(notStarted.start, nullptr);
    advance(10000);
    EXPECT_EQ(notStarted.getTime(), 0);
    EXPECT_EQ(notStarted.checkTimeEnd(), 0);

    TimeHandler h(1);
    EXPECT_NE(h.start, nullptr);
    // A zero argument drops the start; a nonzero one restarts the timer with that offset, so 2000
    // reads 2 s at once.
    h.startTimeIfTimeNotZero(0);
    EXPECT_EQ(h.start, nullptr);
    advance(10000);
    EXPECT_EQ(h.checkTimeEnd(), 0);
    h.startTimeIfTimeNotZero(2000);
    EXPECT_EQ(h.getTime(), 2);
    h.deleteTime();
    EXPECT_EQ(h.getTime(), 0);
}

TEST(RandomTest, StaysBelowTheBound) {
    for (int i = 0; i < 200; i++) {
        // Random(n).value lies in [0, n), so a bound of 1 can only give 0.
        int v = Random(7).value;
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
        EXPECT_EQ(Random(1).value, 0);
    }
}

TEST(RandomTest, NonPositiveBoundDrawsNothing) {
    std::srand(99);
    int expected = std::rand();
    std::srand(99);
    EXPECT_EQ(Random(0).value, 0);
    EXPECT_EQ(Random(-5).value, 0);
    // A bound of 0 or below returns 0 without calling rand, which is why the next rand still
    // matches the value seen after seeding.
    EXPECT_EQ(std::rand(), expected);
}

TEST(RandomTest, UnseededSequenceRepeats) {
    // Every test runs in a fresh process, so this is the sequence of a run.
    std::srand(1);  // the runtime's start-up state
    int first[5], second[5];
    // Random draws from rand, so reseeding with the same value repeats the same values.
    for (int& v : first) v = Random(1000).value;
    std::srand(1);
    for (int& v : second) v = Random(1000).value;
    for (int i = 0; i < 5; i++) EXPECT_EQ(first[i], second[i]);
}

TEST(CalendarTest, FieldsOfALocalTime) {
    // With TZ set to UTC and tzset called, the local-time fields match the UTC stamp on any host.
    setenv("TZ", "UTC", 1);
    tzset();
    const long t = 1710849845;  // 2024-03-19 12:04:05 UTC
    Year y(t);
    Month m(t);
    Day d(t);
    Hour h(t);
    Minutes mi(t);
    Second s(t);
    struct {
        const char* text;
        int length;
        const char* expected;
    } cases[] = {{y.text, y.length, "2024"}, {m.text, m.length, "03"}, {d.text, d.length, "19"},
                 {h.text, h.length, "12"},   {mi.text, mi.length, "04"}, {s.text, s.length, "05"}};
    for (const auto& c : cases) {
        ASSERT_NE(c.text, nullptr);
        EXPECT_STREQ(c.text, c.expected);
        // Each field is zero-padded to a fixed width, and length equals the text's length.
        EXPECT_EQ(c.length, static_cast<int>(std::string(c.expected).size()));
    }
}

TEST(CalendarTest, CurrentTimeAndDirectGet) {
    Year now;
    ASSERT_NE(now.text, nullptr);
    EXPECT_EQ(now.length, 4);
    char* again = now.get(0);  // caller owns the buffer
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::string(again).size(), 4u);
    // The buffer from get is released with M::freex and the object's memoryId.
    M::freex(again, now.memoryId);
}

}  // namespace
