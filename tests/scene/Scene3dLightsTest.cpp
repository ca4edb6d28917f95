// The light list of the frame.
#include "LightObject.h"
#include "Scene3dTestKit.h"

#include <gtest/gtest.h>

namespace {

// The ParentItem line is added only when a parent is given; an empty parent leaves the light free.
LwsLight light(std::string const& name, std::string const& parent = "")
{
    LwsLight l;
    l.name = name;
    if (!parent.empty())
        l.extraLines = {"ParentItem " + parent};
    return l;
}

// Three lights, the one at `onCamera` (or none, -1) riding on the camera.
void loadLights(Scene3dKit& kit, int onCamera, bool withCamera = true)
{
    LwsScene s;
    for (int i = 0; i < 3; ++i)
        s.lights.push_back(light("L" + std::to_string(i), i == onCamera ? "30000000" : ""));
    if (withCamera)
        s.camera = LwsCamera{};
    kit.loadScene(s);
}

EngineObject3d* listed(Scene3d& scene, int i)
{
    LightObject* entry = scene.lightList->getObject(i);
    // Returns null when the list has no entry at i.
    return entry ? entry->light : nullptr;
}

}  // namespace

TEST(Scene3dLights, FreeLightsInGroupOrder)
{
    Scene3dKit kit;
    loadLights(kit, -1);
    for (int g = 0; g < 3; ++g)
        kit.group(g)->root->visible = 0;
    // Counting lists the free lights in group order, names each entry by its index ("0", "1",
    // "2"), and sets each listed light visible again.
    EXPECT_EQ(kit.scene->getNumberOfLights(), 3);
    ASSERT_EQ(kit.scene->lightList->getSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(listed(*kit.scene, i), kit.group(i)->root);
        EXPECT_EQ(kit.group(i)->root->visible, 1);
        EXPECT_NE(kit.scene->lightList->getObjectByName(String(i)), nullptr);
    }
    // Rebuilt from scratch on every call.
    EXPECT_EQ(kit.scene->getNumberOfLights(), 3);
    EXPECT_EQ(kit.scene->lightList->getSize(), 3);
}

class Scene3dCameraLight : public ::testing::TestWithParam<int> {};

TEST_P(Scene3dCameraLight, IsTheOnlyLight)
{
    Scene3dKit kit;
    // A light riding on the camera is the only one listed, whether it comes first or last, and its
    // entry is named "0".
    const int at = GetParam();
    loadLights(kit, at);
    for (int g = 0; g < 3; ++g)
        kit.group(g)->root->visible = 0;
    EXPECT_EQ(kit.scene->getNumberOfLights(), 1);
    ASSERT_EQ(kit.scene->lightList->getSize(), 1);
    EXPECT_EQ(listed(*kit.scene, 0), kit.group(at)->root);
    EXPECT_NE(kit.scene->lightList->getObjectByName(String("0")), nullptr);
    // Lights after it are not looked at.
    for (int g = at + 1; g < 3; ++g)
        EXPECT_EQ(kit.group(g)->root->visible, 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, Scene3dCameraLight, ::testing::Values(0, 2));

TEST(Scene3dLights, WithoutCameraNoLightAndDisableKeepsTheList)
{
    Scene3dKit kit;
    loadLights(kit, -1);
    ASSERT_EQ(kit.scene->getNumberOfLights(), 3);
    EngineObject3d* camera = kit.scene->camera;
    // With no camera, counting returns 0 and empties the list. disableLights leaves the list's
    // size as it was, whether or not a camera is set.
    kit.scene->camera = nullptr;
    kit.scene->disableLights();
    EXPECT_EQ(kit.scene->lightList->getSize(), 3);
    EXPECT_EQ(kit.scene->getNumberOfLights(), 0);
    EXPECT_EQ(kit.scene->lightList->getSize(), 0);
    kit.scene->camera = camera;
    kit.scene->disableLights();
    EXPECT_EQ(kit.scene->lightList->getSize(), 3);
}

TEST(Scene3dLights, OtherRootsAddNothing)
{
    Scene3dKit kit;
    LwsScene s;
    s.objects = {cubeAt(0)};
    s.lights = {light("L")};
    s.camera = LwsCamera{};
    kit.loadScene(s);
    // The cube's group adds no light, and a light group without a root adds none either, so the
    // count is 0.
    kit.group(1)->root = nullptr;  // a light group without its root
    EXPECT_EQ(kit.scene->getNumberOfLights(), 0);
}

TEST(Scene3dLights, ListFollowsRemovedGroups)
{
    Scene3dKit kit;
    loadLights(kit, -1);
    ASSERT_EQ(kit.scene->getNumberOfLights(), 3);
    LightObject* kept = kit.scene->lightList->getObject(0);
    // The same lights again: the entries stay as they are.
    ASSERT_EQ(kit.scene->getNumberOfLights(), 3);
    // Counting the same lights again keeps the existing entry objects rather than making new ones.
    EXPECT_EQ(kit.scene->lightList->getObject(0), kept);
    Object3d* second = kit.group(1);
    kit.scene->groupList->removeObject(1);
    EXPECT_EQ(kit.scene->getNumberOfLights(), 2);
    // After group 1 is removed, the former third light moves up to index 1 and takes the name "1".
    EXPECT_EQ(listed(*kit.scene, 1), kit.group(1)->root);
    EXPECT_NE(kit.scene->lightList->getObjectByName(String("1")), nullptr);
    // The test deletes the removed group itself.
    delete second;
}
