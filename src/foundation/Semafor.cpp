/*
 * Every member does nothing and semset returns 0, so no call blocks, waits or locks.
 */
#include "Semafor.h"

Semafor::Semafor(char*, char, unsigned int) {}
Semafor::~Semafor() {}
void Semafor::attach(char*, char, unsigned int) {}
void Semafor::destroy() {}
void Semafor::signal() {}
void Semafor::wait() {}
int Semafor::semset(int) { return 0; }
