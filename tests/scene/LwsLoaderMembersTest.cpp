// The reader's single-entry members called on their own: the frame-range
// and rate entries, the camera and bone values, the path cut, the format
// check and the empty parent fix-up.
#include "SceneTestKit.h"

#include <gtest/gtest.h>

namespace {

const char* kStill3 =
    "NumChannels 1\nChannel 0\n{ Envelope\n  1\n  Key 0 0 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n";

// The words the reader's scanner hands out next.
void scan(LwsLoader& loader, char const* text)
{
    // The loader's old scanner is deleted before a new one takes its place, so each call in a test
    // starts from fresh words and the previous scanner is not left behind.
    delete loader.scanner;
    loader.scanner = new StringInput();
    // Every text handed in here is a string literal or a case's literal, so it lives for the whole
    // run.
    loader.scanner->setInternBuffer(text);
}

std::string nextWord(LwsLoader& loader)
{
    // A null word, as at the end of the text, becomes "", so cases expect "" once the member has
    // used up everything.
    char* w = loader.scanner->scanWord();
    return w ? w : "";
}

using Entry = void (LwsLoader::*)(String&);

// One call of one member, made through the member pointer with the given keyword; firstFrame,
// lastFrame and rate are the loader's values afterwards.
struct EntryCase {
    const char* name;
    Entry entry;
    const char* keyword;
    const char* words;
    int firstFrame;
    int lastFrame;
    float rate;
    const char* nextWord;  // what the scanner hands out afterwards
};

class LwsLoaderEntryMembers : public ::testing::TestWithParam<EntryCase> {};

TEST_P(LwsLoaderEntryMembers, StoreTheirValueOnlyForTheirKeyword)
{
    EntryCase const& c = GetParam();
    SceneKit kit;
    LwsLoader& loader = *kit.loader;
    // Values that no case's words hold, so a field still at 7, 8 or 9 afterwards shows the member
    // stored nothing there.
    loader.PreviewFirstFrame = 7;
    loader.PreviewLastFrame = 8;
    loader.FramesPerSecond = 9.0f;
    scan(loader, c.words);
    String keyword(c.keyword);
    (loader.*c.entry)(keyword);
    EXPECT_EQ(loader.PreviewFirstFrame, c.firstFrame);
    EXPECT_EQ(loader.PreviewLastFrame, c.lastFrame);
    EXPECT_EQ(loader.FramesPerSecond, c.rate);
    // The word left over shows how much was read: "rest" means exactly one value word was taken,
    // and the whole input ("5") means a keyword mismatch read nothing.
    EXPECT_EQ(nextWord(loader), c.nextWord);
}

// Example: readPreviewFirstFrame with "PreviewFirstFrame" and "-12 rest" stores -12, keeps 8 and
// 9, and leaves "rest"; "FramesPerSecondX" shows the keyword must match whole, not as a prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, LwsLoaderEntryMembers,
    ::testing::Values(
        EntryCase{"First", &LwsLoader::readPreviewFirstFrame, "PreviewFirstFrame", "-12 rest", -12, 8, 9.0f, "rest"},
        EntryCase{"Last", &LwsLoader::readPreviewLastFrame, "PreviewLastFrame", "240 rest", 7, 240, 9.0f, "rest"},
        EntryCase{"Rate", &LwsLoader::readFramesPerSecond, "FramesPerSecond", "24.5 rest", 7, 8, 24.5f, "rest"},
        // Another keyword: nothing is scanned.
        EntryCase{"FirstOtherWord", &LwsLoader::readPreviewFirstFrame, "PreviewLastFrame", "5", 7, 8, 9.0f, "5"},
        EntryCase{"LastOtherWord", &LwsLoader::readPreviewLastFrame, "PreviewFirstFrame", "5", 7, 8, 9.0f, "5"},
        EntryCase{"RateOtherWord", &LwsLoader::readFramesPerSecond, "FramesPerSecondX", "5", 7, 8, 9.0f, "5"},
        // No value left: nothing stored.
        EntryCase{"FirstAtEnd", &LwsLoader::readPreviewFirstFrame, "PreviewFirstFrame", "", 7, 8, 9.0f, ""},
        EntryCase{"RateAtEnd", &LwsLoader::readFramesPerSecond, "FramesPerSecond", "", 7, 8, 9.0f, ""}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// Loading a scene with a camera name and motion gives the loader a camera, which the camera
// members need before they read anything.
TEST(LwsLoaderCameraMembers, SetTheCameraValueOfTheirKeywordOnly)
{
    SceneKit kit;
    kit.loadText(std::string("LWSC\n3\nCameraName Cam\nCameraMotion\n") + kStill3);
    LwsLoader& loader = *kit.loader;
    ASSERT_NE(loader.camera, nullptr);
    EngineObject3d* camera = loader.camera;
    String zoom("ZoomFactor"), aperture("ApertureHeight"), aspect("PixelAspect");

    // Trace: the first two calls get the zoom keyword and leave 2.5; zoom takes 2.5; zoom given
    // the aperture keyword reads nothing; aperture takes 1.25; pixel aspect takes 0.75.
    scan(loader, "2.5 1.25 0.75 rest");
    loader.computeChunkCameraPixelAspect(zoom);  // not its keyword
    loader.computeChunkCameraApertureHeight(zoom);
    loader.computeChunkCameraZoomFactor(zoom);
    loader.computeChunkCameraZoomFactor(aperture);
    loader.computeChunkCameraApertureHeight(aperture);
    loader.computeChunkCameraPixelAspect(aspect);
    EXPECT_EQ(camera->zoomFactor, 2.5f);
    EXPECT_EQ(camera->apertureHeight, 1.25f);
    EXPECT_EQ(camera->pixelAspect, 0.75f);
    EXPECT_EQ(nextWord(loader), "rest");

    // No value left: the camera keeps what it has.
    scan(loader, "");
    loader.computeChunkCameraZoomFactor(zoom);
    EXPECT_EQ(camera->zoomFactor, 2.5f);
}

TEST(LwsLoaderCameraMembers, WithoutACameraNothingIsScanned)
{
    SceneKit kit;
    LwsLoader& loader = *kit.loader;
    // With no scene loaded there is no camera, and then the camera members read nothing at all,
    // unlike the bone members, which read their value even with no bone.
    ASSERT_EQ(loader.camera, nullptr);
    scan(loader, "2.5");
    String zoom("ZoomFactor"), aperture("ApertureHeight"), aspect("PixelAspect");
    loader.computeChunkCameraZoomFactor(zoom);
    loader.computeChunkCameraApertureHeight(aperture);
    loader.computeChunkCameraPixelAspect(aspect);
    EXPECT_EQ(nextWord(loader), "2.5");
}

struct BoneCase {
    const char* name;
    Entry entry;
    const char* keyword;
    const char* words;
    // The case table gives every bone value as 1 unless the keyword matches, and no case's words
    // hold 1, so a change is always visible.
    float restLength, strength, scale;  // the bone's values afterwards (each 1 before)
    const char* nextWord;
};

class LwsLoaderBoneMembers : public ::testing::TestWithParam<BoneCase> {};

TEST_P(LwsLoaderBoneMembers, SetTheCurrentBonesValueOfTheirKeywordOnly)
{
    BoneCase const& c = GetParam();
    SceneKit kit;
    LwsLoader& loader = *kit.loader;
    // A bone of the test's own, set as the loader's current bone for the call.
    EngineObject3d bone;
    bone.boneRestLength = bone.boneStrength = bone.scaleBoneStrength = 1.0f;
    loader.currentBone = &bone;
    scan(loader, c.words);
    String keyword(c.keyword);
    (loader.*c.entry)(keyword);
    EXPECT_EQ(bone.boneRestLength, c.restLength);
    EXPECT_EQ(bone.boneStrength, c.strength);
    EXPECT_EQ(bone.scaleBoneStrength, c.scale);
    EXPECT_EQ(nextWord(loader), c.nextWord);
    // The pointer is cleared so the loader holds nothing that refers to the local bone once it
    // goes out of scope.
    loader.currentBone = nullptr;
}

// Example: "Strength" stores -0.75 in boneStrength only, so a negative value is kept as read.
INSTANTIATE_TEST_SUITE_P(
    Cases, LwsLoaderBoneMembers,
    ::testing::Values(
        BoneCase{"RestLength", &LwsLoader::computeChunkBoneRestLength, "BoneRestLength", "2.5 rest", 2.5f, 1, 1, "rest"},
        BoneCase{"Strength", &LwsLoader::computeChunkBoneStrength, "BoneStrength", "-0.75 rest", 1, -0.75f, 1, "rest"},
        BoneCase{"Scale", &LwsLoader::computeChunkScaleBoneStrength, "ScaleBoneStrength", "3 rest", 1, 1, 3, "rest"},
        // Another keyword: nothing is scanned.
        BoneCase{"RestLengthOtherWord", &LwsLoader::computeChunkBoneRestLength, "BoneStrength", "5", 1, 1, 1, "5"},
        BoneCase{"StrengthOtherWord", &LwsLoader::computeChunkBoneStrength, "ScaleBoneStrength", "5", 1, 1, 1, "5"},
        BoneCase{"ScaleOtherWord", &LwsLoader::computeChunkScaleBoneStrength, "BoneRestLength", "5", 1, 1, 1, "5"},
        // No value left: nothing stored.
        BoneCase{"StrengthAtEnd", &LwsLoader::computeChunkBoneStrength, "BoneStrength", "", 1, 1, 1, ""}),
    [](const ::testing::TestParamInfo<BoneCase>& info) { return info.param.name; });

// Without a current bone each member still reads its value and drops it: 2.5, 4 and 8 are all used
// up and "rest" is next, so later entries keep their place in the words.
TEST(LwsLoaderBoneMembersNoBone, ScanTheValueAndStoreNothing)
{
    SceneKit kit;
    LwsLoader& loader = *kit.loader;
    ASSERT_EQ(loader.currentBone, nullptr);
    scan(loader, "2.5 4 8 rest");
    String length("BoneRestLength"), strength("BoneStrength"), scale("ScaleBoneStrength");
    loader.computeChunkBoneRestLength(length);
    loader.computeChunkBoneStrength(strength);
    loader.computeChunkScaleBoneStrength(scale);
    EXPECT_EQ(nextWord(loader), "rest");
}

struct CutCase {
    int version3;
    const char* path;
    const char* expected;
};

class LwsLoaderCutTheBack : public ::testing::TestWithParam<CutCase> {};

TEST_P(LwsLoaderCutTheBack, KeepsWhatFollowsTheVersionsSeparator)
{
    SceneKit kit;
    // The flag picks the separator, as the cases show: 0 cuts after the last backslash, 1 after
    // the last forward slash.
    kit.loader->version3 = static_cast<unsigned char>(GetParam().version3);
    String path(GetParam().path);
    kit.loader->cutTheBack(&path);
    // A null buffer counts as empty, and the length is checked as well, so the text and its stored
    // length must agree after the cut.
    EXPECT_EQ(std::string(path.getString() ? path.getString() : ""), GetParam().expected);
    EXPECT_EQ(path.getLength(), static_cast<int>(std::string(GetParam().expected).size()));
}

// A path without the flag's separator, or one ending in it like "Objects/", becomes empty; a
// leading separator, as in "\\car.lwo", still leaves the name.
INSTANTIATE_TEST_SUITE_P(Paths, LwsLoaderCutTheBack,
                         ::testing::Values(CutCase{0, "C:\\Objects\\Cars\\car.lwo", "car.lwo"},
                                           CutCase{1, "Objects/Cars/car.lwo", "car.lwo"},
                                           CutCase{0, "Objects/Cars/car.lwo", ""},  // not version 1's separator
                                           CutCase{1, "C:\\Objects\\car.lwo", ""},
                                           CutCase{1, "Objects/", ""},
                                           CutCase{0, "\\car.lwo", "car.lwo"},
                                           CutCase{1, "car.lwo", ""},
                                           CutCase{1, "", ""}));

TEST(LwsLoaderCutTheBackNull, NullPathIsLeftAlone)
{
    SceneKit kit;
    // A null path must come back without being touched; the test passes when nothing fails.
    kit.loader->cutTheBack(nullptr);
}

struct FormatCase {
    const char* name;
    const char* keyword;
    const char* words;
    unsigned char version3Before;
    bool runLoop;
    unsigned char version3After;
    // The number of groups the loader holds after the call; only the looping case builds any.
    int groups;
    const char* nextWord;
};

class LwsLoaderTypeOfFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LwsLoaderTypeOfFormat, ReadsTheVersionAndRunsTheLoopWhenAsked)
{
    FormatCase const& c = GetParam();
    SceneKit kit;
    LwsLoader& loader = *kit.loader;
    loader.version3 = c.version3Before;
    scan(loader, c.words);
    String keyword(c.keyword);
    // runLoop decides whether, after the header and version word, the remaining words are read as
    // a scene.
    loader.typeOfFormat(keyword, c.runLoop);
    EXPECT_EQ(loader.version3, c.version3After);
    EXPECT_EQ(kit.groupCount(), c.groups);
    EXPECT_EQ(nextWord(loader), c.nextWord);
}

// Traces: "3" sets the flag to 1 and "1" sets it to 0, each leaving "AddNullObject"; "LWSX" reads
// nothing even with the loop on; the loop case builds N and M and uses up everything, the trailing
// "x" included.
INSTANTIATE_TEST_SUITE_P(
    Cases, LwsLoaderTypeOfFormat,
    ::testing::Values(FormatCase{"Version3", "LWSC", "3 AddNullObject N x", 0, false, 1, 0, "AddNullObject"},
                      FormatCase{"Version1", "LWSC", "1 AddNullObject N x", 1, false, 0, 0, "AddNullObject"},
                      // Another version word leaves the flag as it was.
                      FormatCase{"OtherVersionKeepsFlag", "LWSC", "2 AddNullObject N x", 1, false, 1, 0,
                                 "AddNullObject"},
                      FormatCase{"NotTheHeader", "LWSX", "3 AddNullObject N x", 0, true, 0, 0, "3"},
                      // With the loop: the rest of the words are read as a scene.
                      FormatCase{"RunsTheLoop", "LWSC", "3 AddNullObject N AddNullObject M x", 0, true, 1, 2, ""}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(LwsLoaderFixParentObject, ChangesNoParent)
{
    SceneKit kit;
    // The second null's ParentItem names an item far beyond the two objects in the scene.
    kit.loadText(std::string("LWSC\n3\nAddNullObject A\nObjectMotion\n") + kStill3 +
                 "AddNullObject B\nObjectMotion\n" + kStill3 + "ParentItem 10000000\n");
    ASSERT_EQ(kit.groupCount(), 2);
    SplineOrLinearHandler* motion = kit.motion(1);
    // The parent fields as loading left them, compared after the fix-up, which must change none of
    // them and add no group.
    const int index = motion->parentIndex, groupIndex = motion->parentGroupIndex;
    const int groupType = motion->parentGroupType;
    ASSERT_TRUE(index != -1 || groupIndex != -1);  // a parent to keep
    kit.loader->fixParentObject();
    EXPECT_EQ(motion->parentIndex, index);
    EXPECT_EQ(motion->parentGroupIndex, groupIndex);
    EXPECT_EQ(motion->parentGroupType, groupType);
    EXPECT_EQ(kit.groupCount(), 2);
}

}  // namespace
