#pragma once
// One record of the tracked-allocation registry: a block, its size and the
// source line that asked for it. Owns nothing; the file name is not kept.

class MemoryElement {
public:
    MemoryElement(void* pointer, unsigned int size, char* file, int line);
    ~MemoryElement() = default;

    void* pointer;
    unsigned int size;
    int line;
};
