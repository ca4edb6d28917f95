/*
 * Tests how the player starts SDL's video when DISPLAY names a display nobody serves. A text-mode
 * fall-back such as caca or aalib is refused with a one-line stderr message unless SDL_VIDEODRIVER
 * asks for it, and the dummy driver is taken. A display with no server is reported at once, while
 * one whose server still holds its lock is waited for until its socket appears. Each test sets
 * variables through EnvValue, whose destructor puts back the value or absence found at
 * construction.
 */
#include <gtest/gtest.h>

#include "FakeXServer.h"
#include "LeakCheckPause.h"
#include "RequireComponent.h"
#include "SdlGadgetWindow.h"
#include "SdlVideoDriver.h"
#include "XDisplayHold.h"
#include "XvfbServer.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// One environment variable set (or unset) for a test's duration.
class EnvValue {
public:
    // The old value is saved before it is changed, so the destructor can restore it. Only the name
    // pointer is kept, so it must outlive the object.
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
    // An empty optional means the variable was unset, so the destructor unsets it instead of
    // setting an empty string.
    std::optional<std::string> previous;
};

// SDL's video started the way the player starts it, with no display to
// reach; the driver SDL fell back to, or empty when it could not start.
std::string startWithoutDisplay()
{
    SdlVideoDriver guard;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        return {};
    char name[32] = {};
    // The zeroed 32-byte buffer receives the name SDL reports. The name is returned even when
    // empty.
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
    // Matching ignores case but needs the whole name, so "cac" fails. Empty and null names are not
    // text mode.
    for (Case const& c : cases)
        EXPECT_EQ(SdlVideoDriver::isTextMode(c.name), c.textMode) << (c.name ? c.name : "null");
}

// DISPLAY names a display of the test's own that no server holds.
struct SdlVideoDriverNoDisplayTest : ::testing::Test {
    // Members initialise in declaration order: the fake server is made first, dead copies its
    // display name, and only then is DISPLAY pointed at it. CACA_DRIVER is unset for every test of
    // the fixture.
    FakeXServer none{FakeXServer::Where::Local, FakeXServer::Behaviour::Nothing};
    std::string const dead = none.display();
    EnvValue display{"DISPLAY", dead.c_str()};
    EnvValue caca{"CACA_DRIVER", nullptr};
    void TearDown() override { SDL_Quit(); }
};

