// The player executable on a data folder whose caches it cannot write: the
// objects are drawn from the lists it holds in memory, the frames are those
// of a run that writes its caches, each cache folder is named once in one
// line, and nothing in the data folder changes. And a damaged vertex list
// is named once in a run, however often the load meets it.
#include <gtest/gtest.h>

#include "ExternalTool.h"
#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A long fixed frame time makes a short run of a few frames.
constexpr int frameMs = 2000;

std::string contents(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string joined(std::vector<std::string> const& lines)
{
    std::string text;
    for (std::string const& line : lines)
        text += line + "\n";
    return text;
}

struct PlayerRun {
    int status = -1;
    std::vector<std::string> errors;  // the lines of standard error
    std::vector<Frame> frames;
};

// Runs player at 16 bits in folder (which holds data/), as the user prefix
// makes it (empty: this user); frames are dumped into frames, which must
// exist and be writable by that user.
PlayerRun play(fs::path const& folder, fs::path const& frames, std::string const& prefix = "",
               std::string const& player = PLAYER_EXECUTABLE)
{
    for (auto const& entry : fs::directory_iterator(frames))
        fs::remove(entry.path());
    const fs::path errors = frames.parent_path() / (frames.filename().string() + ".errors");
    const std::string command = "cd '" + folder.string() +
                                "' && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAYER_CONFIG_SCRIPT='gadget 122' "
                                "PLAYER_FRAME_TIME=" + std::to_string(frameMs) + " PLAYER_FRAME_DUMP='" +
                                frames.string() + "' " + prefix + " '" + player + "' -bpp16 > /dev/null 2> '" +
                                errors.string() + "'";
    PlayerRun run;
    run.status = ExternalTool::run(command);
    run.errors = linesOf(contents(errors));
    run.frames = loadDumpedFrames(frames.string());
    return run;
}

// Every entry below data, with each file's bytes: what a run may not change.
std::map<std::string, std::string> snapshot(fs::path const& data)
{
    std::map<std::string, std::string> entries;
    for (auto const& entry : fs::recursive_directory_iterator(data))
        entries[fs::relative(entry.path(), data).string()] =
            entry.is_directory() ? std::string("(folder)") : contents(entry.path());
    return entries;
}

std::string folderLine(std::string const& folder, std::string const& reason)
{
    return "Cannot write the cache folder " + folder + " (" + reason + "); the run goes on without caches there";
}

std::string entryLine(std::string const& file, std::string const& reason)
{
    return "Cannot write the cache " + file + " (" + reason + ")";
}

std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// The sample data set as made fresh, in scratch/name/data, and a frames
// folder scratch/name-frames.
fs::path freshDataSet(ScratchDir const& dir, std::string const& name)
{
    const fs::path folder = fs::path(dir.path()) / name;
    fs::create_directories(folder);
    fs::create_directories(fs::path(dir.path()) / (name + "-frames"));
    EXPECT_TRUE(SampleDataSet::write((folder / "data").string()).empty());
    return folder;
}

// How the cache folders are made unwritable for a run as root, which writes
// anywhere: a folder missing, or a plain file in its place; beside the scene
// file, whose folder must stay and can be written, a folder where each
// scene cache should be, or where the token cache should be beside a
// scrambled copy already there: those caches are named themselves.
struct Unwritable {
    const char* name;
    bool plainFiles;
    std::string reason;
    bool sceneCopyThere;
    friend void PrintTo(Unwritable const& u, std::ostream* os) { *os << u.name; }
};

class PlayerUnwritableCacheFolderTest : public ::testing::TestWithParam<Unwritable> {};

TEST_P(PlayerUnwritableCacheFolderTest, ObjectsAreDrawnAndEachFolderNamedOnce)
{
    REQUIRE_SDL_VIDEO();
    Unwritable const& u = GetParam();
    ScratchDir dir;
    const fs::path clean = freshDataSet(dir, "clean");
    const PlayerRun reference = play(clean, dir.path() + "/clean-frames");
    ASSERT_EQ(reference.status, 0);
    ASSERT_TRUE(reference.errors.empty()) << joined(reference.errors);
    ASSERT_TRUE(fs::exists(clean / "data/object/vertbin/demo.vertbin2"));

    const fs::path broken = freshDataSet(dir, "broken");
    const fs::path data = broken / "data";
    for (const char* folder : {"object/vertex", "object/vertexe", "object/vertbin", "texturerbin16"}) {
        fs::remove_all(data / folder);
        if (u.plainFiles)
            std::ofstream(data / folder) << "not a folder";
    }
    fs::create_directories(data / "Scene16/demo.bb");
    if (u.sceneCopyThere)
        fs::copy_file(clean / "data/Scene16/demo.ch", data / "Scene16/demo.ch");
    else
        fs::create_directories(data / "Scene16/demo.ch");
    // The loading count a first run writes (it is no cache) is there already.
    fs::copy_file(clean / "data/fileCounter.txt", data / "fileCounter.txt");
    const auto before = snapshot(data);

    std::vector<std::string> expected = {
        folderLine("data/texturerbin16", u.reason),
        folderLine("data/object/vertexe", u.reason),
        folderLine("data/object/vertbin", u.reason),
        entryLine("data/Scene16/demo.bb", "Is a directory"),
    };
    if (!u.sceneCopyThere)
        expected.push_back(entryLine("data/Scene16/demo.ch", "Is a directory"));
    expected = sorted(expected);
    // Nothing is written, so a second run meets the same folders.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("run " + std::to_string(n));
        const PlayerRun run = play(broken, dir.path() + "/broken-frames");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(sorted(run.errors), expected);
        expectSameFrames(run.frames, reference.frames);
        EXPECT_TRUE(snapshot(data) == before);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, PlayerUnwritableCacheFolderTest,
                         ::testing::Values(Unwritable{"Missing", false, "No such file or directory", false},
                                           Unwritable{"PlainFiles", true, "Not a directory", true}),
                         [](auto const& info) { return std::string(info.param.name); });

// One cache that cannot be written in a texture cache folder that can: the
// cache is named, not its folder, once a run and on every run; the other
// caches of the folder are written and the frames are those of a clean run.
struct BadEntry {
    const char* name;
    std::function<void(fs::path const& data)> make;
    std::vector<std::string> errors;
    friend void PrintTo(BadEntry const& b, std::ostream* os) { *os << b.name; }
};

class PlayerUnwritableCacheEntryTest : public ::testing::TestWithParam<BadEntry> {};

TEST_P(PlayerUnwritableCacheEntryTest, TheEntryIsNamedAndTheOtherCachesWritten)
{
    REQUIRE_SDL_VIDEO();
    BadEntry const& b = GetParam();
    ScratchDir dir;
    const fs::path clean = freshDataSet(dir, "clean");
    const PlayerRun reference = play(clean, dir.path() + "/clean-frames");
    ASSERT_EQ(reference.status, 0);
    ASSERT_TRUE(reference.errors.empty()) << joined(reference.errors);

    const fs::path folder = freshDataSet(dir, "entry");
    const fs::path data = folder / "data";
    b.make(data);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("run " + std::to_string(n));
        const PlayerRun run = play(folder, dir.path() + "/entry-frames");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.errors, b.errors);
        expectSameFrames(run.frames, reference.frames);
        EXPECT_EQ(contents(data / "texturerbin16/fontskuggan_16.bin"),
                  contents(clean / "data/texturerbin16/fontskuggan_16.bin"));
        fs::remove(data / "texturerbin16/fontskuggan_16.bin");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PlayerUnwritableCacheEntryTest,
    ::testing::Values(
        BadEntry{"Folder",
                 [](fs::path const& data) { fs::create_directory(data / "texturerbin16/demo_16.bin"); },
                 {"Cannot write the cache data/texturerbin16/demo_16.bin (Is a directory)"}},
        // Older than its source, as an out-of-date cache is: still the
        // user's folder, named and kept, empty or not.
        BadEntry{"EmptyFolderOlderThanItsSource",
                 [](fs::path const& data) {
                     fs::create_directory(data / "texturerbin16/demo_16.bin");
                     fs::last_write_time(data / "texturerbin16/demo_16.bin",
                                         fs::last_write_time(data / "texturer16/demo.rgb") - std::chrono::seconds(10));
                 },
                 {"Cannot write the cache data/texturerbin16/demo_16.bin (Is a directory)"}},
        BadEntry{"FolderOlderThanItsSource",
                 [](fs::path const& data) {
                     fs::create_directory(data / "texturerbin16/demo_16.bin");
                     std::ofstream(data / "texturerbin16/demo_16.bin/mine") << "mine";
                     fs::last_write_time(data / "texturerbin16/demo_16.bin",
                                         fs::last_write_time(data / "texturer16/demo.rgb") - std::chrono::seconds(10));
                 },
                 {"Cannot write the cache data/texturerbin16/demo_16.bin (Is a directory)"}}),
    [](auto const& info) { return std::string(info.param.name); });

