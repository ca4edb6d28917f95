#include <gtest/gtest.h>

#include <string>

#include "FileBytes.h"
#include "ScratchDir.h"

namespace {

// Bytes that differ from their neighbours and from page to page, so a
// misplaced page or a short read shows.
std::string pattern(long long n) {
    std::string bytes(static_cast<std::size_t>(n), '\0');
    for (long long i = 0; i < n; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
    return bytes;
}

}  // namespace

// Every size gives the file's bytes, page-sized or not, also past the
// megabyte the largest caches reach.
TEST(FileBytesTest, GivesTheFileBytes) {
    ScratchDir dir;
    const long long sizes[] = {1, 4095, 4096, 4097, (1 << 20) - 1, (1 << 20) + 4096 * 3 + 5};
    for (long long n : sizes) {
        SCOPED_TRACE(n);
        const std::string bytes = pattern(n);
        dir.write("list.bin", bytes);
        FileBytes file;
        ASSERT_EQ(file.read("list.bin"), 1);
        ASSERT_NE(file.data(), nullptr);
        EXPECT_EQ(file.size(), n);
        EXPECT_TRUE(std::string(file.data(), static_cast<std::size_t>(file.size())) == bytes);
    }
}

TEST(FileBytesTest, RefusesWhatIsNoFileBytes) {
    ScratchDir dir;
    dir.write("empty.bin", "");
    dir.makeDir("folder");
    struct Case {
        const char* path;
        int status;
    } const cases[] = {{"missing.bin", 0}, {nullptr, 0}, {"empty.bin", 3}, {"folder", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "null");
        FileBytes file;
        EXPECT_EQ(file.read(c.path), c.status);
        EXPECT_EQ(file.data(), nullptr);
        EXPECT_EQ(file.size(), 0);
    }
}

// A second file replaces the first, a failed one leaves nothing, and
// release empties it.
TEST(FileBytesTest, EachReadReplacesTheLast) {
    ScratchDir dir;
    const std::string large = pattern((1 << 20) + 17);
    dir.write("large.bin", large);
    dir.write("small.bin", "small");
    FileBytes file;
    ASSERT_EQ(file.read("large.bin"), 1);
    ASSERT_EQ(file.read("small.bin"), 1);
    EXPECT_EQ(std::string(file.data(), static_cast<std::size_t>(file.size())), "small");
    ASSERT_EQ(file.read("large.bin"), 1);
    EXPECT_TRUE(std::string(file.data(), static_cast<std::size_t>(file.size())) == large);
    EXPECT_EQ(file.read("missing.bin"), 0);
    EXPECT_EQ(file.data(), nullptr);
    ASSERT_EQ(file.read("small.bin"), 1);
    file.release();
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_EQ(file.size(), 0);
}
