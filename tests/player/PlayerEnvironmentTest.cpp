// The player's PLAYER_... settings as a user types them, through the player
// executable: a value it cannot use is refused at once, in one line, before
// anything is read, drawn or written; an empty one counts as unset.
#include <gtest/gtest.h>

#include "ExternalTool.h"
#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The sample played headless at 400 ms a frame into frames/, with the given
// assignments after those (so they win).
RunOutcome runPlayer(ScratchDir const& dir, std::string const& environment)
{
    return runIn(dir.path(), "env -u PLAYER_FRAME_COPY -u PLAYER_READ_LIST SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
                             "'PLAYER_CONFIG_SCRIPT=gadget 122' PLAYER_FRAME_TIME=400 PLAYER_FRAME_DUMP=frames " +
                                 environment + " timeout 120 '" PLAYER_EXECUTABLE "'");
}

size_t entries(std::string const& folder)
{
    size_t n = 0;
    for (auto const& e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

void writeSample(ScratchDir const& dir)
{
    ASSERT_TRUE(SampleDataSet::write(dir.path() + "/data").empty());
    dir.makeDir("frames");
}

struct BadCase {
    const char* name;
    const char* assignment;  // as the shell takes it
    const char* line;        // the one line on the error stream
};

void PrintTo(BadCase const& c, std::ostream* os) { *os << c.name; }

class PlayerBadSettingTest : public ::testing::TestWithParam<BadCase> {};

// Refused before the settings files are read: no frame dumped, no read list
// and no cache or counter written, nothing on the standard output.
TEST_P(PlayerBadSettingTest, IsRefusedInOneLineWithStatusOneBeforeAnything)
{
    BadCase const& c = GetParam();
    ScratchDir dir;
    writeSample(dir);
    RunOutcome const run = runPlayer(dir, std::string("PLAYER_READ_LIST=reads.txt '") + c.assignment + "'");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(linesOf(run.err), std::vector<std::string>{c.line});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(entries(dir.path() + "/frames"), 0u);
    EXPECT_FALSE(dir.exists("data/fileCounter.txt"));
    EXPECT_FALSE(dir.exists("data/object/vertex/demo.vertex"));
    EXPECT_FALSE(dir.exists("reads.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerBadSettingTest,
    ::testing::Values(
        BadCase{"FrameTimeText", "PLAYER_FRAME_TIME=abc",
                "PLAYER_FRAME_TIME=abc: not a whole number of milliseconds from 1 to 10000"},
        BadCase{"FrameTimeZero", "PLAYER_FRAME_TIME=0",
                "PLAYER_FRAME_TIME=0: not a whole number of milliseconds from 1 to 10000"},
        BadCase{"FrameTimeTooLong", "PLAYER_FRAME_TIME=10001",
                "PLAYER_FRAME_TIME=10001: not a whole number of milliseconds from 1 to 10000"},
        BadCase{"FrameTimeNegative", "PLAYER_FRAME_TIME=-40",
                "PLAYER_FRAME_TIME=-40: not a whole number of milliseconds from 1 to 10000"},
        BadCase{"FrameTimeWithUnit", "PLAYER_FRAME_TIME=40ms",
                "PLAYER_FRAME_TIME=40ms: not a whole number of milliseconds from 1 to 10000"},
        BadCase{"FrameTimeBlankBefore", "PLAYER_FRAME_TIME= 40",
                "PLAYER_FRAME_TIME= 40: not a whole number of milliseconds from 1 to 10000"},
        // 2^32 + 40 would read as 40 in 32 bits.
        BadCase{"FrameTimeWrapping", "PLAYER_FRAME_TIME=4294967336",
                "PLAYER_FRAME_TIME=4294967336: not a whole number of milliseconds from 1 to 10000"},
        BadCase{"FrameDumpMissing", "PLAYER_FRAME_DUMP=nosuch",
                "PLAYER_FRAME_DUMP=nosuch: no such folder (the player does not make it)"},
        BadCase{"FrameDumpIsAFile", "PLAYER_FRAME_DUMP=data/default.txt",
                "PLAYER_FRAME_DUMP=data/default.txt: not a folder"},
        BadCase{"FrameCopyTwo", "PLAYER_FRAME_COPY=2", "PLAYER_FRAME_COPY=2: 1 (copy every frame) or 0 wanted"},
        BadCase{"FrameCopyWord", "PLAYER_FRAME_COPY=yes", "PLAYER_FRAME_COPY=yes: 1 (copy every frame) or 0 wanted"},
        BadCase{"ReadListFolderMissing", "PLAYER_READ_LIST=nosuch/reads.txt",
                "PLAYER_READ_LIST=nosuch/reads.txt: its folder nosuch does not exist (the player does not make it)"},
        BadCase{"ReadListFolderIsAFile", "PLAYER_READ_LIST=data/default.txt/reads.txt",
                "PLAYER_READ_LIST=data/default.txt/reads.txt: its folder data/default.txt is not a folder"},
        BadCase{"ReadListIsAFolder", "PLAYER_READ_LIST=data", "PLAYER_READ_LIST=data: names a folder, not a file"},
        BadCase{"ScriptWordUnknown", "PLAYER_CONFIG_SCRIPT=gadget 122; bogus",
                "configuration script: cannot read \"bogus\""},
        BadCase{"ScriptNumberMissing", "PLAYER_CONFIG_SCRIPT=gadget x", "configuration script: cannot read \"gadget x\""},
        BadCase{"ScriptControlBytes", "PLAYER_CONFIG_SCRIPT=gadget 122; \x1b[2J",
                "configuration script: cannot read \"\\x1B[2J\""}),
    [](auto const& info) { return std::string(info.param.name); });

// Every refused setting is named, each in its own line.
TEST(PlayerEnvironmentTest, EachRefusedSettingHasItsOwnLine)
{
    ScratchDir dir;
    writeSample(dir);
    RunOutcome const run = runPlayer(dir, "PLAYER_FRAME_TIME=abc PLAYER_FRAME_COPY=2 PLAYER_READ_LIST=nosuch/r.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(linesOf(run.err), (std::vector<std::string>{
                                  "PLAYER_FRAME_TIME=abc: not a whole number of milliseconds from 1 to 10000",
                                  "PLAYER_FRAME_COPY=2: 1 (copy every frame) or 0 wanted",
                                  "PLAYER_READ_LIST=nosuch/r.txt: its folder nosuch does not exist (the player does "
                                  "not make it)"}));
    EXPECT_EQ(entries(dir.path() + "/frames"), 0u);
}

// A list the look at start-up passes but that still cannot be opened (a
// name that leaves no room for the part file's ending) ends the run the
// same way.
TEST(PlayerEnvironmentTest, AReadListThatCannotBeOpenedEndsTheRun)
{
    ScratchDir dir;
    writeSample(dir);
    std::string const name = std::string(250, 'r') + ".txt";
    RunOutcome const run = runPlayer(dir, "PLAYER_READ_LIST=" + name);
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> const lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("PLAYER_READ_LIST: cannot write rrr", 0), 0u) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(": File name too long")) << lines[0];
    EXPECT_EQ(entries(dir.path() + "/frames"), 0u);
    EXPECT_FALSE(dir.exists("data/fileCounter.txt"));
}

