#pragma once
// One-input entry points for the sound readers, for fuzzers and the mutation
// test: each reads the bytes as its reader would a file and, for a tune that
// loads, plays a few frames, since the replayer indexes by the file's numbers.
// Each returns 0.

#include "CaptureSoundDevice.h"
#include "HVLPlay.h"
#include "SamplePlay.h"
#include "hvl_replay.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline int fuzzWavSample(const uint8_t* data, size_t size) {
    CaptureSoundDevice device;
    SamplePlay player(device);
    std::vector<uint8_t> bytes(data, data + size);
    player.parseWav(bytes);
    return 0;
}

inline int fuzz8SvxSample(const uint8_t* data, size_t size) {
    CaptureSoundDevice device;
    HVLPlay player(device);
    player.parse8SVX(std::vector<uint8_t>(data, data + size));
    return 0;
}

// rate: the output rate the tune is mixed at. The replayer and the mixer take
// the same paths at any rate; a frame's mixing work grows with it (rate / 50
// samples per frame).
inline int fuzzHvlTuneAt(const uint8_t* data, size_t size, uint32_t rate) {
    if (size > 0xFFFFFFFFu || rate < 50) return 0;
    hvl_InitReplayer();
    hvl_tune* tune = hvl_ParseTune(data, static_cast<uint32_t>(size), rate, 4);
    if (tune != nullptr) {
        // Exactly one frame of interleaved 16-bit stereo, so a write past it
        // is caught.
        std::vector<int8_t> frame(rate / 50 * 4);
        for (int i = 0; i < 100; ++i) hvl_DecodeFrame(tune, frame.data(), frame.data() + 2, 4);
    }
    hvl_FreeTune(tune);
    return 0;
}

// At the player's rate.
inline int fuzzHvlTune(const uint8_t* data, size_t size) { return fuzzHvlTuneAt(data, size, 48000); }
