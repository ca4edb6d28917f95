// Token cache and scrambled copy beside the scene file, and realistic
// scene files of both versions read from text and from their cache.
#include "RealisticScenes.h"
#include "SceneTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Relative path of the scene file that loadText writes and later loads reopen; the side files the
// tests check sit beside it as t.bb, the token cache, and t.ch, the scrambled copy.
const char* kScene = "data/Scene/t.lws";

std::string scrambled(std::string text)
{
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        c = static_cast<char>(((b << 4) | (b >> 4)) & 0xFF);
    }
    return text;
}

// One record of the token cache as the tests read it: a one-byte tag and the payload bytes that
// follow its length byte.
struct Record {
    char tag;
    std::string payload;
};

// Splits cache bytes into records made of a tag byte, a length byte and that many payload bytes. A
// record with tag 2 and length 5 takes 7 bytes, and the next record starts right after it. The
// walk stops once fewer than two bytes remain, and substr clamps a length that runs past the end.
std::vector<Record> records(std::string const& bytes)
{
    std::vector<Record> out;
    for (size_t at = 0; at + 2 <= bytes.size();) {
        const size_t length = static_cast<unsigned char>(bytes[at + 1]);
        out.push_back({bytes[at], bytes.substr(at + 2, length)});
        at += 2 + length;
    }
    return out;
}

// Records with tag 2 print as their text up to the first NUL, because the payload passes through
// c_str. Every other tag prints as "#", so the test sees which tokens were stored as strings
// without decoding the others.
std::string str(Record const& r)
{
    return r.tag == 2 ? std::string(r.payload.c_str()) : "#";
}

}  // namespace

TEST(LwsLoaderSideFiles, FirstLoadWritesScrambledCopyAndCache)
{
    SceneKit kit;
    // Two words before the header, a blank line and an unknown entry with two values let one load
    // cover both skipped and dropped words.
    const std::string scene = "Foo bar\nLWSC\n3\n\nUnknown 1 2\nAddNullObject N\nFramesPerSecond 30\n";
    kit.loadText(scene);
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::SceneText);
    // A load from text writes the copy as exactly the scrambled scene bytes.
    EXPECT_EQ(kit.dir.read("data/Scene/t.ch"), scrambled(scene));
    std::vector<Record> r = records(kit.dir.read("data/Scene/t.bb"));
    std::vector<std::string> words;
    for (Record const& x : r)
        words.push_back(str(x));
    // Words before the header go with it; an unknown word and its values
    // leave nothing.
    EXPECT_EQ(words, (std::vector<std::string>{"Foo", "bar", "LWSC", "3", "AddNullObject", "N", "FramesPerSecond",
                                               "#", "SceneEnd..."}));
    // "SceneEnd..." has 11 characters, so its 12-byte payload carries one byte more, which str
    // cuts off at the NUL. This fixes the last record at 2 + 12 = 14 bytes, the size that the
    // NoEndMarker case removes.
    EXPECT_EQ(r.back().payload.size(), 12u);
}

TEST(LwsLoaderSideFiles, SceneNameWithoutDotGivesBareSideFiles)
{
    SceneKit kit;
    // The scene name "scene" has no dot, so the side files are named by their extensions alone,
    // ".bb" and ".ch", at the top of the scratch directory.
    kit.loadText("LWSC\n3\nAddNullObject N\n", "scene");
    EXPECT_TRUE(kit.dir.exists(".bb"));
    EXPECT_TRUE(kit.dir.exists(".ch"));
}

// The parameter is the scene version: 3 selects realistic3() and any other value selects
// realistic1().
class LwsLoaderRealistic : public ::testing::TestWithParam<int> {};

