#pragma once
// Thread interface stub: nothing derives from it and nothing starts a thread.

class Thread {
public:
    Thread();
    virtual ~Thread();
    virtual void run() = 0;
    void stop();
};
