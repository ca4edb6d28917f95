#pragma once
// The files a program is writing beside their final names, removed when
// SIGINT or SIGTERM stops it: a stopped program leaves what was there and
// nothing of what it was writing, and ends as the signal ends a program (a
// shell sees 128 + the signal, a parent's waitpid WIFSIGNALED).
//
// catchStops() sets the handler, in main before anything is written. A stop
// signal ignored then stays ignored (a shell's job started with &), one with
// a handler already keeps it. Without catchStops() the names are kept all
// the same and no signal removes them (the tests pack in process).
//
// add() a name before the file is created, drop() it once the file has its
// final name or is gone. A Hold holds the stop signals back for its
// lifetime: steps that must go together (the renames that put a pair in
// place, or undo them) are not cut apart; a stop that came meanwhile is
// obeyed when the Hold ends. Main thread only.
#include <signal.h>

#include <string>

class WorkingFiles {
public:
    static constexpr int capacity = 4;

    static void catchStops();
    // False when the name cannot be kept (too long, or capacity in use):
    // the caller then does not write it.
    static bool add(std::string const& path);
    static void drop(std::string const& path);

    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(Hold const&) = delete;
        Hold& operator=(Hold const&) = delete;

    private:
        sigset_t previous;
    };
};
