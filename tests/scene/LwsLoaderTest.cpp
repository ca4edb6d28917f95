// Phases, objects, item numbers, bones, lights and failures of the scene
// reader, on scenes written as text or by the LWS writer.
#include "SceneTestKit.h"

#include <gtest/gtest.h>

namespace {

// Keeps a v3 motion block small: one key per channel at time 0.
const char* kStill3 =
    "NumChannels 1\nChannel 0\n{ Envelope\n  1\n  Key 0 0 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n";

// Wraps a body in a version 3 header followed by a blank line.
std::string v3(std::string const& body)
{
    return "LWSC\n3\n\n" + body + "\n";
}

}  // namespace

TEST(LwsLoaderPhases, HeaderAloneGivesVersion3AndNoGroup)
{
    SceneKit kit;
    // A header alone sets version3 to 1 and still ends with Read status.
    kit.loadText("LWSC\n3\n");
    EXPECT_EQ(kit.loader->version3, 1);
    EXPECT_EQ(kit.groupCount(), 0);
    EXPECT_EQ(kit.loader->getStatus(), LwsLoader::Read);
}

TEST(LwsLoaderPhases, WordsBeforeHeaderAreSkipped)
{
    SceneKit kit;
    // Everything before the header is skipped, so "Early" and "junk" create nothing.
    kit.loadText("AddNullObject Early junk\nLWSC\n3\nAddNullObject Late\n");
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.key(0), "Late");
}

TEST(LwsLoaderPhases, ObjectAndBoneEntriesAfterFirstLightAreIgnored)
{
    SceneKit kit;
    // After the first AddLight, the entries for null B and bone Bo create nothing, but
    // FramesPerSecond is still read.
    kit.loadText(v3("AddNullObject A\nAddLight\nLightName Sun\nShowLight 0 5\nLightMotion\n" + std::string(kStill3) +
                    "AddNullObject B\nAddBone\nBoneName Bo\nParentItem 10000000\nFramesPerSecond 25\n"));
    ASSERT_EQ(kit.groupCount(), 2);
    EXPECT_EQ(kit.key(0), "A");
    EXPECT_EQ(kit.key(1), "Sun");
    EXPECT_EQ(kit.loader->FramesPerSecond, 25.0f);
}

TEST(LwsLoaderPhases, LightColorAfterCameraIgnoredAddLightCountsAnywhere)
{
    SceneKit kit;
    std::string light = "AddLight\nLightName L\nShowLight 0 5\nLightMotion\n" + std::string(kStill3);
    // The second light comes after the camera, which gives three groups: light, camera and light.
    kit.loadText(v3(light + "LightColor 1 1 1\nLightIntensity 1\nCameraName Cam\nCameraMotion\n" + kStill3 +
                    "LightColor 0.5 0.5 0.5\nLightIntensity 2\n" + light + "PreviewLastFrame 90\n"));
    ASSERT_EQ(kit.groupCount(), 3);
    EXPECT_EQ(kit.key(2), "L");
    EXPECT_EQ(kit.item(0, 0)->diffuseRed, 1.0f);
    EXPECT_EQ(kit.item(2, 0)->diffuseRed, 0.0f);  // its colour entries came after the camera
    EXPECT_EQ(kit.item(1, 0)->type, EngineObject3d::Camera);
    EXPECT_EQ(kit.loader->PreviewLastFrame, 90);
}

// ---- objects -------------------------------------------------------------

TEST(LwsLoaderObjects, LayerEntryGivesCubeGroupAndSecondEntryASecondItem)
{
    SceneKit kit;
    // Two entries for the same file give one group keyed "Cube" with two items, and only one mesh
    // in kit.cache.
    kit.loadText(v3("LoadObjectLayer 1 Objects/Cube.lwo\nLoadObjectLayer 1 Objects/Cube.lwo\n"));
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.key(0), "Cube");
    ASSERT_EQ(kit.group(0)->children->size, 2);
    EXPECT_EQ(text(kit.item(0, 0)->name), "Cube");  // loaded from data/object/Cube.lwo
    EXPECT_EQ(kit.cache.getSize(), 1);
    EXPECT_NE(kit.item(0, 0)->mesh, nullptr);
    EXPECT_EQ(kit.group(0)->root, kit.item(0, 0));
    // The layer word 1 is kept in objectLayer.
    EXPECT_EQ(kit.loader->objectLayer, 1);
}

TEST(LwsLoaderObjects, Version3LoadObjectHasNoLayerWord)
{
    SceneKit kit;
    kit.loadText(v3("LoadObject Objects/Cube.lwo\n"));
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.key(0), "Cube");
}

