#include <gtest/gtest.h>

#include <string>

#include "MappedFile.h"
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

// Every size gives the file's bytes, whether read (below the mapping size)
// or mapped (from it on, page-sized or not).
TEST(MappedFileTest, GivesTheWholeFileReadOrMapped) {
    ScratchDir dir;
    constexpr long long from = MappedFile::mappedFrom;
    const long long sizes[] = {1, 4095, 4096, 4097, from - 1, from, from + 1, from + 4096 * 3 + 5};
    for (long long n : sizes) {
        SCOPED_TRACE(n);
        const std::string bytes = pattern(n);
        dir.write("list.bin", bytes);
        MappedFile file;
        ASSERT_EQ(file.map("list.bin"), 1);
        ASSERT_NE(file.data(), nullptr);
        EXPECT_EQ(file.size(), n);
        EXPECT_EQ(file.mapped(), n >= from);
        EXPECT_TRUE(std::string(file.data(), static_cast<std::size_t>(file.size())) == bytes);
    }
}

TEST(MappedFileTest, RefusesWhatIsNoWholeFile) {
    ScratchDir dir;
    dir.write("empty.bin", "");
    dir.makeDir("folder");
    struct Case {
        const char* path;
        int status;
    } const cases[] = {{"missing.bin", 0}, {nullptr, 0}, {"empty.bin", 3}, {"folder", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "null");
        MappedFile file;
        EXPECT_EQ(file.map(c.path), c.status);
        EXPECT_EQ(file.data(), nullptr);
        EXPECT_EQ(file.size(), 0);
    }
}

// A second file replaces the first (read or mapped either way), a failed
// one leaves nothing, and release empties it.
TEST(MappedFileTest, EachReadReplacesTheLast) {
    ScratchDir dir;
    const std::string large = pattern(MappedFile::mappedFrom + 17);
    dir.write("large.bin", large);
    dir.write("small.bin", "small");
    MappedFile file;
    ASSERT_EQ(file.map("large.bin"), 1);
    ASSERT_EQ(file.map("small.bin"), 1);
    EXPECT_FALSE(file.mapped());
    EXPECT_EQ(std::string(file.data(), static_cast<std::size_t>(file.size())), "small");
    ASSERT_EQ(file.map("large.bin"), 1);
    EXPECT_TRUE(file.mapped());
    EXPECT_TRUE(std::string(file.data(), static_cast<std::size_t>(file.size())) == large);
    EXPECT_EQ(file.map("missing.bin"), 0);
    EXPECT_EQ(file.data(), nullptr);
    ASSERT_EQ(file.map("small.bin"), 1);
    file.release();
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_EQ(file.size(), 0);
}
