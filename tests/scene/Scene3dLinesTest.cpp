// Lines as groups of their own, marker meshes for nulls, bones and lights,
// and a written scene that keeps playing after the camera's group and a
// parent group are removed.
#include "Engine3dSettings.h"
#include "Scene3dCommandsKit.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::string markerObject(char const* surface)
{
    return LwoWriter()
        .tags({surface})
        .points({{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}})
        .polygons({{0, 1, 2}})
        .polygonTags({{0, 0}})
        .surface(surface, LwoWriter::colour(1, 0, 0))
        .bytes();
}

// Ship, Box (parent Ship) with a bone, the null Marker (parent Box), the
// light Lamp and the camera, read from a written scene file.
struct MarkerKit : Scene3dKit {
    explicit MarkerKit(bool markers = true)
    {
        dir.write("data/object/Ship.lwo", cubeObject());
        dir.write("data/object/Box.lwo", cubeObject());
        if (markers) {
            dir.write("data/object/nullobject1.lwo", markerObject("Null"));
            dir.write("data/object/bone.lwo", markerObject("Bone"));
            dir.write("data/object/light.lwo", markerObject("Light"));
        }
        LwsScene s;
        LwsObject ship = cubeAt(0);
        ship.path = "Objects/Ship.lwo";
        LwsObject box = cubeAt(2, 0);
        box.path = "Objects/Box.lwo";
        LwsBone bone;
        bone.motion = LwsMotion::still();  // its parent entry then names its own motion
        box.bones = {bone};
        LwsObject marker;
        marker.kind = LwsObject::Kind::Null;
        marker.path = "Marker";
        marker.motion = LwsMotion::still(1);
        marker.parent = 1;
        s.objects = {ship, box, marker};
        LwsLight lamp;
        lamp.name = "Lamp";
        s.lights = {lamp};
        s.camera = LwsCamera{};
        loadScene(s);
    }
    Object3d* groupAt(char const* key)
    {
        String k(key);
        return scene->getObject3d(k);
    }
    EngineObject3d* find(std::function<bool(EngineObject3d&)> pick)
    {
        for (int g = 0; g < groupCount(); ++g) {
            for (int i = 0; i < group(g)->children->size; ++i) {
                EngineObject3d* item = group(g)->children->getObject(i);
                if (item && pick(*item))
                    return item;
            }
        }
        return nullptr;
    }
    EngineObject3d* marker() { return groupAt("Marker")->root; }
    EngineObject3d* bone()
    {
        return find([](EngineObject3d& it) { return it.type == EngineObject3d::Bone; });
    }
    EngineObject3d* lamp()
    {
        return find([](EngineObject3d& it) { return it.type == EngineObject3d::Light; });
    }
};

LwoLoader* cached(ObjectLinkedList<LwoLoader>& cache, char const* key)
{
    return cache.getObjectByName(String(key));
}

}  // namespace

TEST(Scene3dLines, AddLineMakesAnUnlitGroupOrReturnsTheOneThere)
{
    CommandsKit kit;
    kit.addGroup("A", {"a1"});
    String line("Line");
    Object3d* group = kit.scene->addLine(line, 0, 0, 0, 1, 2, 3);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(kit.groupCount(), 2);
    EXPECT_EQ(kit.group(1), group);
    EXPECT_TRUE(*kit.scene->groupList->slots[1]->key == "Line");
    ASSERT_NE(group->root, nullptr);
    EXPECT_EQ(group->root->isLine, 1);
    EXPECT_EQ(group->root, group->children->getObject(0));
    EXPECT_EQ(group->lighting, 0);
    EXPECT_EQ(group->root->lighting, 0);
    EXPECT_EQ(kit.scene->treeSortGroupCount, 2);

    EXPECT_EQ(kit.scene->addLine(line, 5, 5, 5, 6, 6, 6), group);
    EXPECT_EQ(kit.groupCount(), 2);
    EXPECT_EQ(group->children->size, 1);
    Names n;
    EXPECT_EQ(kit.scene->addLine(n.a, 0, 0, 0, 1, 1, 1), kit.group(0)) << "any group's name";
    EXPECT_EQ(kit.group(0)->children->size, 1);

    ObjectArrayList<Object3d>* groups = kit.scene->groupList;
    kit.scene->groupList = nullptr;
    String other("Other");
    EXPECT_EQ(kit.scene->addLine(other, 0, 0, 0, 1, 1, 1), nullptr);
    kit.scene->groupList = groups;
}

TEST(Scene3dLines, RemoveLineTakesAnyGroupOutAndAlwaysRebuilds)
{
    CommandsKit kit;
    kit.addGroup("A", {"a1"});
    String line("Line"), none("None");
    Object3d* group = kit.scene->addLine(line, 0, 0, 0, 1, 1, 1);
    // A group appended behind the scene's back is counted once the lists
    // are rebuilt, also by a removal that finds nothing.
    kit.scene->groupList->addLast(new Object3d(&kit.images, &kit.textures, &kit.screen, &kit.cache,
                                               kit.scene->groupList),
                                  String("Late"));
    kit.scene->removeLine(none);
    EXPECT_EQ(kit.groupCount(), 3);
    EXPECT_EQ(kit.scene->treeSortGroupCount, 3);

    kit.scene->removeLine(line);
    EXPECT_EQ(kit.groupCount(), 2);
    EXPECT_EQ(kit.scene->getObject3d(line), nullptr);
    EXPECT_EQ(kit.scene->treeSortGroupCount, 2);
    EXPECT_EQ(kit.scene->removedGroups->getObject(0), group);
}

