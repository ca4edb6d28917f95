// The real player's reading of data/fileCounter.txt: a count (leading zeros,
// and spaces and a line end around it allowed, as an editor or `echo` saves
// it) is kept byte for byte, and so is one too large to hold, which is
// named; any other text, 0, or no file gets the run's own count written.
#include <gtest/gtest.h>

#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"

#include <filesystem>
#include <string>

namespace {

char const* const counterFile = "data/fileCounter.txt";

RunOutcome play(ScratchDir const& dir)
{
    return runIn(dir.path(), "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                             "PLAYER_FRAME_TIME=5400 timeout 300 '" PLAYER_EXECUTABLE "'");
}

TEST(PlayerFileCounterTest, ACountIsKeptAnythingElseGetsTheRunningCount)
{
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    // What a run writes where it finds no file: the reads it made, once the
    // first run has written the caches that the later ones read.
    RunOutcome const first = play(dir);
    ASSERT_EQ(first.status, 0) << first.err;
    std::filesystem::remove(dir.path() + "/" + counterFile);
    RunOutcome const second = play(dir);
    ASSERT_EQ(second.status, 0) << second.err;
    std::string const runningCount = dir.read(counterFile);
    ASSERT_FALSE(runningCount.empty());
    EXPECT_EQ(runningCount.find_first_not_of("0123456789"), std::string::npos) << runningCount;
    EXPECT_NE(runningCount[0], '0');

    // A too large count is the user's to mend: the file is kept, and why
    // the loading screen shows no percentage is said.
    auto const tooLarge = [](std::string const& digits) {
        return "data/fileCounter.txt: the count " + digits +
               " is larger than the player holds (2147483647 at most); the loading screen shows a running count "
               "and the file is left as it is\n";
    };
    struct Case {
        char const* what;
        std::string text;
        bool kept;
        std::string err = {};
    } const cases[] = {
        {"line end", "7\n", true},
        {"CR LF", "7\r\n", true},
        {"digits alone", "7", true},
        {"spaces around", " 7 \n", true},
        {"tab and blank lines", "\t7\n\n", true},
        {"leading zeros", "007", true},
        {"leading zeros and a line end", "0050\n", true},
        {"nine digits", "999999999\n", true},
        {"the largest count held", "2147483647\n", true},
        {"one above the largest", "2147483648\n", true, tooLarge("2147483648")},
        {"twenty digits", "99999999999999999999", true, tooLarge("99999999999999999999")},
        {"zeros before a count too large", "  0002147483648\n", true, tooLarge("0002147483648")},
        {"zero", "0\n", false},
        {"zeros", "000\n", false},
        {"empty", "", false},
        {"a letter", "x\n", false},
        {"a second line", "7\n8\n", false},
        {"a plus sign", "+7\n", false},
        {"below zero", "-7\n", false},
        {"a NUL after the count", std::string("7\0\n", 3), false},
    };
    for (Case const& c : cases) {
        dir.write(counterFile, c.text);
        RunOutcome const run = play(dir);
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.err;
        EXPECT_EQ(run.err, c.err) << c.what;
        EXPECT_EQ(dir.read(counterFile), c.kept ? c.text : runningCount) << c.what;
    }
}

}  // namespace
