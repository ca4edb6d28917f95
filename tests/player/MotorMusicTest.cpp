/*
 * These tests cover the WAV music and sample player. startMusic loads a WAV into the global wave,
 * and SDL's audio callback play() copies it into each request, looping back to the start. The disk
 * driver is used where the output itself is checked, and the dummy driver elsewhere. The tests
 * also cover the refusal messages on stderr, the silent refusals for other settings, the contest
 * for SDL audio with SdlSoundDevice, and a sample that plays until quit. wave is global, so tests
 * that fill it in by hand clear it afterwards.
 */
#include <gtest/gtest.h>

#include "MotorMusic.h"
#include "ScratchDir.h"
#include "SdlAudioEnv.h"
#include "SdlSoundDevice.h"
#include "WavWriter.h"

#include <SDL/SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

// The value rises by 37 per sample from 100, so no value is 0 and any gap or repeat breaks the
// sequence. For 600 samples the largest value is 22263, which fits in int16_t.
std::vector<int16_t> pattern(size_t count) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(100 + i * 37);
    return samples;
}

// The start of what the disk driver wrote: it writes far faster than real time.
std::vector<int16_t> readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads at most 1 << 22 samples (8 MiB) and keeps only as many as were actually read.
    std::vector<int16_t> samples(1 << 22);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<size_t>(in.gcount()) / 2);
    return samples;
}

// The WAV loop must reach the file with no gap or seam, across several callback requests.
TEST(MotorMusicTest, DiskHoldsTheWavLoopedWithoutAGap) {
    ScratchDir scratch;
    useDiskAudio(scratch.path() + "/out.raw");
    // 300 stereo frames, far shorter than one callback request.
    std::vector<int16_t> samples = pattern(600);
    scratch.makeDir("data");
    ASSERT_TRUE(writeWav("data/music.wav", 2, 16, 22050, samples));
    int started = startMusic(1, 5, "data/music.wav");
    SKIP_OR_FAIL_WITHOUT_AUDIO(started == 1, SDL_GetError());
    EXPECT_TRUE(musicPlaying());
    // Let a few callback requests reach the file, however busy the machine.
    std::string out = scratch.path() + "/out.raw";
    auto written = [&] {
        std::error_code ec;
        auto size = std::filesystem::file_size(out, ec);
        return ec ? 0 : size;
    };
    // Waits until at least 65536 bytes are written, or up to 5 s.
    for (int waited = 0; waited < 5000 && written() < 65536; waited += 20) SDL_Delay(20);
    stopMusic();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    EXPECT_EQ(wave.sound, nullptr);
    EXPECT_FALSE(musicPlaying());
    SDL_Quit();
    std::vector<int16_t> played = readRaw(scratch.path() + "/out.raw");
    // The device plays silence while paused, before the music starts.
    size_t start = 0;
    while (start < played.size() && played[start] == 0) ++start;
    // Because pattern() has no zero, the first non-zero sample is where the music starts. At least
    // three full loops must follow it.
    ASSERT_GT(played.size(), start + samples.size() * 3);
    // Every sample from there on must equal pattern[(i - start) % 600].
    for (size_t i = start; i < played.size(); ++i) ASSERT_EQ(played[i], samples[(i - start) % samples.size()]) << i;
}

TEST(MotorMusicTest, PlayLoopsTheSampleWithinOneRequest) {
    // Without an open device SDL mixes as signed 16-bit little-endian.
    std::vector<int16_t> sample = {1, 2, 3, 4};  // 8 bytes
    // Positions and requests are in bytes. Example {4, 12}: the copy starts at sample 3, copies 3
    // and 4, wraps to 1, 2, 3, 4, reaches byte 8 and wraps soundpos back to 0.
    struct {
        int position, request, endPosition;
        std::vector<int16_t> expected;
    } cases[] = {
        {0, 8, 0, {1, 2, 3, 4}},
        {4, 12, 0, {3, 4, 1, 2, 3, 4}},
        {2, 22, 0, {2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}},
        {0, 20, 4, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2}},
        {6, 2, 0, {4}},
    };
    for (const auto& c : cases) {
        wave.sound = reinterpret_cast<Uint8*>(sample.data());
        wave.soundlen = 8;
        wave.soundpos = c.position;
        std::vector<int16_t> stream(static_cast<size_t>(c.request / 2), 0);
        // The stream starts as zeros, so mixing the sample into it leaves exactly the sample
        // values.
        play(nullptr, reinterpret_cast<Uint8*>(stream.data()), c.request);
        EXPECT_EQ(stream, c.expected) << c.position << " " << c.request;
        // Example {0, 20}: two whole loops take 16 bytes, and the last 4 bytes leave soundpos at
        // 4.
        EXPECT_EQ(wave.soundpos, c.endPosition) << c.position << " " << c.request;
    }
    // wave is cleared so that it no longer points at the local sample.
    wave = {};
}

