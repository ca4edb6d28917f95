#pragma once
// Load for tests of what races: one CPU this process may run on (the last
// one allowed), kept busy by a thread spinning there for the object's
// lifetime. Processes pinned to it beside the spinner share less than a
// core, as on a loaded machine.
#include <atomic>
#include <sys/types.h>
#include <thread>

class BusyCore {
public:
    BusyCore();
    ~BusyCore();
    BusyCore(BusyCore const&) = delete;
    BusyCore& operator=(BusyCore const&) = delete;

    int core() const { return chosen; }
    // Pins a process, or with 0 the calling thread, to the core.
    bool pin(pid_t pid) const;

private:
    int chosen = 0;
    std::atomic<bool> done{false};
    std::thread spinner;
};
