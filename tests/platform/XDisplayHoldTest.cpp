// The display's own held connection: what stands at a display decides the
// wait, not a set time. A display no server holds, or that answers junk or
// refuses, is said at once; a listener that does not answer gets the short
// bound, a local server that holds its display (its lock file's process
// alive) the long one; a real server that resets when its last client
// leaves is waited for and then never resets under the program.
#include <gtest/gtest.h>

#include "BusyCore.h"
#include "FakeXServer.h"
#include "LeakCheckPause.h"
#include "RequireComponent.h"
#include "XDisplayHold.h"
#include "XvfbServer.h"

#include <X11/Xlib.h>

#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Where = FakeXServer::Where;
using Behaviour = FakeXServer::Behaviour;

struct HoldCase {
    char const* name;
    Where where;
    Behaviour behaviour;
    bool liveHolder;  // the local lock names this (live) process
    XDisplayHold::Bounds bounds;
    // The reason, "%s" standing for the socket's path or the address.
    char const* why;
    int atLeastMs;  // took at least; "at once" cases 0
};

XDisplayHold::Bounds within(int answerMs, int resetMs)
{
    XDisplayHold::Bounds bounds;
    bounds.answerMs = answerMs;
    bounds.resetMs = resetMs;
    return bounds;
}

class XDisplayHoldTest : public ::testing::TestWithParam<HoldCase> {
protected:
    void TearDown() override { XDisplayHold::release(); }
};

TEST_P(XDisplayHoldTest, SaysWhatStandsAtTheDisplayAfterTheWaitItCalls)
{
    HoldCase const& c = GetParam();
    FakeXServer fake(c.where, c.behaviour, c.liveHolder ? getpid() : 0);
    ASSERT_TRUE(fake.ready()) << fake.error();
    std::string why;
    auto const begin = Clock::now();
    bool held = false;
    testing::internal::CaptureStderr();
    {
        LeakCheckPause xlib;
        held = XDisplayHold::hold(fake.display(), &why, c.bounds);
    }
    // The caller's one line is all: nothing of Xlib's own beside it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    auto const took = std::chrono::duration_cast<milliseconds>(Clock::now() - begin).count();
    EXPECT_FALSE(held);
    std::string expected = c.why;
    size_t const at = expected.find("%s");
    if (at != std::string::npos)
        expected.replace(at, 2, fake.shown());
    size_t const pid = expected.find("%d");
    if (pid != std::string::npos)
        expected.replace(pid, 2, std::to_string(getpid()));
    EXPECT_EQ(why, expected);
    EXPECT_GE(took, c.atLeastMs);
    // At once: well inside the short bound. Bounded: done soon after it.
    int const limit = c.atLeastMs == 0 ? c.bounds.answerMs : c.atLeastMs + 5000;
    EXPECT_LT(took, limit);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, XDisplayHoldTest,
    ::testing::Values(
        HoldCase{"NoServerAtALocalDisplay", Where::Local, Behaviour::Nothing, false, within(5000, 60000),
                 "no X server there: connecting to %s: No such file or directory", 0},
        HoldCase{"NoListenerAtTheAddress", Where::Tcp, Behaviour::Nothing, false, within(5000, 60000),
                 "no X server there: connecting to %s: Connection refused", 0},
        HoldCase{"ListenerAnsweringJunk", Where::Tcp, Behaviour::Junk, false, within(5000, 60000),
                 "%s answered, but not as an X server", 0},
        HoldCase{"ServerRefusingTheClient", Where::Tcp, Behaviour::Refuses, false, within(5000, 60000),
                 "the X server refused the connection: No protocol specified", 0},
        HoldCase{"SilentListener", Where::Tcp, Behaviour::Silent, false, within(1000, 60000),
                 "%s took the connection but did not answer in 1 s", 1000},
        HoldCase{"ListenerDroppingEveryConnection", Where::Tcp, Behaviour::Drops, false, within(1000, 60000),
                 "%s closed every connection without answering for 1 s", 1000},
        // A local socket with no live server behind its lock: the short bound.
        HoldCase{"SilentLocalSocketOfADeadServer", Where::Local, Behaviour::Silent, false, within(1000, 60000),
                 "%s took the connection but did not answer in 1 s", 1000},
        // A server that holds its display but never finishes its reset: the
        // long bound, far above the short one.
        HoldCase{"LiveServerThatNeverAnswers", Where::Local, Behaviour::Silent, true, within(200, 2000),
                 "its X server (process %d) did not answer in 2 s", 2000},
        HoldCase{"LiveServerDroppingEveryConnection", Where::Local, Behaviour::Drops, true, within(200, 2000),
                 "its X server (process %d) did not answer in 2 s", 2000},
        HoldCase{"LiveServerNotListeningYet", Where::Local, Behaviour::Nothing, true, within(200, 2000),
                 "its X server (process %d) did not answer in 2 s", 2000}),
    [](::testing::TestParamInfo<HoldCase> const& info) { return std::string(info.param.name); });