TEST_F(SdlVideoDriverNoDisplayTest, TheTextModeFallBackIsRefusedInOneLineAndLeavesTheTerminalAlone)
{
    EnvValue driver("SDL_VIDEODRIVER", nullptr);
    testing::internal::CaptureStdout();
    std::string const fellBackTo = startWithoutDisplay();
    // The captured stdout must stay empty even though SDL started a text-mode driver.
    std::string const terminal = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::getenv("CACA_DRIVER"), nullptr);  // put back as it was
    PLAYER_REQUIRE_COMPONENT(SdlVideoDriver::isTextMode(fellBackTo.c_str()),
                             "SDL fell back to \"" << fellBackTo << "\", no text-mode driver");
    EXPECT_EQ(terminal, "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SdlVideoDriver::accepted());
    std::string const message = testing::internal::GetCapturedStderr();
    // rfind(prefix, 0) == 0 means the message begins with noDisplayMessage. A single newline found
    // at size - 1 means exactly one line.
    EXPECT_EQ(message.rfind(SdlVideoDriver::noDisplayMessage, 0), 0u) << message;
    EXPECT_NE(message.find("\"" + fellBackTo + "\""), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
}

TEST_F(SdlVideoDriverNoDisplayTest, TheTextModeDriverIsTakenWhenSdlVideodriverNamesIt)
{
    // The mixed case "CaCa" must still select the text-mode driver, and then accepted() takes it
    // without a word.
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
    // Video is shut down after the probe, so the window's own start is what gets refused.
    SDL_Quit();
    PLAYER_REQUIRE_COMPONENT(SdlVideoDriver::isTextMode(fellBackTo.c_str()), "no text-mode fall-back here");
    SdlGadgetWindow windows;
    WindowLayout layout;
    layout.width = 200;
    layout.height = 100;
    testing::internal::CaptureStderr();
    windows.screen();
    EXPECT_FALSE(windows.openWindow(layout));
    // The second refusal adds nothing, since the captured stderr holds one line.
    EXPECT_FALSE(windows.openWindow(layout));
    std::string const message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message.find("No display: DISPLAY=" + dead + " "), 0u) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A named display that no server holds is said at once, in one line naming
// it and the reason; SDL's video is left down.
TEST_F(SdlVideoDriverNoDisplayTest, ANamedDisplayNoServerHoldsIsSaidAtOnce)
{
    ASSERT_TRUE(none.ready()) << none.error();
    // Both with no driver named and with x11, start must fail faster than XDisplayHold::answerMs
    // and leave video down. The full message, naming the display and the socket path tried, is
    // compared.
    for (char const* driver : {static_cast<char const*>(nullptr), "x11"}) {
        EnvValue chosen("SDL_VIDEODRIVER", driver);
        testing::internal::CaptureStderr();
        auto const begin = Clock::now();
        bool const started = SdlVideoDriver::start();
        auto const took = std::chrono::duration_cast<milliseconds>(Clock::now() - begin);
        std::string const message = testing::internal::GetCapturedStderr();
        std::string const what = driver ? driver : "no driver named";
        EXPECT_FALSE(started) << what;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << what;
        EXPECT_LT(took, milliseconds(XDisplayHold::answerMs)) << what;
        EXPECT_EQ(message, "No display: DISPLAY=" + dead + " could not be opened (no X server there: connecting to " +
                               none.shown() +
                               ": No such file or directory); set SDL_VIDEODRIVER=dummy and PLAYER_CONFIG_SCRIPT "
                               "for a headless run\n")
            << what;
        SDL_Quit();
    }
}

// Where no display is named (or another driver is asked for) there is
// nothing to wait for: the answer comes at once.
TEST_F(SdlVideoDriverNoDisplayTest, NoDisplayNamedIsNotWaitedFor)
{
    struct Case {
        char const* display;
        char const* driver;
        bool started;
    } const cases[] = {{nullptr, nullptr, false}, {"", nullptr, false}, {nullptr, "dummy", true},
                       {"dead", "dummy", true}, {nullptr, "no-such-driver", false}};
    for (Case const& c : cases) {
        // The case value "dead" stands for the fixture's dead display name. Other values pass
        // through, and null unsets DISPLAY.
        EnvValue display("DISPLAY", c.display && std::string(c.display) == "dead" ? dead.c_str() : c.display);
        EnvValue chosen("SDL_VIDEODRIVER", c.driver);
        std::string const what = std::string(c.display ? c.display : "unset") + ", " + (c.driver ? c.driver : "unset");
        testing::internal::CaptureStderr();
        auto const begin = Clock::now();
        bool const started = SdlVideoDriver::start();
        auto const took = Clock::now() - begin;
        std::string const message = testing::internal::GetCapturedStderr();
        // Half of answerMs is allowed here, stricter than the dead-display test.
        EXPECT_LT(took, milliseconds(XDisplayHold::answerMs / 2)) << what;
        EXPECT_EQ(started, c.started) << what << ": " << message;
        // Success and an empty message go together. On failure the message ends in its only
        // newline.
        EXPECT_EQ(message.empty(), c.started) << what << ": " << message;
        EXPECT_EQ(message.find('\n'), c.started ? std::string::npos : message.size() - 1) << what << ": " << message;
        SDL_Quit();
    }
}

// A display whose server holds it (its lock file's process alive) but does
// not listen yet is waited for and reached: the name DISPLAY gives appears,
// as a link to a running server's socket, only after a while.
TEST_F(SdlVideoDriverNoDisplayTest, ADisplayItsServerHoldsIsWaitedForAndReached)
{
    XvfbServer server;
    PLAYER_REQUIRE_COMPONENT(server.running(), server.error());
    EnvValue chosen("SDL_VIDEODRIVER", nullptr);
    // This server's lock names this process's pid, so the display counts as held while nothing
    // listens on it yet.
    FakeXServer late(FakeXServer::Where::Local, FakeXServer::Behaviour::Nothing, getpid());
    ASSERT_TRUE(late.ready()) << late.error();
    EnvValue named("DISPLAY", late.display().c_str());
    constexpr milliseconds lateBy{750};
    bool linked = false;
    // After 750 ms the thread links the held display's socket name to the running Xvfb server's
    // socket, taken from its display number without the colon.
    std::thread linking([&] {
        std::this_thread::sleep_for(lateBy);
        linked = late.linkSocketTo("/tmp/.X11-unix/X" + server.display().substr(1));
    });
    testing::internal::CaptureStderr();
    auto const begin = Clock::now();
    bool started = false;
    char name[32] = {};
    {
        LeakCheckPause x11Connection;
        started = SdlVideoDriver::start();
        if (started)
            SDL_VideoDriverName(name, sizeof name);
        SDL_Quit();
        XDisplayHold::release();
    }
    auto const took = Clock::now() - begin;
    std::string const message = testing::internal::GetCapturedStderr();
    // The thread is joined before linked is read, because the thread writes it.
    linking.join();
    ASSERT_TRUE(linked);
    EXPECT_TRUE(started) << message;
    EXPECT_EQ(std::string(name), "x11");
    EXPECT_EQ(message, "");
    // A start that took at least lateBy waited for the link instead of giving up.
    EXPECT_GE(took, lateBy);
}

}  // namespace
