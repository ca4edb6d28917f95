// The player executable on the sample data set whose scene file does not end
// in a line end: its last value (the backdrop colour) counts on the first
// run, read from the text, as on the runs after it, read from the caches
// that first run wrote; and both play the frames of the scene with its line
// end. So do scene files whose last entry is cut short.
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

// A scene text whose last entry is cut short at the end of the file: the
// first run, from the text, and the runs after it, from the caches, play the
// same frames, those of the scene text written out as it plays, and no run
// takes its cache for damaged.
struct CutEnding {
    const char* name;
    const char* from;       // the scene's text from the last of these on is replaced
    const char* cut;        // by this in the scene played
    const char* reference;  // and by this in the scene it plays as
    friend void PrintTo(CutEnding const& e, std::ostream* os) { *os << e.name; }
};

class PlayerSceneCutEntryTest : public ::testing::TestWithParam<CutEnding> {};

std::string replacedFrom(std::string const& whole, const char* from, const char* by)
{
    const size_t at = whole.rfind(from);
    return at == std::string::npos ? std::string() : whole.substr(0, at) + by;
}

TEST_P(PlayerSceneCutEntryTest, FirstRunAndCachedRunsPlayTheSameFrames)
{
    REQUIRE_SDL_VIDEO();
    CutEnding const& ending = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    std::string const whole = dir.read(scene);
    std::string const cut = replacedFrom(whole, ending.from, ending.cut);
    std::string const reference = replacedFrom(whole, ending.from, ending.reference);
    ASSERT_FALSE(cut.empty());
    ASSERT_FALSE(reference.empty());
    dir.write(scene, reference);
    DumpedRun const expected = playDumpingFrames(dir, "", frameMs);
    ASSERT_EQ(expected.status, 0) << expected.errors;
    ASSERT_TRUE(expected.errors.empty()) << expected.errors;

    fs::remove_all(dir.path() + "/data");
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    dir.write(scene, cut);
    std::string firstCache;
    for (const char* run : {"first, from the text", "second, from the caches", "third, from the caches"}) {
        SCOPED_TRACE(run);
        DumpedRun const played = playDumpingFrames(dir, "", frameMs);
        ASSERT_EQ(played.status, 0) << played.errors;
        EXPECT_TRUE(played.errors.empty()) << played.errors;
        expectSameFrames(played.frames, expected.frames);
        // Written by the first run and kept: never found damaged.
        if (firstCache.empty())
            firstCache = dir.read(tokenCache);
        ASSERT_FALSE(firstCache.empty());
        EXPECT_TRUE(dir.read(tokenCache) == firstCache);
    }
}

// Every backdrop case plays as the scene without its backdrop entry (a
// backdrop colour cut short is not set); a motion's key cut short plays as
// the key with the values it lacks at 0, its envelope closed after it.
constexpr const char* backdrop = "BackdropColor 0.05 0.05 0.2\n";
constexpr const char* cameraKey = "Key -6 0 0 0 0 0 0 0 0";
INSTANTIATE_TEST_SUITE_P(
    Cuts, PlayerSceneCutEntryTest,
    ::testing::Values(
        CutEnding{"BackdropTwoValues", backdrop, "BackdropColor 0.05 0.05\n", ""},
        CutEnding{"BackdropTwoValuesNoLineEnd", backdrop, "BackdropColor 0.05 0.05", ""},
        CutEnding{"BackdropTwoValuesSpaceAndTab", backdrop, "BackdropColor 0.05 0.05 \t", ""},
        CutEnding{"BackdropTwoValuesCarriageReturn", backdrop, "BackdropColor 0.05 0.05\r\n", ""},
        CutEnding{"BackdropOneValue", backdrop, "BackdropColor 0.05\n", ""},
        CutEnding{"BackdropKeywordOnly", backdrop, "BackdropColor\n", ""},
        CutEnding{"BackdropKeywordOnlyNoLineEnd", backdrop, "BackdropColor", ""},
        CutEnding{"AmbientColorTwoValues", backdrop, "BackdropColor 0.05 0.05 0.2\nAmbientColor 1 1\n", backdrop},
        CutEnding{"ZoomFactorNoValue", backdrop, "BackdropColor 0.05 0.05 0.2\nZoomFactor\n", backdrop},
        CutEnding{"BackgroundPictureWordsCut", backdrop, "BackdropColor 0.05 0.05 0.2\nBGImage 1 2\n", backdrop},
        CutEnding{"CameraKeyValueOnly", cameraKey, "Key -6\n", "Key -6 0 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n"},
        CutEnding{"CameraKeyNoValue", cameraKey, "Key", "Key 0 0 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n"},
        CutEnding{"CameraEnvelopeBehaviorsCut", cameraKey, "Key -6 0 0 0 0 0 0 0 0\n  Behaviors 1\n",
                  "Key -6 0 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n"}),
    [](auto const& info) { return std::string(info.param.name); });

// The cache of a cut entry holds the values the text held and then its end
// marker: no value stands in for the one missing.
TEST(PlayerSceneCutEntryCacheTest, HoldsNoValueForTheOneMissing)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    dir.write(scene, replacedFrom(dir.read(scene), backdrop, "BackdropColor 0.05 0.05\n"));
    DumpedRun const played = playDumpingFrames(dir, "", frameMs);
    ASSERT_EQ(played.status, 0) << played.errors;
    // Records: kind (2 text, 0 float), length, the bytes.
    std::string const tail("\x02\x0e" "BackdropColor\0"
                           "\x00\x04\xcd\xcc\x4c\x3d"
                           "\x00\x04\xcd\xcc\x4c\x3d"
                           "\x02\x0c" "SceneEnd...\0",
                           2 + 14 + 6 + 6 + 2 + 12);
    std::string const cache = dir.read(tokenCache);
    ASSERT_GE(cache.size(), tail.size());
    EXPECT_TRUE(cache.substr(cache.size() - tail.size()) == tail);
}

}  // namespace