// The reader of a set-up reply, on bytes stated by hand that a peer sent
// before closing: what it makes of them, and the refusal's words as a line
// shows them.
TEST(XDisplayHoldReplyTest, EachReplyIsReadForWhatItIs)
{
    using Answer = XDisplayHold::Answer;
    struct Case {
        char const* what;
        std::string bytes;
        Answer answer;
        std::string reason;
    } const cases[] = {
        {"refusal", std::string("\0\x16\x0b\0\0\0\x06\0No protocol specified\n\0\0", 32), Answer::Refused,
         "No protocol specified"},
        {"refusal without words", std::string("\0\0\x0b\0\0\0\0\0", 8), Answer::Refused, ""},
        {"refusal with control bytes", std::string("\0\x08\x0b\0\0\0\x02\0a\x1b[2J\\b\n", 16), Answer::Refused,
         "a\\x1B[2J\\x5Cb"},
        {"accepted", std::string("\x01\0\x0b\0\0\0\0\0", 8), Answer::Accepted, ""},
        {"asks for more authentication", std::string("\x02\0\0\0\0\0\x01\0abcd", 12), Answer::Refused, ""},
        {"refusal of another protocol version", std::string("\0\0\x03\0\0\0\0\0", 8), Answer::NotX, ""},
        {"acceptance of another protocol version", std::string("\x01\0\x0c\0\0\0\0\0", 8), Answer::NotX, ""},
        {"junk", "HTTP/1.0 400 Bad Request\r\n\r\n", Answer::NotX, ""},
        {"a head cut short", std::string("\0\x16\x0b", 3), Answer::Dropped, ""},
        {"nothing", "", Answer::Dropped, ""},
    };
    for (Case const& c : cases) {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        ASSERT_EQ(write(ends[1], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
        close(ends[1]);
        std::string reason = "left over";
        Answer const answer = XDisplayHold::readSetupReply(ends[0], Clock::now() + std::chrono::seconds(5), &reason);
        close(ends[0]);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
    }
}

// A server that resets when its last client leaves, as xvfb-run's does, on
// one busy core with this test: the held connection is let go (the server
// resets) and held again at once, fifty times; each time the hold waits out
// the reset, and opens and closes of other clients, as SDL makes them, never
// reset the server under it.
TEST(XDisplayHoldResetTest, AResettingServerIsWaitedForAndNeverResetsWhileHeld)
{
    XvfbServer server("640x480x24", true);
    PLAYER_REQUIRE_COMPONENT(server.running(), server.error());
    BusyCore busy;
    ASSERT_TRUE(busy.pin(server.process()));
    cpu_set_t before;
    sched_getaffinity(0, sizeof before, &before);
    ASSERT_TRUE(busy.pin(0));
    LeakCheckPause xlib;
    int failures = 0;
    std::string first;
    for (int round = 0; round < 50; ++round) {
        std::string why;
        bool const held = XDisplayHold::hold(server.display(), &why);
        bool reopened = held;
        for (int open = 0; held && open < 3; ++open) {
            Display* const other = XOpenDisplay(server.display().c_str());
            reopened = reopened && other != nullptr;
            if (other != nullptr)
                XCloseDisplay(other);
        }
        bool const still = held && XDisplayHold::held();
        if (!(held && reopened && still) && failures++ == 0)
            first = "round " + std::to_string(round) + ": held " + std::to_string(held) + " (" + why +
                    "), reopened " + std::to_string(reopened) + ", still held " + std::to_string(still);
        XDisplayHold::release();
    }
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(failures, 0) << first;
}

}  // namespace
