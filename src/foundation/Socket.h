#pragma once
// Socket stub: the player uses no network. Connections are never made and
// receives deliver nothing; the object owns its String and intern buffer.

class String;

class Socket {
public:
    Socket();
    ~Socket();
    Socket(Socket const&) = delete;
    Socket& operator=(Socket const&) = delete;

    void setupWSA();
    int setUpListener(int port);
    int acceptConnections();
    int setUpAConnection(char* host, int port);
    int makeConnection();
    int recieveData(int size);
    int closeConnection();
    int closeConnection(int socket);
    char* getInternBuffer() const { return internBuffer; }

private:
    int socketHandle = -1;
    int clientHandle = 0;
    int received = 0;
    String* text = nullptr;
    int bufferSize = 1024;
    int pending = 0;
    unsigned char networkStarted = 0;
    char* internBuffer = nullptr;
    int memoryId = -1;
    int bufferMemoryId = 0;
};
