#include <gtest/gtest.h>

#include "CaptureSoundDevice.h"
#include "DiskAudio.h"
#include "ScratchDir.h"
#include "SdlAudioEnv.h"
#include "SdlSoundDevice.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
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

// The start of what the disk driver wrote: it writes far faster than real time.
std::vector<int16_t> readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int16_t> samples(1 << 22);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<size_t>(in.gcount()) / 2);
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

uintmax_t sizeOf(const std::string& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// Waits until the disk driver has written `blocks` more callback blocks than
// `from` bytes; false after ten seconds (a device that stopped calling back).
bool grownBy(const std::string& path, uintmax_t from, int blocks) {
    const uintmax_t target = from + static_cast<uintmax_t>(blocks) * SdlSoundDevice::callbackFrames * 4;
    for (int i = 0; i < 10000 && sizeOf(path) < target; ++i) SDL_Delay(1);
    return sizeOf(path) >= target;
}

// A sound shorter than one callback block, alone: it plays one callback after
// it was sent, whole, without waiting for more sound; a second one, sent after
// the first has had time to play, plays whole before close() returns. The
// time is counted in blocks the driver wrote, and a first sound held back for
// more would run into the second.
TEST(SdlSoundDeviceTest, ALoneShortSoundPlaysWholeAndInTime) {
    ScratchDir scratch;
    const std::string out = scratch.path() + "/out.raw";
    useDiskAudio(out, 20);
    SdlSoundDevice device;
    SKIP_OR_FAIL_WITHOUT_AUDIO(device.open(), SDL_GetError());
    std::vector<int16_t> a = stereoRamp(1000, 300), b = stereoRamp(1500, 2000);
    SoundRequest ra, rb;
    fill(ra, a, nullptr);
    fill(rb, b, nullptr);
    const uintmax_t atFirst = sizeOf(out);
    device.send(ra);
    device.wait(ra);
    // The block being filled when it was sent, the one it is held back for
    // and the one it plays in, with margin for the driver's write buffer.
    const bool played = grownBy(out, atFirst, 5);
    device.send(rb);
    device.wait(rb);
    device.close();
    SDL_Quit();
    EXPECT_TRUE(played);

    const std::vector<int16_t> recorded = readDiskAudio(out);
    auto soundFrom = [&recorded](size_t from) {
        while (from < recorded.size() && recorded[from] == 0) ++from;
        return from;
    };
    const size_t startA = soundFrom(0);
    ASSERT_LE(startA + a.size(), recorded.size()) << "the first sound was dropped";
    EXPECT_TRUE(std::equal(a.begin(), a.end(), recorded.begin() + static_cast<long>(startA)));
    const size_t startB = soundFrom(startA + a.size());
    ASSERT_LE(startB + b.size(), recorded.size()) << "the second sound was dropped at close";
    EXPECT_GT(startB, startA + a.size()) << "the first sound waited for the second";
    EXPECT_TRUE(std::equal(b.begin(), b.end(), recorded.begin() + static_cast<long>(startB)));
    EXPECT_EQ(soundFrom(startB + b.size()), recorded.size()) << "sound after the second one";
}

// A player with two buffers in flight, each far smaller than SDL's callback
// block, refilling one as soon as it has finished: the real device must play
// them back to back, converted from every sample type and rate.
struct StreamCase {
    const char* name;
    int type;
    uint32_t rate;
    uint32_t framesPerRequest;
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class SdlSoundDeviceStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(SdlSoundDeviceStreamTest, SmallDoubleBufferedRequestsPlayBackToBack) {
    const StreamCase& c = GetParam();
    ScratchDir scratch;
    useDiskAudio(scratch.path() + "/out.raw", 20);
    ListeningSdlDevice device;
    SKIP_OR_FAIL_WITHOUT_AUDIO(device.open(), SDL_GetError());
    const int channels = c.type & 2 ? 2 : 1;
    const bool wide = c.type & 1;
    // About 0.6 s of a sawtooth, different on the two sides.
    const uint32_t total = c.rate * 6 / 10;
    auto value = [](uint32_t n, int channel) { return static_cast<int>((n * 7 + static_cast<uint32_t>(channel) * 50 + 13) % 241) - 120; };
    std::vector<int16_t> expected;
    for (uint32_t n = 0; n < total; ++n)
        for (int side = 0; side < 2; ++side) {
            const int v = value(n, channels == 2 ? side : 0);
            expected.push_back(static_cast<int16_t>(wide ? v * 97 : v * 256));
        }
    std::vector<uint8_t> buffers[2];
    SoundRequest requests[2];
    SoundRequest* link = nullptr;
    int next = 0;
    for (uint32_t first = 0, count = 0; first < total; first += c.framesPerRequest, ++count) {
        if (count >= 2) device.wait(requests[next]);
        std::vector<uint8_t>& bytes = buffers[next];
        bytes.clear();
        for (uint32_t n = first; n < std::min(total, first + c.framesPerRequest); ++n)
            for (int channel = 0; channel < channels; ++channel) {
                const int v = value(n, channel);
                if (wide) {
                    const int16_t sample = static_cast<int16_t>(v * 97);
                    bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
                    bytes.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
                } else {
                    bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(v)));
                }
            }
        SoundRequest& request = requests[next];
        request.data = bytes.data();
        request.length = static_cast<uint32_t>(bytes.size());
        request.type = c.type;
        request.frequency = c.rate;
        request.link = link;
        device.send(request);
        link = &request;
        next ^= 1;
    }
    device.wait(requests[0]);
    device.wait(requests[1]);
    device.close();
    SDL_Quit();
    EXPECT_TRUE(playedBackToBack(readDiskAudio(scratch.path() + "/out.raw"), atDeviceRate(expected, c.rate)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SdlSoundDeviceStreamTest,
    ::testing::Values(StreamCase{"Stereo16At44100", SoundRequest::Stereo16, 44100, 441},
                      StreamCase{"Mono16At48000", SoundRequest::Mono16, 48000, 960},
                      StreamCase{"Mono8At22050", SoundRequest::Mono8, 22050, 700},
                      StreamCase{"Stereo8At32000", SoundRequest::Stereo8, 32000, 250}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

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
