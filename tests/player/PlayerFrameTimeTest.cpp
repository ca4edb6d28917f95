// How many frames the real player shows of the sample scene with a fixed
// frame time, counted in its frame dumps, against the count the timing rule
// gives: the first frame counts as 1 ms and every later one as n ms, and the
// scene ends with the frame that brings it to 5,394 ms or past (899 of its
// frames, 6 ms each at its 30 a second).
#include <gtest/gtest.h>

#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"

#include <string>

namespace {

// The frames the rule shows for n, counted one frame at a time.
int framesByTheRule(int n)
{
    int frames = 0;
    int clockMs = 0;
    do {
        clockMs += frames == 0 ? 1 : n;
        ++frames;
    } while (clockMs < 5394);
    return frames;
}

TEST(PlayerFrameTimeTest, TheRuleGivesTheFiguresSeenOnRuns)
{
    // The counts runs of the sample were seen to give.
    EXPECT_EQ(framesByTheRule(1), 5394);
    EXPECT_EQ(framesByTheRule(2), 2698);
    EXPECT_EQ(framesByTheRule(7), 772);
    EXPECT_EQ(framesByTheRule(13), 416);
    EXPECT_EQ(framesByTheRule(40), 136);
}

TEST(PlayerFrameTimeTest, DumpedFramesOfTheSampleSceneFollowTheRule)
{
    struct Case {
        int n;
        char const* depth;
    } const cases[] = {
        {1, "-bpp16"},    {2, "-bpp16"},    {7, "-bpp16"},     {13, "-bpp16"}, {13, "-bpp8"},
        {13, "-bpp32"},   {40, "-bpp16"},   {100, "-bpp16"},   {1000, "-bpp16"},
        // Around the end: 5,393 ms after the first frame reach it exactly.
        {5392, "-bpp16"}, {5393, "-bpp16"}, {5394, "-bpp16"}, {10000, "-bpp16"},
    };
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    // A small frame: the count does not depend on its size, and thousands of
    // full-size frames would fill the disk.
    dir.write("data/default.txt", "width 32\nheight 24\nbpp 16\nsplit 1\nsceneplayer 1\nOpenGL 0\n");
    for (Case const& c : cases) {
        DumpedRun const run = playDumpingFrames(dir, c.depth, c.n);
        ASSERT_EQ(run.status, 0) << c.n << " " << c.depth << "\n" << run.errors;
        EXPECT_EQ(run.frames.size(), static_cast<size_t>(framesByTheRule(c.n))) << c.n << " " << c.depth;
    }
}

}  // namespace