TEST_P(LwsLoaderRealistic, SecondLoadFromCacheIsEqualAndWritesNothing)
{
    SceneKit kit;
    kit.loadText(GetParam() == 3 ? realistic3() : realistic1());
    ASSERT_EQ(kit.loader->getStatus(), LwsLoader::Read);
    const std::string first = describe(kit);
    const std::string cache = kit.dir.read("data/Scene/t.bb");
    const std::string copy = kit.dir.read("data/Scene/t.ch");
    // The cache's write time is kept so the test can show that the load from the cache leaves the
    // file untouched, and does not merely write the same bytes again.
    const auto cacheTime = std::filesystem::last_write_time(kit.dir.path() + "/data/Scene/t.bb");

    // The loaded state is dropped before reloading by path; the scratch files stay, as the reads
    // that follow show.
    kit.restart();
    kit.load(kScene);
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::TokenCache);
    EXPECT_EQ(describe(kit), first);
    EXPECT_EQ(kit.dir.read("data/Scene/t.bb"), cache);
    EXPECT_EQ(kit.dir.read("data/Scene/t.ch"), copy);
    EXPECT_EQ(std::filesystem::last_write_time(kit.dir.path() + "/data/Scene/t.bb"), cacheTime);

    // The scrambled copy alone stands in for the scene file; checked against
    // nothing, it leaves no token cache.
    std::filesystem::remove(kit.dir.path() + "/data/Scene/t.bb");
    // With t.bb and t.lws both gone, t.ch is the only source left for the load below.
    std::filesystem::remove(kit.dir.path() + "/data/Scene/t.lws");
    kit.restart();
    kit.load(kScene);
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::ScrambledCopy);
    EXPECT_EQ(describe(kit), first);
    EXPECT_FALSE(kit.dir.exists("data/Scene/t.bb"));
}

// Runs the round trip once for each scene version, 1 and 3.
INSTANTIATE_TEST_SUITE_P(Versions, LwsLoaderRealistic, ::testing::Values(1, 3));

TEST(LwsLoaderRealisticFiles, Version3BuildsWhatTheFileSays)
{
    SceneKit kit;
    kit.loadText(realistic3());
    // The checks further down show that group 2 is a bone, groups 3 and 4 are lights and group 5
    // is the camera.
    ASSERT_EQ(kit.groupCount(), 6);
    const std::vector<std::string> keys = {"Cube", "Target", "Arm", "Key", "Fill", "(unnamed)"};
    for (int g = 0; g < 6; ++g)
        EXPECT_EQ(kit.key(g), keys[g]);
    EXPECT_EQ(kit.group(0)->children->size, 2);  // the parented cube joins the first
    SplineOrLinearHandler* cube = kit.motion(0, 0);
    EXPECT_EQ(cube->getSplineOrLinear(0)->keyCount, 3);
    EXPECT_EQ(cube->getSplineOrLinear(0)->keyLinear->getInt(1), 1);
    EXPECT_EQ(cube->getSplineOrLinear(0)->keyLinear->getInt(2), 0);
    // Key times are stored in frames: a time of 2.5 divided by 0.03333334 comes to about 75.
    EXPECT_FLOAT_EQ(cube->getSplineOrLinear(0)->keyFrames->getFloat(2), 2.5f / 0.03333334f);
    // The value in channel 3 is multiplied by 57.29578, the number of degrees in a radian, so
    // 3.14159 reads as about 180.
    EXPECT_FLOAT_EQ(cube->getSplineOrLinear(3)->keyValues->getFloat(1), 3.14159f * 57.29578f);
    EXPECT_EQ(cube->getSplineOrLinear(6)->preBehavior, 2);
    EXPECT_EQ(cube->getSplineOrLinear(6)->postBehavior, 3);
    EXPECT_EQ(cube->pivotX, 0.5f);
    SplineOrLinearHandler* child = kit.motion(0, 1);
    // The child's parent is group 2, which is the bone group checked below.
    EXPECT_EQ(child->parentGroupIndex, 2);
    EXPECT_EQ(child->parentGroupType, 1);
    EngineObject3d* bone = kit.group(2)->root;
    EXPECT_EQ(bone->type, EngineObject3d::Bone);
    // The bone's owner is the second item of group 0, the parented cube that joined the first
    // group.
    EXPECT_EQ(bone->boneOwnerItem, kit.item(0, 1));
    EXPECT_EQ(bone->boneRestHeading, 0.25f);
    EXPECT_EQ(bone->currentMotion->getSplineOrLinear(1)->keyValues->getFloat(0), 0.5f);
    EngineObject3d* key = kit.group(3)->root;
    EXPECT_FLOAT_EQ(key->diffuseGreen, 0.4f);
    EXPECT_FLOAT_EQ(key->ambientRed, 0.25f);
    EXPECT_EQ(key->lightRange, 12.0f);
    EXPECT_EQ(key->currentMotion->parentGroupIndex, 2);
    EngineObject3d* fill = kit.group(4)->root;
    EXPECT_EQ(fill->type, EngineObject3d::Light);
    EngineObject3d* camera = kit.group(5)->root;
    // The root of the last group is the object the loader keeps as its camera.
    EXPECT_EQ(camera, kit.loader->camera);
    EXPECT_FLOAT_EQ(camera->zoomFactor, 3.2f);
    EXPECT_FLOAT_EQ(camera->apertureHeight, 0.015f);
    EXPECT_EQ(camera->currentMotion->parentGroupIndex, 2);
    EXPECT_EQ(kit.loader->PreviewLastFrame, 60);
}

