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

class PlayerUnreadableFileTest : public ::testing::TestWithParam<Unreadable> {};

TEST_P(PlayerUnreadableFileTest, IsNamedWithTheSystemsReason)
{
    REQUIRE_SDL_VIDEO();
    // Root reads everything: the run is made as another user.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the player as another user";
    REQUIRE_EXTERNAL_TOOL("setpriv");
    Unreadable const& u = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    if (!u.before.empty())
        ASSERT_EQ(runIn(dir.path(), u.before).status, 0);
    // The program copied in (the build folder may be private); the data
    // set the user's own, so the caches are written and only the file
    // itself is refused.
    const fs::path player = fs::path(dir.path()) / "player";
    fs::copy_file(PLAYER_EXECUTABLE, player);
    ASSERT_EQ(ExternalTool::run("chmod -R a+rX,go-w '" + dir.path() + "' && chown -R 65534:65534 '" + dir.path() +
                                "/data' && chmod 000 '" + dir.path() + "/data/" + u.file + "'"),
              0);
    const RunOutcome run =
        runIn(dir.path(), "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                          "PLAYER_FRAME_TIME=2000 setpriv --reuid=65534 --regid=65534 --clear-groups timeout 300 '" +
                              player.string() + "' -bpp16");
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
                   "(env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                   "PLAYER_FRAME_TIME=2000 '" PLAYER_EXECUTABLE "' -bpp16 && rm data/Scene16/demo.bb && "
                   "printf X | dd of=data/Scene16/demo.ch bs=1 count=1 conv=notrunc)"},
        Unreadable{"SineTable", "sin.bin", 0,
                   {"data/sin.bin: cannot be read (Permission denied); computing the table instead"}}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