// Names in a folder that start with `stem`: a part file left behind shows.
std::vector<std::string> named(std::string const& folder, std::string const& stem)
{
    std::vector<std::string> found;
    for (auto const& e : std::filesystem::directory_iterator(folder)) {
        std::string const name = e.path().filename().string();
        if (name.rfind(stem, 0) == 0)
            found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The list takes the place of the one there only when the run has played: a
// run that fails leaves the old one; a link under its name is replaced, what
// it points at kept.
TEST(PlayerEnvironmentTest, AReadListIsPutInPlaceOnlyByARunThatPlayed)
{
    ScratchDir dir;
    writeSample(dir);
    dir.write("reads.txt", "old list\n");
    RunOutcome const failed = runPlayer(dir, "PLAYER_READ_LIST=reads.txt 'PLAYER_CONFIG_SCRIPT=gadget 999'");
    EXPECT_EQ(failed.status, 1) << failed.err;
    EXPECT_EQ(dir.read("reads.txt"), "old list\n");
    EXPECT_EQ(named(dir.path(), "reads"), std::vector<std::string>{"reads.txt"});

    RunOutcome const played = runPlayer(dir, "PLAYER_READ_LIST=reads.txt");
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(linesOf(dir.read("reads.txt")).front(), "data/music.txt");
    EXPECT_EQ(named(dir.path(), "reads"), std::vector<std::string>{"reads.txt"});

    dir.makeDir("lists");
    dir.write("lists/mine.txt", "old list\n");
    std::filesystem::remove(dir.path() + "/reads.txt");
    std::filesystem::create_symlink("lists/mine.txt", dir.path() + "/reads.txt");
    RunOutcome const linked = runPlayer(dir, "PLAYER_READ_LIST=reads.txt");
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() + "/reads.txt"));
    EXPECT_EQ(linesOf(dir.read("reads.txt")).front(), "data/music.txt");
    EXPECT_EQ(named(dir.path(), "reads"), std::vector<std::string>{"reads.txt"});
    EXPECT_EQ(dir.read("lists/mine.txt"), "old list\n");
    EXPECT_EQ(named(dir.path() + "/lists", ""), std::vector<std::string>{"mine.txt"});
}

