#pragma once
// What the programs share about a signal's action, so that each keeps the
// convention a program started by a shell is expected to keep.
//
// atDefault(): neither ignored nor caught. Only such a signal is taken over:
// one ignored at start stays ignored (a shell without job control starts a
// job put in the background with & ignoring SIGINT), one with a handler
// keeps it.
//
// endBy(): ends the process as sig ends a program that does not catch it:
// the default action back, the signal unblocked and raised, so that a shell
// sees 128 + sig and a parent's waitpid WIFSIGNALED. Only async-signal-safe
// calls: handlers use it.
//
// Ignored: sig ignored for the object's lifetime, its action put back after
// (SIGPIPE around a connection a server may drop, so that a write fails
// instead of ending the process).
#include <csignal>

class SignalAction {
public:
    static bool atDefault(int sig);
    [[noreturn]] static void endBy(int sig);

    class Ignored {
    public:
        explicit Ignored(int sig);
        ~Ignored();
        Ignored(Ignored const&) = delete;
        Ignored& operator=(Ignored const&) = delete;

    private:
        int sig;
        struct sigaction before {};
    };
};