// A data folder the user may read but not write (a shared or installed
// one): the run is made as another user, which only root can do.
TEST(PlayerReadOnlyDataFolder, PlaysAsAWritableOneAndWritesNothing)
{
    REQUIRE_SDL_VIDEO();
    // Not a missing component: a user other than root cannot switch users,
    // under CI as anywhere.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the player as another user";
    REQUIRE_EXTERNAL_TOOL("setpriv");
    ScratchDir dir;
    const fs::path clean = freshDataSet(dir, "clean");
    const PlayerRun reference = play(clean, dir.path() + "/clean-frames");
    ASSERT_EQ(reference.status, 0);

    const fs::path shared = freshDataSet(dir, "shared");
    const fs::path frames = dir.path() + "/shared-frames";
    // Everything readable by all, writable by root alone; the program too
    // (the build folder may be private).
    const fs::path player = fs::path(dir.path()) / "player";
    fs::copy_file(PLAYER_EXECUTABLE, player);
    ASSERT_EQ(ExternalTool::run("chmod -R a+rX,go-w '" + dir.path() + "' && chown 65534:65534 '" + frames.string() + "'"),
              0);
    const auto before = snapshot(shared / "data");

    const PlayerRun run =
        play(shared, frames, "setpriv --reuid=65534 --regid=65534 --clear-groups", player.string());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(sorted(run.errors), sorted({
                                      folderLine("data/texturerbin16", "Permission denied"),
                                      folderLine("data/object/vertexe", "Permission denied"),
                                      folderLine("data/object/vertbin", "Permission denied"),
                                      folderLine("data/Scene16", "Permission denied"),
                                  }));
    expectSameFrames(run.frames, reference.frames);
    EXPECT_TRUE(snapshot(shared / "data") == before);
}

