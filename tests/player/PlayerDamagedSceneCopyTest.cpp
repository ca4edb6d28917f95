// The player executable on the sample data set with the scene text's
// scrambled copy (demo.ch) damaged after a clean run and the token cache
// (demo.bb) deleted or damaged, so that the copy would be read: the copy is
// named in one line, the scene file is read instead and the copy written
// anew, so the next run reads it and says nothing. Without the scene file
// the copy is still read, with the line where it shows its damage, and no
// token cache is written from it. What is said of the scene names the file
// it was read from.
#include <gtest/gtest.h>

#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A long fixed frame time makes a short run of a few frames.
constexpr int frameMs = 2000;
constexpr const char* sceneFile = "data/Scene16/demo.lws";
constexpr const char* copyFile = "data/Scene16/demo.ch";
constexpr const char* cacheFile = "data/Scene16/demo.bb";

constexpr const char* copyIgnored = "Damaged scene cache ignored, reading the scene text: data/Scene16/demo.ch";
constexpr const char* cacheIgnored = "Damaged scene cache ignored, reading the scene text: data/Scene16/demo.bb";
constexpr const char* cacheIgnoredForCopy =
    "Damaged scene cache ignored, reading the scene text's copy data/Scene16/demo.ch: data/Scene16/demo.bb";
constexpr const char* copyReadAllTheSame =
    "Damaged scene cache read all the same, the scene text cannot be read: data/Scene16/demo.ch";

// The copy's bytes are the scene's with their two 4-bit halves swapped.
std::string swapped(std::string bytes)
{
    for (char& c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        c = static_cast<char>(((b << 4) | (b >> 4)) & 0xFF);
    }
    return bytes;
}

std::string overwrittenMiddle(std::string bytes, std::string const& with)
{
    return bytes.replace(bytes.size() / 2, with.size(), with);
}

// Fixed bytes of no pattern, as a stray write leaves them.
std::string garbage(size_t n)
{
    std::string bytes;
    uint32_t state = 12345;
    for (size_t k = 0; k < n; ++k) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(state >> 16));
    }
    return bytes;
}

// The scene with another backdrop colour, of the same length: it plays
// other frames.
std::string otherBackdrop(std::string scene)
{
    const size_t backdrop = scene.find("BackdropColor 0.05 ");
    EXPECT_NE(backdrop, std::string::npos);
    return backdrop == std::string::npos ? scene : scene.replace(backdrop, 19, "BackdropColor 0.95 ");
}

struct CopyDamage {
    const char* name;
    std::function<std::string(std::string const&)> damage;
    friend void PrintTo(CopyDamage const& d, std::ostream* os) { *os << d.name; }
};

const std::vector<CopyDamage>& copyDamages()
{
    static const std::vector<CopyDamage> table = {
        {"FirstByteChanged", [](std::string s) { return s.replace(0, 1, "X"); }},
        {"CutToAThird", [](std::string const& s) { return s.substr(0, s.size() / 3); }},
        {"CutToNothing", [](std::string const&) { return std::string(); }},
        // Scrambled words after the end: only the length tells.
        {"Extended", [](std::string const& s) { return s + swapped("\nBackdropColor 1 1 1\n"); }},
        {"MiddleZeroed", [](std::string const& s) { return overwrittenMiddle(s, std::string(64, '\0')); }},
        {"MiddleOverwritten", [](std::string const& s) { return overwrittenMiddle(s, garbage(64)); }},
        // Of the right length and a scene text all the same: only the
        // scene file's bytes tell.
        {"LastByteChanged", [](std::string s) { return s.replace(s.size() - 1, 1, swapped(" ")); }},
        {"AnotherScenesCopy", [](std::string const& s) { return swapped(otherBackdrop(swapped(s))); }},
    };
    return table;
}

// How the token cache is kept from standing in for the copy.
enum class Cache { Deleted, Truncated };

struct CleanRun {
    DumpedRun run;
    std::string copy;
    std::string cache;
};