TEST(LwsLoaderObjects, BackslashInVersion3GivesEmptyKey)
{
    SceneKit kit;
    // A version 3 path with a backslash does not split there, so the key comes out empty.
    kit.loadText(v3("LoadObjectLayer 1 Objects\\Cube.lwo\n"));
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.key(0), "");
}

TEST(LwsLoaderObjects, NullObjectKeyedByName)
{
    SceneKit kit;
    kit.loadText(v3("AddNullObject My.Null\n"));
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.key(0), "My.Null");
    EXPECT_EQ(kit.item(0, 0)->nullObject, 1);
}

TEST(LwsLoaderObjects, Version1PathUsesBackslash)
{
    SceneKit kit;
    // Version 1 splits the path at backslashes, so the key is "Cube".
    kit.loadText("LWSC\n1\n\nLoadObject C:\\Scenes\\Objects\\Cube.lwo\n");
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.key(0), "Cube");
    EXPECT_EQ(kit.loader->version3, 0);
}

// ---- item numbers --------------------------------------------------------

struct ParentCase {
    int version;
    const char* word;
    // The expected parentGroupIndex, parentGroupType, parentGroupNumber and
    // parentGroupBoneOwnerNumber, in that order.
    int index, type, ordinal, owner;
    const char* byName;  // parent name when by name, else null
};

class LwsLoaderParents : public ::testing::TestWithParam<ParentCase> {};

TEST_P(LwsLoaderParents, ParentWordFillsGroupSet)
{
    const ParentCase c = GetParam();
    SceneKit kit;
    LwsScene scene;
    scene.version = c.version;
    LwsObject null;
    null.kind = LwsObject::Kind::Null;
    null.path = "N";
    null.motion = LwsMotion::still();
    null.parentWord = c.word;
    scene.objects.push_back(null);
    // loadScene reads the scene that the writer produces from this LwsScene.
    kit.loadScene(scene);
    ASSERT_EQ(kit.groupCount(), 1);
    SplineOrLinearHandler* m = kit.motion(0);
    ASSERT_NE(m, nullptr);
    if (c.byName) {
        EXPECT_EQ(m->parentByName, 1);
        EXPECT_EQ(text(m->parentName), c.byName);
        EXPECT_EQ(m->parentGroupIndex, -1);
        return;
    }
    EXPECT_EQ(m->parentByName, 0);
    EXPECT_EQ(m->parentGroupIndex, c.index);
    EXPECT_EQ(m->parentGroupType, c.type);
    EXPECT_EQ(m->parentGroupNumber, c.ordinal);
    EXPECT_EQ(m->parentGroupBoneOwnerNumber, c.owner);
    EXPECT_EQ(m->parentIndex, -1);  // the item set stays untouched
}

// In version 3 the type is the word's leading hex digit. For types 1 and 2, index, ordinal and
// owner are all the decoded number plus one: "1000000a" decodes to 10 and gives 11, and "2000FFFF"
// gives 65536. In version 3 the plain "7" is taken as a name, but in version 1 it is the number 7
// with owner -1.
INSTANTIATE_TEST_SUITE_P(Table, LwsLoaderParents,
                         ::testing::Values(ParentCase{3, "10000003", 4, 1, 4, 4, nullptr},
                                           ParentCase{3, "40020001", 3, 4, 3, 2, nullptr},
                                           ParentCase{3, "1000000a", 11, 1, 11, 11, nullptr},
                                           ParentCase{3, "1000000A", 11, 1, 11, 11, nullptr},
                                           ParentCase{3, "2000FFFF", 65536, 2, 65536, 65536, nullptr},
                                           ParentCase{3, "7", 0, 0, 0, 0, "7"},
                                           ParentCase{1, "7", 7, 1, 7, -1, nullptr}));

TEST(LwsLoaderItemNumbers, DecodingTable)
{
    struct {
        const char* word;
        bool bone;
        int number;
    } cases[] = {{"10000003", true, 3},  {"40020001", true, 2},  {"40020001", false, 1}, {"1000000a", false, 10},
                 {"1000000A", false, 10}, {"3", false, 3},        {"4abc", true, 0},       {"", false, 0}};
    for (auto const& c : cases) {
        String w(c.word);
        EXPECT_EQ(LwsLoader::convertHexaToNumber(&w, c.bone), c.number) << c.word;
    }
}

TEST(LwsLoaderItemNumbers, ExcludeLightAddsKindAndNumber)
{
    SceneKit kit;
    // One excluded light is given by item number and one by name; both are stored.
    kit.loadText(v3("AddNullObject N\nExcludeLight 20000001\nExcludeLight Sun\n"));
    ASSERT_EQ(kit.groupCount(), 1);
    auto* list = kit.group(0)->exludeLights;
    ASSERT_EQ(list->getSize(), 2);
    EXPECT_EQ(kit.group(0)->checkIfExludeLight(1), 1);
}

