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

inline int fuzzHvlTune(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    hvl_InitReplayer();
    hvl_tune* tune = hvl_ParseTune(data, static_cast<uint32_t>(size), 48000, 4);
    if (tune != nullptr) {
        std::vector<int8_t> frame(3840);
        for (int i = 0; i < 100; ++i) hvl_DecodeFrame(tune, frame.data(), frame.data() + 2, 4);
    }
    hvl_FreeTune(tune);
    return 0;
}
