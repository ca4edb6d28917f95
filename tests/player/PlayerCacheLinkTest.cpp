// The player executable on the sample data set where a cache, after a clean
// run, is a symbolic link: to the very source it is made from (the scene
// file, the object, the image), or to nothing. The run reads what the link
// gives, names it as damaged where it is no such cache, plays the frames of
// the clean run and replaces the link by the cache: what it points at keeps
// its bytes. The next run finds the caches as a clean run left them.
#include <gtest/gtest.h>

#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A long fixed frame time makes a short run of a few frames.
constexpr int frameMs = 2000;

// Every entry below data: a link as its target, a file as its bytes. A
// cache run through a link, a part file left or a source changed all show.
std::map<std::string, std::string> snapshot(fs::path const& data)
{
    std::map<std::string, std::string> entries;
    for (auto const& entry : fs::recursive_directory_iterator(data)) {
        std::string& seen = entries[fs::relative(entry.path(), data).string()];
        if (entry.is_symlink()) {
            seen = "(link to " + fs::read_symlink(entry.path()).string() + ")";
        } else if (entry.is_directory()) {
            seen = "(folder)";
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            seen.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return entries;
}

// The names whose entries differ between two snapshots, one a line.
std::string differences(std::map<std::string, std::string> const& seen,
                        std::map<std::string, std::string> const& wanted)
{
    std::string names;
    for (auto const& [name, value] : seen)
        if (!wanted.count(name) || wanted.at(name) != value)
            names += name + "\n";
    for (auto const& [name, value] : wanted)
        if (!seen.count(name))
            names += name + " (missing)\n";
    return names;
}

struct CacheLink {
    const char* name;
    const char* cache;  // below data
    const char* target;  // as the link holds it
    const char* alsoRemoved;  // a cache that would stand in for the linked one (or null)
    // The line the run says of the link's bytes, if any: "Damaged " up to
    // the reason, and ": data/" + cache after it.
    const char* damaged;
    friend void PrintTo(CacheLink const& c, std::ostream* os) { *os << c.name; }
};

class PlayerCacheLinkTest : public ::testing::TestWithParam<CacheLink> {};

TEST_P(PlayerCacheLinkTest, IsReplacedAndWhatItPointsAtKept)
{
    REQUIRE_SDL_VIDEO();
    CacheLink const& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    DumpedRun const clean = playDumpingFrames(dir, "", frameMs);
    ASSERT_EQ(clean.status, 0) << clean.errors;
    ASSERT_TRUE(clean.errors.empty()) << clean.errors;
    fs::path const data = fs::path(dir.path()) / "data";
    auto const cleanData = snapshot(data);
    ASSERT_TRUE(cleanData.count(c.cache)) << c.cache;

    if (c.alsoRemoved)
        fs::remove(data / c.alsoRemoved);
    fs::remove(data / c.cache);
    fs::create_symlink(c.target, data / c.cache);
    DumpedRun const linked = playDumpingFrames(dir, "", frameMs);
    EXPECT_EQ(linked.status, 0);
    std::vector<std::string> const lines = linesOf(linked.errors);
    if (c.damaged) {
        ASSERT_EQ(lines.size(), 1u) << linked.errors;
        EXPECT_EQ(lines[0].rfind(c.damaged, 0), 0u) << lines[0];
        EXPECT_TRUE(lines[0].ends_with(std::string(": data/") + c.cache)) << lines[0];
    } else {
        EXPECT_TRUE(lines.empty()) << linked.errors;
    }
    expectSameFrames(linked.frames, clean.frames);
    // The source as it was, the link a cache as a clean run writes it, and
    // nothing made where the link pointed.
    EXPECT_EQ(differences(snapshot(data), cleanData), "");
    EXPECT_FALSE(fs::exists(dir.path() + "/nowhere"));

    DumpedRun const next = playDumpingFrames(dir, "", frameMs);
    EXPECT_EQ(next.status, 0);
    EXPECT_TRUE(next.errors.empty()) << next.errors;
    expectSameFrames(next.frames, clean.frames);
    EXPECT_EQ(differences(snapshot(data), cleanData), "");
}

INSTANTIATE_TEST_SUITE_P(
    Links, PlayerCacheLinkTest,
    ::testing::Values(
        CacheLink{"SceneCopyToTheSceneFile", "Scene16/demo.ch", "demo.lws", "Scene16/demo.bb",
                  "Damaged scene cache ignored, reading the scene text"},
        CacheLink{"VertexListToTheObject", "object/vertbin/demo.vertbin2", "../demo.lwo", nullptr,
                  "Damaged vertex list ignored ("},
        CacheLink{"TextureCacheToTheImage", "texturerbin16/demo_16.bin", "../texturer16/demo.rgb", nullptr,
                  "Damaged texture cache ignored ("},
        // Read as missing: the cache is made from its source.
        CacheLink{"TextureCacheToAMissingFileBesideTheImage", "texturerbin16/demo_16.bin",
                  "../texturer16/demo_16.bin", nullptr, nullptr},
        CacheLink{"TextureCacheIntoAMissingFolder", "texturerbin16/demo_16.bin", "../../nowhere/demo_16.bin",
                  nullptr, nullptr}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
