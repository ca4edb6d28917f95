// The generated files (sample data set, fixtures) are written whole or not
// at all: a write that fails leaves what was there and nothing beside it.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "DataFileWriter.h"
#include "ScratchDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(std::string const& folder)
{
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(DataFileWriterTest, MakesItsFoldersAndReplacesAWholeFile)
{
    ScratchDir dir;
    ASSERT_TRUE(DataFileWriter::write(dir.path() + "/a/b/out.bin", std::string(5000, 'o')));
    ASSERT_TRUE(DataFileWriter::write(dir.path() + "/a/b/out.bin", std::string("new\0x", 5)));
    EXPECT_EQ(dir.read("a/b/out.bin"), std::string("new\0x", 5));
    ASSERT_TRUE(DataFileWriter::write(dir.path() + "/a/b/empty.bin", ""));
    EXPECT_EQ(dir.read("a/b/empty.bin"), "");
    EXPECT_EQ(namesIn(dir.path() + "/a/b"), (std::vector<std::string>{"empty.bin", "out.bin"}));
}

TEST(DataFileWriterTest, AFailedWriteLeavesWhatWasThere)
{
    ScratchDir dir;
    // A folder under the file's name, and a plain file where a folder of its
    // path should be.
    dir.makeDir("data/taken.lws");
    dir.write("data/taken.lws/keep", "kept");
    dir.write("data/plain", "plain");
    EXPECT_FALSE(DataFileWriter::write(dir.path() + "/data/taken.lws", "scene"));
    EXPECT_FALSE(DataFileWriter::write(dir.path() + "/data/plain/out.bin", "bytes"));
    EXPECT_EQ(namesIn(dir.path() + "/data"), (std::vector<std::string>{"plain", "taken.lws"}));
    EXPECT_EQ(dir.read("data/taken.lws/keep"), "kept");
    EXPECT_EQ(dir.read("data/plain"), "plain");

    // A full disk: files may grow to 4 bytes only.
    dir.write("data/old.bin", "old");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = DataFileWriter::write(dir.path() + "/data/old.bin", "longer than four");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read("data/old.bin"), "old");
    EXPECT_EQ(namesIn(dir.path() + "/data"), (std::vector<std::string>{"old.bin", "plain", "taken.lws"}));
}