// A damaged vertex list met on more than one road of one load.
struct DamagedList {
    const char* name;
    std::function<void(fs::path const& data)> damage;
    std::string file;  // the one named
    friend void PrintTo(DamagedList const& d, std::ostream* os) { *os << d.name; }
};

void truncateRawList(fs::path const& data)
{
    fs::resize_file(data / "object/vertbin/demo.vertbin2", 100);
}

class PlayerDamagedListOnceTest : public ::testing::TestWithParam<DamagedList> {};

TEST_P(PlayerDamagedListOnceTest, IsNamedInOneLine)
{
    REQUIRE_SDL_VIDEO();
    DamagedList const& d = GetParam();
    ScratchDir dir;
    const fs::path folder = freshDataSet(dir, "set");
    const fs::path frames = dir.path() + "/set-frames";
    const PlayerRun reference = play(folder, frames);
    ASSERT_EQ(reference.status, 0);
    ASSERT_TRUE(reference.errors.empty()) << joined(reference.errors);

    d.damage(folder / "data");
    const PlayerRun damaged = play(folder, frames);
    EXPECT_EQ(damaged.status, 0);
    ASSERT_EQ(damaged.errors.size(), 1u) << joined(damaged.errors);
    EXPECT_EQ(damaged.errors[0].rfind("Damaged vertex list ignored (", 0), 0u) << damaged.errors[0];
    EXPECT_TRUE(damaged.errors[0].ends_with("): " + d.file)) << damaged.errors[0];
    expectSameFrames(damaged.frames, reference.frames);

    // Rebuilt: the next run reads the raw list and names nothing.
    const PlayerRun again = play(folder, frames);
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.errors.empty()) << joined(again.errors);
    expectSameFrames(again.frames, reference.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PlayerDamagedListOnceTest,
    ::testing::Values(
        DamagedList{"RawList", truncateRawList, "data/object/vertbin/demo.vertbin2"},
        DamagedList{"RawListWithoutTextList",
                    [](fs::path const& data) {
                        truncateRawList(data);
                        fs::remove(data / "object/vertexe/demo.vertexe");
                    },
                    "data/object/vertbin/demo.vertbin2"},
        // Counts the text does not hold; the raw list gone, so it is read.
        DamagedList{"GeometryList",
                    [](fs::path const& data) {
                        fs::remove(data / "object/vertbin/demo.vertbin2");
                        std::ofstream(data / "object/vertex/demo.vertex")
                            << "VertexList\nNumberOfPolygons: 5\nNumberOfVertices: 5\n";
                    },
                    "data/object/vertex/demo.vertex"}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
