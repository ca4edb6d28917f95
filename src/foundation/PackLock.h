#pragma once
// One pack at a time on a data folder: an advisory lock (flock) on the folder
// itself, so it needs no file of its own and the kernel drops it when its
// holder ends, however it ends (a crash, SIGKILL). Held for the object's
// lifetime. Locks are per open folder, so two holders in one process exclude
// each other as two processes do. Main thread only.
//
// state() after the constructor:
//   Held         the lock is this object's;
//   Busy         another holder has it (only without wait);
//   NoFolder     the folder is missing or not a folder: nothing to lock;
//   Unsupported  the folder cannot be opened or locked (error() says why:
//                a file system without such locks).
// With wait the constructor waits for a holder to let go, calling waiting()
// once first; a signal whose handler returns does not end the wait.
#include <functional>

class PackLock {
public:
    enum class State { Held, Busy, NoFolder, Unsupported };

    PackLock(const char* folder, bool wait, std::function<void()> const& waiting = nullptr);
    ~PackLock();
    PackLock(PackLock const&) = delete;
    PackLock& operator=(PackLock const&) = delete;

    State state() const { return taken; }
    int error() const { return errorNumber; }

private:
    int fd = -1;
    State taken = State::Unsupported;
    int errorNumber = 0;
};
