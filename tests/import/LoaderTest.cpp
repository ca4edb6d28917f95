/*
 * Tests the loader that reads objects into a shared cache held by the Engine3dSettings singleton.
 * The fixture writes a one-triangle ship.lwo and three vertex folders into a scratch directory,
 * then points the settings at its own cache, image list, texture list and screen handler. TearDown
 * sets them back to null, so tests that build no fixture see null settings. Without a cache,
 * lwoLoad returns -1 and lwoConvertBinToBump returns 1 without writing a file. With a cache, the
 * first load returns 1 and stores the mesh under its base name, and later loads by name or by path
 * return 0.
 */
#include "Loader.h"

#include "Engine3dSettings.h"
#include "LwoLoader.h"
#include "LwoWriter.h"
#include "ObjectLinkedList.h"
#include "SGI.h"
#include "ScratchDir.h"
#include "ScreenHandler.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::string shipObject()
{
    return LwoWriter::oneTriangle("Hull");
}

struct LoaderWithCache : testing::Test {
    ScratchDir dir;
    ObjectLinkedList<LwoLoader> cache;
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    ScreenHandler screen;

    void SetUp() override
    {
        dir.write("data/object/ship.lwo", shipObject());
        for (const char* folder : {"data/object/vertex", "data/object/vertexe", "data/object/vertbin"})
            dir.makeDir(folder);
        Engine3dSettings* settings = Engine3dSettings::getInstance();
        settings->objectCache = &cache;
        settings->imageList = &images;
        settings->textureList = &textures;
        settings->screenHandler = &screen;
    }
    void TearDown() override
    {
        Engine3dSettings* settings = Engine3dSettings::getInstance();
        settings->objectCache = nullptr;
        settings->imageList = nullptr;
        settings->textureList = nullptr;
        settings->screenHandler = nullptr;
    }
};

TEST(Loader, RecordAsBuiltLoadsNothing)
{
    ScratchDir dir;
    dir.write("data/object/ship.lwo", shipObject());
    Loader loader;
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    // The singleton is shared between tests; these checks rely on the fixture's TearDown having
    // cleared it.
    EXPECT_EQ(settings->objectCache, nullptr);
    EXPECT_EQ(settings->imageList, nullptr);
    EXPECT_EQ(settings->textureList, nullptr);
    EXPECT_EQ(settings->screenHandler, nullptr);
    for (int mode : {0, 1, 2})
        EXPECT_EQ(loader.lwoLoad(String("ship"), mode), -1);
    EXPECT_EQ(loader.lwoLoad(String("data/object/ship.lwo")), -1);
    EXPECT_EQ(loader.lwoConvertBinToBump(String("ship")), 1);
    EXPECT_FALSE(dir.exists("data/object/vertexe/ship.vertexe"));
}

TEST_F(LoaderWithCache, ReadsOnceThenFindsTheCachedMesh)
{
    Loader loader;
    EXPECT_EQ(loader.lwoLoad(String("ship")), 1);
    ASSERT_EQ(cache.getSize(), 1);
    EXPECT_NE(cache.getObjectByName(String("ship")), nullptr);
    // The file is gone before the next loads, so their 0 can come only from the cached mesh.
    std::remove((dir.path() + "/data/object/ship.lwo").c_str());
    EXPECT_EQ(loader.lwoLoad(String("ship")), 0);
    EXPECT_EQ(loader.lwoLoad(String("data/object/ship.lwo")), 0);
    EXPECT_EQ(cache.getSize(), 1);
    EXPECT_EQ(loader.lwoConvertBinToBump(String("ship")), 1);
}

TEST_F(LoaderWithCache, ObjectPathIsLookedUpByItsBaseName)
{
    // An empty mesh is cached under the base name. Loading by path then returns 0 and writes no
    // vertexe file, so the lookup happens before any reading.
    cache.addLast(new LwoLoader(nullptr, nullptr, nullptr), String("ship"));
    Loader loader;
    EXPECT_EQ(loader.lwoLoad(String("data/object/ship.lwo")), 0);
    EXPECT_FALSE(dir.exists("data/object/vertexe/ship.vertexe"));
}

TEST_F(LoaderWithCache, PathNameIsReadAsGivenAndAMissingFileIsNotCached)
{
    Loader loader;
    EXPECT_EQ(loader.lwoLoad(String("data/object/ship.lwo")), 1);
    EXPECT_NE(cache.getObjectByName(String("ship")), nullptr);
    // Stderr is captured so the message about the missing "rock" does not reach the test output;
    // its text is not checked.
    testing::internal::CaptureStderr();
    EXPECT_NE(loader.lwoLoad(String("rock")), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(cache.getSize(), 1);
}

}  // namespace
