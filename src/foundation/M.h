#pragma once
// Allocation facade for every text, list, record-stream and image buffer.
// Blocks come from the heap; freex leaves alone any block inside the loaded
// packed data store blob, because files served from the store are handed out
// as pointers into it and their users free them like any other buffer.
// The memory id is carried along by callers; only callocPagesx sets it, to
// mark the blocks freex must give back to the system.
// Main thread only.

class M {
public:
    M() = default;
    ~M() = default;

    // size bytes, uninitialised; null when there is no memory.
    static void* mallocx(unsigned int size, int* memoryId);
    // As mallocx, but every byte 0; a fresh large block comes zeroed from the
    // system without a pass over it.
    static void* callocx(unsigned int size, int* memoryId);
    // As callocx, but a large block is mapped straight from the system: its
    // pages come zeroed on first touch, so a block that mostly stays zero
    // costs neither a clearing pass nor memory until written. (Freed heap
    // memory would be reused and cleared instead.) Released by freex with
    // the memory id this sets.
    static void* callocPagesx(unsigned int size, int* memoryId);
    // Releases a block from mallocx, callocx or callocPagesx (with the id it set); null and blocks inside the store blob are ignored.
    static void freex(void* pointer, int memoryId);
    // Loads the store blob on the first call; returns its data (possibly null) on every call.
    static char* readBinaryData(const char* name);
    // No statistics are kept: both are always 0.
    static int getTotalSizeMemory() { return 0; }
    static int getNumberOfMemoryBlocks() { return 0; }
};
