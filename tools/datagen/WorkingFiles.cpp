/*
 * Keeps up to capacity path names in fixed static arrays that the SIGINT/SIGTERM handler can read,
 * and on a stop unlinks every held name and then ends the process by that signal. add and drop
 * change slots only inside a Hold, so the handler never sees a half-written name.
 */
#include "WorkingFiles.h"

#include "SignalAction.h"

#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int stops[] = {SIGINT, SIGTERM};

// What the handler reads: a slot is changed only while the stops are held.
char names[WorkingFiles::capacity][PATH_MAX];
volatile sig_atomic_t used[WorkingFiles::capacity];

sigset_t stopSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : stops)
        sigaddset(&set, sig);
    return set;
}

// Only async-signal-safe calls.
void removeAndEnd(int sig)
{
    for (int i = 0; i < WorkingFiles::capacity; ++i)
        if (used[i] != 0)
            unlink(names[i]);
    SignalAction::endBy(sig);
}

}  // namespace

void WorkingFiles::catchStops()
{
    for (int sig : stops) {
        if (!SignalAction::atDefault(sig))
            continue;
        struct sigaction action {};
        action.sa_handler = removeAndEnd;
        // Both stop signals stay blocked while the handler runs, so a second stop cannot re-enter
        // it partway through the unlinks.
        action.sa_mask = stopSet();
        sigaction(sig, &action, nullptr);
    }
}

bool WorkingFiles::add(std::string const& path)
{
    // The size must leave room for the terminating null that memcpy copies, so a name of exactly
    // PATH_MAX bytes is refused.
    if (path.size() >= PATH_MAX)
        return false;
    Hold hold;
    for (int i = 0; i < capacity; ++i)
        if (used[i] == 0) {
            std::memcpy(names[i], path.c_str(), path.size() + 1);
            used[i] = 1;
            return true;
        }
    return false;
}

void WorkingFiles::drop(std::string const& path)
{
    Hold hold;
    // Every matching slot is cleared, so a name added twice goes in one call.
    for (int i = 0; i < capacity; ++i)
        if (used[i] != 0 && path == names[i])
            used[i] = 0;
}

WorkingFiles::Hold::Hold()
{
    sigset_t const set = stopSet();
    // The saved mask is what the destructor restores, so a nested Hold leaves the stops blocked
    // until the outer one ends.
    sigprocmask(SIG_BLOCK, &set, &previous);
}

WorkingFiles::Hold::~Hold()
{
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}
