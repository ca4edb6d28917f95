#pragma once
// One buffer of PCM sound handed to a SoundDevice. The caller owns the request
// and its buffer; the buffer must stay untouched from send() until the device
// reports the request finished (check() true or wait() returned).
//
// Samples are signed, 16-bit ones in host byte order; stereo frames are
// interleaved left, right.

#include <cstdint>

struct SoundRequest {
    enum Type { Mono8 = 0, Mono16 = 1, Stereo8 = 2, Stereo16 = 3 };

    const void* data = nullptr;
    uint32_t length = 0;        // bytes
    int type = Stereo16;        // 0..3 as in Type
    uint32_t frequency = 0;     // sample frames per second
    int32_t volume = 0x10000;   // 16.16, 1.0 is full volume
    int32_t position = 0x8000;  // 16.16 pan, 0.5 is the centre
    // The request sent just before, which this one follows without a gap, or
    // null. Requests play in the order they were sent either way.
    SoundRequest* link = nullptr;

    // Device-side state; the caller reads it only through the device.
    enum class State { Idle, Queued, Done };
    State state = State::Idle;

    static int bytesPerFrame(int type) { return (type & 1 ? 2 : 1) * (type & 2 ? 2 : 1); }
};
