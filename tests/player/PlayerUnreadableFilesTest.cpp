// The player executable on a fresh data set one of whose files is there but
// may not be read by the user who runs it: the file is named with the
// system's reason, never called missing, and the run ends as it would
// without the file.
#include <gtest/gtest.h>

#include "ExternalTool.h"
#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Unreadable {
    const char* name;
    std::string file;  // below data/
    int status;
    std::vector<std::string> lines;
    std::string before = {};  // a shell command run in the folder first
    friend void PrintTo(Unreadable const& u, std::ostream* os) { *os << u.name; }
};

// Root reads everything: the runs are made as another user.
#define REQUIRE_ANOTHER_USER()                                                \
    do {                                                                      \
        if (geteuid() != 0) {                                                 \
            GTEST_SKIP() << "needs root to run the player as another user"; \
        }                                                                     \
        REQUIRE_EXTERNAL_TOOL("setpriv");                                     \
    } while (0)

// The program copied in (the build folder may be private); the data set
// made the other user's own, so the caches are written and only the files
// named (below data/) are refused.
::testing::AssertionResult handOver(ScratchDir const& dir, std::vector<std::string> const& unreadable)
{
    fs::copy_file(PLAYER_EXECUTABLE, fs::path(dir.path()) / "player");
    std::string command =
        "chmod -R a+rX,go-w '" + dir.path() + "' && chown -R 65534:65534 '" + dir.path() + "/data'";
    for (std::string const& file : unreadable)
        command += " && chmod 000 '" + dir.path() + "/data/" + file + "'";
    if (ExternalTool::run(command) != 0)
        return ::testing::AssertionFailure() << command;
    return ::testing::AssertionSuccess();
}

RunOutcome playAsTheOtherUser(ScratchDir const& dir)
{
    return runIn(dir.path(), "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                             "PLAYER_FRAME_TIME=2000 setpriv --reuid=65534 --regid=65534 --clear-groups timeout 300 '" +
                                 dir.path() + "/player' -bpp16");
}

// A shell command making the sample's caches, run in the folder.
const std::string cachingRun = "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                               "PLAYER_FRAME_TIME=2000 '" PLAYER_EXECUTABLE "' -bpp16";

class PlayerUnreadableFileTest : public ::testing::TestWithParam<Unreadable> {};

TEST_P(PlayerUnreadableFileTest, IsNamedWithTheSystemsReason)
{
    REQUIRE_SDL_VIDEO();
    REQUIRE_ANOTHER_USER();
    Unreadable const& u = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    if (!u.before.empty()) {
        ASSERT_EQ(runIn(dir.path(), u.before).status, 0);
    }
    ASSERT_TRUE(handOver(dir, {u.file}));
    const RunOutcome run = playAsTheOtherUser(dir);
    EXPECT_EQ(run.status, u.status) << run.err;
    EXPECT_EQ(linesOf(run.err), u.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PlayerUnreadableFileTest,
    ::testing::Values(
        Unreadable{"Object", "object/moon.lwo", 0, {"Object not loaded, Permission denied: data/object/moon.lwo"}},
        Unreadable{"Texture", "texturer16/demo.rgb", 0,
                   {"Image not loaded, Permission denied: data/texturer16/demo.rgb"}},
        Unreadable{"Scene", "Scene16/demo.lws", 1,
                   {"Scene not loaded: data/Scene16/demo.lws: Permission denied",
                    "Nothing to play: no scene of data/scene.txt could be read"}},
        Unreadable{"Music", "music.wav", 0,
                   {"Could not open test.wav: Permission denied (data/music.wav); the music is off"}},
        Unreadable{"SceneList", "scene.txt", 1,
                   {"Nothing to play: data/scene.txt cannot be read (Permission denied)"}},
        Unreadable{"DefaultSettings", "default.txt", 0,
                   {"data/default.txt cannot be read (Permission denied); the defaults play"}},
        Unreadable{"MusicSettings", "music.txt", 0,
                   {"data/music.txt cannot be read (Permission denied); the music is off"}},
        Unreadable{"ScrollerSwitch", "scroller.txt", 0,
                   {"data/scroller.txt cannot be read (Permission denied); the overlay is off"}},
        Unreadable{"ScrollerText", "scrollertext.txt", 0,
                   {"data/scrollertext.txt cannot be read (Permission denied); the scroller shows no text"}},
        Unreadable{"SceneOptions", "Config/sceneTwisted2D.txt", 0,
                   {"data/Config/sceneTwisted2D.txt cannot be read (Permission denied); the run goes on without it"}},
        // The scene text refused, its copy damaged and no token cache: the
        // copy is read all the same, and the text's fault is said.
        Unreadable{"SceneWithADamagedCopy", "Scene16/demo.lws", 1,
                   {"Damaged scene cache read all the same, the scene text data/Scene16/demo.lws cannot be read "
                    "(Permission denied): data/Scene16/demo.ch",
                    "Scene not loaded: data/Scene16/demo.ch: no \"LWSC\" header",
                    "Nothing to play: no scene of data/scene.txt could be read"},
                   "(" + cachingRun + " && rm data/Scene16/demo.bb && "
                   "printf X | dd of=data/Scene16/demo.ch bs=1 count=1 conv=notrunc)"},
        Unreadable{"SineTable", "sin.bin", 0,
                   {"data/sin.bin: cannot be read (Permission denied); computing the table instead"}}),
    [](auto const& info) { return std::string(info.param.name); });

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
        const RunOutcome played = playAsTheOtherUser(dir);
        EXPECT_EQ(played.status, u.status) << played.err;
        EXPECT_EQ(linesOf(played.err), u.lines);
        EXPECT_EQ(dir.exists("data/Scene16/demo.bb"), u.cacheLeft);
    }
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
