// The scene record: construction, loading, destruction, the group and camera
// lookups.
#include "Scene3dTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// A fresh scene with nothing loaded has no groups and no camera, and its loader, light and task
// lists are already allocated.
TEST(Scene3dRecord, ConstructionGivesTheDefaults)
{
    Scene3dKit kit;
    Scene3d& s = *kit.scene;
    EXPECT_EQ(s.groupList->size, 0);
    EXPECT_EQ(s.camera, nullptr);
    EXPECT_EQ(s.frameStep, 1.0f);
    EXPECT_EQ(s.paletteNumber, -1);
    EXPECT_TRUE(s.cameraGroupName == "(unnamed)");
    EXPECT_EQ(s.clearWithColour, 1);
    EXPECT_EQ(s.ambientRed, 1.0f);
    EXPECT_EQ(s.fireSpeckleB, 199);
    EXPECT_EQ(s.orthoWidth, -1);
    EXPECT_EQ(s.softwareClear, 1);
    EXPECT_NE(s.lwsLoader, nullptr);
    EXPECT_NE(s.lightList, nullptr);
    EXPECT_NE(s.taskList, nullptr);
}

TEST(Scene3dRecord, LoadsAWrittenSceneAndFindsItsCamera)
{
    Scene3dKit kit;
    LwsScene s;
    s.objects = {cubeAt(0), cubeAt(1, 0)};
    s.lights = {LwsLight{}};
    s.camera = LwsCamera{};
    kit.loadScene(s);
    ASSERT_EQ(kit.groupCount(), 3);  // both cubes share the group "Cube"
    String cube("Cube");
    EXPECT_EQ(kit.scene->getObject3d(cube), kit.group(0));
    String missing("Nothing");
    EXPECT_EQ(kit.scene->getObject3d(missing), nullptr);
    ASSERT_NE(kit.scene->camera, nullptr);
    EXPECT_EQ(kit.scene->camera->type, EngineObject3d::Camera);
    EXPECT_EQ(kit.scene->getSceneLength(), 60.0f);
    // With the default rate of 30 the step is 180 / 30 = 6.
    EXPECT_FLOAT_EQ(kit.scene->getFrameStep(), 6.0f);
    EXPECT_NE(kit.scene->drawList, nullptr);
    // All three groups are counted as outside groups.
    EXPECT_EQ(kit.scene->outsideGroupCount, 3);
}

namespace {

// One key per channel at time 0 (a version-3 motion block).
const char* kStill3 =
    "NumChannels 1\nChannel 0\n{ Envelope\n  1\n  Key 0 0 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n";

// Wraps a body in a version-3 scene header and ends it with a newline.
std::string v3(std::string const& body)
{
    return "LWSC\n3\n\n" + body + "\n";
}

// A camera item with the given name and one still key per channel.
std::string camera3(std::string const& name)
{
    return "CameraName " + name + "\nCameraMotion\n" + kStill3;
}

struct RangeCase {
    int first, last;
    std::optional<double> rate;
    float length, step;
};

class Scene3dRange : public ::testing::TestWithParam<RangeCase> {};

}  // namespace

// Length is last minus first: 300 - (-10) = 310, and 0 - 0 = 0. Step is 180 divided by the rate,
// so 30 gives 6 and 60 gives 3, and the fallback to 30 keeps the step finite.
TEST_P(Scene3dRange, LengthAndFrameStep)
{
    Scene3dKit kit;
    LwsScene s;
    s.previewFirstFrame = GetParam().first;
    s.previewLastFrame = GetParam().last;
    s.framesPerSecond = GetParam().rate;
    kit.loadScene(s);
    EXPECT_EQ(kit.scene->getSceneLength(), GetParam().length);
    EXPECT_FLOAT_EQ(kit.scene->getFrameStep(), GetParam().step);
    EXPECT_EQ(kit.scene->getFirstFrame(), static_cast<float>(GetParam().first));
    EXPECT_TRUE(std::isfinite(kit.scene->getFrameStep()));
}

