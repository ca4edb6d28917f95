#pragma once
// Named-semaphore stub: the player is single-threaded, so nothing locks.

class Semafor {
public:
    Semafor() : open(1) {}
    Semafor(char* name, char mode, unsigned int value);
    ~Semafor();

    void attach(char* name, char mode, unsigned int value);
    void destroy();
    void signal();
    void wait();
    int semset(int value);  // always 0

private:
    int handle = 0;
    unsigned char open = 0;
};
