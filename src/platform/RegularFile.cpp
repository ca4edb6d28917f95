#include "RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

int RegularFile::open(const char* path, struct stat* info) {
    // O_NONBLOCK: a FIFO without a writer, or a device that waits for its
    // line, opens at once and can be judged. O_NOCTTY: a terminal named here
    // never becomes the program's own.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat own;
    struct stat& status = info != nullptr ? *info : own;
    int error = 0;
    if (fstat(fd, &status) != 0)
        error = errno;
    else if (S_ISDIR(status.st_mode))
        error = EISDIR;
    else if (!S_ISREG(status.st_mode))
        error = NotRegular;
    else {
        const int flags = fcntl(fd, F_GETFL);
        if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) error = errno;
    }
    if (error == 0) return fd;
    ::close(fd);
    errno = error;
    return -1;
}

std::FILE* RegularFile::openStream(const char* path, struct stat* info) {
    const int fd = open(path, info);
    if (fd < 0) return nullptr;
    std::FILE* const file = fdopen(fd, "rb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

const char* RegularFile::reason(int error) {
    return error == NotRegular ? "not a regular file" : std::strerror(error);
}
