// The MPEG player front end on the capture device: buffer sizes and types,
// the double-buffered send order, the whole played stream against an
// independent decoder, stops and refusals.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "CaptureSoundDevice.h"
#include "DiskAudio.h"
#include "ExternalTool.h"
#include "MpegPlayer.h"
#include "MpegReference.h"
#include "MpegStreamDecode.h"
#include "ScratchDir.h"
#include "SdlAudioEnv.h"
#include "WavWriter.h"

namespace {

using Event = CaptureSoundDevice::Event;

// Encodes a test signal to "music.mp3" in the scratch folder; the reference
// decoder's output goes to "ref.raw".
void makeStream(int rate, int channels, double seconds) {
    ASSERT_TRUE(WavWriter::write16("in.wav", mpegTestSignal(rate, channels, seconds), channels, rate));
    // Mono is encoded in mono mode and stereo in joint stereo, both at 128 kbit/s.
    const std::string mode = channels == 1 ? "-m m" : "-m j";
    ASSERT_EQ(ExternalTool::run("lame -t --quiet -b 128 " + mode + " in.wav music.mp3 >/dev/null 2>&1"), 0);
    // -s writes raw 16-bit samples to stdout; --no-gapless keeps the padded length so the player's
    // output can be matched sample for sample.
    ASSERT_EQ(ExternalTool::run("mpg123 -q --no-gapless -s music.mp3 > ref.raw 2>/dev/null"), 0);
}

// Plays the whole file the way the start routine does.
void playAll(MpegPlayer& player, const char* name) {
    // A count of 2 skips the file requester and plays the passed name directly.
    ASSERT_EQ(player.main2(2, name), 0);
    int frames = 0;
    while (player.decodeMPEGLoop() != -1) ASSERT_LT(++frames, 100000);
    player.playExit();
    player.main2Exit();
}

// Reads the bytes as native-endian 16-bit samples; an odd trailing byte is dropped.
std::vector<int16_t> samplesOf(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// Lengths must match exactly; each sample may differ by at most one from the reference decoder.
void expectWithinOne(const std::vector<int16_t>& ours, const std::vector<int16_t>& theirs) {
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < theirs.size(); ++i)
        ASSERT_LE(std::abs(ours[i] - theirs[i]), 1) << "sample " << i << " of " << theirs.size();
}

// type is the buffer type expected for the channel count (3 for stereo, 1 for mono);
// blocksPerBuffer is how many 576-sample blocks fill one buffer.
struct StreamCase {
    const char* name;
    int channels;
    int type;
    int blocksPerBuffer;
    double seconds;
};

class MpegPlayerStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(MpegPlayerStreamTest, SendsFullLinkedBuffersAndPlaysTheWholeStream) {
    REQUIRE_EXTERNAL_TOOL("lame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    const StreamCase& c = GetParam();
    ScratchDir dir;
    makeStream(44100, c.channels, c.seconds);
    CaptureSoundDevice device;
    MpegPlayer player(device);
    playAll(player, "music.mp3");

    ASSERT_GE(device.buffers.size(), 3u);
    // Both cases give the same size: 64*576*2*2 and 128*576*1*2 are each 147456 bytes.
    const uint32_t full = static_cast<uint32_t>(c.blocksPerBuffer * 576 * c.channels * 2);
    EXPECT_EQ(full, 147456u);
    for (size_t i = 0; i < device.buffers.size(); ++i) {
        const auto& buffer = device.buffers[i];
        EXPECT_EQ(buffer.type, c.type);
        EXPECT_EQ(buffer.frequency, 44100u);
        // Volume and position are the same on every buffer, whatever the channel count.
        EXPECT_EQ(buffer.volume, 0x10000);
        EXPECT_EQ(buffer.position, 0x8000);
        // Every buffer but the last must be full.
        if (i + 1 < device.buffers.size()) {
            EXPECT_EQ(buffer.bytes.size(), full) << i;
        }
    }
    // The last, partial buffer is played too.
    EXPECT_LT(device.buffers.back().bytes.size(), full);
    EXPECT_GT(device.buffers.back().bytes.size(), 0u);

    // The first send goes out at once; each later one is linked to the one
    // before it and waits for it before the next buffer is filled.
    std::vector<const Event*> sends;
    for (const Event& event : device.events) {
        EXPECT_NE(event.kind, Event::Abort);
        if (event.kind == Event::Send) sends.push_back(&event);
    }
    // Each buffer was sent exactly once, with no abort along the way.
    ASSERT_EQ(sends.size(), device.buffers.size());
    EXPECT_EQ(sends[0]->link, nullptr);
    // The first send is the very first event, so nothing was waited for before it.
    EXPECT_EQ(sends[0], &device.events[0]);
    for (size_t k = 1; k < sends.size(); ++k) {
        EXPECT_EQ(sends[k]->link, sends[k - 1]->request) << k;
        EXPECT_NE(sends[k]->request, sends[k - 1]->request) << k;
        // The window after send k ends at the next send, or past the last event for the final
        // send; a Wait on the previous request must fall inside it.
        const Event* next = k + 1 < sends.size() ? sends[k + 1] : &device.events.back() + 1;
        bool waited = false;
        for (const Event* e = sends[k] + 1; e < next; ++e)
            waited |= e->kind == Event::Wait && e->request == sends[k - 1]->request;
        EXPECT_TRUE(waited) << "send " << k << " does not wait for the one before it";
    }
    expectWithinOne(samplesOf(device.stream()), readRaw16(dir.read("ref.raw")));
    // At exit nothing is left queued and the device was closed once.
    EXPECT_EQ(device.queued(), 0u);
    EXPECT_EQ(device.closeCount, 1);
}

// 2 s of stereo is about 153 blocks and 3.5 s of mono about 268, so each case fills at least three
// buffers: two full ones and a partial one.
INSTANTIATE_TEST_SUITE_P(Layer3At44k, MpegPlayerStreamTest,
                         ::testing::Values(StreamCase{"Stereo", 2, 3, 64, 2.0}, StreamCase{"Mono", 1, 1, 128, 3.5}),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// Through the real device: the whole stream, back to back, equal to the
// decoder's own output (mono on both sides, 32 kHz stepped to the device rate);
// the long case keeps the player sending for ten seconds.
struct SdlCase {
    const char* name;
    int rate, channels;
    double seconds;
};

// Makes gtest print the case name rather than the raw bytes of the parameter.
void PrintTo(const SdlCase& c, std::ostream* out) { *out << c.name; }

class MpegPlayerSdlTest : public ::testing::TestWithParam<SdlCase> {};

TEST_P(MpegPlayerSdlTest, PlaysTheDecodedStreamBackToBackThroughSdl) {
    REQUIRE_EXTERNAL_TOOL("lame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    const SdlCase& c = GetParam();
    ScratchDir dir;
    makeStream(c.rate, c.channels, c.seconds);
    // Sends SDL output to a raw file in the scratch folder, so what was played can be read back
    // afterwards.
    useDiskAudio(dir.path() + "/out.raw", 20);
    ListeningSdlDevice device;
    {
        MpegPlayer player(device);
        // Skips or fails, reporting SDL's error text, when main2 cannot start on this machine.
        SKIP_OR_FAIL_WITHOUT_AUDIO(player.main2(2, "music.mp3") == 0, SDL_GetError());
        int frames = 0;
        while (player.decodeMPEGLoop() != -1) ASSERT_LT(++frames, 100000);
        player.playExit();
        player.main2Exit();
    }
    SDL_Quit();
    const std::string stream = dir.read("music.mp3");
    const DecodedMpeg decoded = decodeMpegStream(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    ASSERT_EQ(decoded.channels, c.channels);
    std::vector<int16_t> stereo;
    // Builds stereo frames from the decoder's output; for mono, i and i+channels-1 are the same
    // index, so each sample is pushed twice.
    for (size_t i = 0; i < decoded.pcm.size(); i += static_cast<size_t>(c.channels)) {
        stereo.push_back(decoded.pcm[i]);
        stereo.push_back(decoded.pcm[i + static_cast<size_t>(c.channels) - 1]);
    }
    // sentFrames counts stereo frames, which is half the interleaved sample count.
    EXPECT_EQ(device.sentFrames, stereo.size() / 2);
    EXPECT_TRUE(playedBackToBack(readDiskAudio(dir.path() + "/out.raw"), atDeviceRate(stereo, static_cast<uint32_t>(c.rate))));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MpegPlayerSdlTest,
                         ::testing::Values(SdlCase{"Stereo44100", 44100, 2, 1.0}, SdlCase{"Mono44100", 44100, 1, 1.0},
                                           SdlCase{"Stereo32000", 32000, 2, 1.0},
                                           SdlCase{"TenSecondsOfStereo44100", 44100, 2, 10.0}),
                         [](const ::testing::TestParamInfo<SdlCase>& info) { return info.param.name; });

// A second main2 in the same player must decode the file again from the start and open the device
// a second time.
TEST(MpegPlayerTest, Main2TwiceInOneProcessDecodesBothTimes) {
    REQUIRE_EXTERNAL_TOOL("lame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    ScratchDir dir;
    makeStream(44100, 2, 1.0);
    const std::vector<int16_t> reference = readRaw16(dir.read("ref.raw"));
    CaptureSoundDevice device;
    MpegPlayer player(device);
    playAll(player, "music.mp3");
    const std::vector<uint8_t> first = device.stream();
    // Clearing the capture leaves stream() holding only the second run.
    device.buffers.clear();
    device.events.clear();
    playAll(player, "music.mp3");
    expectWithinOne(samplesOf(first), reference);
    expectWithinOne(samplesOf(device.stream()), reference);
    EXPECT_EQ(device.openCount, 2);
}

TEST(MpegPlayerTest, BreakEndsTheStreamAndCutsOffWhatIsQueued) {
    REQUIRE_EXTERNAL_TOOL("lame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    ScratchDir dir;
    makeStream(44100, 2, 3.0);
    CaptureSoundDevice device;
    // With a break set on the device, the loop must stop early with snd_eof and quit set; the
    // smaller cap of 1000 is enough for this.
    device.breakAfter(1);
    MpegPlayer player(device);
    ASSERT_EQ(player.main2(2, "music.mp3"), 0);
    int frames = 0;
    while (player.decodeMPEGLoop() != -1) ASSERT_LT(++frames, 1000);
    EXPECT_EQ(player.snd_eof, 1);
    EXPECT_EQ(player.quit, 1);
    // The read position stays short of the input size, and a further loop call must not move it.
    const unsigned position = player.decoder.readPosition;
    EXPECT_LT(position, player.inBuffer.size());
    EXPECT_EQ(player.decodeMPEGLoop(), -1);
    EXPECT_EQ(player.decoder.readPosition, position) << "read after the break";
    const size_t sent = std::count_if(device.events.begin(), device.events.end(),
                                      [](const Event& e) { return e.kind == Event::Send; });
    // Two buffers were sent before the break, but after the exits only the first has played; the
    // queue was aborted and the final event is a wait.
    EXPECT_EQ(sent, 2u);
    player.playExit();
    player.main2Exit();
    EXPECT_EQ(device.buffers.size(), 1u) << "the second buffer must be cut off";
    EXPECT_EQ(device.events.back().kind, Event::Wait);
    EXPECT_TRUE(std::any_of(device.events.begin(), device.events.end(),
                            [](const Event& e) { return e.kind == Event::Abort; }));
}

TEST(MpegPlayerTest, StoppingBeforeTheEndAbortsTheQueue) {
    REQUIRE_EXTERNAL_TOOL("lame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    ScratchDir dir;
    makeStream(44100, 2, 3.0);
    CaptureSoundDevice device;
    MpegPlayer player(device);
    ASSERT_EQ(player.main2(2, "music.mp3"), 0);
    while (device.events.size() < 2) ASSERT_EQ(player.decodeMPEGLoop(), 0);
    player.playExit();
    player.main2Exit();
    EXPECT_EQ(device.buffers.size(), 1u);
    EXPECT_EQ(device.queued(), 0u);
}

// Drives printout directly: the buffers are sized, the device opened and deviceOpen set by hand,
// as main2 would do.
TEST(MpegPlayerTest, ChannelCountChangeSendsTheBufferEarly) {
    CaptureSoundDevice device;
    MpegPlayer player(device);
    player.PlayBuffer[0].assign(MpegPlayer::playBufferSize, 0);
    player.PlayBuffer[1].assign(MpegPlayer::playBufferSize, 0);
    ASSERT_TRUE(device.open());
    player.deviceOpen = true;
    player.PlayFreq = 32000;
    std::vector<int16_t> stereo(1152, 7), mono(576, -3);
    // 63 stereo blocks make 63*2304 = 145152 bytes, still under 147456, so nothing is sent yet;
    // the first mono block changes the channel count and sends that stereo buffer early.
    for (int i = 0; i < 63; ++i) player.printout(stereo.data(), 576, 2);
    EXPECT_TRUE(device.events.empty());
    player.printout(mono.data(), 576, 1);
    ASSERT_EQ(device.events.size(), 1u);
    // Together with the first mono block this gives 128 mono blocks, 128*1152 = 147456 bytes; the
    // stereo block then sends that buffer and starts a new one holding its own 2304 bytes.
    for (int i = 0; i < 127; ++i) player.printout(mono.data(), 576, 1);
    player.printout(stereo.data(), 576, 2);
    device.take();
    device.take();
    ASSERT_EQ(device.buffers.size(), 2u);
    EXPECT_EQ(device.buffers[0].type, 3);
    EXPECT_EQ(device.buffers[0].bytes.size(), 63u * 2304);
    EXPECT_EQ(device.buffers[1].type, 1);
    EXPECT_EQ(device.buffers[1].bytes.size(), 128u * 1152);
    EXPECT_EQ(player.BufferFill, 2304u);
}

struct RefusedCase {
    const char* name;
    const char* message;
};

class MpegPlayerRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(MpegPlayerRefusalTest, PrintsItsMessageAndDecodesNothing) {
    ScratchDir dir;
    // folder.mp3 is a directory and empty.mp3 has no bytes; "-" is refused by its name alone.
    dir.makeDir("folder.mp3");
    dir.write("empty.mp3", "");
    CaptureSoundDevice device;
    MpegPlayer player(device);
    testing::internal::CaptureStdout();
    // Refused names still make main2 return 0; the loop then ends at once and the device is closed
    // once without any buffer.
    EXPECT_EQ(player.main2(2, GetParam().name), 0);
    EXPECT_EQ(player.decodeMPEGLoop(), -1);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(GetParam().message), std::string::npos) << printed;
    player.playExit();
    player.main2Exit();
    EXPECT_TRUE(device.buffers.empty());
    EXPECT_EQ(device.closeCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Names, MpegPlayerRefusalTest,
    ::testing::Values(RefusedCase{"-", "Cannot play '-'"}, RefusedCase{"missing.mp3", "Unable to find 'missing.mp3'\n"},
                      RefusedCase{"folder.mp3", "Bad file!"}, RefusedCase{"empty.mp3", "header error..."}));

// When the device cannot be opened, main2 returns 1 and the exits never close the device.
TEST(MpegPlayerTest, Main2FailsWhenTheDeviceCannotBeHad) {
    CaptureSoundDevice device;
    device.setOpenFails(true);
    MpegPlayer player(device);
    EXPECT_EQ(player.main2(2, "music.mp3"), 1);
    player.playExit();
    player.main2Exit();
    EXPECT_EQ(device.closeCount, 0);
}

// A_SHOW_CNT of 1 enables the display. Frame 40 prints its number and a time of 40*1152/44100 ≈
// 1.04 s, shown as 0:01; frame 41 prints nothing, and frame 50 prints its number only.
TEST(MpegPlayerTest, StatusDisplayShowsTheTimeEveryFortyFrames) {
    CaptureSoundDevice device;
    MpegPlayer player(device);
    AUDIO_HEADER header;
    header.ID = 1;
    header.sampling_frequency = 0;  // 44100 Hz
    player.A_SHOW_CNT = 1;
    testing::internal::CaptureStderr();
    player.statusDisplay(&header, 40);
    player.statusDisplay(&header, 41);
    player.statusDisplay(&header, 50);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\rFrame { 40 } Time [0:01]Frame { 50 } ");
}

}  // namespace

namespace {

// Every buffer holds whole blocks of one channel count and never more than
// the playback buffer; the played bytes are the decoder's blocks in order.
void expectWholeBlocks(const CaptureSoundDevice& device) {
    for (const auto& buffer : device.buffers) {
        // One block is 576 samples of 2 bytes per channel: 2304 bytes for stereo and 1152 for
        // mono.
        const size_t block = buffer.type == 3 ? 2304 : 1152;
        EXPECT_TRUE(buffer.type == 1 || buffer.type == 3) << buffer.type;
        EXPECT_LE(buffer.bytes.size(), MpegPlayer::playBufferSize);
        EXPECT_EQ(buffer.bytes.size() % block, 0u);
    }
}

// Encodes one test signal with lame and returns its bytes; if the file cannot be opened the result
// is empty.
std::string encode(int channels, double seconds, const char* name) {
    EXPECT_TRUE(WavWriter::write16("in.wav", mpegTestSignal(44100, channels, seconds), channels, 44100));
    const std::string mode = channels == 1 ? "-m m" : "-m j";
    EXPECT_EQ(ExternalTool::run("lame -t --quiet -b 128 " + mode + " in.wav " + name + " >/dev/null 2>&1"), 0);
    std::FILE* file = std::fopen(name, "rb");
    std::string bytes;
    if (file == nullptr) return bytes;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    std::fclose(file);
    return bytes;
}

TEST(MpegPlayerTest, MixedChannelStreamPlaysEveryBlockInBuffersOfOneType) {
    REQUIRE_EXTERNAL_TOOL("lame");
    ScratchDir dir;
    // Stereo, then mono, then stereo again in one file; the reference decoder must report the
    // channel change, or the test would prove nothing.
    const std::string mixed = encode(2, 1.0, "a.mp3") + encode(1, 1.0, "b.mp3") + encode(2, 0.5, "c.mp3");
    dir.write("mixed.mp3", mixed);
    const std::vector<uint8_t> bytes(mixed.begin(), mixed.end());
    const DecodedMpeg decoded = decodeMpegStream(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.channelsChanged);
    CaptureSoundDevice device;
    MpegPlayer player(device);
    playAll(player, "mixed.mp3");
    expectWholeBlocks(device);
    // The match must be exact here, not within one, because both sides decode the same bytes.
    EXPECT_EQ(samplesOf(device.stream()), decoded.pcm);
    // The stereo buffer before the mono part went out early.
    EXPECT_LT(device.buffers[1].bytes.size(), MpegPlayer::playBufferSize);
    EXPECT_EQ(device.buffers[1].type, 3);
    EXPECT_EQ(device.buffers[2].type, 1);
}

TEST(MpegPlayerTest, MutatedMixedStreamsPlaySafely) {
    REQUIRE_EXTERNAL_TOOL("lame");
    ScratchDir dir;
    const std::string seed = encode(1, 0.3, "a.mp3") + encode(2, 0.3, "b.mp3");
    // The fixed seed makes every round repeatable. Each of the 100 rounds overwrites 1 to 16
    // random bytes and, one time in four, truncates the file; playAll must still finish within its
    // frame cap, in buffers of whole blocks.
    std::mt19937 random(11);
    testing::internal::CaptureStdout();
    for (int round = 0; round < 100; ++round) {
        std::string bytes = seed;
        const int flips = 1 + static_cast<int>(random() % 16);
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        dir.write("m.mp3", bytes);
        CaptureSoundDevice device;
        MpegPlayer player(device);
        playAll(player, "m.mp3");
        expectWholeBlocks(device);
    }
    testing::internal::GetCapturedStdout();
}

}  // namespace
