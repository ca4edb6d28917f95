/*
 * Writes small 8SVX sound files into a scratch directory and plays them through HVLPlay, checking
 * what reaches the sound device. Helpers assemble IFF bytes: chunk wraps data with an id and size,
 * vhdr writes the sound header, and form wraps chunks in a FORM of type 8SVX. Each test writes a
 * file, calls PlaySoundInit, then calls PlayLoop a number of times. Most tests use a capturing
 * device that records each queued buffer, while the parameterised test plays through SDL into a
 * raw file on disk. The tests cover piece size and looping, rate and volume, stereo pairs, refused
 * files and a truncated body.
 */
#include <gtest/gtest.h>

#include "CaptureSoundDevice.h"
#include "DiskAudio.h"
#include "HVLPlay.h"
#include "ScratchDir.h"
#include "SdlAudioEnv.h"

#include <SDL/SDL.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Appends the value most significant byte first, the byte order that IFF sizes and VHDR fields
// use.
void putBe32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// The chunk is a four-byte id, a big-endian data size and the data. A zero pad byte follows
// odd-sized data so the next chunk starts on an even offset, and the size field does not count
// that pad.
std::string chunk(const char* id, const std::string& data) {
    std::string out(id, 4);
    putBe32(out, static_cast<uint32_t>(data.size()));
    out += data;
    if (data.size() & 1) out.push_back(0);
    return out;
}

// Builds a 20-byte VHDR: three zeroed 32-bit counts, a 16-bit rate, one octave, no compression and
// a 32-bit volume. In the tests below a volume of 0x10000 gives channel volume 64.
std::string vhdr(uint16_t samplesPerSecond, uint32_t volume) {
    std::string data(12, '\0');  // one-shot, repeat, samples per cycle
    data.push_back(static_cast<char>(samplesPerSecond >> 8));
    data.push_back(static_cast<char>(samplesPerSecond));
    data.push_back(1);  // octaves
    data.push_back(0);  // no compression
    putBe32(data, volume);
    return chunk("VHDR", data);
}

// The FORM size counts the four-byte "8SVX" type id plus all chunks, but not the eight-byte FORM
// id and size.
std::string form(const std::string& chunks) {
    std::string out("FORM");
    putBe32(out, static_cast<uint32_t>(chunks.size() + 4));
    return out + "8SVX" + chunks;
}

// The i/256 term keeps the i*13 pattern from repeating every 256 bytes. Pieces taken at offsets 0,
// 1024 and 2048 therefore differ, so a wrong offset shows up.
std::string body(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 13 + i / 256);
    return data;
}

// A 2500-byte body is sent as 1024, 1024 and 452 bytes, and the fourth PlayLoop starts over at
// offset 0. The one-byte NAME chunk before BODY is padded, so the player must skip it correctly to
// find the body. With the stereo pair refused, every buffer is mono (type 0).
TEST(HVLPlayTest, BodyPlaysInPiecesOf1024AndLoops) {
    ScratchDir scratch;
    std::string sample = body(2500);
    scratch.write("s.8svx", form(vhdr(8000, 0x10000) + chunk("NAME", "x") + chunk("BODY", sample)));
    CaptureSoundDevice device;
    device.setStereoPair(false);
    HVLPlay player(device);
    ASSERT_EQ(player.PlaySoundInit("s.8svx"), 1);
    EXPECT_FALSE(player.Stereo);
    for (int i = 0; i < 5; ++i) player.PlayLoop();
    device.take();
    const size_t expected[][2] = {{0, 1024}, {1024, 1024}, {2048, 452}, {0, 1024}, {1024, 1024}};
    ASSERT_EQ(device.buffers.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        std::string bytes(device.buffers[i].bytes.begin(), device.buffers[i].bytes.end());
        EXPECT_EQ(bytes, sample.substr(expected[i][0], expected[i][1])) << i;
        EXPECT_EQ(device.buffers[i].type, 0);
        // Everything through one channel's request.
        EXPECT_EQ(device.buffers[i].request, device.buffers[0].request);
    }
}