// The look at start-up asks what the write needs: a folder that takes the
// new list beside the name. What stands at the name is replaced whatever its
// own mode, a link too, even one to a folder (which is kept as it was).
TEST(PlayerEnvironmentTest, AReadListIsJudgedByWhatItsWriteNeeds)
{
    ScratchDir dir;
    writeSample(dir);
    dir.write("elsewhere/mine.txt", "mine\n");
    std::filesystem::create_symlink("elsewhere", dir.path() + "/reads.txt");
    RunOutcome const linked = runPlayer(dir, "PLAYER_READ_LIST=reads.txt");
    ASSERT_EQ(linked.status, 0) << linked.err;
    EXPECT_EQ(linked.err, "");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() + "/reads.txt"));
    EXPECT_EQ(linesOf(dir.read("reads.txt")).front(), "data/music.txt");
    EXPECT_EQ(named(dir.path() + "/elsewhere", ""), std::vector<std::string>{"mine.txt"});
    EXPECT_EQ(dir.read("elsewhere/mine.txt"), "mine\n");

    // A list its user cannot write, in a folder that user can: only root can
    // run the player as another user.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the player as another user";
    REQUIRE_EXTERNAL_TOOL("setpriv");
    std::filesystem::copy_file(PLAYER_EXECUTABLE, dir.path() + "/player");
    dir.write("lists/reads.txt", "old list\n");
    ASSERT_EQ(runIn(dir.path(), "chmod -R a+rX . && chown -R 65534:65534 . && chown 0:0 lists/reads.txt && "
                                "chmod 444 lists/reads.txt")
                  .status,
              0);
    RunOutcome const other =
        runIn(dir.path(), "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                          "PLAYER_FRAME_TIME=400 PLAYER_READ_LIST=lists/reads.txt setpriv --reuid=65534 "
                          "--regid=65534 --clear-groups ./player");
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.err, "");
    EXPECT_EQ(linesOf(dir.read("lists/reads.txt")).front(), "data/music.txt");
    EXPECT_EQ(named(dir.path() + "/lists", ""), std::vector<std::string>{"reads.txt"});
}

// A frame that cannot be saved (here a folder stands under its name) is said
// once; no frame is saved after it, no part of it is left, and the run,
// which did not give what was asked, ends with status 1.
TEST(PlayerEnvironmentTest, AFrameThatCannotBeSavedEndsTheDumpsAndTheRunsSuccess)
{
    ScratchDir dir;
    writeSample(dir);
    dir.makeDir("frames/frame00003.bmp");
    dir.write("frames/frame00003.bmp/keep", "x");
    RunOutcome const run = runPlayer(dir, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(linesOf(run.err), std::vector<std::string>{"Could not save frame frames/frame00003.bmp: Is a directory; "
                                                       "no more frames are saved"});
    EXPECT_EQ(named(dir.path() + "/frames", ""),
              (std::vector<std::string>{"frame00000.bmp", "frame00001.bmp", "frame00002.bmp", "frame00003.bmp"}));
}

// The edges that are taken: 10,000 ms a frame shows the sample's 5.4 s in two
// frames (0 and 10,000 ms); 0 leaves the frame copy off; a bare file name
// lists the reads in the current folder.
TEST(PlayerEnvironmentTest, UsableValuesAtTheirEdgesAreTaken)
{
    ScratchDir dir;
    writeSample(dir);
    RunOutcome const run = runPlayer(dir, "PLAYER_FRAME_TIME=10000 PLAYER_FRAME_COPY=0 PLAYER_READ_LIST=reads.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(entries(dir.path() + "/frames"), 2u);
    EXPECT_EQ(linesOf(dir.read("reads.txt")).front(), "data/music.txt");
}

// An empty value is as if the variable were unset: no dump, no list, no
// copy; the script, then, is missing, which the dummy driver cannot do without.
TEST(PlayerEnvironmentTest, EmptyValuesCountAsUnset)
{
    ScratchDir dir;
    writeSample(dir);
    RunOutcome const played = runPlayer(dir, "PLAYER_FRAME_DUMP= PLAYER_FRAME_COPY= PLAYER_READ_LIST=");
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.err, "");
    EXPECT_EQ(entries(dir.path() + "/frames"), 0u);
    EXPECT_EQ(entries(dir.path()), 4u);  // data, frames and the two logs: nothing else written

    RunOutcome const unscripted = runPlayer(dir, "PLAYER_CONFIG_SCRIPT=");
    EXPECT_EQ(unscripted.status, 1);
    EXPECT_EQ(linesOf(unscripted.err), std::vector<std::string>{"SDL_VIDEODRIVER=dummy shows no window, so nothing can "
                                                              "answer the dialogue: set PLAYER_CONFIG_SCRIPT too (for "
                                                              "example PLAYER_CONFIG_SCRIPT='gadget 122')"});
}

}  // namespace