// A missing, zero or negative rate counts as 30 frames per second.
INSTANTIATE_TEST_SUITE_P(Cases, Scene3dRange,
                         ::testing::Values(RangeCase{0, 300, 30.0, 300.0f, 6.0f},
                                           RangeCase{-10, 300, 30.0, 310.0f, 6.0f},
                                           RangeCase{0, 0, 30.0, 0.0f, 6.0f},
                                           RangeCase{0, 60, 60.0, 60.0f, 3.0f},
                                           RangeCase{0, 60, 0.0, 60.0f, 6.0f},
                                           RangeCase{0, 60, -25.0, 60.0f, 6.0f},
                                           RangeCase{0, 60, std::nullopt, 60.0f, 6.0f}));

// A bone on the cube becomes a group of its own after the cube. Its root is of type Bone, points
// back at the scene's group list and is posed at load.
TEST(Scene3dLoad, BonesGetTheirRestPose)
{
    Scene3dKit kit;
    LwsScene s;
    LwsObject cube = cubeAt(0);
    LwsBone bone;
    bone.motion = LwsMotion::still();
    cube.bones.push_back(bone);
    s.objects = {cube};
    kit.loadScene(s);
    ASSERT_EQ(kit.groupCount(), 2);
    EngineObject3d* root = kit.group(1)->root;
    ASSERT_EQ(root->type, EngineObject3d::Bone);
    EXPECT_EQ(root->sceneGroups, kit.scene->groupList);
    EXPECT_EQ(root->bonePreCalculated, 1);
}

// stderr is captured and dropped so the load error stays out of the output. The empty scene must
// survive pre-calculation, a forced reset and the light count.
TEST(Scene3dLoad, UnreadableFileLeavesAnEmptyScene)
{
    Scene3dKit kit;
    ::testing::internal::CaptureStderr();
    kit.load("data/Scene/missing.lws");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(kit.groupCount(), 0);
    EXPECT_EQ(kit.scene->camera, nullptr);
    kit.scene->preCalcScene(0.0f);
    kit.scene->forceResetScene();
    EXPECT_EQ(kit.scene->getNumberOfLights(), 0);
}

// Without a group keyed (unnamed), the camera is the first camera met in group order: Pole is 0, A
// is 1 and B is 2, so A.
TEST(Scene3dCamera, FirstCameraInListOrderWithoutAnUnnamedGroup)
{
    Scene3dKit kit;
    kit.loadText(v3("AddNullObject Pole\n" + camera3("A") + camera3("B")));
    ASSERT_EQ(kit.groupCount(), 3);
    EXPECT_EQ(kit.scene->camera, kit.group(1)->root);
    EXPECT_EQ(kit.scene->getFirstCamera(), kit.group(1)->root);
}

// A group keyed (unnamed) becomes the camera even though its root is a null item of type Mesh.
TEST(Scene3dCamera, UnnamedGroupWinsWhateverItsRoot)
{
    Scene3dKit kit;
    kit.loadText(v3("AddNullObject (unnamed)\n" + camera3("A")));
    ASSERT_EQ(kit.groupCount(), 2);
    EXPECT_EQ(kit.scene->camera, kit.group(0)->root);
    EXPECT_EQ(kit.scene->camera->type, EngineObject3d::Mesh);
}

TEST(Scene3dCamera, NoCameraGivesNull)
{
    Scene3dKit kit;
    kit.loadText(v3("AddNullObject Pole\n"));
    EXPECT_EQ(kit.scene->camera, nullptr);
}

