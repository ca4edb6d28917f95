/*
 * Every network call does nothing: sendData returns 1, and each receive returns null with its
 * out-parameters untouched.
 */
#include "NetWorkTools.h"

void NetWorkTools::clearInternBuffer(char*, int) {}
int NetWorkTools::sendData(int, char*, int, int) { return 1; }
char* NetWorkTools::recieveData(int, int, int) { return nullptr; }
char* NetWorkTools::recieveHttpData(int, int, int, int*, int*) { return nullptr; }
char* NetWorkTools::recieveClientHttpData(int, int, int, int*, int*) { return nullptr; }
