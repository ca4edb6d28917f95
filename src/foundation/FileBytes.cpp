#include "FileBytes.h"

#include "RegularFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// n bytes from fd's start; false on an error or an early end.
bool readAll(int fd, char* into, long long n) {
    long long done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd, into + done, static_cast<size_t>(n - done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

}  // namespace

FileBytes::~FileBytes() { release(); }

void FileBytes::release() {
    std::free(bytes);
    bytes = nullptr;
    length = 0;
}

int FileBytes::read(const char* path) {
    release();
    if (path == nullptr) return 0;
    struct stat info;
    const int fd = RegularFile::open(path, &info);
    // A folder, a FIFO or a device opens, but holds no file's bytes.
    if (fd < 0) return errno == EISDIR || errno == RegularFile::NotRegular ? 3 : 0;
    int status = 3;
    // The same limit as a read through stdio: sizes are ints.
    if (info.st_size > 0 && info.st_size < INT_MAX) {
        const long long n = static_cast<long long>(info.st_size);
        bytes = static_cast<char*>(std::malloc(static_cast<size_t>(n)));
        if (bytes != nullptr && readAll(fd, bytes, n)) {
            length = n;
            status = 1;
        } else {
            std::free(bytes);
            bytes = nullptr;
        }
    }
    close(fd);
    return status;
}