CleanRun cleanRun(ScratchDir const& dir)
{
    EXPECT_TRUE(SampleDataSet::write("data").empty());
    CleanRun clean{playDumpingFrames(dir, "", frameMs), dir.read(copyFile), dir.read(cacheFile)};
    EXPECT_EQ(clean.run.status, 0) << clean.run.errors;
    EXPECT_TRUE(clean.run.errors.empty()) << clean.run.errors;
    // The layout the damages are made for.
    EXPECT_EQ(clean.copy, swapped(dir.read(sceneFile)));
    EXPECT_FALSE(clean.cache.empty());
    return clean;
}

class PlayerDamagedSceneCopyTest : public ::testing::TestWithParam<std::tuple<CopyDamage, Cache>> {};

TEST_P(PlayerDamagedSceneCopyTest, IsNamedTheSceneFileReadAndTheCopyWrittenAnew)
{
    REQUIRE_SDL_VIDEO();
    auto const& [damage, cache] = GetParam();
    ScratchDir dir;
    CleanRun const clean = cleanRun(dir);
    ASSERT_FALSE(HasFailure());

    dir.write(copyFile, damage.damage(clean.copy));
    if (cache == Cache::Deleted)
        fs::remove(dir.path() + "/" + cacheFile);
    else
        dir.write(cacheFile, clean.cache.substr(0, 100));
    DumpedRun const damaged = playDumpingFrames(dir, "", frameMs);
    ASSERT_EQ(damaged.status, 0) << damaged.errors;
    std::vector<std::string> expected = {copyIgnored};
    if (cache == Cache::Truncated)
        expected.insert(expected.begin(), cacheIgnored);
    EXPECT_EQ(linesOf(damaged.errors), expected);
    expectSameFrames(damaged.frames, clean.run.frames);
    EXPECT_TRUE(dir.read(copyFile) == clean.copy);
    EXPECT_TRUE(dir.read(cacheFile) == clean.cache);

    // The copy made anew is read, without a word.
    fs::remove(dir.path() + "/" + cacheFile);
    DumpedRun const next = playDumpingFrames(dir, "", frameMs);
    ASSERT_EQ(next.status, 0) << next.errors;
    EXPECT_TRUE(next.errors.empty()) << next.errors;
    expectSameFrames(next.frames, clean.run.frames);
    EXPECT_TRUE(dir.read(cacheFile) == clean.cache);
}

INSTANTIATE_TEST_SUITE_P(Damages, PlayerDamagedSceneCopyTest,
                         ::testing::Combine(::testing::ValuesIn(copyDamages()),
                                            ::testing::Values(Cache::Deleted, Cache::Truncated)),
                         [](auto const& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Cache::Deleted ? "CacheDeleted" : "CacheTruncated");
                         });

// A damaged token cache before a sound copy, with no scene file (a data set
// shipped without its scene texts): the line names the copy as what is
// read, whether the cache is refused whole or found out while it is
// replayed. The copy, checked against nothing, writes no cache: the damaged
// one is kept and named on every run. With the scene file there the text is
// read, and the copy, holding its bytes, is left as it is.
struct CacheDamage {
    const char* name;
    std::function<std::string(std::string const&)> damage;
    friend void PrintTo(CacheDamage const& d, std::ostream* os) { *os << d.name; }
};

// The cache's records: a tag byte (0 float, 1 int, 2 string), a length
// byte, the payload. The first float record turned into an int one is read
// whole, and found out only when the reader asks for a float there.
std::string firstFloatAsInt(std::string bytes)
{
    for (size_t at = 0; at + 2 <= bytes.size(); at += 2 + static_cast<unsigned char>(bytes[at + 1]))
        if (bytes[at] == 0) {
            bytes[at] = 1;
            return bytes;
        }
    ADD_FAILURE() << "no float record";
    return bytes;
}

class PlayerDamagedSceneCacheBeforeCopyTest : public ::testing::TestWithParam<CacheDamage> {};

