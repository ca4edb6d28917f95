// Each case runs in a child process of its own (a death test): the handler
// and the recorded stop are process-wide and the stop ends the process.
// Each child starts from the default actions, whatever this process was
// given (a shell ignores SIGINT in a job it starts in the background).
#include <gtest/gtest.h>

#include "StopSignal.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

void defaultActions()
{
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}

void netOff()
{
    sigset_t net;
    sigemptyset(&net);
    sigaddset(&net, SIGALRM);
    sigprocmask(SIG_BLOCK, &net, nullptr);
}

// A child that outlives this ends with status 3, not hanging the test.
void boundChild()
{
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(20));
        _exit(3);
    }).detach();
}

TEST(StopSignalTest, TheSignalIsRecordedAndObeyedAsTheProgramsEnd)
{
    EXPECT_EXIT(
        {
            defaultActions();
            StopSignal::install();
            netOff();
            StopSignal::obey();  // nothing asked for yet
            raise(SIGINT);
            if (StopSignal::requested() != SIGINT)
                _exit(4);
            StopSignal::obey();
            _exit(5);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

TEST(StopSignalTest, ASecondSignalEndsAtOnce)
{
    EXPECT_EXIT(
        {
            defaultActions();
            StopSignal::install();
            netOff();
            raise(SIGTERM);
            raise(SIGINT);
            _exit(4);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

TEST(StopSignalTest, TheSafetyNetEndsAProcessThatPassesNoCheck)
{
    EXPECT_EXIT(
        {
            boundChild();
            defaultActions();
            StopSignal::install();
            raise(SIGTERM);
            for (;;)
                pause();
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// A shell starts a job put in the background with & in a script with SIGINT
// ignored; the convention holds for each signal on its own.
TEST(StopSignalTest, ASignalIgnoredBeforeStaysIgnoredAndTheOtherIsObeyed)
{
    for (int const ignored : {SIGINT, SIGTERM}) {
        int const other = ignored == SIGINT ? SIGTERM : SIGINT;
        EXPECT_EXIT(
            {
                defaultActions();
                signal(ignored, SIG_IGN);
                StopSignal::install();
                netOff();
                raise(ignored);
                if (StopSignal::requested() != 0)
                    _exit(4);
                StopSignal::obey();
                raise(other);
                StopSignal::obey();
                _exit(5);
            },
            ::testing::KilledBySignal(other), "")
            << "ignored " << ignored;
    }
}

TEST(StopSignalTest, AHandlerSetBeforeIsLeftAlone)
{
    EXPECT_EXIT(
        {
            defaultActions();
            signal(SIGTERM, [](int) { _exit(6); });
            StopSignal::install();
            raise(SIGTERM);
            _exit(StopSignal::requested() == 0 ? 0 : 4);
        },
        ::testing::ExitedWithCode(6), "");
}

}  // namespace
