#pragma once
// Raw-sample player: loads a PCM WAV file whole and loops it endlessly on a
// sound device, 38400 bytes per request with two requests in turn. The caller
// drives it: AHIPlayLoadSound starts the loop, AHIPlaySoundRoutine (or the
// Loop routine directly) keeps both requests fed, AHIPlayCloseSound stops it
// and AHIPlayCloseSoundFinal releases the device. Single thread; the device
// plays the queued requests on its own.
//
// Results: AHIPlayLoadSound 1 playing, 0 failed (device, file or format).

#include "SoundDevice.h"
#include "SoundRequest.h"

#include <cstdint>
#include <vector>

class SamplePlay {
public:
    explicit SamplePlay(SoundDevice& device);
    ~SamplePlay();
    SamplePlay(const SamplePlay&) = delete;
    SamplePlay& operator=(const SamplePlay&) = delete;

    void AHIPlayInit();
    int AHIPlayLoadSound(const char* name);
    // Waits for a finished request or the break signal; the first refills.
    // Returns the signals received.
    uint32_t AHIPlaySoundRoutine();
    void AHIPlaySoundRoutineLoop();
    void AHIPlayCloseSound();
    void AHIPlayCloseSoundFinal();

    // Finds the "fmt " and "data" chunks of a WAV file in bytes; fills the
    // sample fields and turns the samples in place into the device's signed
    // host-order ones. false for files that are short, not 8 or 16-bit PCM
    // in 1 or 2 channels, or without sample data.
    bool parseWav(std::vector<uint8_t>& bytes);

    static constexpr uint32_t defaultChunkSize = 38400;

    // Module state, readable by tests.
    std::vector<uint8_t> soundBuffer;  // the whole file
    uint32_t sampleStart = 0;          // sample data within soundBuffer
    uint32_t sampleSize = 0;
    uint32_t currentOffset = 0;
    uint32_t chunkSize = defaultChunkSize;
    int sampleType = SoundRequest::Stereo16;
    uint32_t sampleRate = 0;
    bool done = false;
    SoundRequest requests[2];
    uint8_t deviceResult = 255;  // 0 once the device is open
    bool needWait[2] = {false, false};
    int nextRequest = 0;
    SoundRequest* lastRequest = nullptr;

private:
    void sendNext();

    SoundDevice& device;
};
