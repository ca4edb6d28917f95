// The front end's start without a file: the requester of each variant, its
// messages and the path it forms (its version tag is looked for in the
// player program, tests/player). The passed name is missing on purpose: its
// message shows what was played.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CaptureSoundDevice.h"
#include "MpegPlayer.h"
#include "ScratchDir.h"
#include "ScriptedFileRequester.h"

namespace {

// Printed when main2 goes on to play the name it was passed, which no case writes to the scratch
// folder; seeing it shows that play went to the passed name, whatever the requester returned.
const std::string kPlaysPassedName = "Unable to find 'passed.mp3'\n";
// The two requester options differ in pattern and third flag; each case lists, in order, the
// options the requester was shown.
const FileRequester::Options kMpegFiles{"#?.(mpg|mpeg|mp3|mp2)", true, true};
const FileRequester::Options kPrograms{"#?.(prg)", true, false};

// Fields: count goes to main2, useprog picks the variant, script drives the requester, allocatable
// decides whether it can be had, printed is the exact stdout, and fname is the path expected in
// both fname and prog.
struct StartCase {
    const char* name;
    int count;
    int useprog;
    const char* script;
    bool allocatable;
    std::string printed;
    std::vector<FileRequester::Options> shown;
    const char* fname;
};

class MpegPlayerStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(MpegPlayerStart, RequesterOfTheVariantThenThePassedName)
{
    StartCase const& c = GetParam();
    ScratchDir dir;
    // The folder holds MPEG names in both cases, a name outside the pattern, and run.prg in
    // several drawers, so each script has something real to choose.
    dir.write("a.mp3", "x");
    dir.write("b.MPEG", "x");
    dir.write("notes.txt", "x");
    dir.write("tools/run.prg", "x");
    dir.write("work:/run.prg", "x");
    dir.write("a/b/run.prg", "x");
    CaptureSoundDevice device;
    MpegPlayer player(device);
    ScriptedFileRequester requester(c.script);
    requester.allocatable = c.allocatable;
    player.setFileRequester(&requester);
    player.useprog = c.useprog;

    testing::internal::CaptureStdout();
    const int started = player.main2(c.count, "passed.mp3");
    // Flushes stdout so buffered output reaches the capture before it is read.
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(requester.shown, c.shown);
    EXPECT_EQ(player.fname, c.fname);
    EXPECT_EQ(player.prog, c.fname);
    // infile keeps the passed name in every case, so the choice changes fname and prog only.
    EXPECT_EQ(player.infile, "passed.mp3");
    // A count above 1 allocates no requester; otherwise it is held until
    // the end.
    EXPECT_EQ(player.smr != nullptr, c.count <= 1 && c.allocatable);
    EXPECT_EQ(requester.allocated, c.count <= 1 && c.allocatable);

    // With passed.mp3 absent the loop ends at once; the exits must then free the requester and
    // clear smr without sending any buffer.
    EXPECT_EQ(player.decodeMPEGLoop(), -1);
    player.playExit();
    player.main2Exit();
    EXPECT_FALSE(requester.allocated);
    EXPECT_EQ(player.smr, nullptr);
    EXPECT_TRUE(device.buffers.empty());
}

// Variants seen here: useprog 0 shows the MPEG options, 2 shows none, and 1, 3 and -1 show the
// program options; a count of 0 acts like 1, and a count of 2 skips the requester.
INSTANTIATE_TEST_SUITE_P(
    Variants, MpegPlayerStart,
    ::testing::Values(
        StartCase{"CountTwoPlaysAtOnce", 2, 0, "file a.mp3", true, kPlaysPassedName, {}, ""},
        // The choice is not played: the passed name is.
        StartCase{"MpegFileChosen", 1, 0, "file a.mp3", true, kPlaysPassedName, {kMpegFiles}, ""},
        StartCase{"CountZeroAsOne", 0, 0, "file b.MPEG", true, kPlaysPassedName, {kMpegFiles}, ""},
        StartCase{"MpegCancelled", 1, 0, "cancel", true, "File-Requester cancelled!\n", {kMpegFiles}, ""},
        StartCase{"MpegNotListed", 1, 0, "file notes.txt", true, "File-Requester cancelled!\n", {kMpegFiles}, ""},
        StartCase{"NoRequester", 1, 0, "file a.mp3", false, "Could not allocate File-Requester!\n", {}, ""},
        StartCase{"NoRequesterForPrograms", 1, 1, "file a.mp3", false, "Could not allocate File-Requester!\n", {},
                  ""},
        StartCase{"VariantTwoShowsNone", 1, 2, "file a.mp3", true, kPlaysPassedName, {}, ""},
        StartCase{"ProgramInADrawer", 1, 1, "drawer tools; file run.prg", true, kPlaysPassedName, {kPrograms},
                  "tools/run.prg"},
        StartCase{"DrawerEndingInSlash", 1, 3, "drawer tools/; file run.prg", true, kPlaysPassedName, {kPrograms},
                  "tools/run.prg"},
        StartCase{"DrawerEndingInColon", 1, -1, "drawer work:; file run.prg", true, kPlaysPassedName, {kPrograms},
                  "work:run.prg"},
        StartCase{"DeeperDrawer", 1, 1, "drawer a/b; file run.prg", true, kPlaysPassedName, {kPrograms},
                  "a/b/run.prg"},
        StartCase{"ProgramCancelled", 1, 1, "cancel", true, "Could not open File-Requester cancelled!\n",
                  {kPrograms}, ""},
        StartCase{"ProgramPatternOnly", 1, 1, "file a.mp3", true, "Could not open File-Requester cancelled!\n",
                  {kPrograms}, ""}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// With no drawer in the script, fname is the bare name, with no leading separator.
TEST(MpegPlayerStartPlain, ProgramInTheCurrentDrawerHasNoSeparator)
{
    ScratchDir dir;
    dir.write("run.prg", "x");
    CaptureSoundDevice device;
    MpegPlayer player(device);
    ScriptedFileRequester requester("file run.prg");
    player.setFileRequester(&requester);
    player.useprog = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(player.main2(1, "passed.mp3"), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(player.fname, "run.prg");
    player.main2Exit();
}

// A failed device open makes main2 return 1 before any requester is allocated or shown.
TEST(MpegPlayerStartPlain, NoDeviceMeansNoRequester)
{
    CaptureSoundDevice device;
    device.setOpenFails(true);
    MpegPlayer player(device);
    ScriptedFileRequester requester("file a.mp3");
    player.setFileRequester(&requester);
    EXPECT_EQ(player.main2(1, "passed.mp3"), 1);
    EXPECT_TRUE(requester.shown.empty());
    EXPECT_FALSE(requester.allocated);
}

}  // namespace
