#pragma once
// Front of the tracked-allocation registry. The records go to the global
// memoryLinkedList, which exists (empty) from start-up to exit; nothing in
// the player fills it. remove() records nothing and frees nothing.

#include <list>

#include "MemoryElement.h"

extern std::list<MemoryElement>* memoryLinkedList;

class MemoryList {
public:
    MemoryList() = default;
    ~MemoryList() = default;

    // Appends a record to memoryLinkedList when the list exists.
    void addLast(void* pointer, unsigned int size, char* file, int line);
    void remove(void* pointer);
};
