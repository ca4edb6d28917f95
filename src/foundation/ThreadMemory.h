#pragma once
// Thread-local memory stub; does nothing.

class ThreadMemory {
public:
    ThreadMemory();
    ~ThreadMemory();
    void create(void* owner);
};
