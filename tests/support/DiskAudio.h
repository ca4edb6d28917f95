#pragma once
// Listening to the real SDL sound device through SDL's disk driver (set it up
// with useDiskAudio before the device opens): what the driver wrote, read
// back, against what the player's decoder produced.
//
//   ListeningSdlDevice: the real device; drainQueue() waits until every sent
//   request has been taken, so that close() lets the rest play out (a natural
//   end); sentFrames counts the frames sent, in the requests' own rate.
//   atDeviceRate: 16-bit stereo frames at a request rate, converted the way
//   the device defines it (output frame j plays input frame
//   floor(j x floor(rate x 65536 / 44100) / 65536), the position running on
//   across requests).
//   playedBackToBack: the played samples, after the silence before the first
//   sound, equal the expected ones from their first sound to their end, and
//   nothing but silence follows. A gap or a dropped sample fails it.

#include "SdlSoundDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class ListeningSdlDevice : public SdlSoundDevice {
public:
    void drainQueue();
    uint64_t sentFrames = 0;
    int sentRequests = 0;

protected:
    void onSend(SoundRequest& request) override;
};

std::vector<int16_t> readDiskAudio(const std::string& path);
std::vector<int16_t> atDeviceRate(const std::vector<int16_t>& stereo, uint32_t rate);
testing::AssertionResult playedBackToBack(const std::vector<int16_t>& played, const std::vector<int16_t>& expected);