TEST(LwsLoaderRealisticFiles, Version1BuildsWhatTheFileSays)
{
    SceneKit kit;
    kit.loadText(realistic1());
    ASSERT_EQ(kit.groupCount(), 5);
    const std::vector<std::string> keys = {"Cube", "NullObject", "Light", "Light", "Camera"};
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(kit.key(g), keys[g]);
    SplineOrLinearHandler* cube = kit.motion(0);
    // The version 1 values below are checked against realistic1's motion, light and camera blocks.
    EXPECT_EQ(cube->getSplineOrLinear(3)->keyValues->getFloat(0), 90.0f);
    EXPECT_EQ(cube->getSplineOrLinear(0)->keyFrames->getFloat(1), 30.0f);
    EXPECT_EQ(cube->getSplineOrLinear(5)->postBehavior, 2);
    EXPECT_EQ(kit.motion(1)->parentGroupIndex, 1);
    EXPECT_EQ(kit.motion(1)->parentGroupType, 1);
    EXPECT_FLOAT_EQ(kit.group(2)->root->diffuseRed, 1.0f);
    EXPECT_FLOAT_EQ(kit.group(3)->root->diffuseRed, 2.0f);
    // The second light's diffuse and ambient values differ from the first light's, so the two
    // groups cannot be confused.
    EXPECT_FLOAT_EQ(kit.group(3)->root->ambientRed, 0.5f);
    EXPECT_EQ(kit.group(4)->root->type, EngineObject3d::Camera);
    EXPECT_EQ(kit.group(4)->root->currentMotion->getSplineOrLinear(0)->postBehavior, 4);
    EXPECT_EQ(kit.loader->FramesPerSecond, 25.0f);
}

// ---- damaged, stale and missing caches -----------------------------------

struct DamageCase {
    // The name becomes the suffix of the generated test name.
    const char* name;
    // Takes a good cache and returns a damaged one.
    std::string (*damage)(std::string cache);
};

class LwsLoaderDamagedCache : public ::testing::TestWithParam<DamageCase> {};

