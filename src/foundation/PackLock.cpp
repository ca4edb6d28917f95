/*
 * Holds an exclusive flock on a folder for the object's lifetime, optionally blocking until the
 * holder lets go, and records why taking it failed.
 */
#include "PackLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Repeats flock when a signal interrupts it, so EINTR never counts as failure.
int lockRetrying(int fd, int operation) {
    int result;
    do
        result = flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

PackLock::PackLock(const char* folder, bool wait, std::function<void()> const& waiting) {
    fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        errorNumber = errno;
        taken = errorNumber == ENOENT || errorNumber == ENOTDIR ? State::NoFolder : State::Unsupported;
        return;
    }
    int result = lockRetrying(fd, LOCK_EX | LOCK_NB);
    // Only contention leads to the blocking retry; the waiting callback runs once before it.
    if (result != 0 && errno == EWOULDBLOCK && wait) {
        if (waiting) waiting();
        result = lockRetrying(fd, LOCK_EX);
    }
    if (result == 0) {
        taken = State::Held;
        return;
    }
    errorNumber = errno;
    taken = errorNumber == EWOULDBLOCK ? State::Busy : State::Unsupported;
    close(fd);
    fd = -1;
}

PackLock::~PackLock() {
    // Closing the folder lets the lock go.
    if (fd >= 0) close(fd);
}
