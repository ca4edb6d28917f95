/*
 * Takes millisecond stamps from Clock and measures spans between them, either from the wrapping
 * 32-bit time values or from the split seconds and fraction fields.
 */
#include "MilliSeconds.h"

#include <cstdint>
#include <utility>

#include "Clock.h"

MilliSeconds::MilliSeconds() { get(); }

// The timer device needs no opening here: every stamp just reads the clock.
void MilliSeconds::get() {
    ClockReading r = Clock::now();
    time = static_cast<int>(Clock::milliseconds(r));
    seconds = static_cast<int>(r.seconds);
    fraction = static_cast<int>(r.microseconds / 1000u);
}

long MilliSeconds::timeDifference(long t) {
    return static_cast<long>(Clock::difference(static_cast<uint32_t>(time), static_cast<uint32_t>(t)));
}

void MilliSeconds::timeDifference(MilliSeconds& other) {
    MilliSeconds& a = *this;
    MilliSeconds& b = other;
    // Orders the pair so b holds the later second; e.g. a = 5 s 900 ms, b = 7 s 100 ms leaves
    // seconds 2 and fraction 2000 + (100 - 900) = 1200.
    if (b.seconds < a.seconds) {
        std::swap(a.seconds, b.seconds);
        std::swap(a.fraction, b.fraction);
    }
    a.seconds = b.seconds - a.seconds;
    if (a.seconds != 0) {
        a.fraction = a.seconds * 1000 + (b.fraction - a.fraction);
    } else {
        if (b.fraction < a.fraction) std::swap(a.fraction, b.fraction);
        a.fraction = b.fraction - a.fraction;
    }
}