TEST_P(LwsLoaderDamagedCache, IsDroppedAndTheTextRead)
{
    SceneKit kit;
    kit.loadText(realistic3());
    const std::string first = describe(kit);
    const std::string cache = kit.dir.read("data/Scene/t.bb");
    // Only the cache is damaged; t.lws and t.ch stay as the first load left them, so the loader
    // has a source to fall back to.
    kit.dir.write("data/Scene/t.bb", GetParam().damage(cache));

    kit.restart();
    ::testing::internal::CaptureStderr();
    kit.load(kScene);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Either the text or the copy may serve, but not the damaged cache.
    EXPECT_NE(kit.loader->getSource(), LwsLoader::Source::TokenCache);
    EXPECT_EQ(kit.loader->getStatus(), LwsLoader::Read);
    EXPECT_EQ(describe(kit), first);
    // Reading the same text again writes the same bytes, so the rewritten cache must equal the
    // good one.
    EXPECT_EQ(kit.dir.read("data/Scene/t.bb"), cache);  // written again
    // The message on stderr names the cache file it dropped.
    EXPECT_NE(err.find("t.bb"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LwsLoaderDamagedCache,
    ::testing::Values(
        DamageCase{"Truncated", [](std::string c) { return c.substr(0, c.size() - 3); }},
        DamageCase{"NoEndMarker", [](std::string c) { return c.substr(0, c.size() - 14); }},
        DamageCase{"NoHeader",
                   [](std::string c) {
                       // The offset 3 past the start of "LWSC" is its final 'C', which becomes
                       // 'X', so the record's length stays the same but its text no longer
                       // matches.
                       c[c.find("LWSC") + 3] = 'X';
                       return c;
                   }},
        DamageCase{"WrongVersion",  // the record after "LWSC" holds "4"
                   [](std::string c) {
                       // The payload "LWSC" ends in one NUL, as the 12-byte end record shows. That
                       // makes offset 4 the NUL, 5 the next tag, 6 its length and 7 the first byte
                       // of its payload.
                       c[c.find("LWSC") + 7] = '4';
                       return c;
                   }},
        DamageCase{"EndMarkerChanged",
                   [](std::string c) {
                       // The offset 8 past "SceneEnd" is the first dot, which becomes a comma; the
                       // length stays the same and only the text differs.
                       c[c.rfind("SceneEnd") + 8] = ',';
                       return c;
                   }},
        DamageCase{"WrongKind",
                   [](std::string c) {
                       // The first int record becomes a float one.
                       for (size_t at = 0; at + 2 <= c.size(); at += 2 + static_cast<unsigned char>(c[at + 1]))
                           if (c[at] == 1) {
                               // Only the tag changes and every length stays, so the record walk
                               // itself is unchanged.
                               c[at] = 0;
                               break;
                           }
                       return c;
                   }},
        DamageCase{"UnknownTag",
                   [](std::string c) {
                       // The first record's tag becomes 7, a value none of the other records here
                       // use.
                       c[0] = 7;
                       return c;
                   }},
        DamageCase{"Garbage", [](std::string) { return std::string("\x02\xff garbage", 10); }}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(LwsLoaderSideFiles, EmptyCacheIsNotUsed)
{
    SceneKit kit;
    // An empty t.bb is placed beside the scene before the first load ever runs.
    kit.dir.write("data/Scene/t.bb", "");
    kit.loadText("LWSC\n3\nAddNullObject N\n");
    EXPECT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::SceneText);
}

TEST(LwsLoaderSideFiles, LongWordMeansNoCache)
{
    SceneKit kit;
    kit.dir.write("data/Scene/t.bb", "old");
    // The 300-character word is longer than a length byte can state, since that byte is read as
    // unsigned and so holds at most 255. No cache is written, and the stale "old" file must be
    // gone afterwards.
    kit.loadText("LWSC\n3\nAddNullObject N\nAddNullObject " + std::string(300, 'x') + "\nAddNullObject M\n");
    EXPECT_EQ(kit.groupCount(), 3);
    EXPECT_FALSE(kit.dir.exists("data/Scene/t.bb"));
    kit.restart();
    kit.load(kScene);
    // With no cache present, the reload reads the text again.
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::SceneText);
    EXPECT_EQ(kit.groupCount(), 3);
    std::filesystem::remove(kit.dir.path() + "/" + kScene);
    kit.restart();
    kit.load(kScene);
    // The scrambled copy is still written and serves once t.lws is removed, and even then no cache
    // is created.
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::ScrambledCopy);
    EXPECT_EQ(kit.groupCount(), 3);
    EXPECT_FALSE(kit.dir.exists("data/Scene/t.bb"));
}

// While the scene file can be read the copy only stands in for nothing: one
// that holds its bytes is left as it is, one of the same length that holds
// others is named and written anew, and the words are the text's. Where the
// token cache plays, the copy is not read: it is left as it is, unnamed.
TEST(LwsLoaderSideFiles, CopyIsCheckedAgainstTheSceneFile)
{
    // The two scenes differ only in the null's name, N against M, so they have the same length and
    // the copy check cannot rely on size.
    const std::string scene = "LWSC\n3\nAddNullObject N\n";
    const std::string other = "LWSC\n3\nAddNullObject M\n";
    for (bool cached : {false, true}) {
        for (bool same : {true, false}) {
            SCOPED_TRACE(same ? "same bytes" : "other bytes");
            SCOPED_TRACE(cached ? "token cache played" : "no token cache");
            SceneKit kit;
            kit.loadText(scene);
            const std::string cache = kit.dir.read("data/Scene/t.bb");
            // When cached is false, removing t.bb leaves only the text and the copy.
            if (!cached)
                std::filesystem::remove(kit.dir.path() + "/data/Scene/t.bb");
            kit.dir.write("data/Scene/t.ch", scrambled(same ? scene : other));
            const auto copyPath = kit.dir.path() + "/data/Scene/t.ch";
            // The copy is set an hour back and the scene file an hour before that, so both side
            // files are still newer than the scene and count as current.
            const auto old = std::filesystem::last_write_time(copyPath) - std::chrono::hours(1);
            std::filesystem::last_write_time(copyPath, old);
            std::filesystem::last_write_time(kit.dir.path() + "/" + kScene, old - std::chrono::hours(1));
            kit.restart();
            ::testing::internal::CaptureStderr();
            kit.load(kScene);
            // Only the case with different bytes and no cache produces a warning, and that warning
            // names t.ch.
            EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                      same || cached ? "" : "Damaged scene cache ignored, reading the scene text: data/Scene/t.ch\n");
            EXPECT_EQ(kit.loader->getSource(), cached ? LwsLoader::Source::TokenCache : LwsLoader::Source::SceneText);
            ASSERT_EQ(kit.groupCount(), 1);
            EXPECT_EQ(kit.key(0), "N");
            // The copy is rewritten to the scene's bytes unless the cache served, in which case
            // the "other" copy is left as it was.
            EXPECT_EQ(kit.dir.read("data/Scene/t.ch"), scrambled(same || !cached ? scene : other));
            // A write time that is unchanged shows the copy was not written.
            EXPECT_EQ(std::filesystem::last_write_time(copyPath) == old, same || cached);
            // In the uncached runs t.bb was removed, and reading the text writes it again with the
            // same bytes.
            EXPECT_EQ(kit.dir.read("data/Scene/t.bb"), cache);
        }
    }
}