// The expected values fit a 3546895 Hz clock. 3546895/8000 truncates to 443 and 3546895/443 to
// 8006; 22050 gives 160 and 22168; 11025 gives 321 and 11049. Channel volume is the header volume
// shifted right by 10 (0x10000 gives 64, 0x8000 gives 32, 0x400 gives 1), and the device receives
// it times 1024.
TEST(HVLPlayTest, RateAndVolumeFollowTheHeader) {
    struct {
        uint16_t samplesPerSecond;
        uint32_t volume;
        uint32_t rate, frequency;
        int channelVolume;
    } cases[] = {{8000, 0x10000, 443, 8006, 64}, {22050, 0x8000, 160, 22168, 32}, {11025, 0x400, 321, 11049, 1}};
    for (const auto& c : cases) {
        ScratchDir scratch;
        scratch.write("s.8svx", form(vhdr(c.samplesPerSecond, c.volume) + chunk("BODY", body(100))));
        CaptureSoundDevice device;
        device.setStereoPair(false);
        HVLPlay player(device);
        ASSERT_EQ(player.PlaySoundInit("s.8svx"), 1);
        EXPECT_EQ(player.Rate, c.rate);
        EXPECT_EQ(player.Volume, c.channelVolume);
        player.PlayLoop();
        device.take();
        ASSERT_EQ(device.buffers.size(), 1u);
        EXPECT_EQ(device.buffers[0].frequency, c.frequency);
        EXPECT_EQ(device.buffers[0].volume, c.channelVolume * 1024);
    }
}

// The device is left to grant the stereo pair, so each sample byte is written twice, left then
// right, and 300 bytes become 600 of type 2. The body is shorter than one 1024-byte piece, so each
// PlayLoop sends all of it.
TEST(HVLPlayTest, StereoPairPlaysTheSameBytesOnBothSides) {
    ScratchDir scratch;
    std::string sample = body(300);
    scratch.write("s.8svx", form(vhdr(8000, 0x10000) + chunk("BODY", sample)));
    CaptureSoundDevice device;
    HVLPlay player(device);
    ASSERT_EQ(player.PlaySoundInit("s.8svx"), 1);
    EXPECT_TRUE(player.Stereo);
    player.PlayLoop();
    player.PlayLoop();
    player.PlaySoundClose();
    ASSERT_EQ(device.buffers.size(), 2u);
    for (const auto& buffer : device.buffers) {
        EXPECT_EQ(buffer.type, 2);
        ASSERT_EQ(buffer.bytes.size(), 600u);
        for (size_t i = 0; i < 300; ++i) {
            EXPECT_EQ(buffer.bytes[i * 2], static_cast<uint8_t>(sample[i]));
            EXPECT_EQ(buffer.bytes[i * 2 + 1], static_cast<uint8_t>(sample[i]));
        }
    }
}

// A 2500-byte sine of ten periods: a sound that never rests on zero for long.
std::string sine(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(std::lround(100 * std::sin(2 * M_PI * 10 * (static_cast<double>(i) + 0.5) / static_cast<double>(size))));
    return data;
}

// Through the real device, which grants the stereo pair: pieces of 1024 and
// 452 bytes at 22168 Hz (the PAL clock over period 160), one request in
// flight at a time, play back to back as the body looped; the long case
// keeps a caller sending for ten seconds.
struct SdlLoopCase {
    const char* name;
    std::string (*sample)(size_t);
    int loops;
};

// Makes gtest print each parameter as its case name.
void PrintTo(const SdlLoopCase& c, std::ostream* out) { *out << c.name; }

class HVLPlaySdlTest : public ::testing::TestWithParam<SdlLoopCase> {};

