// The token log beside a scene file: written only while the reader records
// words, one pass a block of lines; compared with texts written by hand.
#include "SceneTestKit.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Words before the header go with it; a word no handler takes, and each of
// its values, is a pass of one word and leaves nothing.
const std::string kScene =
    "Foo bar\nLWSC\n3\n\nUnknown 1 2\nAddNullObject N\nPreviewFirstFrame 5\n"
    "BackdropColor 0.5 0.25 1\nFramesPerSecond 30\n";
const std::string kLog =
    "Foo\nbar\nLWSC\n3\n\n"
    "AddNullObject\nN\n\n"
    "PreviewFirstFrame\n5\n\n"
    "BackdropColor\n0.5\n0.25\n1\n\n"
    "FramesPerSecond\n30\n\n";

}  // namespace

TEST(LwsLoaderTokenLog, NotWrittenUnlessWordsAreRecorded)
{
    SceneKit kit;
    kit.loadText(kScene);
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_TRUE(kit.dir.exists("data/Scene/t.bb"));
    EXPECT_FALSE(kit.dir.exists("data/Scene/t.bh"));
}

TEST(LwsLoaderTokenLog, EachPassOfTwoOrMoreWordsIsOneBlock)
{
    SceneKit kit;
    kit.loader->recordWords = true;
    kit.loadText(kScene);
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.loader->PreviewFirstFrame, 5);
    EXPECT_EQ(std::string(kit.loader->tokenLogName.getString()), "data/Scene/t.bh");
    EXPECT_EQ(kit.dir.read("data/Scene/t.bh"), kLog);

    // The second load replays the token cache: no word is scanned from a
    // text, so the log stays as it is.
    kit.restart();
    kit.loader->recordWords = true;
    kit.load();
    ASSERT_EQ(kit.loader->getSource(), LwsLoader::Source::TokenCache);
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.dir.read("data/Scene/t.bh"), kLog);

    // Without the cache and the scene file the scrambled copy is scanned,
    // and the log grows by the same blocks again.
    std::remove("data/Scene/t.bb");
    std::remove("data/Scene/t.lws");
    kit.restart();
    kit.loader->recordWords = true;
    kit.load();
    ASSERT_EQ(kit.loader->getSource(), LwsLoader::Source::ScrambledCopy);
    EXPECT_EQ(kit.dir.read("data/Scene/t.bh"), kLog + kLog);
}

TEST(LwsLoaderTokenLog, SceneNameWithoutDotLogsToBareName)
{
    SceneKit kit;
    kit.loader->recordWords = true;
    kit.loadText(kScene, "scene");
    EXPECT_EQ(std::string(kit.loader->tokenLogName.getString()), ".bh");
    EXPECT_EQ(kit.dir.read(".bh"), kLog);
}

TEST(LwsLoaderTokenLog, MemoryReadsWriteNoLog)
{
    SceneKit kit;
    kit.loader->recordWords = true;
    kit.loader->readMemory(kScene.data(), static_cast<int>(kScene.size()), false);
    EXPECT_EQ(kit.groupCount(), 1);
    EXPECT_FALSE(kit.dir.exists(".bh"));
    EXPECT_FALSE(kit.dir.exists("(memory).bh"));
}