TEST(LwsLoaderSideFiles, NewerSceneFileIsReadAgainAndSideFilesRewritten)
{
    SceneKit kit;
    kit.loadText("LWSC\n3\nAddNullObject N\n");
    const std::string scene = "LWSC\n3\nAddNullObject N\nAddNullObject M\n";
    // New content is written and the scene's time is pushed 10 seconds ahead, so it is newer than
    // the side files from the first load.
    kit.dir.write(kScene, scene);
    const auto path = kit.dir.path() + "/" + kScene;
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
    kit.restart();
    kit.load(kScene);
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::SceneText);
    EXPECT_EQ(kit.groupCount(), 2);
    // Reading the text again rewrote the copy from the new scene.
    EXPECT_EQ(kit.dir.read("data/Scene/t.ch"), scrambled(scene));
    // The rewritten side files are older than the scene file again: only a
    // fresh time makes them count, as the next edit would.
    for (const char* side : {"/data/Scene/t.bb", "/data/Scene/t.ch"})
        std::filesystem::last_write_time(kit.dir.path() + side,
                                         std::filesystem::last_write_time(path) + std::chrono::seconds(1));
    // With the side files now newer, the same scene is served from the cache.
    kit.restart();
    kit.load(kScene);
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::TokenCache);
    EXPECT_EQ(kit.groupCount(), 2);
}

// Names differ from the disk only in case, as scene lists written on a
// case-blind disk often do: the edited scene is still seen as newer.
TEST(LwsLoaderSideFiles, NewerSceneFileNamedInAnotherCaseIsReadAgain)
{
    SceneKit kit;
    kit.loadText("LWSC\n3\nAddNullObject N\n");
    kit.dir.write(kScene, "LWSC\n3\nAddNullObject N\nAddNullObject M\n");
    const auto path = kit.dir.path() + "/" + kScene;
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
    kit.restart();
    // The load name differs from the written path only in letter case.
    kit.load("DATA/scene/T.LWS");
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::SceneText);
    EXPECT_EQ(kit.groupCount(), 2);
}

