/*
 * Holds a heap MilliSeconds stamp as start, replaced on each restart and deleted on stop or
 * destruction; getTime turns the difference to now plus offset into whole seconds.
 */
#include "TimeHandler.h"

#include "MilliSeconds.h"

TimeHandler::TimeHandler(int limit) : limit(limit) {
    if (limit >= 1) startTime();
}

TimeHandler::~TimeHandler() { deleteTime(); }

void TimeHandler::startTime() {
    deleteTime();
    start = new MilliSeconds();
}

// Plain startTime keeps whatever offset was set before.
void TimeHandler::startTime(int offset) {
    startTime();
    this->offset = offset;
}

void TimeHandler::startTimeIfTimeNotZero(int offset) {
    deleteTime();
    if (offset > 0) startTime(offset);
}

int TimeHandler::getTime() {
    if (start == nullptr) return 0;
    MilliSeconds now;
    // Division truncates: 1999 ms with offset 0 gives 1.
    return static_cast<int>((now.timeDifference(start->time) + offset) / 1000);
}

int TimeHandler::checkTimeEnd() {
    if (start == nullptr) return 0;
    return getTime() > limit ? 1 : 0;
}

void TimeHandler::deleteTime() {
    delete start;
    start = nullptr;
}
