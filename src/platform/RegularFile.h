#pragma once
// Opening a file the programs read. A name may hold anything a user can put
// there: a FIFO would make a plain open wait for a writer that never comes,
// and a device such as /dev/zero would read for ever. So the open never
// waits, and what it opened is refused unless it is a regular file: a folder
// with EISDIR ("Is a directory"), anything else (a FIFO, a device, a socket)
// with NotRegular. The descriptor handed back blocks as any other does.
// Stateless; safe from any thread.

#include <cstdio>

#include <sys/stat.h>

class RegularFile {
public:
    // The errno value of a file refused for not being a regular file (nor a
    // folder); no system call gives it. reason() says it in words.
    static constexpr int NotRegular = 0x4E52;

    // path opened for reading (close-on-exec), or -1 with errno set: the
    // open's own, or EISDIR or NotRegular as above. When info is given it
    // receives the opened file's status.
    static int open(const char* path, struct stat* info = nullptr);
    // The same as a stdio stream in "rb" mode; null with errno set.
    static std::FILE* openStream(const char* path, struct stat* info = nullptr);

    // What an errno value means, said as the lines of the programs say it:
    // the system's words, or "not a regular file" for NotRegular.
    static const char* reason(int error);
};
