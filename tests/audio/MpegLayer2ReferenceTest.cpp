// Whole layer II streams made by an independent encoder from signals made
// here, decoded and compared sample by sample with an independent decoder's
// 16-bit output of the same file; and every prefix of a stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExternalTool.h"
#include "MpegBitWriter.h"
#include "MpegReference.h"
#include "ScratchDir.h"
#include "WavWriter.h"

namespace {

struct EncodeCase {
    const char* name;
    int rate;
    int channels;
    const char* mode;   // encoder mode letter: s stereo, j joint, d dual, m mono
    int kbits;
};

class Layer2ReferenceTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Layer2ReferenceTest, MatchesTheReferenceDecoder) {
    REQUIRE_EXTERNAL_TOOL("twolame");
    REQUIRE_EXTERNAL_TOOL("mpg123");
    const EncodeCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(WavWriter::write16(dir.path() + "/in.wav", mpegTestSignal(c.rate, c.channels, 0.6), c.channels, c.rate));
    const std::string encode = "twolame --quiet -b " + std::to_string(c.kbits) + " -m " + c.mode + " in.wav out.mp2 >/dev/null 2>&1";
    ASSERT_EQ(ExternalTool::run(encode), 0) << encode;
    ASSERT_EQ(ExternalTool::run("mpg123 -q --no-gapless -s out.mp2 > ref.raw 2>/dev/null"), 0);
    compareWithReference(dir.read("out.mp2"), dir.read("ref.raw"), c.channels);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Layer2ReferenceTest,
    ::testing::Values(
        EncodeCase{"Stereo192At44k", 44100, 2, "s", 192},      // 30 subbands
        EncodeCase{"Joint128At44k", 44100, 2, "j", 128},       // 27 subbands
        EncodeCase{"Stereo64At48k", 48000, 2, "s", 64},        // 8 subbands
        EncodeCase{"Joint64At32k", 32000, 2, "j", 64},         // 12 subbands
        EncodeCase{"Dual256At32k", 32000, 2, "d", 256},        // 30 subbands
        EncodeCase{"Joint192At48k", 48000, 2, "j", 192},       // 27 subbands
        EncodeCase{"Mono64At48k", 48000, 1, "m", 64},          // 27 subbands
        EncodeCase{"Mono32At44k", 44100, 1, "m", 32},          // 8 subbands
        EncodeCase{"Mpeg2Stereo32At16k", 16000, 2, "s", 32},
        EncodeCase{"Mpeg2Joint64At22k", 22050, 2, "j", 64},
        EncodeCase{"Mpeg2Dual96At24k", 24000, 2, "d", 96},
        EncodeCase{"Mpeg2Mono48At24k", 24000, 1, "m", 48}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return info.param.name; });

// Three frames of 64 kbit/s joint stereo at 48 kHz with random contents:
// any bits decode as some layer II frame.
std::vector<uint8_t> randomStream() {
    MpegBitWriter w;
    std::mt19937 random(11);
    for (int f = 0; f < 3; ++f) {
        putHeader(w, {1, 2, f == 1 ? 0 : 1, 4, 1, 0, 1, f});
        const size_t end = static_cast<size_t>(192 * (f + 1));
        while (w.bytes.size() < end) w.put(random() & 0xFF, 8);
    }
    return w.bytes;
}

TEST(MpegLayer2Stream, EveryPrefixEndsWithAHeaderFailure) {
    const std::vector<uint8_t> stream = randomStream();
    const DecodedMpeg whole = decodeMpegStream(stream.data(), stream.size());
    EXPECT_EQ(whole.frames, 3);
    EXPECT_EQ(whole.blocks, 6);
    for (size_t size = 0; size <= stream.size(); ++size) {
        const std::vector<uint8_t> prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(size));
        const DecodedMpeg cut = decodeMpegStream(prefix.data(), prefix.size());
        ASSERT_EQ(cut.endCode, 1) << size;
        ASSERT_LE(cut.frames, 3);
    }
}

}  // namespace
