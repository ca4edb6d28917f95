/*
 * Keeps the request queue that every sound backend shares: each public call takes the lock,
 * changes queue and request states, then calls a backend hook. A request goes from Idle to Queued
 * on send(), to Done when finished or aborted, and back to Idle once wait() returns. The blocking
 * calls first try progress(), then sleep on the condition variable, which finishHead(),
 * abortAll(), abort() and signalBreak() notify.
 */
#include "SoundDevice.h"

#include <algorithm>

void SoundDevice::send(SoundRequest& request) {
    std::lock_guard<std::mutex> guard(lock);
    request.state = SoundRequest::State::Queued;
    queue.push_back(&request);
    onSend(request);
}

bool SoundDevice::check(SoundRequest& request) {
    std::lock_guard<std::mutex> guard(lock);
    onCheck(request);
    return request.state != SoundRequest::State::Queued;
}

void SoundDevice::wait(SoundRequest& request) {
    std::unique_lock<std::mutex> guard(lock);
    onWait(request);
    while (request.state == SoundRequest::State::Queued) {
        if (!progress()) changed.wait(guard);
    }
    request.state = SoundRequest::State::Idle;
}

void SoundDevice::abort(SoundRequest& request) {
    std::lock_guard<std::mutex> guard(lock);
    auto found = std::find(queue.begin(), queue.end(), &request);
    if (found == queue.end()) return;
    // The hook is told whether the aborted request was at the queue's front, the one a backend may
    // already be taking.
    bool wasPlaying = found == queue.begin();
    queue.erase(found);
    request.state = SoundRequest::State::Done;
    onAbort(request, wasPlaying);
    changed.notify_all();
}

uint32_t SoundDevice::waitSignals(uint32_t mask) {
    std::unique_lock<std::mutex> guard(lock);
    while ((signals & mask) == 0) {
        // A backend without a thread of its own may finish a request inside progress(), so the
        // signals are checked again before sleeping.
        if (progress()) continue;
        // Nothing can finish without a queue and only a break could wake us.
        if (!playsOnItsOwn() || (queue.empty() && (mask & breakSignal) == 0)) return 0;
        changed.wait(guard);
    }
    uint32_t raised = signals & mask;
    // Only the signals in the mask are cleared; any others stay raised for a later call.
    signals &= ~mask;
    return raised;
}

void SoundDevice::signalBreak() {
    std::lock_guard<std::mutex> guard(lock);
    signals |= breakSignal;
    changed.notify_all();
}

void SoundDevice::finishHead() {
    if (queue.empty()) return;
    queue.front()->state = SoundRequest::State::Done;
    queue.pop_front();
    signals |= portSignal;
    changed.notify_all();
}

void SoundDevice::abortAll() {
    for (SoundRequest* request : queue) request->state = SoundRequest::State::Done;
    queue.clear();
    changed.notify_all();
}