// Playback goes to a raw file on disk for later comparison. Stdout is captured around playing so
// player messages stay out of test output. The skip-or-fail check waits until capture has ended.
TEST_P(HVLPlaySdlTest, PlaysBackToBackThroughSdl) {
    const SdlLoopCase& c = GetParam();
    ScratchDir scratch;
    const std::string sample = c.sample(2500);
    scratch.write("s.8svx", form(vhdr(22050, 0x10000) + chunk("BODY", sample)));
    useDiskAudio(scratch.path() + "/out.raw", 20);
    ListeningSdlDevice device;
    {
        HVLPlay player(device);
        testing::internal::CaptureStdout();
        const int started = player.PlaySoundInit("s.8svx");
        if (started == 1) {
            for (int i = 0; i < c.loops; ++i) player.PlayLoop();
            player.PlaySoundClose();
        }
        testing::internal::GetCapturedStdout();
        SKIP_OR_FAIL_WITHOUT_AUDIO(started == 1, SDL_GetError());
        EXPECT_TRUE(player.Stereo);
    }
    SDL_Quit();
    std::vector<int16_t> expected;
    // The expected stream widens each signed 8-bit byte to 16 bits by multiplying by 256 and
    // writes it to both channels. The body repeats through n modulo its size.
    for (uint64_t n = 0; n < device.sentFrames; ++n) {
        const int16_t value = static_cast<int16_t>(static_cast<int8_t>(sample[n % sample.size()]) * 256);
        expected.push_back(value);
        expected.push_back(value);
    }
    // Every three loops send the whole 2500 bytes, and each leftover loop adds a 1024-byte piece.
    // Sixteen loops give 5 × 2500 + 1024 = 13524 frames. 270 loops give 90 × 2500 = 225000 frames,
    // about ten seconds at 22168 Hz.
    EXPECT_EQ(device.sentFrames, c.loops / 3 * 2500u + (c.loops % 3 == 0 ? 0 : 1024u * static_cast<unsigned>(c.loops % 3)));
    EXPECT_TRUE(playedBackToBack(readDiskAudio(scratch.path() + "/out.raw"), atDeviceRate(expected, 22168)));
}

// The lambda turns each case name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(Kinds, HVLPlaySdlTest,
                         ::testing::Values(SdlLoopCase{"SixteenPieces", body, 16}, SdlLoopCase{"TenSecondsOfSine", sine, 270}),
                         [](const ::testing::TestParamInfo<SdlLoopCase>& info) { return info.param.name; });

// Each file must be refused with 0, and a following PlayLoop must queue nothing. The whole
// "truncated" file is 40 bytes (a 12-byte FORM header plus a 28-byte VHDR chunk), cut to 30, which
// is ten bytes into the header data. The "short header" VHDR holds 3 bytes, padded to 4.
TEST(HVLPlayTest, UnplayableFilesAreRefused) {
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no samples per second", form(vhdr(0, 0x10000) + chunk("BODY", body(10)))},
        {"empty body", form(vhdr(8000, 0x10000) + chunk("BODY", ""))},
        {"no header", form(chunk("BODY", body(10)))},
        {"no body", form(vhdr(8000, 0x10000))},
        {"not 8SVX", "FORM\0\0\0\x04" "AIFF"},
        {"short header", form(chunk("VHDR", "abc") + chunk("BODY", body(10)))},
        {"truncated", form(vhdr(8000, 0x10000)).substr(0, 30)},
    };
    for (const auto& c : cases) {
        ScratchDir scratch;
        scratch.write("s.8svx", c.bytes);
        CaptureSoundDevice device;
        HVLPlay player(device);
        EXPECT_EQ(player.PlaySoundInit("s.8svx"), 0) << c.what;
        player.PlayLoop();
        EXPECT_EQ(device.queued(), 0u) << c.what;
    }
    CaptureSoundDevice device;
    HVLPlay player(device);
    EXPECT_EQ(player.PlaySoundInit("missing.8svx"), 0);
}

// The file is 12 + 28 + 8 + 2000 = 2048 bytes. Cutting 1500 leaves 548, so only 500 body bytes
// follow the BODY chunk header. bodySize reports those 500, not the declared 2000.
TEST(HVLPlayTest, TruncatedBodyPlaysWhatTheFileHolds) {
    ScratchDir scratch;
    std::string file = form(vhdr(8000, 0x10000) + chunk("BODY", body(2000)));
    scratch.write("s.8svx", file.substr(0, file.size() - 1500));
    CaptureSoundDevice device;
    device.setStereoPair(false);
    HVLPlay player(device);
    ASSERT_EQ(player.PlaySoundInit("s.8svx"), 1);
    EXPECT_EQ(player.bodySize, 500);
}

}  // namespace