TEST_P(PlayerDamagedSceneCacheBeforeCopyTest, NamesTheCopyAsWhatIsRead)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    CleanRun const clean = cleanRun(dir);
    ASSERT_FALSE(HasFailure());

    fs::remove(dir.path() + "/" + sceneFile);
    std::string const damagedCache = GetParam().damage(clean.cache);
    dir.write(cacheFile, damagedCache);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        DumpedRun const damaged = playDumpingFrames(dir, "", frameMs);
        ASSERT_EQ(damaged.status, 0) << damaged.errors;
        EXPECT_EQ(linesOf(damaged.errors), (std::vector<std::string>{cacheIgnoredForCopy}));
        expectSameFrames(damaged.frames, clean.run.frames);
        EXPECT_TRUE(dir.read(cacheFile) == damagedCache);
        EXPECT_TRUE(dir.read(copyFile) == clean.copy);
    }
}

TEST_P(PlayerDamagedSceneCacheBeforeCopyTest, WithTheSceneFileReadsTheText)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    CleanRun const clean = cleanRun(dir);
    ASSERT_FALSE(HasFailure());

    dir.write(cacheFile, GetParam().damage(clean.cache));
    const auto copyTime = fs::last_write_time(dir.path() + "/" + copyFile);
    DumpedRun const damaged = playDumpingFrames(dir, "", frameMs);
    ASSERT_EQ(damaged.status, 0) << damaged.errors;
    EXPECT_EQ(linesOf(damaged.errors), (std::vector<std::string>{cacheIgnored}));
    expectSameFrames(damaged.frames, clean.run.frames);
    EXPECT_TRUE(dir.read(cacheFile) == clean.cache);
    EXPECT_EQ(fs::last_write_time(dir.path() + "/" + copyFile), copyTime);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, PlayerDamagedSceneCacheBeforeCopyTest,
    ::testing::Values(CacheDamage{"Truncated", [](std::string const& s) { return s.substr(0, 100); }},
                      CacheDamage{"RecordOfTheWrongKind", firstFloatAsInt}),
    [](auto const& info) { return std::string(info.param.name); });

// A scene text holding a control byte (a word no keyword matches): its
// copy looks damaged but holds the scene's own bytes, so nothing is said.
TEST(PlayerSceneCopyOfAnOddText, IsNoDamage)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    dir.write(sceneFile, dir.read(sceneFile) + "\x01\n");
    DumpedRun const first = playDumpingFrames(dir, "", frameMs);
    ASSERT_EQ(first.status, 0) << first.errors;
    EXPECT_TRUE(first.errors.empty()) << first.errors;
    std::string const copy = dir.read(copyFile);
    ASSERT_EQ(copy, swapped(dir.read(sceneFile)));

    fs::remove(dir.path() + "/" + cacheFile);
    DumpedRun const second = playDumpingFrames(dir, "", frameMs);
    ASSERT_EQ(second.status, 0) << second.errors;
    EXPECT_TRUE(second.errors.empty()) << second.errors;
    expectSameFrames(second.frames, first.frames);
    EXPECT_TRUE(dir.read(copyFile) == copy);
}

// A copy of other values (another backdrop) read while the scene file is
// away plays its own frames and leaves no token cache: once the scene file is
// back with its old time (moved back, or put back by `cp -a`) no cache newer
// than it plays the copy's frames; the text is read, the copy named and both
// side files written anew.
TEST(PlayerSceneCopyReadWithoutItsSceneFile, LeavesNoTokenCacheBehind)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    CleanRun const clean = cleanRun(dir);
    ASSERT_FALSE(HasFailure());
    const std::string scene = dir.path() + "/" + sceneFile;
    const std::string away = dir.path() + "/demo.lws.away";
    fs::rename(scene, away);
    fs::remove(dir.path() + "/" + cacheFile);
    dir.write(copyFile, swapped(otherBackdrop(swapped(clean.copy))));

    DumpedRun const without = playDumpingFrames(dir, "", frameMs);
    ASSERT_EQ(without.status, 0) << without.errors;
    EXPECT_TRUE(without.errors.empty()) << without.errors;
    expectOtherFrames(without.frames, clean.run.frames);
    EXPECT_FALSE(dir.exists(cacheFile));

    fs::rename(away, scene);
    DumpedRun const back = playDumpingFrames(dir, "", frameMs);
    ASSERT_EQ(back.status, 0) << back.errors;
    EXPECT_EQ(linesOf(back.errors), (std::vector<std::string>{copyIgnored}));
    expectSameFrames(back.frames, clean.run.frames);
    EXPECT_TRUE(dir.read(copyFile) == clean.copy);
    EXPECT_TRUE(dir.read(cacheFile) == clean.cache);
}

