/*
 * The constructor keeps the highest allowed CPU and starts a thread that pins itself there and
 * spins until the destructor sets done.
 */
#include "BusyCore.h"

#include <sched.h>

BusyCore::BusyCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &allowed))
            chosen = i;
    // pin(0) affects only the spinner thread; the constructing thread keeps its own affinity.
    spinner = std::thread([this] {
        pin(0);
        while (!done.load(std::memory_order_relaxed))
            ;
    });
}

BusyCore::~BusyCore()
{
    done = true;
    spinner.join();
}

bool BusyCore::pin(pid_t pid) const
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(chosen, &one);
    return sched_setaffinity(pid, sizeof one, &one) == 0;
}
