/*
 * Supplies the frame loop's millisecond stamps from an installable source, falling back to
 * CLOCK_MONOTONIC while that source is empty.
 */
#include "Clock.h"

#include <time.h>

#include <utility>

namespace {

// A function-local static, built on first use and shared by now() and setSource().
Clock::Source& installedSource() {
    static Clock::Source source;
    return source;
}

ClockReading monotonicReading() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    ClockReading r;
    r.seconds = static_cast<uint32_t>(ts.tv_sec);
    r.microseconds = static_cast<uint32_t>(ts.tv_nsec / 1000);
    return r;
}

}  // namespace

ClockReading Clock::now() {
    Source& source = installedSource();
    return source ? source() : monotonicReading();
}

uint32_t Clock::milliseconds(ClockReading const& reading) {
    return reading.seconds * 1000u + reading.microseconds / 1000u;
}

uint32_t Clock::difference(uint32_t a, uint32_t b) {
    // Example: a = 5, b = 4294967291 gives a - b = 10 while b - a is near 2^32, so 10 is returned.
    uint32_t forward = a - b, backward = b - a;
    return forward < backward ? forward : backward;
}

void Clock::setSource(Source source) { installedSource() = std::move(source); }
