#pragma once
// Tracked-allocation registry guarded by a (stub) named semaphore. Unused by
// the player: every allocation goes through M. reserve() hands out malloc
// blocks without recording them and release() does not free them, so a
// caller of reserve() frees its block with free(). Owns its list and
// semaphore. Main thread only.

class MemoryList;
class Semafor;

class Memory {
public:
    Memory();
    ~Memory();
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    // size bytes from malloc; null when there is no memory.
    void* reserve(unsigned int size, char* file, int line);
    // Passes the pointer to MemoryList::remove (which does nothing).
    void release(void* pointer);

    MemoryList* list;
    Semafor* semafor;
};
