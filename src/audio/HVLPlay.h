#pragma once
// Hardware-channel sample player: loads an IFF 8SVX sample and loops it in
// pieces of 1024 bytes, alternating two buffers, at the period the channel
// hardware would use (PAL clock / period). The device grants a stereo pair
// (both sides play the same bytes) or one channel. Each PlayLoop call copies
// and starts the next piece, first waiting for the piece before it.
// Single thread.
//
// Results: PlaySoundInit, PlayIt and HandleSound 1 prepared, 0 failed.

#include "SoundDevice.h"
#include "SoundRequest.h"

#include <cstdint>
#include <vector>

class HVLPlay {
public:
    static constexpr int BufferSize = 1024;
    static constexpr uint32_t palClock = 3546895;  // Hz, the colour clock the periods count

    explicit HVLPlay(SoundDevice& device);
    ~HVLPlay();
    HVLPlay(const HVLPlay&) = delete;
    HVLPlay& operator=(const HVLPlay&) = delete;

    int PlaySoundInit(const char* name);
    int PlayIt(const char* name);
    int HandleSound(const char* name, bool stereo);
    void PlayLoop();
    // period in clock ticks per sample, volume 0..64.
    void StartSound(uint32_t period, int volume, const uint8_t* data, int length, bool stereo);
    void WaitSound(bool stereo);
    void StopSound(bool stereo);
    void PlaySoundClose();

    // Finds VHDR and BODY by identifier in an 8SVX file; fills the sample
    // fields. false for a short or foreign file, 0 samples per second or an
    // empty body.
    bool parse8SVX(const std::vector<uint8_t>& bytes);

    // Sample state, readable by tests.
    std::vector<uint8_t> file;
    uint32_t bodyStart = 0;
    int32_t bodySize = 0;
    int32_t remainingLength = 0;
    int32_t stepForward = 0;  // bytes of the body already played
    int BufferSample = 0;
    bool Played = false;
    bool Stereo = false;
    uint32_t Rate = 0;  // period
    int Volume = 0;     // 0..64
    uint32_t samplesPerSecond = 0;
    uint32_t clock = palClock;

private:
    SoundDevice& device;
    bool opened = false;
    uint8_t buffers[2][BufferSize] = {};
    // A stereo pair gets both sides from one request of interleaved bytes.
    uint8_t pairBuffers[2][BufferSize * 2] = {};
    SoundRequest requests[3];  // 0 left or mono, 1 right, 2 control
};
