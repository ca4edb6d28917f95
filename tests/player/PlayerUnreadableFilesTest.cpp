// The player executable on a fresh data set one of whose files is there but
// cannot be read by the user who runs it (no read permission, or a folder,
// a FIFO or a device in its place): the file is named with the reason, never
// called missing or empty nor waited on, the run ends as it would without
// the file, and the file is left as it was.
#include <gtest/gtest.h>

#include "ExternalTool.h"
#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Refusal {
    Mode000,  // made unreadable with chmod 000, the player run as another user
    Folder,   // an empty folder in the file's place
    Fifo,     // a FIFO nothing writes to: an open that waits would wait for ever
    Device,   // a symbolic link to /dev/zero, whose reads never end
};

struct Unreadable {
    std::string name;
    std::string file;  // below data/
    Refusal how;
    int status;
    std::vector<std::string> lines;
    std::string before = {};  // a shell command run in the folder first
    friend void PrintTo(Unreadable const& u, std::ostream* os) { *os << u.name; }
};

// What the refused file is: the same file (not one put in its place), its
// kind, permissions and bytes (where they may be read).
std::string stateOf(fs::path const& path)
{
    struct stat info = {};
    if (lstat(path.c_str(), &info) != 0)
        return "gone";
    const fs::file_status status = fs::symlink_status(path);
    std::string state = std::to_string(info.st_ino) + " " + std::to_string(static_cast<int>(status.type())) + " " +
                        std::to_string(static_cast<int>(status.permissions()));
    if (fs::is_directory(status)) {
        for (auto const& entry : fs::directory_iterator(path))
            state += " " + entry.path().filename().string();
    } else if (fs::is_symlink(status)) {
        state += " -> " + fs::read_symlink(path).string();
    } else if (fs::is_regular_file(status)) {
        std::ifstream in(path, std::ios::binary);
        state += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    return state;
}

// Root reads everything: the runs are made as another user.
#define REQUIRE_ANOTHER_USER()                                                \
    do {                                                                      \
        if (geteuid() != 0) {                                                 \
            GTEST_SKIP() << "needs root to run the player as another user"; \
        }                                                                     \
        REQUIRE_EXTERNAL_TOOL("setpriv");                                     \
    } while (0)

// The program copied in (the build folder may be private). For another
// user the data set is made that user's own, so the caches are written and
// only the files named (below data/) are refused.
::testing::AssertionResult handOver(ScratchDir const& dir, std::vector<std::string> const& unreadable,
                                    bool toAnotherUser = true)
{
    fs::copy_file(PLAYER_EXECUTABLE, fs::path(dir.path()) / "player");
    if (!toAnotherUser)
        return ::testing::AssertionSuccess();
    std::string command =
        "chmod -R a+rX,go-w '" + dir.path() + "' && chown -R 65534:65534 '" + dir.path() + "/data'";
    for (std::string const& file : unreadable)
        command += " && chmod 000 '" + dir.path() + "/data/" + file + "'";
    if (ExternalTool::run(command) != 0)
        return ::testing::AssertionFailure() << command;
    return ::testing::AssertionSuccess();
}

// With a frames folder (below the folder, made that user's own) every frame
// is dumped there.
RunOutcome playHandedOver(ScratchDir const& dir, bool asAnotherUser = true, std::string const& frames = {})
{
    const std::string dump = frames.empty() ? std::string() : "'PLAYER_FRAME_DUMP=" + dir.path() + "/" + frames + "' ";
    return runIn(dir.path(), "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                             "PLAYER_FRAME_TIME=2000 " + dump +
                                 std::string(asAnotherUser ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
                                 "timeout 300 '" + dir.path() + "/player' -bpp16");
}

// A shell command making the sample's caches, run in the folder.
const std::string cachingRun = "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                               "PLAYER_FRAME_TIME=2000 '" PLAYER_EXECUTABLE "' -bpp16";

class PlayerUnreadableFileTest : public ::testing::TestWithParam<Unreadable> {};

TEST_P(PlayerUnreadableFileTest, IsNamedWithTheSystemsReason)
{
    REQUIRE_SDL_VIDEO();
    Unreadable const& u = GetParam();
    const bool otherUser = u.how == Refusal::Mode000;
    if (otherUser)
        REQUIRE_ANOTHER_USER();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    if (!u.before.empty()) {
        ASSERT_EQ(runIn(dir.path(), u.before).status, 0);
    }
    const fs::path file = fs::path(dir.path()) / "data" / u.file;
    if (u.how != Refusal::Mode000)
        fs::remove(file);
    if (u.how == Refusal::Folder)
        fs::create_directory(file);
    if (u.how == Refusal::Fifo) {
        ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    }
    if (u.how == Refusal::Device)
        fs::create_symlink("/dev/zero", file);
    ASSERT_TRUE(handOver(dir, {u.file}, otherUser));
    const std::string before = stateOf(file);
    const RunOutcome run = playHandedOver(dir, otherUser);
    EXPECT_EQ(run.status, u.status) << run.err;
    EXPECT_EQ(linesOf(run.err), u.lines);
    EXPECT_EQ(stateOf(file), before);
}

// A first run writes the scene's caches; then its token cache goes and the
// copy of its text is damaged.
const std::string damagedCopy =
    "(" + cachingRun + " && rm data/Scene16/demo.bb && printf X | dd of=data/Scene16/demo.ch bs=1 count=1 conv=notrunc)";

// Each row of a folder again with a FIFO and with a device in its place:
// the same lines and status, with their reason.
std::vector<Unreadable> withFilesThatAreNoFiles(std::vector<Unreadable> rows)
{
    const std::string folder = "Folder";
    const std::string reason = "Is a directory";
    for (size_t k = 0, n = rows.size(); k < n; ++k) {
        if (rows[k].how != Refusal::Folder)
            continue;
        for (auto const& [how, kind] : {std::pair{Refusal::Fifo, "Fifo"}, std::pair{Refusal::Device, "Device"}}) {
            Unreadable row = rows[k];
            row.name = row.name.substr(0, row.name.size() - folder.size()) + kind;
            row.how = how;
            for (std::string& line : row.lines)
                if (size_t at = line.find(reason); at != std::string::npos)
                    line.replace(at, reason.size(), "not a regular file");
            rows.push_back(row);
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PlayerUnreadableFileTest,
    ::testing::ValuesIn(withFilesThatAreNoFiles({
        Unreadable{"Object", "object/moon.lwo", Refusal::Mode000, 0,
                   {"Object not loaded, Permission denied: data/object/moon.lwo"}},
        Unreadable{"ObjectFolder", "object/moon.lwo", Refusal::Folder, 0,
                   {"Object not loaded, Is a directory: data/object/moon.lwo"}},
        Unreadable{"Texture", "texturer16/demo.rgb", Refusal::Mode000, 0,
                   {"Image not loaded, Permission denied: data/texturer16/demo.rgb"}},
        Unreadable{"TextureFolder", "texturer16/demo.rgb", Refusal::Folder, 0,
                   {"Image not loaded, Is a directory: data/texturer16/demo.rgb"}},
        Unreadable{"Scene", "Scene16/demo.lws", Refusal::Mode000, 1,
                   {"Scene not loaded: data/Scene16/demo.lws: Permission denied",
                    "Nothing to play: no scene of data/scene.txt could be read"}},
        Unreadable{"SceneFolder", "Scene16/demo.lws", Refusal::Folder, 1,
                   {"Scene not loaded: data/Scene16/demo.lws: Is a directory",
                    "Nothing to play: no scene of data/scene.txt could be read"}},
        Unreadable{"Music", "music.wav", Refusal::Mode000, 0,
                   {"Could not open data/music.wav: Permission denied; the music is off"}},
        Unreadable{"MusicFolder", "music.wav", Refusal::Folder, 0,
                   {"Could not open data/music.wav: Is a directory; the music is off"}},
        Unreadable{"SceneList", "scene.txt", Refusal::Mode000, 1,
                   {"Nothing to play: data/scene.txt cannot be read (Permission denied)"}},
        Unreadable{"SceneListFolder", "scene.txt", Refusal::Folder, 1,
                   {"Nothing to play: data/scene.txt cannot be read (Is a directory)"}},
        Unreadable{"DefaultSettings", "default.txt", Refusal::Mode000, 0,
                   {"data/default.txt cannot be read (Permission denied); the defaults play"}},
        Unreadable{"DefaultSettingsFolder", "default.txt", Refusal::Folder, 0,
                   {"data/default.txt cannot be read (Is a directory); the defaults play"}},
        Unreadable{"MusicSettings", "music.txt", Refusal::Mode000, 0,
                   {"data/music.txt cannot be read (Permission denied); the music is off"}},
        Unreadable{"MusicSettingsFolder", "music.txt", Refusal::Folder, 0,
                   {"data/music.txt cannot be read (Is a directory); the music is off"}},
        Unreadable{"ScrollerSwitch", "scroller.txt", Refusal::Mode000, 0,
                   {"data/scroller.txt cannot be read (Permission denied); the overlay is off"}},
        Unreadable{"ScrollerSwitchFolder", "scroller.txt", Refusal::Folder, 0,
                   {"data/scroller.txt cannot be read (Is a directory); the overlay is off"}},
        Unreadable{"TwistedBarSwitch", "twistedbar.txt", Refusal::Mode000, 0,
                   {"data/twistedbar.txt cannot be read (Permission denied); the overlay is off"}},
        Unreadable{"TwistedBarSwitchFolder", "twistedbar.txt", Refusal::Folder, 0,
                   {"data/twistedbar.txt cannot be read (Is a directory); the overlay is off"}},
        Unreadable{"ScrollerText", "scrollertext.txt", Refusal::Mode000, 0,
                   {"data/scrollertext.txt cannot be read (Permission denied); the scroller shows no text"}},
        Unreadable{"ScrollerTextFolder", "scrollertext.txt", Refusal::Folder, 0,
                   {"data/scrollertext.txt cannot be read (Is a directory); the scroller shows no text"}},
        Unreadable{"TextureMemory", "textureMemory.txt", Refusal::Mode000, 0,
                   {"data/textureMemory.txt cannot be read (Permission denied); the run goes on without it"},
                   "printf 'memory 5\\n' > data/textureMemory.txt"},
        Unreadable{"TextureMemoryFolder", "textureMemory.txt", Refusal::Folder, 0,
                   {"data/textureMemory.txt cannot be read (Is a directory); the run goes on without it"}},
        Unreadable{"MipMap", "mipmap.txt", Refusal::Mode000, 0,
                   {"data/mipmap.txt cannot be read (Permission denied); the run goes on without it"},
                   "printf 'demo\\n' > data/mipmap.txt"},
        Unreadable{"MipMapFolder", "mipmap.txt", Refusal::Folder, 0,
                   {"data/mipmap.txt cannot be read (Is a directory); the run goes on without it"}},
        Unreadable{"SceneOptions", "Config/sceneTwisted2D.txt", Refusal::Mode000, 0,
                   {"data/Config/sceneTwisted2D.txt cannot be read (Permission denied); the run goes on without it"}},
        Unreadable{"SceneOptionsFolder", "Config/sceneTwisted2D.txt", Refusal::Folder, 0,
                   {"data/Config/sceneTwisted2D.txt cannot be read (Is a directory); the run goes on without it"}},
        Unreadable{"DefaultLightOption", "Config/sceneDefaultLightOptionType.txt", Refusal::Mode000, 0,
                   {"data/Config/sceneDefaultLightOptionType.txt cannot be read (Permission denied); the run goes on "
                    "without it"}},
        Unreadable{"DefaultLightOptionFolder", "Config/sceneDefaultLightOptionType.txt", Refusal::Folder, 0,
                   {"data/Config/sceneDefaultLightOptionType.txt cannot be read (Is a directory); the run goes on "
                    "without it"}},
        // The scene text refused, its copy damaged and no token cache: the
        // copy is read all the same, and the text's fault is said.
        Unreadable{"SceneWithADamagedCopy", "Scene16/demo.lws", Refusal::Mode000, 1,
                   {"Damaged scene cache read all the same, the scene text data/Scene16/demo.lws cannot be read "
                    "(Permission denied): data/Scene16/demo.ch",
                    "Scene not loaded: data/Scene16/demo.ch: no \"LWSC\" header",
                    "Nothing to play: no scene of data/scene.txt could be read"},
                   damagedCopy},
        Unreadable{"SineTable", "sin.bin", Refusal::Mode000, 0,
                   {"data/sin.bin: cannot be read (Permission denied); computing the table instead"}},
        Unreadable{"SineTableFolder", "sin.bin", Refusal::Folder, 0,
                   {"data/sin.bin: cannot be read (Is a directory); computing the table instead"}},
        Unreadable{"CosineTable", "cos.bin", Refusal::Mode000, 0,
                   {"data/cos.bin: cannot be read (Permission denied); computing the table instead"}},
        Unreadable{"CosineTableFolder", "cos.bin", Refusal::Folder, 0,
                   {"data/cos.bin: cannot be read (Is a directory); computing the table instead"}},
        // The loading count: not replaced by the run's own.
        Unreadable{"FileCounter", "fileCounter.txt", Refusal::Mode000, 0,
                   {"data/fileCounter.txt cannot be read (Permission denied); the loading screen shows a running "
                    "count and the file is left as it is"},
                   "printf '50\\n' > data/fileCounter.txt"},
        Unreadable{"FileCounterFolder", "fileCounter.txt", Refusal::Folder, 0,
                   {"data/fileCounter.txt cannot be read (Is a directory); the loading screen shows a running count "
                    "and the file is left as it is"}}})),
    [](auto const& info) { return info.param.name; });

// FIFOs nothing writes to in place of every cache the scene's load reads:
// passed over unread, never waited on, and replaced by the caches the run
// writes anew, the same as before; the frames are those of the first run.
TEST(PlayerCachesThatAreNoFiles, AreWrittenAnewWithoutAWait)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    const DumpedRun first = playDumpingFrames(dir, "-bpp16", 2000);
    ASSERT_EQ(first.status, 0) << first.errors;
    const std::vector<std::string> caches = {
        "data/texturerbin16/demo_16.bin", "data/object/vertbin/demo.vertbin2", "data/object/vertbin/demo.vertbin",
        "data/object/vertexe/demo.vertexe", "data/Scene16/demo.bb", "data/Scene16/demo.ch"};
    std::vector<std::string> written;
    for (std::string const& cache : caches) {
        written.push_back(dir.read(cache));
        ASSERT_FALSE(written.back().empty()) << cache;
        const fs::path path = fs::path(dir.path()) / cache;
        fs::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << cache;
    }
    const DumpedRun run = playDumpingFrames(dir, "-bpp16", 2000);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    expectSameFrames(run.frames, first.frames);
    for (size_t k = 0; k < caches.size(); ++k) {
        // Read only once it is a file: a FIFO left would make the test wait.
        const bool file = fs::is_regular_file(fs::symlink_status(fs::path(dir.path()) / caches[k]));
        EXPECT_TRUE(file && dir.read(caches[k]) == written[k]) << caches[k];
    }
}

// Scene side files standing in for a scene file that is missing or cannot
// be read, over two runs: the file at fault is named with the system's
// reason on each, and a damaged copy played gives no token cache that would
// hide it on the next run.
struct UnreadableSides {
    const char* name;
    std::string before;  // after a run that made the caches
    std::vector<std::string> unreadable;
    int status;
    std::vector<std::string> lines;  // on every run
    bool cacheLeft;                  // a demo.bb after the runs
    friend void PrintTo(UnreadableSides const& u, std::ostream* os) { *os << u.name; }
};

class PlayerUnreadableSceneSideFilesTest : public ::testing::TestWithParam<UnreadableSides> {};

TEST_P(PlayerUnreadableSceneSideFilesTest, AreNamedOnEveryRun)
{
    REQUIRE_SDL_VIDEO();
    REQUIRE_ANOTHER_USER();
    UnreadableSides const& u = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    ASSERT_EQ(runIn(dir.path(), "(" + cachingRun + " && " + u.before + ")").status, 0);
    ASSERT_TRUE(handOver(dir, u.unreadable));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        const RunOutcome played = playHandedOver(dir);
        EXPECT_EQ(played.status, u.status) << played.err;
        EXPECT_EQ(linesOf(played.err), u.lines);
        EXPECT_EQ(dir.exists("data/Scene16/demo.bb"), u.cacheLeft);
    }
}

// The scene file refused and no token cache, its copy damaged inside its
// values (another backdrop, as the swapped byte '9' for the '0' after
// "BackdropColor 0." gives): the copy plays its own frames and leaves no
// token cache behind. Once the scene file can be read again, the next run
// reads it, names the copy, writes both side files anew and plays the
// scene's frames.
TEST(PlayerUnreadableSceneBesideACopyOfOtherValues, LeavesNoTokenCacheBehind)
{
    REQUIRE_SDL_VIDEO();
    REQUIRE_ANOTHER_USER();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    DumpedRun const clean = playDumpingFrames(dir, "-bpp16", 2000);
    ASSERT_EQ(clean.status, 0) << clean.errors;
    ASSERT_TRUE(clean.errors.empty()) << clean.errors;
    const std::string cleanCopy = dir.read("data/Scene16/demo.ch");
    const std::string cleanCache = dir.read("data/Scene16/demo.bb");
    const RunOutcome damage =
        runIn(dir.path(), "(rm data/Scene16/demo.bb && "
                          "at=$(grep -bo 'BackdropColor 0\\.0' data/Scene16/demo.lws | cut -d: -f1) && "
                          "printf '\\223' | dd of=data/Scene16/demo.ch bs=1 seek=$((at + 16)) conv=notrunc)");
    ASSERT_EQ(damage.status, 0) << damage.err;
    ASSERT_EQ(dir.read("data/Scene16/demo.ch").size(), cleanCopy.size());
    ASSERT_TRUE(dir.read("data/Scene16/demo.ch") != cleanCopy);
    ASSERT_TRUE(handOver(dir, {"Scene16/demo.lws"}));
    fs::create_directory(dir.path() + "/played");
    ASSERT_EQ(runIn(dir.path(), "chown 65534:65534 played").status, 0);

    const RunOutcome refused = playHandedOver(dir, true, "played");
    EXPECT_EQ(refused.status, 0) << refused.err;
    EXPECT_EQ(refused.err, "");
    expectOtherFrames(loadDumpedFrames(dir.path() + "/played"), clean.frames);
    EXPECT_FALSE(dir.exists("data/Scene16/demo.bb"));

    ASSERT_EQ(runIn(dir.path(), "chmod 644 data/Scene16/demo.lws && rm -f played/*").status, 0);
    const RunOutcome readable = playHandedOver(dir, true, "played");
    EXPECT_EQ(readable.status, 0) << readable.err;
    EXPECT_EQ(linesOf(readable.err),
              (std::vector<std::string>{"Damaged scene cache ignored, reading the scene text: data/Scene16/demo.ch"}));
    expectSameFrames(loadDumpedFrames(dir.path() + "/played"), clean.frames);
    EXPECT_TRUE(dir.read("data/Scene16/demo.ch") == cleanCopy);
    EXPECT_TRUE(dir.read("data/Scene16/demo.bb") == cleanCache);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, PlayerUnreadableSceneSideFilesTest,
    ::testing::Values(
        // A control byte after the scene's last line: the copy plays, damaged.
        UnreadableSides{"DamagedCopyThatPlays",
                        "rm data/Scene16/demo.bb && printf '\\020\\240' >> data/Scene16/demo.ch",
                        {"Scene16/demo.lws"},
                        0,
                        {"Damaged scene cache read all the same, the scene text data/Scene16/demo.lws cannot be "
                         "read (Permission denied): data/Scene16/demo.ch"},
                        false},
        // A sound copy, unchecked against the scene file's bytes, leaves no
        // token cache.
        UnreadableSides{"SoundCopy", "rm data/Scene16/demo.bb", {"Scene16/demo.lws"}, 0, {}, false},
        UnreadableSides{"CacheBesideASoundCopyWithoutTheSceneFile",
                        "rm data/Scene16/demo.lws",
                        {"Scene16/demo.bb"},
                        0,
                        {"Scene cache cannot be read (Permission denied): data/Scene16/demo.bb"},
                        true},
        UnreadableSides{"CacheBesideADamagedCopyWithoutTheSceneFile",
                        "rm data/Scene16/demo.lws && printf '\\020\\240' >> data/Scene16/demo.ch",
                        {"Scene16/demo.bb"},
                        0,
                        {"Scene cache cannot be read (Permission denied): data/Scene16/demo.bb",
                         "Damaged scene cache read all the same, the scene text cannot be read: "
                         "data/Scene16/demo.ch"},
                        true},
        UnreadableSides{"BothSideFilesWithoutTheSceneFile",
                        "rm data/Scene16/demo.lws",
                        {"Scene16/demo.bb", "Scene16/demo.ch"},
                        1,
                        {"Scene cache cannot be read (Permission denied): data/Scene16/demo.bb",
                         "Scene cache cannot be read (Permission denied): data/Scene16/demo.ch",
                         "Scene not loaded: data/Scene16/demo.lws: no such file",
                         "Nothing to play: no scene of data/scene.txt could be read"},
                        true}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
