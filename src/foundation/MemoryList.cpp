/*
 * Stores allocation records in a file-local list reached through memoryLinkedList; addLast appends
 * one, remove does nothing.
 */
#include "MemoryList.h"

namespace {
std::list<MemoryElement> registry;
}

std::list<MemoryElement>* memoryLinkedList = &registry;

void MemoryList::addLast(void* pointer, unsigned int size, char* file, int line) {
    if (memoryLinkedList != nullptr) memoryLinkedList->emplace_back(pointer, size, file, line);
}

void MemoryList::remove(void* /*pointer*/) {}
