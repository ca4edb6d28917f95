// Whole layer III streams made by an independent encoder from signals made
// here, compared sample by sample with an independent decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExternalTool.h"
#include "MpegReference.h"
#include "ScratchDir.h"
#include "WavWriter.h"

namespace {

struct EncodeCase {
    const char* name;
    int rate;
    int channels;
    const char* options;   // encoder options besides the sampling rate
};

class Layer3ReferenceTest : public ::testing::TestWithParam<EncodeCase> {};

std::string kiloHertz(int rate) {
    std::string text = std::to_string(rate / 1000);
    if (rate % 1000) text += "." + std::to_string(rate % 1000 / 10);
    return text;
}

TEST_P(Layer3ReferenceTest, MatchesTheReferenceDecoder) {
    REQUIRE_EXTERNAL_TOOL("lame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    const EncodeCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(WavWriter::write16(dir.path() + "/in.wav", mpegTestSignal(c.rate, c.channels, 0.6), c.channels, c.rate));
    const std::string encode = std::string("lame -t --quiet --resample ") + kiloHertz(c.rate) + " " + c.options +
                               " in.wav out.mp3 >/dev/null 2>&1";
    ASSERT_EQ(ExternalTool::run(encode), 0) << encode;
    ASSERT_EQ(ExternalTool::run("mpg123 -q --no-gapless -s out.mp3 > ref.raw 2>/dev/null"), 0);
    compareWithReference(dir.read("out.mp3"), dir.read("ref.raw"), c.channels);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Layer3ReferenceTest,
    ::testing::Values(
        EncodeCase{"Joint128At44k", 44100, 2, "-b 128 -m j"},
        EncodeCase{"Stereo320At44k", 44100, 2, "-b 320 -m s"},
        EncodeCase{"Joint48At32k", 32000, 2, "-b 48 -m j"},
        EncodeCase{"JointVbrAt48k", 48000, 2, "-V 2 -m j"},
        EncodeCase{"Mono64At32k", 32000, 1, "-b 64 -m m"},
        EncodeCase{"Joint128NoReservoir", 44100, 2, "-b 128 -m j --nores"},
        EncodeCase{"Joint128NoShort", 44100, 2, "-b 128 -m j --noshort"},
        EncodeCase{"Stereo160AllShort", 44100, 2, "-b 160 -m s --allshort"},
        EncodeCase{"Mono96AllShortAt48k", 48000, 1, "-b 96 -m m --allshort"},
        EncodeCase{"Mpeg2Stereo32At16k", 16000, 2, "-b 32 -m s"},
        EncodeCase{"Mpeg2Joint64At22k", 22050, 2, "-b 64 -m j"},
        EncodeCase{"Mpeg2Joint160At22k", 22050, 2, "-b 160 -m j --lowpass 11 -q 0"},
        EncodeCase{"Mpeg2Mono48At24k", 24000, 1, "-b 48 -m m"},
        EncodeCase{"Mpeg2JointVbrAt24k", 24000, 2, "-V 4 -m j"},
        EncodeCase{"Mpeg2Joint160AllShortAt24k", 24000, 2, "-b 160 -m j --allshort"}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return info.param.name; });

// Encoder streams with the joint-stereo bits of their headers rewritten:
// mid/side switched on or off frame by frame (each such stream is as valid
// as the encoder's), and intensity stereo switched on, which makes the
// right channel's scale factors positions above its last non-zero band.
struct RewriteCase {
    const char* name;
    int rate;
    const char* options;
    // The new mode extension of frame n from its old one.
    int (*extension)(int n, int old);
};

class Layer3RewrittenModeTest : public ::testing::TestWithParam<RewriteCase> {};

// Sets every frame's mode extension by the rule and, when `joint`, its mode
// to joint stereo; false when the bytes are not a sequence of layer III
// frames.
bool rewriteModeExtensions(std::string& stream, int (*extension)(int, int), bool joint = true) {
    static constexpr int kbits[2][15] = {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    static constexpr int hertz[2][3] = {{22050, 24000, 16000}, {44100, 48000, 32000}};
    size_t at = 0;
    for (int n = 0; at + 4 <= stream.size(); ++n) {
        const auto byte = [&](size_t k) { return static_cast<uint8_t>(stream[at + k]); };
        if (byte(0) != 0xFF || (byte(1) & 0xF6) != 0xF2) return false;
        const int id = byte(1) >> 3 & 1, rateIndex = byte(2) >> 4, sf = byte(2) >> 2 & 3, padding = byte(2) >> 1 & 1;
        if (rateIndex == 0 || rateIndex == 15 || sf == 3) return false;
        const int ext = extension(n, byte(3) >> 4 & 3);
        stream[at + 3] = static_cast<char>((joint ? (byte(3) & 0x0F) | 0x40 : byte(3) & 0xCF) | ext << 4);
        at += static_cast<size_t>((id ? 144000 : 72000) * kbits[id][rateIndex] / hertz[id][sf] + padding);
    }
    return at == stream.size();
}

TEST_P(Layer3RewrittenModeTest, MatchesTheReferenceDecoder) {
    REQUIRE_EXTERNAL_TOOL("lame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    const RewriteCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(WavWriter::write16(dir.path() + "/in.wav", mpegTestSignal(c.rate, 2, 0.6), 2, c.rate));
    const std::string encode = std::string("lame -t --quiet --resample ") + kiloHertz(c.rate) + " " + c.options +
                               " in.wav out.mp3 >/dev/null 2>&1";
    ASSERT_EQ(ExternalTool::run(encode), 0) << encode;
    std::string stream = dir.read("out.mp3");
    ASSERT_TRUE(rewriteModeExtensions(stream, c.extension));
    dir.write("rewritten.mp3", stream);
    ASSERT_EQ(ExternalTool::run("mpg123 -q --no-gapless -s rewritten.mp3 > ref.raw 2>/dev/null"), 0);
    compareWithReference(stream, dir.read("ref.raw"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Layer3RewrittenModeTest,
    ::testing::Values(
        RewriteCase{"MidSideOnAt22k", 22050, "-b 64 -m s", [](int, int) { return 2; }},
        RewriteCase{"MidSideOffAt22k", 22050, "-b 64 -m j", [](int, int) { return 0; }},
        RewriteCase{"MidSideAlternatingAt22k", 22050, "-b 160 -m j", [](int n, int) { return n % 3 ? 2 : 0; }},
        RewriteCase{"MidSideAlternatingAt24k", 24000, "-V 4 -m j", [](int n, int old) { return n % 2 ? 2 - old : old; }},
        RewriteCase{"MidSideAlternatingAt16k", 16000, "-b 32 -m j", [](int n, int) { return n % 2 ? 2 : 0; }},
        RewriteCase{"MidSideAlternatingAt44k", 44100, "-b 128 -m j", [](int n, int) { return n % 2 ? 2 : 0; }},
        // Intensity on every other frame. Left out: 44.1 kHz, where the
        // encoder's right channel reaches short band 12 in short blocks and
        // mpg123 takes other intensity bounds there, and the lower rates,
        // where the bit changes how the right channel's scale factors are
        // read and mpg123 takes other positions as illegal.
        RewriteCase{"IntensityAt32k", 32000, "-b 48 -m j", [](int n, int old) { return n % 2 ? old | 1 : old; }}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return info.param.name; });

// The mode extension means something in joint stereo only: a dual-channel
// stream with its bits set decodes as without them (as mpg123 does too),
// the second channel's scale factors read as usual.
TEST(MpegLayer3Stream, DualChannelIgnoresTheModeExtension) {
    REQUIRE_EXTERNAL_TOOL("lame");
    for (const int rate : {22050, 32000}) {
        ScratchDir dir;
        ASSERT_TRUE(WavWriter::write16(dir.path() + "/in.wav", mpegTestSignal(rate, 2, 0.4), 2, rate));
        ASSERT_EQ(ExternalTool::run("lame -t --quiet --resample " + kiloHertz(rate) + " -b 64 -m d in.wav out.mp3 >/dev/null 2>&1"), 0);
        const std::string plain = dir.read("out.mp3");
        std::string marked = plain;
        ASSERT_TRUE(rewriteModeExtensions(marked, [](int n, int) { return 1 + n % 3; }, false));
        ASSERT_NE(marked, plain);
        const std::vector<uint8_t> a(plain.begin(), plain.end()), b(marked.begin(), marked.end());
        const DecodedMpeg expected = decodeMpegStream(a.data(), a.size());
        ASSERT_GT(expected.pcm.size(), 0u);
        EXPECT_EQ(decodeMpegStream(b.data(), b.size()).pcm, expected.pcm) << rate;
    }
}

TEST(MpegLayer3Stream, DownmixIsTheFirstChannel) {
    REQUIRE_EXTERNAL_TOOL("lame");
    ScratchDir dir;
    ASSERT_TRUE(WavWriter::write16(dir.path() + "/in.wav", mpegTestSignal(44100, 2, 0.3), 2, 44100));
    ASSERT_EQ(ExternalTool::run("lame -t --quiet -b 128 -m j in.wav out.mp3 >/dev/null 2>&1"), 0);
    const std::string stream = dir.read("out.mp3");
    const std::vector<uint8_t> bytes(stream.begin(), stream.end());
    const DecodedMpeg stereo = decodeMpegStream(bytes.data(), bytes.size());
    const DecodedMpeg mono = decodeMpegStream(bytes.data(), bytes.size(), true);
    ASSERT_EQ(mono.channels, 1);
    ASSERT_EQ(mono.pcm.size() * 2, stereo.pcm.size());
    for (size_t n = 0; n < mono.pcm.size(); ++n) ASSERT_EQ(mono.pcm[n], stereo.pcm[2 * n]) << n;
}

// A cut stream: every prefix decodes within the block and ends with a
// header failure.
TEST(MpegLayer3Stream, EveryPrefixEndsWithAHeaderFailure) {
    REQUIRE_EXTERNAL_TOOL("lame");
    ScratchDir dir;
    ASSERT_TRUE(WavWriter::write16(dir.path() + "/in.wav", mpegTestSignal(24000, 2, 0.15), 2, 24000));
    ASSERT_EQ(ExternalTool::run("lame -t --quiet --resample 24 -b 32 -m j in.wav out.mp3 >/dev/null 2>&1"), 0);
    const std::string stream = dir.read("out.mp3");
    for (size_t size = 0; size <= stream.size(); size += 3) {
        const std::vector<uint8_t> prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(size));
        ASSERT_EQ(decodeMpegStream(prefix.data(), prefix.size()).endCode, 1) << size;
    }
}

}  // namespace
