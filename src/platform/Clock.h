#pragma once
// Millisecond time base of the frame loop, standing in for the timer device.
// Readings come from CLOCK_MONOTONIC unless a test installs a source of its
// own. Stamps are 32-bit millisecond counts that wrap about every 49.7 days;
// compare them only with Clock::difference. Main thread only.

#include <cstdint>
#include <functional>

struct ClockReading {
    uint32_t seconds = 0;       // whole seconds
    uint32_t microseconds = 0;  // 0 .. 999999 within that second
};

class Clock {
public:
    using Source = std::function<ClockReading()>;

    // Current reading of the installed source.
    static ClockReading now();
    // seconds * 1000 + microseconds / 1000, wrapping in 32 bits.
    static uint32_t milliseconds(ClockReading const& reading);
    // Distance between two stamps, correct across one wrap: min(a - b, b - a)
    // in unsigned 32-bit arithmetic.
    static uint32_t difference(uint32_t a, uint32_t b);
    // Installs a source for tests; an empty one restores CLOCK_MONOTONIC.
    static void setSource(Source source);
};
