// The player executable on the sample data set whose scene file does not end
// in a line end: its last value (the backdrop colour) counts on the first
// run, read from the text, as on the runs after it, read from the caches
// that first run wrote; and both play the frames of the scene with its line
// end.
#include <gtest/gtest.h>

#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int frameMs = 2000;
constexpr const char* scene = "data/Scene16/demo.lws";
constexpr const char* tokenCache = "data/Scene16/demo.bb";
constexpr const char* lastLine = "BackdropColor 0.05 0.05 0.2\n";

struct Ending {
    const char* name;
    const char* replacement;  // of the scene's final line end
    friend void PrintTo(Ending const& e, std::ostream* os) { *os << e.name; }
};

class PlayerSceneTextEndTest : public ::testing::TestWithParam<Ending> {};

TEST_P(PlayerSceneTextEndTest, FirstRunAndCachedRunsPlayTheSceneWithItsLineEnd)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    std::string const whole = dir.read(scene);
    // The value a lost last word takes away shows in every frame.
    ASSERT_GE(whole.size(), std::string(lastLine).size());
    ASSERT_EQ(whole.substr(whole.size() - std::string(lastLine).size()), lastLine);
    DumpedRun const reference = playDumpingFrames(dir, "", frameMs);
    ASSERT_EQ(reference.status, 0) << reference.errors;
    ASSERT_TRUE(reference.errors.empty()) << reference.errors;
    std::string const referenceCache = dir.read(tokenCache);
    ASSERT_FALSE(referenceCache.empty());

    fs::remove_all(dir.path() + "/data");
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    dir.write(scene, whole.substr(0, whole.size() - 1) + GetParam().replacement);
    for (const char* run : {"first, from the text", "second, from the caches"}) {
        SCOPED_TRACE(run);
        DumpedRun const played = playDumpingFrames(dir, "", frameMs);
        ASSERT_EQ(played.status, 0) << played.errors;
        EXPECT_TRUE(played.errors.empty()) << played.errors;
        expectSameFrames(played.frames, reference.frames);
        // The same words, so the same records.
        EXPECT_TRUE(dir.read(tokenCache) == referenceCache);
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, PlayerSceneTextEndTest,
                         ::testing::Values(Ending{"NoLineEnd", ""}, Ending{"SpaceAndTab", " \t"},
                                           Ending{"CarriageReturn", "\r"}),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