// Lookup matches both name and type. A is a camera, so asking for a mesh named A fails and leaves
// internIndex at the group count, and the Pole lookup after it must still find group 0.
TEST(Scene3dLookup, ByItemNameAndType)
{
    Scene3dKit kit;
    kit.loadText(v3("AddNullObject Pole\n" + camera3("A")));
    String a("A"), pole("Pole");
    EXPECT_EQ(kit.scene->getObject3d(a, EngineObject3d::Camera), kit.group(1));
    EXPECT_EQ(kit.scene->getObject3d(a, EngineObject3d::Mesh), nullptr);
    EXPECT_EQ(kit.scene->groupList->internIndex, 2);  // left at the end
    EXPECT_EQ(kit.scene->getObject3d(pole, EngineObject3d::Mesh), kit.group(0));
}

// Without a camera the reset only zeroes the turn counter; the frame and group time keep 12 and 7.
TEST(Scene3dTime, ForceResetWithoutCameraOnlyZeroesTheTurnCounter)
{
    Scene3dKit kit;
    kit.loadText(v3("AddNullObject Pole\nObjectMotion\n" + std::string(kStill3)));
    kit.scene->currentFrame = 12.0f;
    kit.scene->turnCounter = 4;
    kit.group(0)->motion3dTime = 7.0f;
    kit.scene->forceResetScene();
    EXPECT_EQ(kit.scene->currentFrame, 12.0f);
    EXPECT_EQ(kit.scene->turnCounter, 0);
    EXPECT_EQ(kit.group(0)->motion3dTime, 7.0f);
}

// With a camera, the frame, the turn counter and each group's motion time all return to 0.
TEST(Scene3dTime, ForceResetWithCameraRewindsEverything)
{
    Scene3dKit kit;
    kit.loadText(v3("AddNullObject Pole\nObjectMotion\n" + std::string(kStill3) + camera3("A")));
    kit.scene->currentFrame = 12.0f;
    kit.scene->turnCounter = 4;
    kit.group(0)->motion3dTime = 7.0f;
    kit.scene->forceResetScene();
    EXPECT_EQ(kit.scene->currentFrame, 0.0f);
    EXPECT_EQ(kit.scene->turnCounter, 0);
    EXPECT_EQ(kit.group(0)->motion3dTime, 0.0f);
}

// Length 300 ends at 297, three before it. At 296.9 nothing resets. At 297 the reset subtracts the
// length minus one, 297 - 299 = -2, and zeroes the turn counter.
TEST(Scene3dTime, EndOfSceneFromLengthMinusThree)
{
    Scene3dKit kit;
    LwsScene s;
    s.previewLastFrame = 300;
    kit.loadScene(s);
    kit.scene->currentFrame = 296.9f;
    EXPECT_FALSE(kit.scene->checkEndOfScene());
    EXPECT_FALSE(kit.scene->ifEndOfSceneReset(0.0f));
    EXPECT_EQ(kit.scene->currentFrame, 296.9f);
    kit.scene->currentFrame = 297.0f;
    EXPECT_TRUE(kit.scene->checkEndOfScene());
    kit.scene->turnCounter = 2;
    EXPECT_TRUE(kit.scene->ifEndOfSceneReset(0.0f));
    EXPECT_EQ(kit.scene->currentFrame, -2.0f);
    EXPECT_EQ(kit.scene->turnCounter, 0);
}

// Without a camera the time operations still reach the groups.
TEST(Scene3dTime, SetAndResetWithoutCameraActOnTheGroups)
{
    // Length 100. Setting frame 40 moves the scene and the group time and zeroes the turn counter.
    // Resetting at 120 subtracts 99 from both, giving 21 and 40 - 99 = -59.
    Scene3dKit kit;
    LwsScene s;
    s.previewLastFrame = 100;
    s.objects = {cubeAt(0)};
    kit.loadScene(s);
    ASSERT_EQ(kit.scene->camera, nullptr);
    kit.scene->turnCounter = 1;
    kit.scene->setSceneFrame(40.0f);
    EXPECT_EQ(kit.scene->currentFrame, 40.0f);
    EXPECT_EQ(kit.group(0)->motion3dTime, 40.0f);
    EXPECT_EQ(kit.scene->turnCounter, 0);
    kit.scene->currentFrame = 120.0f;
    kit.scene->resetScene();
    EXPECT_EQ(kit.scene->currentFrame, 21.0f);
    EXPECT_EQ(kit.group(0)->motion3dTime, 40.0f - 99.0f);
}

