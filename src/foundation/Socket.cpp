/*
 * Each network call returns a fixed result without touching the system: setup, connect and receive
 * calls give 0, and both closes give 1. Construction allocates the String; destruction frees it
 * and any intern buffer.
 */
#include "Socket.h"

#include "M.h"
#include "String.h"

Socket::Socket() : text(new String()) {}

Socket::~Socket()
{
    delete text;
    if (internBuffer != nullptr) {
        M::freex(internBuffer, memoryId);
    }
}

void Socket::setupWSA()
{
    if (networkStarted == 0) {
        networkStarted = 1;
    }
}

int Socket::setUpListener(int) { return 0; }
int Socket::acceptConnections() { return 0; }
int Socket::setUpAConnection(char*, int) { return 0; }
int Socket::makeConnection() { return 0; }
int Socket::recieveData(int) { return 0; }
int Socket::closeConnection() { return 1; }
int Socket::closeConnection(int) { return 1; }
