/*
 * Checks FileHandler's size and info lookups against files made in a fresh scratch folder for each
 * test. The shown cases expect getFileSize to give the byte count, to match a path that differs
 * only in case, and to give -1 for a missing or empty path. getFileInfo hands back the handler's
 * single fileInfo record, so each call overwrites the one before.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "FileHandler.h"
#include "FileInfo.h"
#include "ScratchDir.h"
#include "String.h"

namespace {

// Maps a null getString to an empty std::string, so a String with no text can be compared.
std::string text(const String* s) { return s->getString() == nullptr ? std::string() : s->getString(); }

class FileHandlerTest : public ::testing::Test {
protected:
    ScratchDir dir;
    FileHandler handler;
};

TEST_F(FileHandlerTest, SizeOfFileMissingPathAndCaseMismatch) {
    dir.write("data/Table.bin", "12345");
    EXPECT_EQ(handler.getFileSize("data/Table.bin"), 5);
    EXPECT_EQ(handler.getFileSize(String("DATA/table.BIN")), 5);
    EXPECT_EQ(handler.getFileSize("data/none.bin"), -1);
    EXPECT_EQ(handler.getFileSize(String()), -1);
}

TEST_F(FileHandlerTest, InfoOfAFile) {
    // With UTC, local time and gmtime agree, so the expected date matches whichever one the
    // handler formats with.
    setenv("TZ", "UTC", 1);
    tzset();
    dir.write("f.txt", "abc");
    struct stat st {};
    ASSERT_EQ(stat("f.txt", &st), 0);
    char expected[32];
    std::tm tm{};
    time_t mtime = st.st_mtime;
    gmtime_r(&mtime, &tm);
    std::strftime(expected, sizeof expected, "%Y-%m-%d", &tm);

    FileInfo* info = handler.getFileInfo("f.txt");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info, handler.fileInfo);
    EXPECT_EQ(info->size, 3);
    EXPECT_EQ(info->isDirectory, 0);
    EXPECT_EQ(info->readable, 1);
    EXPECT_EQ(text(info->date), expected);
    EXPECT_EQ(info->secondFlag, 0);
    EXPECT_EQ(text(info->secondText), "");

    ASSERT_EQ(chmod("f.txt", 0200), 0);  // owner may not read
    EXPECT_EQ(handler.getFileInfo(String("f.txt"))->readable, 0);
}

TEST_F(FileHandlerTest, InfoOfADirectoryAndOfAMissingPath) {
    dir.makeDir("sub");
    FileInfo* info = handler.getFileInfo("sub");
    EXPECT_EQ(info->isDirectory, 1);
    // Ten characters matches the "%Y-%m-%d" form, for example 2024-01-31.
    EXPECT_EQ(text(info->date).size(), 10u);

    info = handler.getFileInfo("missing");  // replaces the previous record
    EXPECT_EQ(info->size, -1);
    EXPECT_EQ(info->readable, 1);
    EXPECT_EQ(info->isDirectory, 0);
    EXPECT_EQ(info->date->getLength(), 0);
}

}  // namespace
