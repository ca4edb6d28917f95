/*
 * Runs playerMain inside the test process on the sample data set, once for each of four switches,
 * with hooks in place of delays and step tracing. The trace hook counts loop starts and queues
 * Escape on the third. The test then checks the status, the frame count, the file counter, music
 * and SDL video being off, and the last four steps in order.
 */
#include <gtest/gtest.h>

#include "Motor.h"
#include "MotorMusic.h"
#include "SDL12.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "ScriptedGadgetWindow.h"
#include "SdlVideoCheck.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {

// The whole start-up road in process on the sample data set, over SDL's
// dummy drivers; Escape, pressed during the third frame, ends the run.
class PlayerRunTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayerRunTest, StartsPlaysAndShutsDown)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    resetMainGlobals();
    int frames = 0;
    std::vector<std::string> steps;
    // A delay that returns at once keeps the run from waiting.
    playerDelay = [](uint32_t) {};
    playerTrace = [&](const char* step) {
        steps.push_back(step);
        if (std::string(step) == "startLoop" && ++frames == 3) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&e);
        }
    };
    ScriptedGadgetWindow windows("gadget 122");  // depth 16: software, start
    std::vector<char*> argv = {const_cast<char*>("player"), const_cast<char*>(GetParam())};
    int status = playerMain(static_cast<int>(argv.size()), argv.data(), &windows);
    // Cleared after the run so that no later test calls lambdas holding references to this test's
    // locals.
    playerTrace = nullptr;
    playerDelay = nullptr;

    EXPECT_EQ(status, 0);
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(dir.exists("data/fileCounter.txt"));
    EXPECT_FALSE(musicPlaying());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(steps.end() - 4, steps.end()),
              (std::vector<std::string>{"exitprogram", "delay", "stopMusic", "SDL_Quit"}));
}

INSTANTIATE_TEST_SUITE_P(Depths, PlayerRunTest, ::testing::Values("-bpp8", "-bpp16", "-bpp32", "-resolution0"));

}  // namespace