// ---- bones ---------------------------------------------------------------

class LwsLoaderBoneActive : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(LwsLoaderBoneActive, OnlyZeroClearsTheFlag)
{
    SceneKit kit;
    LwsScene scene;
    LwsObject cube;
    cube.path = "Objects/Cube.lwo";
    LwsBone bone;
    bone.name = "Arm";
    // The active word is one of "1", "yes", "00" and "0"; only "0" gives 0.
    bone.active = GetParam().first;
    bone.restPosition[1] = 2.0;
    bone.restLength = 3.5;
    bone.strength = 0.5;
    cube.bones.push_back(bone);
    scene.objects.push_back(cube);
    kit.loadScene(scene);
    ASSERT_EQ(kit.groupCount(), 2);
    EXPECT_EQ(kit.key(1), "Arm");
    EngineObject3d* b = kit.group(1)->root;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, EngineObject3d::Bone);
    EXPECT_EQ(b->boneActive, GetParam().second);
    EXPECT_EQ(b->boneOwnerItem, kit.item(0, 0));
    EXPECT_EQ(b->boneRestPositionY, 2.0f);
    EXPECT_EQ(b->boneRestLength, 3.5f);
    EXPECT_EQ(b->boneStrength, 0.5f);
    // Bones load with showBoneA set.
    EXPECT_EQ(b->showBoneA, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, LwsLoaderBoneActive,
                         ::testing::Values(std::make_pair("1", 1), std::make_pair("yes", 1),
                                           std::make_pair("00", 1), std::make_pair("0", 0)));

TEST(LwsLoaderBones, AddBoneWithoutBoneNameConsumesTwoWordsCreatesNothing)
{
    SceneKit kit;
    kit.loadText(v3("AddNullObject N\nAddBone AddBone BoneName B1\nParentItem 10000000\nAddNullObject M\n"));
    ASSERT_EQ(kit.groupCount(), 2);
    EXPECT_EQ(kit.key(1), "M");
}

TEST(LwsLoaderBones, BoneValuesBeforeAnyBoneStoreNothing)
{
    SceneKit kit;
    // BoneStrength before any bone is dropped, but the BoneFalloffType value still reaches the
    // later bone.
    kit.loadText(v3("BoneStrength 4\nBoneFalloffType 3\nAddBone\nBoneName B\nParentItem 10000000\n"));
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.group(0)->root->boneStrength, 0.0f);
    EXPECT_EQ(kit.group(0)->root->boneFalloffType, 3);
}

TEST(LwsLoaderBones, UnfiledBonesAndRefusedMotionsAreReleased)
{
    // Under the leak checker: a second motion of one item, an envelope of a
    // channel the motion lacks and bones never filed into a group.
    SceneKit kit;
    kit.loadText(v3("AddNullObject N\nObjectMotion\n" + std::string(kStill3) + "ObjectMotion\n" + kStill3 +
                    "PivotPosition 1 2 3\nObjectMotion\nNumChannels 1\nChannel 12\n{ Envelope\n 1\n Key 1 0 0 0 0 0 0 "
                    "0 0\n Behaviors 1 1\n}\nAddBone\nBoneName A\nAddBone\nBoneName B\n"));
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.motion(0)->pivotX, 0.0f);  // the pivot went to the refused motion
    // No bone is left pending after the load.
    EXPECT_EQ(kit.loader->currentBone, nullptr);
}

// ---- lights --------------------------------------------------------------

class LwsLoaderLightIntensity : public ::testing::TestWithParam<std::pair<double, float>> {};

