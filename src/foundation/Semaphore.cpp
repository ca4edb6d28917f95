/*
 * The constructor, destructor, lock and unLock all do nothing.
 */
#include "Semaphore.h"

Semaphore::Semaphore() {}
Semaphore::~Semaphore() {}
void Semaphore::lock() {}
void Semaphore::unLock() {}
