/*
 * Copies pointer, size and line; the file argument is discarded.
 */
#include "MemoryElement.h"

MemoryElement::MemoryElement(void* pointer, unsigned int size, char* /*file*/, int line)
    : pointer(pointer), size(size), line(line) {}
