// Preloaded into a program under test (LD_PRELOAD), never linked into one:
// the program stops itself (SIGSTOP) just after its n-th rename or unlink
// of a path below data/, n from STOP_AFTER_STEP, so that a test holds it
// between two steps of a swap and chooses what comes next (SIGKILL, a stop
// signal, another program, SIGCONT). Continued, it sleeps STEP_PAUSE_MS
// (when given) before going on, so that what another program does by then
// falls between those two steps. Without the variables nothing changes.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

int steps = 0;

long number(const char* variable)
{
    const char* const value = std::getenv(variable);
    return value != nullptr ? std::strtol(value, nullptr, 10) : 0L;
}

void stepDone(const char* path)
{
    static const long stopAfter = number("STOP_AFTER_STEP");
    static const long pauseMs = number("STEP_PAUSE_MS");
    if (path == nullptr || std::strncmp(path, "data/", 5) != 0)
        return;
    const int errnoBefore = errno;
    if (++steps == stopAfter) {
        raise(SIGSTOP);
        if (pauseMs > 0)
            usleep(static_cast<useconds_t>(pauseMs * 1000));
    }
    errno = errnoBefore;
}

template <typename Call>
Call next(const char* name)
{
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int rename(const char* from, const char* to)
{
    static const auto call = next<int (*)(const char*, const char*)>("rename");
    const int result = call(from, to);
    stepDone(from);
    return result;
}

extern "C" int unlink(const char* path)
{
    static const auto call = next<int (*)(const char*)>("unlink");
    const int result = call(path);
    stepDone(path);
    return result;
}
