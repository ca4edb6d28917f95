/*
 * Checks play_hvl, which loads a tune and keeps two requests queued on a sound device, refilling
 * one per loopHV call. CaptureSoundDevice tests inspect each send and compare the captured bytes
 * with frames decoded straight from the replayer. ListeningSdlDevice tests record real playback to
 * a raw disk file and check that it is the tune played back to back at the device rate. Each test
 * writes its tune into a ScratchDir with writeHvl, calls initHV before any loopHV, and ends with
 * closeHV where playback started.
 */
#include <gtest/gtest.h>

#include "CaptureSoundDevice.h"
#include "DiskAudio.h"
#include "HvlWriter.h"
#include "ScratchDir.h"
#include "SdlAudioEnv.h"
#include "hvl_replay.h"
#include "play_hvl.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <vector>

namespace {

// Tune for the capture tests and the first SDL test; its tracks leave rows empty, unlike
// sustained(), which sounds on every frame.
HvlTuneSpec melody() {
    HvlTuneSpec spec;
    spec.trackLength = 8;
    spec.positions = {{{1, 0}, {2, 0}, {0, 0}, {1, 12}}};
    spec.tracks = {{}, {{25, 1}, {}, {28, 1}, {}, {32, 1, 0xC, 0x30}}, {{13, 2}, {}, {}, {}, {15, 2, 0x3, 0x10}}};
    HvlInstrumentSpec lead, bass;
    HvlPlistEntrySpec note;
    note.note = 1;
    note.waveform = 3;
    note.fx[0] = 4;
    lead.plist = {note};
    lead.squareLower = 0x20;
    lead.squareUpper = 0x60;
    lead.squareSpeed = 2;
    note.waveform = 2;
    note.fx[0] = 0;
    bass.plist = {note};
    bass.waveLength = 5;
    spec.instruments = {lead, bass};
    return spec;
}

TEST(PlayHvlTest, InitSendsBothBuffersLinked) {
    ScratchDir scratch;
    ASSERT_TRUE(writeHvl("tune.hvl", melody()));
    CaptureSoundDevice device;
    play_hvl player(device);
    ASSERT_EQ(player.initHV("tune.hvl"), 1);
    // initHV sends both buffers before returning, so sound starts without any loopHV call.
    ASSERT_EQ(device.queued(), 2u);
    ASSERT_EQ(device.events.size(), 2u);
    EXPECT_EQ(device.events[0].kind, CaptureSoundDevice::Event::Send);
    // The first send carries no link; the second links to the first send's request.
    EXPECT_EQ(device.events[0].link, nullptr);
    EXPECT_EQ(device.events[1].link, device.events[0].request);
    device.take();
    ASSERT_EQ(device.buffers.size(), 1u);
    EXPECT_EQ(device.buffers[0].type, 3);
    EXPECT_EQ(device.buffers[0].frequency, 48000u);
    // One tune frame: 960 stereo frames at 48000 Hz (a fiftieth of a second), 4 bytes each for
    // type 3 (16-bit stereo), gives 3840 bytes.
    EXPECT_EQ(device.buffers[0].bytes.size(), 3840u);
}

TEST(PlayHvlTest, CapturedStreamEqualsTheFramesDecodedDirectly) {
    ScratchDir scratch;
    ASSERT_TRUE(writeHvl("tune.hvl", melody()));
    CaptureSoundDevice device;
    play_hvl player(device);
    ASSERT_EQ(player.initHV("tune.hvl"), 1);
    // loopHV returns 0 while playing and refills one buffer per call.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(player.loopHV(), 0);
    device.take();
    device.take();
    // The 40 refills plus the two buffers still queued, collected by the two take calls, make 42
    // frames.
    ASSERT_EQ(device.buffers.size(), 42u);
    // Each wake-up refilled the buffer whose request came back.
    for (size_t i = 0; i < device.buffers.size(); ++i)
        EXPECT_EQ(device.buffers[i].request, device.buffers[i % 2].request);

    // Reference decode of the same file at 48000 Hz from subsong 0, taken independently of the
    // player.
    hvl_tune* tune = hvl_LoadTune("tune.hvl", 48000, 4);
    ASSERT_NE(tune, nullptr);
    hvl_InitSubsong(tune, 0);
    std::vector<uint8_t> expected;
    std::vector<int8_t> frame(3840);
    bool sound = false;
    for (int i = 0; i < 42; ++i) {
        // Left and right go 2 bytes apart with a 4-byte stride, interleaving 16-bit stereo in the
        // same layout as the device buffers.
        hvl_DecodeFrame(tune, frame.data(), frame.data() + 2, 4);
        expected.insert(expected.end(), frame.begin(), frame.end());
    }
    hvl_FreeTune(tune);
    // Two silent streams would also compare equal, so the reference must contain sound.
    for (uint8_t byte : expected) sound |= byte != 0;
    EXPECT_TRUE(sound);
    EXPECT_EQ(device.stream(), expected);
}

// Through the real device: one-frame buffers (960 frames at 48 kHz, 882 at
// the device rate) against SDL's 2048-frame callback play back to back and
// equal the replayer's own frames.
TEST(PlayHvlTest, PlaysBackToBackThroughSdl) {
    ScratchDir scratch;
    ASSERT_TRUE(writeHvl("tune.hvl", melody()));
    useDiskAudio(scratch.path() + "/out.raw", 20);
    ListeningSdlDevice device;
    {
        play_hvl player(device);
        const int started = player.initHV("tune.hvl");
        SKIP_OR_FAIL_WITHOUT_AUDIO(started == 1, SDL_GetError());
        while (device.sentRequests < 50) ASSERT_EQ(player.loopHV(), 0);
        device.drainQueue();
        player.closeHV();
    }
    // The block above has already destroyed the player, before SDL shuts down, while device stays
    // alive to report its counters.
    SDL_Quit();
    hvl_InitReplayer();
    hvl_tune* tune = hvl_LoadTune("tune.hvl", 48000, 4);
    ASSERT_NE(tune, nullptr);
    // 1920 int16 per request: one decoded tune frame of 960 stereo frames for each request sent.
    std::vector<int16_t> decoded(static_cast<size_t>(device.sentRequests) * 1920);
    for (int f = 0; f < device.sentRequests; ++f) {
        int8_t* frame = reinterpret_cast<int8_t*>(decoded.data() + static_cast<size_t>(f) * 1920);
        hvl_DecodeFrame(tune, frame, frame + 2, 4);
    }
    hvl_FreeTune(tune);
    // Each request held one 960-frame tune frame, so the sent frame count equals the decoded
    // samples divided by two channels.
    EXPECT_EQ(device.sentFrames, decoded.size() / 2);
    EXPECT_TRUE(playedBackToBack(readDiskAudio(scratch.path() + "/out.raw"), atDeviceRate(decoded, 48000)));
}

// Two voices holding a note on every row, so that every frame of the tune
// sounds and any silence in a recording is the device's.
HvlTuneSpec sustained() {
    HvlTuneSpec spec;
    spec.trackLength = 4;
    spec.positions = {{{1, 0}, {2, 0}, {0, 0}, {0, 0}}, {{1, 5}, {2, 3}, {0, 0}, {0, 0}}};
    spec.tracks = {{}, {{25, 1}, {27, 1}, {29, 1}, {30, 1}}, {{13, 2}, {13, 2}, {20, 2}, {18, 2}}};
    HvlInstrumentSpec saw, square;
    HvlPlistEntrySpec note;
    note.note = 1;
    note.waveform = 1;
    saw.plist = {note};
    saw.envelope[4] = 255;  // sustain frames
    note.waveform = 2;
    square.plist = {note};
    square.squareLower = 0x20;
    square.squareUpper = 0x40;
    square.envelope[4] = 255;
    spec.instruments = {saw, square};
    return spec;
}

// Decodes frames tune frames of subsong 0 at 48000 Hz as interleaved 16-bit stereo, 1920 samples
// per frame; an unloadable tune gives an empty vector.
std::vector<int16_t> decodedFrames(const char* name, int frames) {
    hvl_InitReplayer();
    hvl_tune* tune = hvl_LoadTune(name, 48000, 4);
    if (tune == nullptr) return {};
    hvl_InitSubsong(tune, 0);
    std::vector<int16_t> decoded(static_cast<size_t>(frames) * 1920);
    for (int f = 0; f < frames; ++f) {
        int8_t* frame = reinterpret_cast<int8_t*>(decoded.data() + static_cast<size_t>(f) * 1920);
        hvl_DecodeFrame(tune, frame, frame + 2, 4);
    }
    hvl_FreeTune(tune);
    return decoded;
}

// A caller feeding the player for ten seconds (500 one-frame requests, each
// far shorter than SDL's 2048-frame callback block) at the pace of a sound
// card: the recording is the tune back to back, without one silent run.
TEST(PlayHvlTest, TenSecondsPlayGaplesslyAtRealTimePace) {
    ScratchDir scratch;
    ASSERT_TRUE(writeHvl("tune.hvl", sustained()));
    useDiskAudio(scratch.path() + "/out.raw", 46);
    ListeningSdlDevice device;
    {
        play_hvl player(device);
        const int started = player.initHV("tune.hvl");
        SKIP_OR_FAIL_WITHOUT_AUDIO(started == 1, SDL_GetError());
        while (device.sentRequests < 500) ASSERT_EQ(player.loopHV(), 0);
        device.drainQueue();
        player.closeHV();
    }
    SDL_Quit();
    // The reference covers exactly as many tune frames as the device received requests.
    const std::vector<int16_t> expected = atDeviceRate(decodedFrames("tune.hvl", device.sentRequests), 48000);
    // Ten seconds: 500 frames of 882 device frames each is 441000 frames at 44100 Hz, times two
    // channels.
    ASSERT_GE(expected.size(), 441000u * 2);
    // The fixture itself never falls silent for more than a few frames (a
    // note starting from zero volume), far less than any hole the device makes.
    size_t longestSilence = 0;
    // run counts consecutive stereo frames whose two samples are both zero and resets on any
    // sound; i steps by 2, one stereo frame at a time.
    for (size_t i = 0, run = 0; i < expected.size(); i += 2) {
        run = expected[i] == 0 && expected[i + 1] == 0 ? run + 1 : 0;
        longestSilence = std::max(longestSilence, run);
    }
    // Under 32 silent frames, so a hole in the recording cannot come from the tune.
    EXPECT_LT(longestSilence, 32u);
    EXPECT_TRUE(playedBackToBack(readDiskAudio(scratch.path() + "/out.raw"), expected));
}

// After a break signal, loopHV returns 1 and sends nothing more; after closeHV it returns 0.
TEST(PlayHvlTest, BreakEndsFeeding) {
    ScratchDir scratch;
    ASSERT_TRUE(writeHvl("tune.hvl", melody()));
    CaptureSoundDevice device;
    play_hvl player(device);
    ASSERT_EQ(player.initHV("tune.hvl"), 1);
    EXPECT_EQ(player.loopHV(), 0);
    device.signalBreak();
    EXPECT_EQ(player.loopHV(), 1);
    size_t sent = device.events.size();
    EXPECT_EQ(player.loopHV(), 1);
    // The second call after the break sent no new event either.
    EXPECT_EQ(device.events.size(), sent);
    player.closeHV();
    EXPECT_EQ(device.closeCount, 1);
    EXPECT_EQ(player.loopHV(), 0);  // not playing
}

TEST(PlayHvlTest, FailuresCloseWhatWasOpened) {
    ScratchDir scratch;
    CaptureSoundDevice device;
    play_hvl player(device);
    testing::internal::CaptureStdout();
    EXPECT_EQ(player.initHV("missing.hvl"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to find 'missing.hvl'\n");
    // A missing file is found only after the device was opened, so initHV must close it before
    // returning 0.
    EXPECT_EQ(device.openCount, 1);
    EXPECT_EQ(device.closeCount, 1);
    EXPECT_EQ(player.loopHV(), 0);
    device.setOpenFails(true);
    ASSERT_TRUE(writeHvl("tune.hvl", melody()));
    // When opening the device fails, initHV returns 0 and sends nothing.
    EXPECT_EQ(player.initHV("tune.hvl"), 0);
    EXPECT_TRUE(device.buffers.empty());
}

}  // namespace
