// The MPEG start routine on its SDL thread with the capture device: the
// handshake whichever side comes first, the run to the end or to quit2, and
// a player that cannot start.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CaptureSoundDevice.h"
#include "ExternalTool.h"
#include "MotorMpeg.h"
#include "MotorMusic.h"
#include "MpegStreamDecode.h"
#include "MpegPlayer.h"
#include "ScratchDir.h"
#include "SdlAudioEnv.h"
#include "SdlSoundDevice.h"
#include "WavWriter.h"

namespace {

using Event = CaptureSoundDevice::Event;

// Opens only after a pause, so the starter is already waiting for "ready".
class SlowOpenDevice : public CaptureSoundDevice {
public:
    // The 200 ms pause before opening means the starter signals first in the "RoutineLate" case.
    bool open() override {
        SDL_Delay(200);
        return CaptureSoundDevice::open();
    }
};

// Each buffer takes a while to play, as on a real device.
class SlowTakeDevice : public CaptureSoundDevice {
protected:
    // Sleeping 100 ms whenever buffers are queued makes playback much slower than decoding, which
    // gives a stop request time to cut the queue short.
    bool progress() override {
        if (queued() > 0) SDL_Delay(100);
        return CaptureSoundDevice::progress();
    }
};

// Returns interleaved stereo, two samples per frame. The left channel steps by 97 modulo 12000,
// offset into -6000..5999, and the right channel is minus half the left.
std::vector<int16_t> tone(int frames) {
    std::vector<int16_t> samples;
    for (int n = 0; n < frames; ++n) {
        const int16_t value = static_cast<int16_t>((n * 97) % 12000 - 6000);
        samples.push_back(value);
        samples.push_back(static_cast<int16_t>(-value / 2));
    }
    return samples;
}

// The fixed file and the reference decoder's output of it ("ref.raw").
void makeMusic(double seconds) {
    // A 44.1 kHz stereo WAV is written first, and it is the only input to the MP3.
    ASSERT_TRUE(WavWriter::write16("in.wav", tone(static_cast<int>(44100 * seconds)), 2, 44100));
    // lame encodes at 128 kbps, joint stereo, into data/MP3/music.mp3, the path the player opens.
    ASSERT_EQ(ExternalTool::run("lame -t --quiet -b 128 -m j in.wav data/MP3/music.mp3 >/dev/null 2>&1"), 0);
    // mpg123 decodes to raw 16-bit samples on stdout with gapless trimming off, giving the
    // reference bytes.
    ASSERT_EQ(ExternalTool::run("mpg123 -q --no-gapless -s data/MP3/music.mp3 > ref.raw 2>/dev/null"), 0);
}

// Polls every 10 ms, up to 3000 times (about 30 s), and returns the flag as it stands at the end.
bool waitForThreadDead() {
    for (int i = 0; i < 3000 && !threadDead; ++i) SDL_Delay(10);
    return threadDead;
}

// The streams must be the same length, and each 16-bit sample may differ from the reference by at
// most 1. memcpy reads the samples without any alignment requirement.
void expectReferenceStream(const CaptureSoundDevice& device, const std::string& referenceBytes) {
    const std::vector<uint8_t> played = device.stream();
    ASSERT_EQ(played.size(), referenceBytes.size());
    for (size_t i = 0; i + 1 < played.size(); i += 2) {
        int16_t ours, theirs;
        std::memcpy(&ours, &played[i], 2);
        std::memcpy(&theirs, referenceBytes.data() + i, 2);
        ASSERT_LE(std::abs(ours - theirs), 1) << "sample " << i / 2;
    }
}

class MotorMpegTest : public ::testing::Test {
protected:
    // quit2 and threadDead are globals shared with the MPEG routine, so each test starts with both
    // cleared.
    void SetUp() override {
        quit2 = false;
        threadDead = false;
    }
    // The devices are test locals, so playback is stopped and the device detached before they are
    // destroyed.
    void TearDown() override {
        stopMpegMusic();
        setMpegSoundDevice(nullptr);
    }
};

struct DelayCase {
    const char* name;
    bool slowRoutine;
    int starterDelayMs;
};

class MotorMpegHandshakeTest : public MotorMpegTest, public ::testing::WithParamInterface<DelayCase> {};

// In both cases, createMpegThread and completeMpegStart must finish their handshake, and the whole
// file must then be played and closed once.
TEST_P(MotorMpegHandshakeTest, CompletesWhicheverSideComesFirstAndPlaysToTheEnd) {
    REQUIRE_EXTERNAL_TOOL("lame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    ScratchDir dir;
    dir.makeDir("data/MP3");
    makeMusic(1.2);
    SlowOpenDevice slow;
    CaptureSoundDevice quick;
    CaptureSoundDevice& device = GetParam().slowRoutine ? slow : quick;
    setMpegSoundDevice(&device);
    ASSERT_EQ(createMpegThread(), 1);
    // In "StarterLate", this 300 ms pause means the routine is already waiting when
    // completeMpegStart is called.
    SDL_Delay(GetParam().starterDelayMs);
    completeMpegStart();
    ASSERT_TRUE(waitForThreadDead());
    EXPECT_TRUE(quit2) << "the end of the stream sets the stop request";
    stopMpegMusic();
    expectReferenceStream(device, dir.read("ref.raw"));
    EXPECT_EQ(device.closeCount, 1);
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Delays, MotorMpegHandshakeTest,
                         ::testing::Values(DelayCase{"RoutineLate", true, 0}, DelayCase{"StarterLate", false, 300}),
                         [](const ::testing::TestParamInfo<DelayCase>& info) { return info.param.name; });

// The stop request is set before the start signal. The device is still opened and closed once, but
// no buffer is queued.
TEST_F(MotorMpegTest, Quit2BeforeTheStartDecodesNothingMore) {
    REQUIRE_EXTERNAL_TOOL("lame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    ScratchDir dir;
    dir.makeDir("data/MP3");
    makeMusic(2.0);
    CaptureSoundDevice device;
    setMpegSoundDevice(&device);
    ASSERT_EQ(createMpegThread(), 1);
    quit2 = true;  // the shutdown, before the start signal
    completeMpegStart();
    ASSERT_TRUE(waitForThreadDead());
    stopMpegMusic();
    EXPECT_TRUE(device.buffers.empty());
    EXPECT_EQ(device.openCount, 1);
    EXPECT_EQ(device.closeCount, 1);
}

// The end of the first run leaves quit2 set; the second start plays the whole
// file again.
TEST_F(MotorMpegTest, ASecondStartPlaysToTheEndAgain) {
    REQUIRE_EXTERNAL_TOOL("lame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    ScratchDir dir;
    dir.makeDir("data/MP3");
    makeMusic(1.2);
    // A fresh device is used for each run. The second run starts while quit2 is still true from
    // the end of the first, and must still match the whole reference.
    for (int run = 0; run < 2; ++run) {
        CaptureSoundDevice device;
        setMpegSoundDevice(&device);
        ASSERT_EQ(startMpegMusic(), 1) << run;
        ASSERT_TRUE(waitForThreadDead()) << run;
        EXPECT_TRUE(quit2) << run;
        stopMpegMusic();
        expectReferenceStream(device, dir.read("ref.raw"));
    }
}

TEST_F(MotorMpegTest, Quit2WhilePlayingStopsTheRoutine) {
    REQUIRE_EXTERNAL_TOOL("lame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    ScratchDir dir;
    dir.makeDir("data/MP3");
    makeMusic(6.0);
    SlowTakeDevice device;
    setMpegSoundDevice(&device);
    ASSERT_EQ(startMpegMusic(), 1);
    // threadDead is checked straight after this call, so stopMpegMusic returns only once the
    // routine has finished.
    stopMpegMusic();  // sets quit2 at once
    EXPECT_TRUE(threadDead);
    // This is how many whole 147456-byte buffers the full stream fills. Six seconds of 16-bit
    // stereo at 44.1 kHz is about 1,058,400 bytes, so about 7.
    const size_t full = dir.read("ref.raw").size() / 147456;
    EXPECT_LT(device.buffers.size(), full) << "stopped early, the queue cut off";
}

// The device fails to open, and startMpegMusic still returns 1. The routine finishes, queues
// nothing, leaves quit2 clear and never closes the device.
TEST_F(MotorMpegTest, AFailedMain2CompletesTheHandshakeAndSetsThreadDead) {
    ScratchDir dir;
    CaptureSoundDevice device;
    device.setOpenFails(true);
    setMpegSoundDevice(&device);
    ASSERT_EQ(startMpegMusic(), 1);
    ASSERT_TRUE(waitForThreadDead());
    EXPECT_FALSE(quit2) << "nothing was decoded";
    stopMpegMusic();
    EXPECT_TRUE(device.events.empty());
    EXPECT_EQ(device.closeCount, 0);
}

// With no MP3 in the scratch directory, the routine prints which file it could not find and queues
// no buffer.
TEST_F(MotorMpegTest, AMissingFileEndsTheRoutine) {
    ScratchDir dir;
    CaptureSoundDevice device;
    setMpegSoundDevice(&device);
    testing::internal::CaptureStdout();
    ASSERT_EQ(startMpegMusic(), 1);
    ASSERT_TRUE(waitForThreadDead());
    stopMpegMusic();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Unable to find 'data/MP3/music.mp3'"), std::string::npos) << printed;
    EXPECT_TRUE(device.buffers.empty());
}

// The default device: SDL audio, here its disk driver. The first buffer
// holds 64 whole blocks, so it reaches the file without a gap.
TEST_F(MotorMpegTest, PlaysThroughSdlAudio) {
    REQUIRE_EXTERNAL_TOOL("lame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    ScratchDir dir;
    dir.makeDir("data/MP3");
    makeMusic(1.0);
    // SDL's disk driver writes the played audio to out.raw.
    useDiskAudio(dir.path() + "/out.raw");
    ASSERT_EQ(startMpegMusic(), 1);
    ASSERT_TRUE(waitForThreadDead());
    stopMpegMusic();
    SKIP_OR_FAIL_WITHOUT_AUDIO(quit2, "the routine did not play");
    // SDL is shut down before out.raw is read.
    SDL_Quit();
    // What the player sends is its decoder's output, which the reference
    // tests pin; SDL passes 16-bit stereo at 44.1 kHz through unchanged.
    const std::string stream = dir.read("data/MP3/music.mp3");
    const std::vector<uint8_t> streamBytes(stream.begin(), stream.end());
    // The expected samples come from decoding the same MP3 in-process, not from ref.raw.
    const std::vector<int16_t> decoded = decodeMpegStream(streamBytes.data(), streamBytes.size()).pcm;
    const std::string playedBytes = dir.read("out.raw");
    std::vector<int16_t> played(playedBytes.size() / 2);
    std::memcpy(played.data(), playedBytes.data(), played.size() * 2);
    auto firstSound = [](const std::vector<int16_t>& v) {
        return static_cast<size_t>(std::find_if(v.begin(), v.end(), [](int16_t x) { return x != 0; }) - v.begin());
    };
    // Both streams are aligned on their first non-zero sample, because the disk file can begin
    // with silence.
    const size_t k = firstSound(decoded), p = firstSound(played);
    // Only the first buffer is compared: 147456 bytes, or 73728 samples, less the k silent samples
    // that lead the decoded output.
    const size_t firstBuffer = 147456 / 2;
    ASSERT_LT(k, firstBuffer);
    ASSERT_GE(played.size(), p + firstBuffer - k);
    for (size_t i = 0; i < firstBuffer - k; ++i) ASSERT_EQ(played[p + i], decoded[k + i]) << "sample " << k + i;
}

// While the WAV music has SDL audio open, main2 run with an SdlSoundDevice returns 1.
TEST_F(MotorMpegTest, Main2GivesOneWhileTheWavMusicHoldsSdlAudio) {
    ScratchDir dir;
    useDummyAudio();
    ASSERT_TRUE(writeWav("m.wav", 2, 16, 44100, tone(2000)));
    SKIP_OR_FAIL_WITHOUT_AUDIO(startMusic(1, 5, "m.wav") == 1, SDL_GetError());
    SdlSoundDevice device;
    MpegPlayer player(device);
    EXPECT_EQ(player.main2(2, mpegMusicFile), 1);
    stopMusic();
    SDL_Quit();
}

}  // namespace
