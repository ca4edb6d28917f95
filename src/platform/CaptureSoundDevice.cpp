/*
 * Records what the player sends instead of playing it: each hook appends one event to the log, and
 * progress() copies the queue head into buffers, logs a Take and finishes that request. take() and
 * close() hold the device lock while they touch the queue, and the breakAfter count is checked
 * after every take.
 */
#include "CaptureSoundDevice.h"

bool CaptureSoundDevice::open() {
    // A device set to fail never counts as open, so openCount counts only successful opens.
    if (openFails) return false;
    isOpen = true;
    ++openCount;
    return true;
}

void CaptureSoundDevice::close() {
    std::lock_guard<std::mutex> guard(lock);
    abortAll();
    isOpen = false;
    ++closeCount;
}

bool CaptureSoundDevice::take() {
    std::lock_guard<std::mutex> guard(lock);
    return progress();
}

std::vector<uint8_t> CaptureSoundDevice::stream() const {
    std::vector<uint8_t> all;
    for (const Buffer& buffer : buffers) all.insert(all.end(), buffer.bytes.begin(), buffer.bytes.end());
    return all;
}

void CaptureSoundDevice::onSend(SoundRequest& request) {
    // Only sends record a link; every other event leaves it null.
    events.push_back({Event::Send, &request, request.link});
}

void CaptureSoundDevice::onCheck(SoundRequest& request) {
    events.push_back({Event::Check, &request, nullptr});
}

void CaptureSoundDevice::onWait(SoundRequest& request) {
    events.push_back({Event::Wait, &request, nullptr});
}

void CaptureSoundDevice::onAbort(SoundRequest& request, bool) {
    events.push_back({Event::Abort, &request, nullptr});
}

bool CaptureSoundDevice::progress() {
    if (queue.empty()) return false;
    SoundRequest& head = *queue.front();
    Buffer buffer;
    const uint8_t* bytes = static_cast<const uint8_t*>(head.data);
    // A request with null data still yields a buffer, with no bytes but its type, frequency,
    // volume and position kept.
    if (bytes != nullptr) buffer.bytes.assign(bytes, bytes + head.length);
    buffer.type = head.type;
    buffer.frequency = head.frequency;
    buffer.volume = head.volume;
    buffer.position = head.position;
    buffer.request = &head;
    buffers.push_back(std::move(buffer));
    events.push_back({Event::Take, &head, nullptr});
    finishHead();
    // Clearing breakAt stops the check after it fires once; e.g. breakAfter(3) raises the signal
    // on the third take and later takes do not test the count again.
    if (breakAt != 0 && buffers.size() >= breakAt) {
        signals |= breakSignal;
        breakAt = 0;
    }
    return true;
}
