#pragma once
// Interval timer on MilliSeconds: elapsed whole seconds since start() plus a
// millisecond offset, and whether a limit in seconds has been passed. Owns
// its start stamp (null while stopped). Main thread only.

class MilliSeconds;

class TimeHandler {
public:
    TimeHandler() = default;
    // Starts at once when limit >= 1.
    explicit TimeHandler(int limit);
    ~TimeHandler();
    TimeHandler(const TimeHandler&) = delete;
    TimeHandler& operator=(const TimeHandler&) = delete;

    void startTime();
    void startTime(int offset);
    // Restarts with the offset when offset > 0, else stops.
    void startTimeIfTimeNotZero(int offset);
    // Elapsed whole seconds (offset included); 0 while stopped.
    int getTime();
    // 1 when running and getTime() > limit, else 0.
    int checkTimeEnd();
    // Stops the timer.
    void deleteTime();

    MilliSeconds* start = nullptr;
    int offset = 0;
    int limit = 0;
};
