/*
 * Checks SamplePlay, which loads a WAV file and streams it to a sound device in chunks of up to
 * 38400 bytes over two linked requests, returning to the start after the last chunk.
 * CaptureSoundDevice tests cover sample types, the bytes of each buffer, chunk lookup, refusal of
 * bad files, and how close and break stop the feed. SDL tests record real playback to disk and
 * compare it with the expected looped stream at the device rate. AHIPlayLoadSound must succeed
 * before the routine calls, and only AHIPlayCloseSoundFinal closes the device.
 */
#include <gtest/gtest.h>

#include "CaptureSoundDevice.h"
#include "DiskAudio.h"
#include "SamplePlay.h"
#include "ScratchDir.h"
#include "SdlAudioEnv.h"
#include "WavWriter.h"

#include <SDL/SDL.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

std::string asString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Ramp i*7+seed, wrapping in int16, so a misplaced or repeated sample shows in a byte comparison.
std::vector<int16_t> pattern(size_t count, int seed) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(i * 7 + seed);
    return samples;
}

// Copies length bytes starting at from; the caller keeps from+length within bytes.
std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t from, size_t length) {
    return std::vector<uint8_t>(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + length));
}

TEST(SamplePlayTest, TwoChunksPlayInTurnAndLoop) {
    ScratchDir scratch;
    // 76800 bytes of 16-bit stereo: exactly two chunks.
    std::vector<uint8_t> wav = makeWav(2, 16, 22050, pattern(38400, 3));
    scratch.write("two.wav", asString(wav));
    CaptureSoundDevice device;
    SamplePlay player(device);
    ASSERT_EQ(player.AHIPlayLoadSound("two.wav"), 1);
    // Both requests go out at once, the second linked to the first.
    ASSERT_EQ(device.queued(), 2u);
    // The link points at the player's own first request slot.
    EXPECT_EQ(device.events[1].link, &player.requests[0]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(player.AHIPlaySoundRoutine(), SoundDevice::portSignal);
    ASSERT_GE(device.buffers.size(), 3u);
    // Sample data starts after the 44-byte header that makeWav writes.
    std::vector<uint8_t> data = slice(wav, 44, 76800);
    std::vector<uint8_t> first = slice(data, 0, 38400), second = slice(data, 38400, 38400);
    EXPECT_EQ(device.buffers[0].bytes, first);
    EXPECT_EQ(device.buffers[1].bytes, second);
    // The third buffer starts over: after the last chunk the sound loops to its beginning.
    EXPECT_EQ(device.buffers[2].bytes, first);
    EXPECT_EQ(device.buffers[0].type, 3);
    EXPECT_EQ(device.buffers[0].frequency, 22050u);
    EXPECT_EQ(device.buffers[0].volume, 0x10000);
    EXPECT_EQ(device.buffers[0].position, 0x8000);
    // The stream goes on: another wake-up queues the second chunk again.
    device.take();
    player.AHIPlaySoundRoutineLoop();
    EXPECT_EQ(device.buffers[3].bytes, second);
}

TEST(SamplePlayTest, ShortSoundIsSentWholeEveryTime) {
    ScratchDir scratch;
    std::vector<uint8_t> wav = makeWav(1, 16, 8000, pattern(500, 1));
    scratch.write("short.wav", asString(wav));
    CaptureSoundDevice device;
    SamplePlay player(device);
    ASSERT_EQ(player.AHIPlayLoadSound("short.wav"), 1);
    for (int i = 0; i < 4; ++i) player.AHIPlaySoundRoutine();
    ASSERT_GE(device.buffers.size(), 4u);
    for (const auto& buffer : device.buffers) {
        // 500 mono 16-bit samples are 1000 bytes, less than one chunk, so every buffer holds the
        // whole data.
        EXPECT_EQ(buffer.bytes, slice(wav, 44, 1000));
        EXPECT_EQ(buffer.type, 1);
    }
}

TEST(SamplePlayTest, SampleTypeFollowsChannelsAndBits) {
    // Type codes: 0 mono 8-bit, 1 mono 16-bit, 2 stereo 8-bit, 3 stereo 16-bit.
    struct {
        int channels, bits, type;
    } cases[] = {{1, 8, 0}, {1, 16, 1}, {2, 8, 2}, {2, 16, 3}};
    for (const auto& c : cases) {
        ScratchDir scratch;
        // For 8 bits each value is stored as one unsigned byte; worked: 200 - 128 = 72, 17 - 128 =
        // -111.
        std::vector<int16_t> samples = {0, 1, 127, 128, 200, 255, 17, 3};
        std::vector<uint8_t> wav = makeWav(c.channels, c.bits, 11025, samples);
        scratch.write("s.wav", asString(wav));
        CaptureSoundDevice device;
        SamplePlay player(device);
        ASSERT_EQ(player.AHIPlayLoadSound("s.wav"), 1) << c.channels << " " << c.bits;
        device.take();
        ASSERT_FALSE(device.buffers.empty());
        EXPECT_EQ(device.buffers[0].type, c.type);
        if (c.bits == 16) {
            // In host order (little-endian here).
            EXPECT_EQ(device.buffers[0].bytes, slice(wav, 44, wav.size() - 44));
        } else {
            // WAV's unsigned bytes become the device's signed ones: 128 is silence.
            const std::vector<int8_t> signedBytes = {-128, -127, -1, 0, 72, 127, -111, -125};
            EXPECT_EQ(device.buffers[0].bytes, std::vector<uint8_t>(signedBytes.begin(), signedBytes.end()));
        }
    }
}

// Through the real device: the sound looped in chunks of 38400 bytes, the
// last one of each loop short, plays back to back; 8-bit WAV samples are
// unsigned, so 128 is silence. The long case keeps a caller sending requests
// of 9,600 frames for ten seconds.
struct LoopCase {
    // frames is the sound's length in sample frames, requests how many the caller sends before
    // stopping.
    const char* name;
    int channels, bits, rate;
    size_t frames;
    int requests;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

class SamplePlaySdlTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(SamplePlaySdlTest, LoopsBackToBackThroughSdl) {
    const LoopCase& c = GetParam();
    ScratchDir scratch;
    std::vector<int16_t> stored, expected;  // as in the file; as the device plays it
    // Pattern values v in 0..250; 16-bit files store (v-125)*211, at most 26375 in size, and 8-bit
    // files store v as the unsigned byte.
    for (size_t n = 0; n < c.frames * static_cast<size_t>(c.channels); ++n) {
        const int v = static_cast<int>((n * 37 + n / 3) % 251);
        stored.push_back(static_cast<int16_t>(c.bits == 16 ? (v - 125) * 211 : v));
    }
    scratch.write("s.wav", asString(makeWav(c.channels, c.bits, c.rate, stored)));
    useDiskAudio(scratch.path() + "/out.raw", 20);
    ListeningSdlDevice device;
    {
        SamplePlay player(device);
        const int started = player.AHIPlayLoadSound("s.wav");
        SKIP_OR_FAIL_WITHOUT_AUDIO(started == 1, SDL_GetError());
        while (device.sentRequests < c.requests) player.AHIPlaySoundRoutine();
        device.drainQueue();
        player.AHIPlayCloseSoundFinal();
    }
    SDL_Quit();
    // Each sent frame maps to stored frame frame % c.frames, a mono sample feeds both sides, and
    // an 8-bit v becomes (v-128)*256, so 200 gives 18432.
    for (uint64_t frame = 0; frame < device.sentFrames; ++frame)
        for (int side = 0; side < 2; ++side) {
            const int16_t v = stored[(frame % c.frames) * static_cast<size_t>(c.channels) + (c.channels == 2 ? static_cast<size_t>(side) : 0)];
            expected.push_back(static_cast<int16_t>(c.bits == 16 ? v : (v - 128) * 256));
        }
    // At least two full passes, so the wrap back to the start is in the recording.
    EXPECT_GE(device.sentFrames, c.frames * 2);
    EXPECT_TRUE(playedBackToBack(readDiskAudio(scratch.path() + "/out.raw"), atDeviceRate(expected, static_cast<uint32_t>(c.rate))));
}

// Stereo16At44100 is 9600+9600+800 frames; Mono8At22050 fits in one chunk; the ten-second case is
// ten 9600-frame chunks plus 4000 frames, so 53 requests cover four loops and most of a fifth.
INSTANTIATE_TEST_SUITE_P(Kinds, SamplePlaySdlTest,
                         ::testing::Values(LoopCase{"Stereo16At44100", 2, 16, 44100, 20000, 6},
                                           LoopCase{"Mono8At22050", 1, 8, 22050, 9000, 4},
                                           LoopCase{"TenSecondsOfStereo16At48000", 2, 16, 48000, 100000, 53}),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

TEST(SamplePlayTest, ChunksAreFoundByIdentifier) {
    ScratchDir scratch;
    // Rebuilds a canonical file with an 18-byte fmt chunk and a LIST chunk before data, so the
    // reader must walk chunks by identifier and size.
    std::vector<uint8_t> canonical = makeWav(1, 8, 8000, {10, 20, 30, 40});
    // fmt chunk with 2 extra bytes and a LIST chunk of odd size (padded) before data.
    std::vector<uint8_t> wav(canonical.begin(), canonical.begin() + 12);
    std::vector<uint8_t> fmt(canonical.begin() + 12, canonical.begin() + 36);
    // Byte 4 of the fmt chunk is the low byte of its size, raised from 16 to 18 to cover the two
    // zero bytes added.
    fmt[4] = 18;
    fmt.push_back(0);
    fmt.push_back(0);
    wav.insert(wav.end(), fmt.begin(), fmt.end());
    // Size 3 plus one pad byte: the reader must round odd sizes up to reach the data chunk.
    const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    wav.insert(wav.end(), list, list + sizeof list);
    wav.insert(wav.end(), canonical.begin() + 36, canonical.end());
    scratch.write("odd.wav", asString(wav));
    CaptureSoundDevice device;
    SamplePlay player(device);
    ASSERT_EQ(player.AHIPlayLoadSound("odd.wav"), 1);
    device.take();
    // Stored 10 becomes signed 10-128 = -118, which as an unsigned byte is 138, the same as adding
    // 128.
    EXPECT_EQ(device.buffers[0].bytes, (std::vector<uint8_t>{10 + 128, 20 + 128, 30 + 128, 40 + 128}));
    EXPECT_EQ(device.buffers[0].frequency, 8000u);
}

TEST(SamplePlayTest, UnplayableFilesAreRefused) {
    std::vector<uint8_t> good = makeWav(1, 16, 8000, {1, 2, 3, 4});
    // Copy of good with one byte replaced; in the 44-byte header, offset 20 is the format tag, 22
    // the channel count, 34 the bits per sample, and 0 the first byte of RIFF.
    auto withByte = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // "short" ends inside the fmt chunk at 30 bytes; "no data chunk" keeps the full 36 bytes of
    // RIFF header and fmt chunk and nothing after.
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"short", slice(good, 0, 30)},
        {"empty data", makeWav(1, 16, 8000, {})},
        {"not PCM", withByte(20, 3)},
        {"three channels", withByte(22, 3)},
        {"24-bit", withByte(34, 24)},
        {"not RIFF", withByte(0, 'X')},
        {"no data chunk", slice(good, 0, 36)},
    };
    for (const auto& c : cases) {
        ScratchDir scratch;
        scratch.write("bad.wav", asString(c.bytes));
        CaptureSoundDevice device;
        SamplePlay player(device);
        // A refused file neither sends nor queues anything.
        EXPECT_EQ(player.AHIPlayLoadSound("bad.wav"), 0) << c.what;
        EXPECT_TRUE(device.buffers.empty()) << c.what;
        EXPECT_EQ(device.queued(), 0u) << c.what;
    }
    ScratchDir scratch;
    CaptureSoundDevice device;
    SamplePlay player(device);
    EXPECT_EQ(player.AHIPlayLoadSound("missing.wav"), 0);
    scratch.write("good.wav", asString(good));
    device.setOpenFails(true);
    // A readable file is still refused when the device cannot be opened.
    EXPECT_EQ(player.AHIPlayLoadSound("good.wav"), 0);
}

TEST(SamplePlayTest, CloseAbortsWhatIsStillQueued) {
    ScratchDir scratch;
    scratch.write("s.wav", asString(makeWav(2, 16, 44100, pattern(40000, 0))));
    CaptureSoundDevice device;
    SamplePlay player(device);
    ASSERT_EQ(player.AHIPlayLoadSound("s.wav"), 1);
    // Closing right after load aborts both requests queued at load, and no buffer is ever
    // collected.
    player.AHIPlayCloseSound();
    EXPECT_EQ(device.queued(), 0u);
    EXPECT_TRUE(device.buffers.empty());
    int aborts = 0;
    for (const auto& event : device.events) aborts += event.kind == CaptureSoundDevice::Event::Abort;
    EXPECT_EQ(aborts, 2);
    // Done: a later wake-up sends nothing.
    player.AHIPlaySoundRoutineLoop();
    EXPECT_EQ(device.queued(), 0u);
    // Only the final close closes the device itself.
    player.AHIPlayCloseSoundFinal();
    EXPECT_EQ(device.closeCount, 1);
}

TEST(SamplePlayTest, BreakSignalDoesNotFeed) {
    ScratchDir scratch;
    scratch.write("s.wav", asString(makeWav(1, 8, 8000, std::vector<int16_t>(100, 5))));
    CaptureSoundDevice device;
    SamplePlay player(device);
    ASSERT_EQ(player.AHIPlayLoadSound("s.wav"), 1);
    device.signalBreak();
    EXPECT_EQ(player.AHIPlaySoundRoutine(), SoundDevice::breakSignal);
    // A break returns breakSignal and leaves the two load-time requests queued without adding
    // more.
    EXPECT_EQ(device.queued(), 2u);
}

}  // namespace
