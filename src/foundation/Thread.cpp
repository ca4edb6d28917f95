/*
 * Empty bodies for the Thread interface; stop does nothing.
 */
#include "Thread.h"

Thread::Thread() {}
Thread::~Thread() {}
void Thread::stop() {}
