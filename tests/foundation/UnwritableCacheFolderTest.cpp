// Whom a cache write that failed blames: the folder when the folder cannot
// be written as the system says at that moment (missing, a file, a full
// disk), else the cache itself; each once a run.
#include <gtest/gtest.h>

#include "ScratchDir.h"
#include "UnwritableCacheFolder.h"

#include <cerrno>
#include <string>

namespace {

TEST(UnwritableCacheFolderTest, NamesTheFolderOrTheEntryOnce)
{
    ScratchDir dir;
    dir.makeDir("d");
    dir.write("f", "a file");
    UnwritableCacheFolder::forget();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(UnwritableCacheFolder::report("m/x.bin", ENOENT));
    EXPECT_FALSE(UnwritableCacheFolder::report("m/y.bin", ENOENT));
    EXPECT_TRUE(UnwritableCacheFolder::report("f/x.bin", ENOTDIR));
    EXPECT_TRUE(UnwritableCacheFolder::report("d/x.bin", EISDIR));
    EXPECT_FALSE(UnwritableCacheFolder::report("d/x.bin", EISDIR));
    EXPECT_TRUE(UnwritableCacheFolder::report("d/y.bin", ENOENT));
    EXPECT_TRUE(UnwritableCacheFolder::report("d/z.bin", ENOSPC));
    EXPECT_FALSE(UnwritableCacheFolder::report("d/w.bin", EDQUOT));
    EXPECT_TRUE(UnwritableCacheFolder::report("x.bin", EISDIR));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Cannot write the cache folder m (No such file or directory); the run goes on without caches there\n"
              "Cannot write the cache folder f (Not a directory); the run goes on without caches there\n"
              "Cannot write the cache d/x.bin (Is a directory)\n"
              "Cannot write the cache d/y.bin (No such file or directory)\n"
              "Cannot write the cache folder d (No space left on device); the run goes on without caches there\n"
              "Cannot write the cache x.bin (Is a directory)\n");
    UnwritableCacheFolder::forget();
}

}  // namespace