// Without the scene file a damaged copy is all there is: it is read as it
// is, named on every run.
TEST(PlayerDamagedSceneCopyWithoutSceneFile, IsReadAllTheSameAndNamedOnEveryRun)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    CleanRun const clean = cleanRun(dir);
    ASSERT_FALSE(HasFailure());
    fs::remove(dir.path() + "/" + sceneFile);
    fs::remove(dir.path() + "/" + cacheFile);

    // Without its header the copy gives no scene.
    for (std::string const& copy : {clean.copy.substr(0, 0), std::string(clean.copy).replace(0, 1, "X")}) {
        SCOPED_TRACE(copy.size());
        dir.write(copyFile, copy);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            DumpedRun const played = playDumpingFrames(dir, "", frameMs);
            EXPECT_EQ(played.status, 1);
            EXPECT_EQ(linesOf(played.errors),
                      (std::vector<std::string>{copyReadAllTheSame,
                                                "Scene not loaded: data/Scene16/demo.ch: no \"LWSC\" header",
                                                "Nothing to play: no scene of data/scene.txt could be read"}));
            EXPECT_TRUE(dir.read(copyFile) == copy);
            EXPECT_FALSE(dir.exists(cacheFile));
        }
    }
}

// Side files where the scene file is not there to read, over two runs:
// each line names the file at fault with the reason, a damaged copy is
// named on every run, and what is said of the scene's content names the
// file it was read from (the copy, on every run: it writes no token cache).
// demo.bb after each run: none, the clean run's, or left as the change made
// it.
enum class CacheAfter { None, Clean, Kept };

struct WithoutText {
    const char* name;
    std::function<void(ScratchDir const&, CleanRun const&)> change;
    int status;
    std::vector<std::string> firstLines;
    std::vector<std::string> laterLines;
    bool playsClean;  // the frames of the clean run
    CacheAfter cache;
    friend void PrintTo(WithoutText const& w, std::ostream* os) { *os << w.name; }
};

void removeFiles(ScratchDir const& dir, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        fs::remove(dir.path() + "/" + name);
}

// A folder, or a FIFO nothing writes to, where the scene file was, newer
// than its side files.
void folderForTheScene(ScratchDir const& dir, bool fifo = false)
{
    const std::string scene = dir.path() + "/" + sceneFile;
    const auto time = fs::last_write_time(scene);
    fs::remove(scene);
    if (fifo) {
        ASSERT_EQ(mkfifo(scene.c_str(), 0644), 0);
    } else {
        fs::create_directory(scene);
    }
    fs::last_write_time(scene, time + std::chrono::hours(1));
}

void fifoForTheScene(ScratchDir const& dir) { folderForTheScene(dir, true); }

const char* const nothingToPlay = "Nothing to play: no scene of data/scene.txt could be read";

