#pragma once
// A stop asked for by SIGINT or SIGTERM, obeyed wherever the run passes
// often (a file read, a frame, the dialogue's wait, the shutdown's pause).
//
// install() sets a handler that only records the signal. Set before SDL
// starts, it is kept: SDL 1.2 puts its own (which turns the signal into a
// quit event, an ordinary end with status 0) only where a signal still has
// its default action. A signal ignored when install() runs stays ignored (a
// shell ignores SIGINT in a job it starts in the background).
//
// obey() ends the process as the recorded signal ends a program: SDL shut
// down (the screen mode restored, the audio closed), the signal's default
// action back and the signal raised, so a shell sees 128 + the signal and a
// parent's waitpid WIFSIGNALED. Caches and other files are written beside
// their names and renamed, so ending between two writes leaves each whole.
//
// A stage that passes no obey() (a long parse, a read that blocks) ends all
// the same: graceMs after the signal a timer (SIGALRM) raises it again with
// its default action, without SDL's shutdown. A second signal ends the
// process at once.
//
// install() and obey(): main thread. requested(): any thread.
class StopSignal {
public:
    static constexpr int graceMs = 1000;

    // Idempotent: a signal ignored or with a handler already, ours or any
    // other program's, is left as it is.
    static void install();
    // The recorded signal; 0 while none came.
    static int requested();
    // Returns only while no stop was asked for: a load of one flag.
    static void obey()
    {
        if (requested() != 0)
            end();
    }

private:
    [[noreturn]] static void end();
};
