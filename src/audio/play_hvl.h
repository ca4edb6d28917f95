#pragma once
// Plays one HVL or AHX tune on a sound device with two buffers of one frame
// (3840 bytes, 16-bit stereo at 48000 Hz) each. initHV starts it; the user
// calls loopHV repeatedly to keep the two requests fed (each call waits for
// a finished buffer or the break signal); closeHV ends it. Single thread; the
// device plays the queued buffers on its own.

#include "SoundDevice.h"
#include "SoundRequest.h"
#include "hvl_replay.h"

#include <cstdint>
#include <vector>

class play_hvl {
public:
    static constexpr uint32_t frequency = 48000;
    static constexpr uint32_t bufferLength = 3840;  // one frame: 960 stereo 16-bit samples
    static_assert(bufferLength == frequency / 50 * 4);

    explicit play_hvl(SoundDevice& device);
    ~play_hvl();
    play_hvl(const play_hvl&) = delete;
    play_hvl& operator=(const play_hvl&) = delete;

    // 1 started, 0 failed (device or tune; the device is closed again).
    int initHV(const char* name);
    // The done flag: 0 while playing, 1 once a break arrived; 0 when not playing.
    int loopHV();
    void closeHV();
    int init();
    void shut();
    void mix_and_play(hvl_tune* tune);

    hvl_tune* tune2 = nullptr;
    int16_t hvlStatement = 0;  // playing
    int16_t done = 0;

private:
    SoundDevice& device;
    bool opened = false;
    std::vector<int8_t> buffers;  // two frames back to back
    SoundRequest requests[2];
    bool needWait[2] = {false, false};
    int nextBuffer = 0;
    SoundRequest* link = nullptr;

    void send(hvl_tune* tune);
};
