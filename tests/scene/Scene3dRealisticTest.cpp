// Realistic scene files of both versions loaded as whole scenes: camera,
// light list and parented positions after the first pre-calculation.
#include "LightObject.h"
#include "RealisticScenes.h"
#include "Scene3dTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Scene3dRealistic, Version3)
{
    Scene3dKit kit;
    kit.loadText(realistic3());
    ASSERT_EQ(kit.groupCount(), 6);
    // The camera is keyed "(unnamed)" and found by that key.
    EXPECT_EQ(kit.scene->camera, kit.group(5)->root);
    EXPECT_EQ(kit.scene->camera->type, EngineObject3d::Camera);
    EXPECT_FLOAT_EQ(kit.scene->getFrameStep(), 6.0f);
    EXPECT_EQ(kit.scene->getSceneLength(), 60.0f);
    // The light "Key" rides on "Target" (5, 0, 0), the camera too.
    EXPECT_EQ(kit.group(3)->root->currentMotion->parentGroupIndex, 2);
    EXPECT_EQ(kit.group(5)->root->currentMotion->parentGroupIndex, 2);

    kit.scene->preCalcScene(0.0f);
    EngineObject3d* key = kit.group(3)->root;
    EXPECT_FLOAT_EQ(key->getCalculatedPositionX(), 5.0f);
    EXPECT_FLOAT_EQ(key->getCalculatedPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(kit.group(1)->root->getCalculatedPositionX(), 5.0f);
    // The cube group's root at its first key (0, 1, 2), turned 0.5 radians
    // about its pivot (0.5, 0, 0).
    EXPECT_FLOAT_EQ(kit.group(0)->root->getCalculatedPositionY(), 1.0f);
    // The items turn through the sine tables: 1e-4 covers their steps.
    EXPECT_NEAR(kit.group(0)->root->getCalculatedPositionZ(), 2.0f + 0.5f * std::sin(0.5f), 1e-4f);

    EXPECT_EQ(kit.scene->getNumberOfLights(), 2);
    EXPECT_EQ(kit.scene->lightList->getObject(0)->light, key);
    EXPECT_EQ(kit.scene->lightList->getObject(1)->light, kit.group(4)->root);
    // The bone "Arm" got its rest pose.
    EXPECT_EQ(kit.group(2)->root->bonePreCalculated, 1);
    // Background colour from "BackdropColor 0 0 0.5".
    EXPECT_EQ(kit.scene->backgroundBlue, 127);
    EXPECT_FLOAT_EQ(kit.scene->ambientRed, 0.25f);
}

TEST(Scene3dRealistic, Version1)
{
    Scene3dKit kit;
    kit.loadText(realistic1());
    ASSERT_EQ(kit.groupCount(), 5);
    EXPECT_EQ(kit.scene->camera, kit.group(4)->root);
    EXPECT_FLOAT_EQ(kit.scene->getFrameStep(), 180.0f / 25.0f);
    EXPECT_EQ(kit.group(1)->root->currentMotion->parentGroupIndex, 1);
    kit.scene->preCalcScene(0.0f);
    // The null at (1, 1, 1) under the cube, which is turned 90 degrees.
    EngineObject3d* null = kit.group(1)->root;
    EXPECT_NEAR(null->getCalculatedPositionY(), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(null->getCalculatedPositionX()), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(null->getCalculatedPositionZ()), 1.0f, 1e-5f);
    EXPECT_NEAR(null->getCalculatedPositionX(), -null->getCalculatedPositionZ(), 1e-5f);
    EXPECT_EQ(kit.scene->getNumberOfLights(), 2);
    EXPECT_FLOAT_EQ(kit.scene->ambientRed, 127.5f);
}
