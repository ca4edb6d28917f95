#include <gtest/gtest.h>

#include "CaptureSoundDevice.h"
#include "ScratchDir.h"
#include "SdlAudioEnv.h"
#include "SdlSoundDevice.h"

#include <SDL/SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Event = CaptureSoundDevice::Event;

std::vector<int16_t> stereoRamp(int frames, int16_t base) {
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(static_cast<int16_t>(base + i));
        samples.push_back(static_cast<int16_t>(-(base + i)));
    }
    return samples;
}

void fill(SoundRequest& request, const std::vector<int16_t>& samples, SoundRequest* link) {
    request.data = samples.data();
    request.length = static_cast<uint32_t>(samples.size() * 2);
    request.type = SoundRequest::Stereo16;
    request.frequency = SdlSoundDevice::deviceRate;
    request.link = link;
}

TEST(CaptureSoundDeviceTest, LinkedBuffersAreTakenInOrderAndFinishOnlyOnceTaken) {
    CaptureSoundDevice device;
    ASSERT_TRUE(device.open());
    std::vector<int16_t> a = stereoRamp(4, 100), b = stereoRamp(4, 200);
    SoundRequest first, second;
    fill(first, a, nullptr);
    fill(second, b, &first);
    device.send(first);
    device.send(second);
    EXPECT_FALSE(device.check(first));
    EXPECT_TRUE(device.take());
    EXPECT_TRUE(device.check(first));
    EXPECT_FALSE(device.check(second));
    device.wait(second);  // takes it: nothing else would
    ASSERT_EQ(device.buffers.size(), 2u);
    EXPECT_EQ(device.buffers[0].request, &first);
    EXPECT_EQ(device.buffers[1].request, &second);
    EXPECT_EQ(device.buffers[0].type, 3);
    EXPECT_EQ(device.buffers[0].frequency, 44100u);
    std::vector<uint8_t> expected(16 + 16);
    std::memcpy(expected.data(), a.data(), 16);
    std::memcpy(expected.data() + 16, b.data(), 16);
    EXPECT_EQ(device.stream(), expected);
    ASSERT_GE(device.events.size(), 2u);
    EXPECT_EQ(device.events[0].kind, Event::Send);
    EXPECT_EQ(device.events[1].link, &first);
    // Each finished buffer raised the port signal; no break was asked for.
    EXPECT_EQ(device.waitSignals(), SoundDevice::portSignal);
}

TEST(CaptureSoundDeviceTest, AbortEndsAQueuedRequestAndBreakWakesTheWaiter) {
    CaptureSoundDevice device;
    std::vector<int16_t> a = stereoRamp(4, 1);
    SoundRequest request;
    fill(request, a, nullptr);
    device.send(request);
    device.abort(request);
    EXPECT_TRUE(device.check(request));
    device.wait(request);
    EXPECT_TRUE(device.buffers.empty());
    device.signalBreak();
    EXPECT_EQ(device.waitSignals(), SoundDevice::breakSignal);
    // With nothing queued and no break, a threadless device does not block.
    EXPECT_EQ(device.waitSignals(), 0u);
}

std::vector<int16_t> readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST(SdlSoundDeviceTest, LinkedBuffersPlayInOrderWithoutAGap) {
    ScratchDir scratch;
    useDiskAudio(scratch.path() + "/out.raw");
    SdlSoundDevice device;
    SKIP_OR_FAIL_WITHOUT_AUDIO(device.open(), SDL_GetError());
    std::vector<int16_t> a = stereoRamp(3000, 1000), b = stereoRamp(1000, 5000), c = stereoRamp(2500, 7000);
    SoundRequest ra, rb, rc;
    fill(ra, a, nullptr);
    fill(rb, b, &ra);
    fill(rc, c, &rb);
    device.send(ra);
    device.send(rb);
    device.send(rc);
    device.wait(ra);
    device.wait(rb);
    device.wait(rc);
    EXPECT_EQ(device.waitSignals(SoundDevice::portSignal), SoundDevice::portSignal);
    device.close();
    SDL_Quit();

    std::vector<int16_t> played = readRaw(scratch.path() + "/out.raw");
    std::vector<int16_t> expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), c.begin(), c.end());
    // Silence may come before the first buffer; then the three back to back.
    size_t start = 0;
    while (start < played.size() && played[start] == 0) ++start;
    ASSERT_GE(played.size(), start + expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin() + static_cast<long>(start)));
}

TEST(SdlSoundDeviceTest, AbortEndsAPlayingRequest) {
    useDummyAudio();
    SdlSoundDevice device;
    SKIP_OR_FAIL_WITHOUT_AUDIO(device.open(), SDL_GetError());
    std::vector<int16_t> tenSeconds(44100 * 2 * 10, 99);
    SoundRequest request;
    fill(request, tenSeconds, nullptr);
    device.send(request);
    SDL_Delay(50);
    EXPECT_FALSE(device.check(request));
    device.abort(request);
    EXPECT_TRUE(device.check(request));
    device.wait(request);
    device.close();
    SDL_Quit();
}

TEST(SdlSoundDeviceTest, BreakWakesAWaitAndEveryTypeFinishes) {
    useDummyAudio();
    SdlSoundDevice device;
    SKIP_OR_FAIL_WITHOUT_AUDIO(device.open(), SDL_GetError());
    std::vector<uint8_t> bytes(4000, 7);
    SoundRequest requests[4];
    for (int type = 0; type < 4; ++type) {
        requests[type].data = bytes.data();
        requests[type].length = static_cast<uint32_t>(bytes.size());
        requests[type].type = type;
        requests[type].frequency = 22050 + 11025 * type;
        device.send(requests[type]);
    }
    for (SoundRequest& request : requests) device.wait(request);
    device.signalBreak();
    EXPECT_TRUE(device.waitSignals(SoundDevice::breakSignal) & SoundDevice::breakSignal);
    device.close();
    SDL_Quit();
}

TEST(SdlSoundDeviceTest, OpenFailsWhileSdlAudioIsHeldElsewhere) {
    useDummyAudio();
    bool audio = SDL_Init(SDL_INIT_AUDIO) == 0;
    SKIP_OR_FAIL_WITHOUT_AUDIO(audio, SDL_GetError());
    SDL_AudioSpec spec;
    std::memset(&spec, 0, sizeof spec);
    spec.freq = 22050;
    spec.format = AUDIO_S16SYS;
    spec.channels = 1;
    spec.samples = 512;
    spec.callback = [](void*, Uint8* stream, int length) { std::memset(stream, 0, static_cast<size_t>(length)); };
    SKIP_OR_FAIL_WITHOUT_AUDIO(SDL_OpenAudio(&spec, nullptr) == 0, SDL_GetError());
    SdlSoundDevice device;
    EXPECT_FALSE(device.open());
    SDL_CloseAudio();
    EXPECT_TRUE(device.open());
    device.close();
    SDL_Quit();
}

}  // namespace
