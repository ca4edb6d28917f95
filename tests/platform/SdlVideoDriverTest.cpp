#include <gtest/gtest.h>

#include "RequireComponent.h"
#include "SdlGadgetWindow.h"
#include "SdlVideoDriver.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// One environment variable set (or unset) for a test's duration.
class EnvValue {
public:
    EnvValue(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvValue()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

// A display number nobody serves: no socket, no lock file.
std::string deadDisplay()
{
    for (int n = 4711;; ++n) {
        std::string const number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + number) && !std::filesystem::exists("/tmp/.X" + number + "-lock"))
            return ":" + number;
    }
}

// SDL's video started the way the player starts it, with no display to
// reach; the driver SDL fell back to, or empty when it could not start.
std::string startWithoutDisplay()
{
    SdlVideoDriver guard;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        return {};
    char name[32] = {};
    SDL_VideoDriverName(name, sizeof name);
    return name;
}

TEST(SdlVideoDriverTest, TextModeDrivers)
{
    struct Case {
        const char* name;
        bool textMode;
    } const cases[] = {{"caca", true}, {"CACA", true}, {"aalib", true}, {"x11", false}, {"dummy", false},
                       {"fbcon", false}, {"cac", false}, {"", false}, {nullptr, false}};
    for (Case const& c : cases)
        EXPECT_EQ(SdlVideoDriver::isTextMode(c.name), c.textMode) << (c.name ? c.name : "null");
}

struct SdlVideoDriverNoDisplayTest : ::testing::Test {
    std::string const dead = deadDisplay();
    EnvValue display{"DISPLAY", dead.c_str()};
    EnvValue caca{"CACA_DRIVER", nullptr};
    void TearDown() override { SDL_Quit(); }
};

TEST_F(SdlVideoDriverNoDisplayTest, TheTextModeFallBackIsRefusedInOneLineAndLeavesTheTerminalAlone)
{
    EnvValue driver("SDL_VIDEODRIVER", nullptr);
    testing::internal::CaptureStdout();
    std::string const fellBackTo = startWithoutDisplay();
    std::string const terminal = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::getenv("CACA_DRIVER"), nullptr);  // put back as it was
    PLAYER_REQUIRE_COMPONENT(SdlVideoDriver::isTextMode(fellBackTo.c_str()),
                             "SDL fell back to \"" << fellBackTo << "\", no text-mode driver");
    EXPECT_EQ(terminal, "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SdlVideoDriver::accepted());
    std::string const message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message.rfind(SdlVideoDriver::noDisplayMessage, 0), 0u) << message;
    EXPECT_NE(message.find("\"" + fellBackTo + "\""), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
}

TEST_F(SdlVideoDriverNoDisplayTest, TheTextModeDriverIsTakenWhenSdlVideodriverNamesIt)
{
    EnvValue driver("SDL_VIDEODRIVER", "CaCa");
    EnvValue quiet("CACA_DRIVER", "null");
    std::string const started = startWithoutDisplay();
    PLAYER_REQUIRE_COMPONENT(!started.empty(), "SDL has no caca driver: " << SDL_GetError());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SdlVideoDriver::accepted());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SdlVideoDriverNoDisplayTest, TheDummyDriverIsTaken)
{
    EnvValue driver("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(startWithoutDisplay(), "dummy");
    EXPECT_TRUE(SdlVideoDriver::accepted());
}

// The dialogue's SDL window: no window on the text-mode fall-back, and the
// refusal said once however often the dialogue asks.
TEST_F(SdlVideoDriverNoDisplayTest, TheDialogueOpensNoWindowAndSaysSoOnce)
{
    EnvValue driver("SDL_VIDEODRIVER", nullptr);
    std::string const fellBackTo = startWithoutDisplay();
    SDL_Quit();
    PLAYER_REQUIRE_COMPONENT(SdlVideoDriver::isTextMode(fellBackTo.c_str()), "no text-mode fall-back here");
    SdlGadgetWindow windows;
    WindowLayout layout;
    layout.width = 200;
    layout.height = 100;
    testing::internal::CaptureStderr();
    windows.screen();
    EXPECT_FALSE(windows.openWindow(layout));
    EXPECT_FALSE(windows.openWindow(layout));
    std::string const message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message.find(SdlVideoDriver::noDisplayMessage), 0u) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