const std::vector<WithoutText>& withoutTexts()
{
    static const std::vector<WithoutText> table = {
        // A control byte after the last entry: no scene text, so damaged,
        // yet it plays the scene.
        {"DamagedCopyThatPlays",
         [](ScratchDir const& dir, CleanRun const& clean) {
             removeFiles(dir, {sceneFile, cacheFile});
             dir.write(copyFile, clean.copy + swapped("\x01\n"));
         },
         0, {copyReadAllTheSame}, {copyReadAllTheSame}, true, CacheAfter::None},
        {"CopyCutToHalf",
         [](ScratchDir const& dir, CleanRun const& clean) {
             removeFiles(dir, {sceneFile, cacheFile});
             dir.write(copyFile, clean.copy.substr(0, clean.copy.size() / 2));
         },
         0, {"Scene without a camera, it shows one empty turn: data/Scene16/demo.ch"},
         {"Scene without a camera, it shows one empty turn: data/Scene16/demo.ch"}, false, CacheAfter::None},
        {"DamagedCacheAlone",
         [](ScratchDir const& dir, CleanRun const& clean) {
             removeFiles(dir, {sceneFile, copyFile});
             dir.write(cacheFile, clean.cache.substr(0, 100));
         },
         1,
         {"Damaged scene cache ignored: data/Scene16/demo.bb",
          "Scene not loaded: data/Scene16/demo.lws: no such file", nothingToPlay},
         {"Damaged scene cache ignored: data/Scene16/demo.bb",
          "Scene not loaded: data/Scene16/demo.lws: no such file", nothingToPlay},
         false, CacheAfter::Kept},
        {"FolderForTheSceneFile", [](ScratchDir const& dir, CleanRun const&) { folderForTheScene(dir); }, 0, {}, {},
         true, CacheAfter::Clean},
        {"FolderForTheSceneFileBesideItsCopy",
         [](ScratchDir const& dir, CleanRun const&) {
             folderForTheScene(dir);
             removeFiles(dir, {cacheFile});
         },
         0, {}, {}, true, CacheAfter::None},
        {"FolderForTheSceneFileAlone",
         [](ScratchDir const& dir, CleanRun const&) {
             folderForTheScene(dir);
             removeFiles(dir, {cacheFile, copyFile});
         },
         1, {"Scene not loaded: data/Scene16/demo.lws: Is a directory", nothingToPlay},
         {"Scene not loaded: data/Scene16/demo.lws: Is a directory", nothingToPlay}, false, CacheAfter::None},
        {"FifoForTheSceneFile", [](ScratchDir const& dir, CleanRun const&) { fifoForTheScene(dir); }, 0, {}, {},
         true, CacheAfter::Clean},
        {"FifoForTheSceneFileBesideItsCopy",
         [](ScratchDir const& dir, CleanRun const&) {
             fifoForTheScene(dir);
             removeFiles(dir, {cacheFile});
         },
         0, {}, {}, true, CacheAfter::None},
        {"FifoForTheSceneFileAlone",
         [](ScratchDir const& dir, CleanRun const&) {
             fifoForTheScene(dir);
             removeFiles(dir, {cacheFile, copyFile});
         },
         1, {"Scene not loaded: data/Scene16/demo.lws: not a regular file", nothingToPlay},
         {"Scene not loaded: data/Scene16/demo.lws: not a regular file", nothingToPlay}, false, CacheAfter::None},
    };
    return table;
}

class PlayerSceneWithoutItsTextTest : public ::testing::TestWithParam<WithoutText> {};

TEST_P(PlayerSceneWithoutItsTextTest, NamesTheFileAtFaultOnEveryRun)
{
    REQUIRE_SDL_VIDEO();
    WithoutText const& w = GetParam();
    ScratchDir dir;
    CleanRun const clean = cleanRun(dir);
    ASSERT_FALSE(HasFailure());
    w.change(dir, clean);
    const std::string cacheBefore = dir.exists(cacheFile) ? dir.read(cacheFile) : std::string();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        DumpedRun const played = playDumpingFrames(dir, "", frameMs);
        EXPECT_EQ(played.status, w.status) << played.errors;
        EXPECT_EQ(linesOf(played.errors), run == 0 ? w.firstLines : w.laterLines);
        if (w.playsClean)
            expectSameFrames(played.frames, clean.run.frames);
        switch (w.cache) {
        case CacheAfter::None:
            EXPECT_FALSE(dir.exists(cacheFile));
            break;
        case CacheAfter::Clean:
            EXPECT_TRUE(dir.read(cacheFile) == clean.cache);
            break;
        case CacheAfter::Kept:
            EXPECT_TRUE(dir.read(cacheFile) == cacheBefore);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerSceneWithoutItsTextTest, ::testing::ValuesIn(withoutTexts()),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