TEST(MotorMusicTest, FailedLoadNamesTheFileItTried) {
    ScratchDir scratch;
    useDummyAudio();
    testing::internal::CaptureStderr();
    EXPECT_EQ(startMusic(1, 5, "data/elsewhere.wav"), 0);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "Could not open data/elsewhere.wav: No such file or directory; the music is off\n");
    EXPECT_FALSE(musicPlaying());
    stopMusic();  // nothing to stop
    // With nothing loaded, playSample returns 0.
    EXPECT_EQ(playSample(), 0);
}

TEST(MotorMusicTest, EmptyWavIsRefusedWithItsMessage) {
    ScratchDir scratch;
    useDummyAudio();
    ASSERT_TRUE(writeWav("empty.wav", 1, 16, 8000, {}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(startMusic(1, 5, "empty.wav"), 0);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "Could not open empty.wav: Error reading from datastream; the music is off\n");
    EXPECT_EQ(wave.sound, nullptr);
    EXPECT_FALSE(musicPlaying());
}

// Each pair is {music, format}. Music switched off, or any format other than 5, returns 0 without
// loading or printing anything.
TEST(MotorMusicTest, OtherFormatsOrMusicOffLoadNothingAndPrintNothing) {
    ScratchDir scratch;
    useDummyAudio();
    ASSERT_TRUE(writeWav("m.wav", 1, 16, 8000, pattern(100)));
    // An absent "format" key reads as 0.
    const int settings[][2] = {{1, 0}, {0, 5}, {1, 4}};
    for (const auto& s : settings) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(startMusic(s[0], s[1], "m.wav"), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(wave.sound, nullptr);
        EXPECT_FALSE(musicPlaying());
    }
}

TEST(MotorMusicTest, SoundDeviceFailsWhileTheMusicHoldsSdlAudio) {
    ScratchDir scratch;
    useDummyAudio();
    ASSERT_TRUE(writeWav("m.wav", 2, 16, 44100, pattern(2000)));
    SKIP_OR_FAIL_WITHOUT_AUDIO(startMusic(1, 5, "m.wav") == 1, SDL_GetError());
    SdlSoundDevice device;
    // While the WAV music has SDL audio, the device cannot open. After stopMusic, it can.
    EXPECT_FALSE(device.open());
    stopMusic();
    EXPECT_TRUE(device.open());
    device.close();
    SDL_Quit();
}

// playSample blocks on its thread until quit(0) and then returns 1. stopSample frees the loaded
// sample.
TEST(MotorMusicTest, PlaySampleRunsUntilQuit) {
    ScratchDir scratch;
    useDummyAudio();
    ASSERT_TRUE(writeWav("m.wav", 1, 16, 8000, pattern(100)));
    ASSERT_EQ(loadSample("m.wav"), 1);
    SKIP_OR_FAIL_WITHOUT_AUDIO(SDL_Init(SDL_INIT_AUDIO) == 0, SDL_GetError());
    int result = -1;
    std::thread player([&] { result = playSample(); });
    SDL_Delay(100);
    // The 100 ms pause lets playSample start before quit is called.
    quit(0);
    player.join();
    EXPECT_EQ(result, 1);
    stopSample();
    EXPECT_EQ(wave.sound, nullptr);
    SDL_Quit();
}

}  // namespace
