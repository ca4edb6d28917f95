#include "SignalAction.h"

#include <csignal>
#include <pthread.h>
#include <unistd.h>

bool SignalAction::atDefault(int sig)
{
    struct sigaction now {};
    return sigaction(sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL;
}

void SignalAction::endBy(int sig)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    // Inside a handler the signal may be blocked: it would only be pending.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    _exit(128 + sig);  // not reached while the default action ends the process
}

SignalAction::Ignored::Ignored(int sig) : sig(sig)
{
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    sigaction(sig, &ignored, &before);
}

SignalAction::Ignored::~Ignored()
{
    sigaction(sig, &before, nullptr);
}