// Each display loads its marker into the scene's own cache (the render
// settings record names none) and selects it for its items, unlit; a
// second call selects the same mesh and loads nothing more.
TEST(Scene3dLines, MarkerDisplaysSelectTheirMeshFromTheScenesCache)
{
    struct Case {
        const char* name;
        void (Scene3d::*show)();
        const char* mesh;
        std::function<EngineObject3d*(MarkerKit&)> item;
        std::function<void(EngineObject3d&)> alsoChanged;
    };
    const Case cases[] = {
        {"nulls", &Scene3d::showNulls, "nullobject1", [](MarkerKit& k) { return k.marker(); },
         [](EngineObject3d& it) { EXPECT_EQ(it.nullObject, 0); }},
        {"bones", &Scene3d::showBones, "bone", [](MarkerKit& k) { return k.bone(); },
         [](EngineObject3d& it) { EXPECT_EQ(it.zBuffer, 0); }},
        {"lights", &Scene3d::showLights, "light", [](MarkerKit& k) { return k.lamp(); },
         [](EngineObject3d&) {}},
    };
    ASSERT_EQ(Engine3dSettings::getInstance()->objectCache, nullptr);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MarkerKit kit;
        EngineObject3d* item = c.item(kit);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->mesh, nullptr);
        const int meshes = kit.cache.count;
        (kit.scene.get()->*c.show)();
        LwoLoader* marker = cached(kit.cache, c.mesh);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(kit.cache.count, meshes + 1);
        EXPECT_EQ(item->mesh, marker);
        EXPECT_EQ(item->lighting, 0);
        c.alsoChanged(*item);
        EXPECT_EQ(kit.groupAt("Ship")->root->mesh, cached(kit.cache, "Ship")) << "a mesh item keeps its mesh";
        EXPECT_EQ(kit.groupAt("Ship")->root->lighting, 1);

        (kit.scene.get()->*c.show)();
        EXPECT_EQ(item->mesh, marker);
        EXPECT_EQ(item->lighting, 0);
        EXPECT_EQ(kit.cache.count, meshes + 1);
    }
}

TEST(Scene3dLines, WithoutTheMarkerObjectOnlyTheLightingChanges)
{
    MarkerKit kit(false);
    EngineObject3d* marker = kit.marker();
    kit.scene->showNulls();
    EXPECT_EQ(marker->mesh, nullptr);
    EXPECT_EQ(marker->nullObject, 1);
    EXPECT_EQ(marker->lighting, 0);
    EXPECT_EQ(cached(kit.cache, "nullobject1"), nullptr);
    kit.scene->showLights();
    EXPECT_EQ(kit.lamp()->mesh, nullptr);
    EXPECT_EQ(kit.lamp()->lighting, 0);
}

// The camera's group and the marker's grandparent go; the camera and the
// removed groups stay alive to the scene's end (AddressSanitizer and its
// leak check watch both), and the marker keeps its parent.
TEST(Scene3dLines, SceneKeepsPlayingAfterRemovingTheCamerasGroup)
{
    MarkerKit kit;
    Scene3d& s = *kit.scene;
    s.showNulls();
    s.showBones();
    s.showLights();
    EngineObject3d* camera = s.camera;
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->type, EngineObject3d::Camera);
    Object3d* box = kit.groupAt("Box");
    ASSERT_EQ(kit.marker()->currentMotion->parentGroupIndex, 2);

    String cameraGroup(s.cameraGroupName), ship("Ship");
    ASSERT_NE(s.getObject3d(cameraGroup), nullptr);
    s.setCheckObject(cameraGroup);
    s.removeObject(cameraGroup);
    s.removeObject(ship);
    EXPECT_EQ(s.getObject3d(cameraGroup), nullptr);
    EXPECT_EQ(s.camera, camera);
    EXPECT_EQ(s.checkObject, camera);
    EXPECT_EQ(s.removedGroups->size, 2);
    const int parent = kit.marker()->currentMotion->parentGroupIndex;
    ASSERT_GE(parent, 1);
    EXPECT_EQ(s.groupList->getObject(parent - 1), box);

    // The frames as the time operations and parent order play them.
    for (int frame = 0; frame < 5; ++frame) {
        s.setSceneFrame(static_cast<float>(frame));
        s.preCalcScene(static_cast<float>(frame));
        camera->reserveTreeCamera(s.groupList);
        for (int g = 0; g < s.groupList->size; ++g)
            s.groupList->getObject(g)->addCamera(camera);
        s.getNumberOfLights();
    }
    EXPECT_NEAR(kit.marker()->worldMatrix[3][0], 3.0f, 1e-4f) << "x 1 on its parent Box at x 2";
    EXPECT_NEAR(box->root->worldMatrix[3][0], 2.0f, 1e-4f);
}
