#pragma once
// Sound device on SDL 1.2's one audio device. SDL's audio thread pulls the
// queued buffers through its callback, converting every sample type and
// frequency to 16-bit stereo at the device rate, so linked buffers of one
// stream join without a gap. open() fails while something else holds SDL's
// audio device (the WAV music, for one).
//
// At most one SdlSoundDevice is open at a time (SDL has one audio device).

#include "SoundDevice.h"

#include <cstdint>

class SdlSoundDevice : public SoundDevice {
public:
    static constexpr int deviceRate = 44100;

    ~SdlSoundDevice() override;
    bool open() override;
    void close() override;

    // SDL's audio callback; public for the C trampoline only.
    void fill(uint8_t* stream, int length);

private:
    void onAbort(SoundRequest& request, bool wasPlaying) override;

    bool opened = false;
    bool initialisedAudio = false;
    // Read position within the head request, in 16.16 frames.
    uint64_t headPosition = 0;
};
