#pragma once
// A millisecond time stamp taken when the object is made (and again by get()).
// `time` is seconds * 1000 + milliseconds of the platform clock, wrapping in
// 32 bits; `seconds` and `fraction` hold the same reading split into whole
// seconds and the milliseconds within that second. Main thread only.

class MilliSeconds {
public:
    MilliSeconds();
    ~MilliSeconds() = default;

    // Takes a new reading into all three fields.
    void get();
    // Absolute distance in ms between this stamp and t (a stamp's `time`);
    // symmetric and correct across the 32-bit wrap.
    long timeDifference(long t);
    // Elapsed time between two stamps, left in this object: `seconds` the
    // whole seconds, `fraction` the milliseconds. Both objects may have their
    // fields swapped so that `other` holds the later one.
    void timeDifference(MilliSeconds& other);

    int fraction = 0;
    int time = 0;
    int seconds = 0;
};
