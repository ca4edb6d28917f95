#pragma once
// Network stub: the player uses no network. Sends report success, receives
// deliver nothing (null / 0). Holds no state.

class NetWorkTools {
public:
    NetWorkTools() {}
    ~NetWorkTools() {}

    void clearInternBuffer(char* buffer, int size);
    int sendData(int socket, char* data, int size, int flags);
    // Received buffer (M::mallocx) or null; always null here.
    char* recieveData(int socket, int chunkSize, int size);
    char* recieveHttpData(int socket, int tries, int chunkSize, int* headerLength, int* size);
    char* recieveClientHttpData(int socket, int tries, int chunkSize, int* headerLength, int* size);
};