// Pre-calculation poses the items but leaves the frame and turn counter untouched; the cube placed
// at 2 ends at x 2.
TEST(Scene3dTime, PreCalcKeepsFrameAndTurnCounter)
{
    Scene3dKit kit;
    LwsScene s;
    s.objects = {cubeAt(2)};
    s.camera = LwsCamera{};
    kit.loadScene(s);
    kit.scene->currentFrame = 5.0f;
    kit.scene->turnCounter = 3;
    kit.scene->preCalcScene(0.0f);
    EXPECT_EQ(kit.scene->currentFrame, 5.0f);
    EXPECT_EQ(kit.scene->turnCounter, 3);
    EXPECT_FLOAT_EQ(kit.group(0)->root->getCalculatedPositionX(), 2.0f);
}

// The pose is the given frame's; afterwards the groups' time is wound back
// by the scene length, as after a wrap, so that playing goes on from there.
TEST(Scene3dTime, PreCalcPosesTheFrameThenWindsTheGroupsBack)
{
    // Keys at 0 and 100 with repeat, so the pose at 70 is x 70. Then the group's time and the
    // spline's scene frame are wound back by 59, the length minus one: 70 - 59 = 11.
    Scene3dKit kit;
    LwsScene s;
    s.version = 1;
    s.previewFirstFrame = 0;
    s.previewLastFrame = 60;
    LwsObject o = cubeAt(0);
    o.kind = LwsObject::Kind::LoadObject;
    o.path = "Objects\\Cube.lwo";
    o.motion->channel(0).keys = {LwsKey{0, 0, 3}, LwsKey{100, 100, 3}};
    o.motion->endBehavior = 2;  // repeat
    s.objects = {o};
    s.camera = LwsCamera{};
    kit.loadScene(s);
    ASSERT_EQ(kit.scene->sceneLength, 60.0f);
    kit.scene->preCalcScene(70.0f);
    EXPECT_NEAR(kit.group(0)->root->getCalculatedPositionX(), 70.0f, 1e-3f);
    EXPECT_EQ(kit.group(0)->motion3dTime, 11.0f);
    EXPECT_EQ(kit.group(0)->root->currentMotion->getSplineOrLinear(0)->sceneFrame, 11.0f);
}

// Under the address sanitizer: every list the scene owns goes once, and the
// groups that the draw and outside-group lists name only with the group list.
TEST(Scene3dRecord, DestructionFreesEverythingOnce)
{
    // Two groups, a light and the camera are loaded. The draw list is filled, replaced by
    // resizeTreeSort and filled again, and a second pre-calculation leaves a parent-pair list, so
    // the reset below has every owned list to free.
    Scene3dKit kit;
    LwsScene s;
    LwsObject a = cubeAt(0), b = cubeAt(1, 0);
    b.kind = LwsObject::Kind::Null;
    b.path = "Pole";
    s.objects = {a, b};
    s.lights = {LwsLight{}};
    s.camera = LwsCamera{};
    kit.loadScene(s);
    kit.scene->preCalcScene(0.0f);
    kit.scene->getNumberOfLights();
    for (int i = 0; i < kit.groupCount(); ++i)
        kit.scene->drawList->setObject(kit.group(i), i);
    kit.scene->resizeTreeSort();  // a filled draw list is replaced
    for (int i = 0; i < kit.groupCount(); ++i)
        kit.scene->drawList->setObject(kit.group(i), i);
    kit.scene->preCalcScene(0.0f);
    ASSERT_NE(kit.scene->parentPairList, nullptr);
    kit.scene.reset();
    EXPECT_EQ(kit.cache.getSize(), 1);  // meshes stay the cache's
}
