/*
 * Creates the list and a semaphore attached with fixed arguments; reserve is bare malloc and
 * release only asks the list to forget the pointer.
 */
#include "Memory.h"

#include <cstdlib>

#include "MemoryList.h"
#include "Semafor.h"

Memory::Memory() : list(new MemoryList()), semafor(new Semafor()) {
    char key[] = "nyckel";
    semafor->attach(key, 97, 0666);
}

Memory::~Memory() {
    delete list;
    delete semafor;
}

void* Memory::reserve(unsigned int size, char* /*file*/, int /*line*/) { return std::malloc(size); }

void Memory::release(void* pointer) {
    if (list != nullptr) list->remove(pointer);
}
