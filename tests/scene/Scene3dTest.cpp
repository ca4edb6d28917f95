// The scene record: construction, loading, destruction, the group and camera
// lookups.
#include "Scene3dTestKit.h"

#include <gtest/gtest.h>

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
    EXPECT_FLOAT_EQ(kit.scene->getFrameStep(), 6.0f);
    EXPECT_NE(kit.scene->drawList, nullptr);
    EXPECT_EQ(kit.scene->outsideGroupCount, 3);
}
