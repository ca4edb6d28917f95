// What a reader's open hands back: a regular file as a blocking descriptor,
// anything else refused at once with its reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RegularFile.h"
#include "ScratchDir.h"

TEST(RegularFile, OpensARegularFileAsABlockingDescriptor) {
    ScratchDir dir;
    dir.write("a.txt", "bytes");
    struct stat info = {};
    // open fills info for the same file, so st_size is 5 for "bytes". The descriptor it returns is
    // blocking and closes on exec.
    const int fd = RegularFile::open((dir.path() + "/a.txt").c_str(), &info);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(info.st_size, 5);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    char bytes[8] = {};
    EXPECT_EQ(read(fd, bytes, sizeof bytes), 5);
    close(fd);

    // openStream gives a stdio stream reading the same file.
    std::FILE* const file = RegularFile::openStream((dir.path() + "/a.txt").c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 5u);
    std::fclose(file);
}

TEST(RegularFile, RefusesWhatIsNoRegularFileWithItsReason) {
    ScratchDir dir;
    const std::string root = dir.path();
    dir.makeDir("folder");
    // A FIFO with no writer, which a plain blocking read-only open would wait on.
    ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0644), 0);
    // A FIFO held open for writing, bytes in it: refused all the same.
    ASSERT_EQ(mkfifo((root + "/fed").c_str(), 0644), 0);
    // O_RDWR with O_NONBLOCK opens the FIFO without waiting for the other end and lets one byte
    // sit in it.
    const int writer = ::open((root + "/fed").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "x", 1), 1);
    // The link resolves to /dev/zero, a character device, and is refused as not regular.
    ASSERT_EQ(symlink("/dev/zero", (root + "/zero").c_str()), 0);
    struct Case {
        const char* name;
        int error;
        const char* reason;
    } const cases[] = {
        {"folder", EISDIR, "Is a directory"},
        {"fifo", RegularFile::NotRegular, "not a regular file"},
        {"fed", RegularFile::NotRegular, "not a regular file"},
        {"zero", RegularFile::NotRegular, "not a regular file"},
        {"missing", ENOENT, "No such file or directory"},
    };
    for (const Case& c : cases) {
        const std::string path = root + "/" + c.name;
        // errno is cleared before each call so the check sees only what that call set.
        errno = 0;
        EXPECT_EQ(RegularFile::open(path.c_str()), -1) << c.name;
        EXPECT_EQ(errno, c.error) << c.name;
        errno = 0;
        EXPECT_EQ(RegularFile::openStream(path.c_str()), nullptr) << c.name;
        EXPECT_EQ(errno, c.error) << c.name;
        // reason names both system codes and RegularFile::NotRegular.
        EXPECT_STREQ(RegularFile::reason(c.error), c.reason) << c.name;
    }
    // The refused FIFO kept its bytes.
    char byte = 0;
    // The byte is still there, so refusing the FIFO did not read from it.
    EXPECT_EQ(read(writer, &byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    close(writer);
}