// ---- packed data store ---------------------------------------------------

#include "DataStorePacker.h"
#include "FileTools.h"

TEST(LwsLoaderPackedStore, NoSideFileWhileTheStoreServes)
{
    SceneKit kit;
    kit.dir.write(kScene, "LWSC\n3\nAddNullObject N\n");
    // An empty result from packDataStore is what the ASSERT takes as success. The scene on disk is
    // removed next, so the load below can only be served by the store.
    ASSERT_TRUE(packDataStore({kScene}).empty());
    std::filesystem::remove(kit.dir.path() + "/" + kScene);
    kit.load(kScene);
    EXPECT_EQ(kit.groupCount(), 1);
    // Nothing is written beside a scene that the store serves.
    EXPECT_FALSE(kit.dir.exists("data/Scene/t.bb"));
    EXPECT_FALSE(kit.dir.exists("data/Scene/t.ch"));
    FileTools::resetStore();
}

TEST(LwsLoaderPackedStore, CacheServedByTheStore)
{
    SceneKit kit;
    kit.loadText(realistic3());
    const std::string first = describe(kit);
    // All three files are packed and then removed from disk, so the cache can only come from the
    // store.
    ASSERT_TRUE(packDataStore({"data/Scene/t.bb", "data/Scene/t.ch", kScene}).empty());
    for (const char* name : {"/data/Scene/t.bb", "/data/Scene/t.ch", "/data/Scene/t.lws"})
        std::filesystem::remove(kit.dir.path() + name);
    kit.restart();
    kit.load(kScene);
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::TokenCache);
    EXPECT_EQ(describe(kit), first);
    // Resets the store that packDataStore set up.
    FileTools::resetStore();
}

// ---- memory entry (fuzzing) ----------------------------------------------

TEST(LwsLoaderMemory, TextAndCacheFromMemoryAgree)
{
    SceneKit kit;
    const std::string scene = realistic3();
    // The false flag passes the bytes as scene text; a source in memory gets no side file named
    // after it.
    kit.loader->readMemory(scene.data(), static_cast<int>(scene.size()), false);
    const std::string first = describe(kit);
    EXPECT_EQ(kit.groupCount(), 6);
    EXPECT_FALSE(kit.dir.exists("(memory).bb"));

    kit.restart();
    kit.loadText(scene);
    const std::string cache = kit.dir.read("data/Scene/t.bb");
    kit.restart();
    // The true flag passes the same cache bytes as a token cache, and the result must describe the
    // same scene as the text read.
    kit.loader->readMemory(cache.data(), static_cast<int>(cache.size()), true);
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::TokenCache);
    EXPECT_EQ(describe(kit), first);
}

// A file served from memory reads as the same text on the disk reads, by
// the scene's own read and by an import, and nothing is written beside it.
TEST(LwsLoaderMemory, ServedFileReadsAsTheDiskFileAndLeavesNoSideFile)
{
    SceneKit kit;
    const std::string scene = realistic3();
    kit.loadText(scene);
    const std::string fromDisk = describe(kit);
    kit.restart();
    String disk(kScene);
    // Imports the disk scene by name; the group count is kept to compare with the import of the
    // served name.
    kit.loader->readObject(disk);
    const int imported = kit.groupCount();
    ASSERT_GT(imported, 0);

    // The served name has no file; an old side file beside it is not read.
    const std::string name = "data/Scene/served.lws";
    // An old cache is placed beside the served name to show that the load below does not read it.
    kit.dir.write("data/Scene/served.bb", kit.dir.read("data/Scene/t.bb"));
    kit.restart();
    // Serving is set again after each restart, before each use of the name.
    kit.loader->serveFromMemory(name, scene.data(), static_cast<int>(scene.size()));
    kit.load(name);
    EXPECT_EQ(kit.loader->getStatus(), LwsLoader::Read);
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::SceneText);
    EXPECT_EQ(describe(kit), fromDisk);
    kit.restart();
    kit.loader->serveFromMemory(name, scene.data(), static_cast<int>(scene.size()));
    String served(name.c_str());
    kit.loader->readObject(served);
    EXPECT_EQ(kit.groupCount(), imported);
    EXPECT_FALSE(kit.dir.exists("data/Scene/served.lws"));
    EXPECT_FALSE(kit.dir.exists("data/Scene/served.ch"));

    // Served no more: the disk again, where there is no such scene.
    std::filesystem::remove(kit.dir.path() + "/data/Scene/served.bb");
    kit.restart();
    // An empty name, null data and zero size end serving; the captured stderr is discarded.
    kit.loader->serveFromMemory("", nullptr, 0);
    ::testing::internal::CaptureStderr();
    kit.load(name);
    ::testing::internal::GetCapturedStderr();
    // Once the name is no longer served and no file exists, the load ends with NoSource and adds
    // no groups.
    EXPECT_EQ(kit.loader->getStatus(), LwsLoader::NoSource);
    EXPECT_EQ(kit.groupCount(), 0);
}

