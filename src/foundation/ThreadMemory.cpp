/*
 * Empty constructor, destructor and create; create ignores its argument.
 */
#include "ThreadMemory.h"

ThreadMemory::ThreadMemory() {}
ThreadMemory::~ThreadMemory() {}
void ThreadMemory::create(void*) {}
