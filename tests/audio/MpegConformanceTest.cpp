// The standard's layer III conformance streams at 22.05 kHz (joint stereo
// with intensity, with and without mid/side), decoded whole and compared with
// the reference decoder's output kept beside them in data/.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "MpegReference.h"

namespace {

std::string readData(const std::string& name) {
    std::ifstream in(std::string(PLAYER_AUDIO_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ConformanceTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ConformanceTest, MatchesTheReferenceOutput) {
    const std::string name = GetParam();
    const std::string stream = readData(name + ".bit"), reference = readData(name + ".pcm");
    ASSERT_FALSE(stream.empty());
    ASSERT_FALSE(reference.empty());
    compareWithReference(stream, reference, 2);
}

INSTANTIATE_TEST_SUITE_P(Streams, ConformanceTest, ::testing::Values("l3-test45", "l3-test46"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param + 3); });

}  // namespace