TEST(LwsLoaderMemory, FuzzEntryTakesOddBytes)
{
    ScratchDir dir;
    // The test has no checks and fails only if fuzzOne crashes or aborts. The inputs are an empty
    // string, a bare header, cut-off blocks, huge numbers including the largest int for
    // NumChannels, bones with no parent, and byte strings laid out in the cache's record form.
    const std::string inputs[] = {"",
                                  "LWSC",
                                  "LWSC 3 ObjectMotion",
                                  "LWSC 3 AddNullObject N ObjectMotion NumChannels 9 Channel 4 { Envelope -5 Key",
                                  "LWSC 1 AddNullObject N ObjectMotion a 9 999999999 1 2",
                                  "LWSC 3 AddBone BoneName B AddBone BoneName C",
                                  "LWSC 3 CameraMotion NumChannels 2147483647",
                                  std::string("\x02\x05LWSC\0\x02\x02\x33\0\x02\x0cSceneEnd...\0", 23),
                                  std::string("\x02\x05LWSC\0\x02\x02\x33\0\x02\x0e" "AddNullObject\0\x01\x04"
                                              "abcd\x02\x0cSceneEnd...\0", 45)};
    ::testing::internal::CaptureStderr();
    for (std::string const& input : inputs)
        LwsLoader::fuzzOne(reinterpret_cast<unsigned char const*>(input.data()), input.size());
    ::testing::internal::GetCapturedStderr();
}

// A bone entry cut short at the end of the file, its values checked for
// being followed: dropped, as in the scene without it, when read from the
// text and when read from the cache that read wrote, which is not taken for
// damaged.
class LwsLoaderCutBoneEntry : public ::testing::TestWithParam<const char*> {};

TEST_P(LwsLoaderCutBoneEntry, PlaysAsTheSceneWithoutIt)
{
    // A null followed by a bone entry with a parent; each parameter appends one more bone entry
    // that ends before all its values.
    const std::string bone = "LWSC\n3\nAddNullObject N\nAddBone\nBoneName B\nParentItem 10000000\n";
    SceneKit kit;
    kit.loadText(bone);
    const std::string without = describe(kit);

    kit.restart();
    // Removing the side files keeps the read of the cut text from being compared against the files
    // the first load wrote.
    std::filesystem::remove(kit.dir.path() + "/data/Scene/t.bb");
    std::filesystem::remove(kit.dir.path() + "/data/Scene/t.ch");
    kit.loadText(bone + GetParam());
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::SceneText);
    EXPECT_EQ(describe(kit), without);

    kit.restart();
    testing::internal::CaptureStderr();
    // The cache written by the read of the cut text is then loaded and must not raise any damage
    // warning.
    kit.load(kScene);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kit.loader->getSource(), LwsLoader::Source::TokenCache);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(describe(kit), without);
}

// Each cut is a bone word with no value, a missing newline, a blank value, or fewer numbers than
// the entry takes.
INSTANTIATE_TEST_SUITE_P(Cuts, LwsLoaderCutBoneEntry,
                         ::testing::Values("BoneRestLength\n", "BoneStrength", "BoneFalloffType \n",
                                           "BoneRestPosition 1 2\n", "BoneRestDirection 1 2",
                                           "BoneRestDirection 1\n"));