TEST_P(LwsLoaderLightIntensity, Version1ColourScale)
{
    SceneKit kit;
    LwsScene scene;
    scene.version = 1;
    LwsLight light;
    // Full colour on all three channels; with it, intensity 0 gives 1.0 and intensity 1 gives 2.0.
    light.colour[0] = light.colour[1] = light.colour[2] = 255;
    light.intensity = GetParam().first;
    scene.lights.push_back(light);
    kit.loadScene(scene);
    ASSERT_EQ(kit.groupCount(), 1);
    EngineObject3d* l = kit.group(0)->root;
    EXPECT_EQ(l->type, EngineObject3d::Light);
    EXPECT_FLOAT_EQ(l->diffuseRed, GetParam().second);
    EXPECT_FLOAT_EQ(l->diffuseGreen, GetParam().second);
    EXPECT_FLOAT_EQ(l->diffuseBlue, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Table, LwsLoaderLightIntensity,
                         ::testing::Values(std::make_pair(0.0, 1.0f), std::make_pair(1.0, 2.0f)));

TEST(LwsLoaderLights, TwoLightsOfOneNameGiveTwoGroups)
{
    SceneKit kit;
    LwsScene scene;
    // Two default lights are both keyed "Light" but get separate roots.
    scene.lights.resize(2);
    kit.loadScene(scene);
    ASSERT_EQ(kit.groupCount(), 2);
    EXPECT_EQ(kit.key(0), "Light");
    EXPECT_EQ(kit.key(1), "Light");
    EXPECT_NE(kit.group(0)->root, kit.group(1)->root);
}

TEST(LwsLoaderLights, Version1LightNamedByLightNameAndCameraApart)
{
    SceneKit kit;
    LwsScene scene;
    scene.version = 1;
    LwsLight light;
    light.name = "Sun";
    scene.lights.push_back(light);
    // A default camera is keyed "(unnamed)" and has a zoom of 3.2.
    scene.camera = LwsCamera();
    kit.loadScene(scene);
    ASSERT_EQ(kit.groupCount(), 2);
    EXPECT_EQ(kit.key(0), "Sun");
    EXPECT_EQ(kit.group(0)->root->type, EngineObject3d::Light);
    EXPECT_EQ(kit.group(0)->children->size, 1);
    EXPECT_EQ(kit.key(1), "(unnamed)");
    EXPECT_EQ(kit.group(1)->root->type, EngineObject3d::Camera);
    EXPECT_EQ(kit.loader->camera, kit.group(1)->root);
    EXPECT_FLOAT_EQ(kit.loader->camera->zoomFactor, 3.2f);
}

TEST(LwsLoaderLights, Version3LightValues)
{
    SceneKit kit;
    // The colour is multiplied by the intensity, so 0.5 1 0.25 at intensity 2 gives 1, 2 and 0.5.
    // The ambient is 1 times 0.5. ParentItem 10000001 gives parent group index 2.
    kit.loadText(v3("AmbientColor 1 1 1\nAmbientIntensity 0.5\nAddLight\nLightName L\nShowLight 0 5\nLightMotion\n" +
                    std::string(kStill3) +
                    "LightColor 0.5 1 0.25\nLightIntensity 2\nLightType 2\nLightRange 9\nLightFalloff 0.5\n"
                    "ParentItem 10000001\n"));
    ASSERT_EQ(kit.groupCount(), 1);
    EngineObject3d* l = kit.group(0)->root;
    EXPECT_FLOAT_EQ(l->diffuseRed, 1.0f);
    EXPECT_FLOAT_EQ(l->diffuseGreen, 2.0f);
    EXPECT_FLOAT_EQ(l->diffuseBlue, 0.5f);
    EXPECT_FLOAT_EQ(l->ambientRed, 0.5f);
    EXPECT_EQ(l->lightRange, 9.0f);
    EXPECT_EQ(l->currentMotion->parentGroupIndex, 2);
}

// ---- failures --------------------------------------------------------------

struct FailureCase {
    const char* text;  // null: no file at all
    LwsLoader::Status status;
};

class LwsLoaderFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LwsLoaderFailures, AddNothingAndSayWhy)
{
    SceneKit kit;
    ::testing::internal::CaptureStderr();
    // A null text loads a path that has no file at all.
    if (GetParam().text)
        kit.loadText(GetParam().text);
    else
        kit.load("data/Scene/missing.lws");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(kit.loader->getStatus(), GetParam().status);
    EXPECT_EQ(kit.groupCount(), 0);
    EXPECT_NE(err.find(GetParam().text ? "t.lws" : "missing.lws"), std::string::npos) << err;
    // Each failure writes exactly one line, naming the scene.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // A failed read leaves no cache behind.
    EXPECT_FALSE(kit.dir.exists("data/Scene/t.bb"));
}

// Versions 4 and 5, and a header with no version, are unsupported; text without "LWSC" has no
// header.
INSTANTIATE_TEST_SUITE_P(
    Table, LwsLoaderFailures,
    ::testing::Values(FailureCase{"LWSC\n4\nAddNullObject N\n", LwsLoader::UnsupportedVersion},
                      FailureCase{"LWSC\n5\nAddNullObject N\n", LwsLoader::UnsupportedVersion},
                      FailureCase{"LWSC\n", LwsLoader::UnsupportedVersion},
                      FailureCase{"AddNullObject N\nx\n", LwsLoader::NoHeader},
                      FailureCase{nullptr, LwsLoader::NoSource}));
