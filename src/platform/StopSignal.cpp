#include "StopSignal.h"

#include "SignalAction.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t asked = 0;

constexpr int watched[] = {SIGINT, SIGTERM};

// alarm() counts whole seconds.
static_assert(StopSignal::graceMs % 1000 == 0 && StopSignal::graceMs > 0);
constexpr unsigned graceSeconds = StopSignal::graceMs / 1000;

// The safety net: the run has passed no obey() since the signal.
void graceOver(int)
{
    SignalAction::endBy(asked);
}

void record(int sig)
{
    if (asked != 0)
        SignalAction::endBy(sig);  // asked twice: no more waiting
    int const saved = errno;
    asked = sig;
    struct sigaction action {};
    action.sa_handler = graceOver;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    alarm(graceSeconds);
    errno = saved;
}

}  // namespace

void StopSignal::install()
{
    for (int sig : watched) {
        if (!SignalAction::atDefault(sig))
            continue;
        struct sigaction action {};
        action.sa_handler = record;
        // A second stop signal waits until the first is recorded.
        sigemptyset(&action.sa_mask);
        for (int other : watched)
            sigaddset(&action.sa_mask, other);
        // An interrupted read or write would otherwise fail as if the disk had.
        action.sa_flags = SA_RESTART;
        sigaction(sig, &action, nullptr);
    }
}

int StopSignal::requested()
{
    return asked;
}

void StopSignal::end()
{
    int const sig = asked;
    // What a run that ends by itself leaves too: the screen mode as it was,
    // the audio device closed, the lines written.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) != 0)
        SDL_Quit();
    std::fflush(nullptr);
    SignalAction::endBy(sig);
}
