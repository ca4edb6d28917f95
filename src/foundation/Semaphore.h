#pragma once
// Lock stub: the player is single-threaded, so nothing locks.

class Semaphore {
public:
    Semaphore();
    ~Semaphore();
    void lock();
    void unLock();
};
