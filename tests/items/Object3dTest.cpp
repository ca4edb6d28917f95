// Object groups: item creation through the mesh cache, exclusions, removal
// by group name and destruction.
#include "GroupTestKit.h"
#include "ItemTestKit.h"
#include "LightObject.h"
#include "LwoLoader.h"
#include "Object3d.h"
#include "Object3dChildObject.h"
#include "SGI.h"

#include <memory>

namespace {

// Each test gets a fresh group that shares these image, texture and mesh cache lists. SetUp also
// writes a box object under data/object in a scratch folder, so the first add can read it from
// disk.
struct GroupWithCache : testing::Test {
    ScratchDir dir;
    ObjectLinkedList<LwoLoader> cache;
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    std::unique_ptr<Object3d> group;

    void SetUp() override
    {
        group = std::make_unique<Object3d>(&images, &textures, nullptr, &cache, nullptr);
        writeObject(dir, "data/object", "box");
    }
};

TEST_F(GroupWithCache, SameObjectIsReadOnceAndShared)
{
    String path("data/object/box.lwo"), groupName("boxes");
    EngineObject3d* first = group->addLwoObject(path, groupName, group.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->mesh, nullptr);
    EXPECT_EQ(first->nullObject, 0);
    // The file is deleted before the second add. The second item can then only get its mesh from
    // the cache entry made by the first add.
    removeObject(dir, "data/object", "box");
    EngineObject3d* second = group->addLwoObject(path, groupName, group.get());
    EXPECT_EQ(second->mesh, first->mesh);
    EXPECT_EQ(cache.getSize(), 1);
    EXPECT_EQ(cache.getObjectByName(String("box")), first->mesh);
    EXPECT_EQ(group->children->getSize(), 2);
    EXPECT_EQ(first->ownerGroup, group.get());
    EXPECT_EQ(first->groupChildren, group->children);
    // A group name that is not empty is left exactly as the caller gave it.
    EXPECT_TRUE(groupName == "boxes");
}

TEST_F(GroupWithCache, EmptyGroupNameBecomesBaseNameGroup)
{
    String path("data/object/box.lwo"), groupName;
    EngineObject3d* item = group->addLwoObject(path, groupName, group.get());
    // An empty group name is built as the base name plus "Group" ("box" gives "boxGroup"). The
    // result is also written back into the caller's string.
    EXPECT_TRUE(groupName == "boxGroup");
    EXPECT_TRUE(item->groupName == "boxGroup");
    EXPECT_TRUE(item->name == "box");
    EXPECT_EQ(group->children->getObjectByName(String("box")), item);
}

TEST_F(GroupWithCache, MissingObjectBecomesANullObjectAndIsNotCached)
{
    String path("data/object/rock.lwo"), groupName;
    // Stderr is captured so the missing-file message stays out of the test output. The add still
    // returns an item, marked as a null object and kept out of the cache.
    testing::internal::CaptureStderr();
    EngineObject3d* item = group->addLwoObject(path, groupName, group.get());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(item->mesh, nullptr);
    EXPECT_EQ(item->nullObject, 1);
    EXPECT_TRUE(item->name == "rock");
    EXPECT_EQ(cache.getSize(), 0);
}

TEST_F(GroupWithCache, NullObjectNeverTouchesTheCache)
{
    String path("data/object/box.lwo"), groupName;
    // The true argument asks for a null object. The whole path becomes its name and key, and both
    // group names stay empty.
    EngineObject3d* item = group->addLwoObject(path, true, groupName, group.get());
    EXPECT_EQ(cache.getSize(), 0);
    EXPECT_EQ(item->mesh, nullptr);
    EXPECT_EQ(item->nullObject, 1);
    EXPECT_TRUE(item->name == "data/object/box.lwo");
    EXPECT_EQ(item->groupName.getLength(), 0);
    EXPECT_EQ(groupName.getLength(), 0);
    EXPECT_EQ(group->children->getObjectByName(String("data/object/box.lwo")), item);
}

TEST_F(GroupWithCache, NameWithoutFolderHasAnEmptyBaseName)
{
    String path("box.lwo"), groupName;
    testing::internal::CaptureStderr();
    EngineObject3d* item = group->addLwoObject(path, groupName, group.get());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(item->name.getLength(), 0);
    // A path with no folder gives an empty base name, so the built group name is just "Group".
    EXPECT_TRUE(groupName == "Group");
}

struct RegisterCase {
    const char* label;
    int type;
    // Pointer to the Object3d member that registers an already made item of this case's type.
    EngineObject3d* (Object3d::*add)(String, String, EngineObject3d*);
};

class RegisterItem : public testing::TestWithParam<RegisterCase> {};

TEST_P(RegisterItem, NamesAndKeysTheItem)
{
    Object3d group(nullptr, nullptr, nullptr, nullptr, nullptr);
    auto* item = newItem(GetParam().type, group.children);
    item->nullObject = 0;
    // Registering returns the same item. It also marks the item as a null object, names it, builds
    // "lampGroup" from the empty group name and keys it in the children by name.
    EXPECT_EQ((group.*GetParam().add)(String("lamp"), String(), item), item);
    EXPECT_EQ(item->nullObject, 1);
    EXPECT_TRUE(item->name == "lamp");
    EXPECT_TRUE(item->groupName == "lampGroup");
    EXPECT_EQ(group.children->getObjectByName(String("lamp")), item);
    auto* named = newItem(GetParam().type, group.children);
    (group.*GetParam().add)(String("spot"), String("lights"), named);
    EXPECT_TRUE(named->groupName == "lights");
    // A null item comes back as null and is not added, so only the two real items count.
    EXPECT_EQ((group.*GetParam().add)(String("x"), String(), nullptr), nullptr);
    EXPECT_EQ(group.children->getSize(), 2);
}

INSTANTIATE_TEST_SUITE_P(Object3d, RegisterItem,
                         testing::Values(RegisterCase{"light", 2, &Object3d::addLightObject},
                                         RegisterCase{"camera", 3, &Object3d::addCameraObject},
                                         RegisterCase{"bone", 4, &Object3d::addBoneObject}),
                         [](auto const& info) { return std::string(info.param.label); });

TEST(Object3d, ExclusionsAreKeyedByCount)
{
    Object3d group(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(group.checkIfExludeLight(3), 0);
    // Exclusions are added as (group number, light number). Each record's key is the count of
    // records made before it, so the keys run "0", "1", "2".
    group.addExludeLight(7, 3);
    group.addExludeLight(7, 5);
    group.addExludeLight(8, 6);
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(*group.exludeLights->elementAt(i)->key == String(i)) << i;
    // The check matches light numbers: 5 was added as a light, while 7 only appeared as a group
    // number.
    EXPECT_EQ(group.checkIfExludeLight(5), 1);
    EXPECT_EQ(group.checkIfExludeLight(7), 0);
}

// The exclusions are looked up, but no light is left out: the lights, the
// records and the group stay as they were, with the switch on or off.
TEST(Object3d, LightingChooseChangesNothing)
{
    Object3d group(nullptr, nullptr, nullptr, nullptr, nullptr);
    group.addExludeLight(1, 0);
    group.addExludeLight(1, 2);
    std::unique_ptr<EngineObject3d> lamp(newItem(2)), spot(newItem(2));
    ObjectLinkedList<LightObject> lights;
    lights.addLast(new LightObject(lamp.get()), String("0"));
    // The null entry in the middle of the list checks that a gap among the lights is passed over
    // without change.
    lights.addLast(nullptr, String("1"));
    lights.addLast(new LightObject(spot.get()), String("2"));
    // A null light list is accepted and changes nothing.
    group.lightingChoose(nullptr, true);
    for (bool on : {true, false}) {
        group.lightingChoose(&lights, on);
        ASSERT_EQ(lights.getSize(), 3);
        EXPECT_EQ(lights.getObject(0)->light, lamp.get());
        EXPECT_EQ(lights.getObject(1), nullptr);
        EXPECT_EQ(lights.getObject(2)->light, spot.get());
        ASSERT_EQ(group.exludeLights->getSize(), 2);
        EXPECT_EQ(group.exludeLights->getObject(0)->lightNumber, 0);
        EXPECT_EQ(group.exludeLights->getObject(1)->lightNumber, 2);
        EXPECT_EQ(group.lighting, 1);
        EXPECT_EQ(lamp->lighting, 1);
        EXPECT_EQ(lamp->visible, 1);
        EXPECT_EQ(spot->lighting, 1);
    }
}

TEST(Object3d, LineIsAddedUnderItsName)
{
    Object3d group(nullptr, nullptr, nullptr, nullptr, nullptr);
    String name("beam");
    EngineObject3d* line = group.addLine(name, 1, 2, 3, 4, 5, 6, &group);
    EXPECT_EQ(line->isLine, 1);
    // addLine keys the line under the given name in the children, but the item's own name field
    // stays empty.
    EXPECT_EQ(line->name.getLength(), 0);
    EXPECT_EQ(group.children->getObjectByName(name), line);
    EXPECT_FLOAT_EQ(line->lineEndY, 5);
}

// A root with two children, all of group "walkers" but the second child.
struct RemovalGroup : WithTables {
    std::unique_ptr<Object3d> group;
    EngineObject3d* root;
    EngineObject3d* kept;
    EngineObject3d* dropped;

    // Adds a light child placed at (1, 0, 0) through addLightObject. When a parent is given, it is
    // named so that correctParentName can resolve it.
    EngineObject3d* add(const char* name, const char* groupName, const char* parent)
    {
        auto* item = newItem(2, group->children);
        auto* motion = constantMotion(placed(1, 0, 0));
        if (parent) {
            motion->parentByName = 1;
            motion->parentName = parent;
        }
        item->setMotion(motion);
        return group->addLightObject(String(name), String(groupName), item);
    }

    void SetUp() override
    {
        WithTables::SetUp();
        group = std::make_unique<Object3d>(nullptr, nullptr, nullptr, nullptr, nullptr);
        root = add("root", "walkers", nullptr);
        dropped = add("drop", "walkers", "root");
        kept = add("kept", "other", "root");
        group->root = root;
        // Names are resolved to indices first. The size pass (1) and then the matrix pass (0)
        // follow, so both pair lists exist before any removal.
        group->correctParentName();
        group->treeSortParentObject(1);
        group->treeSortParentObject(0);
    }
};

TEST_F(RemovalGroup, UnknownNameStillResolvesAgainAndDropsThePairs)
{
    ASSERT_NE(group->parentPairList0, nullptr);
    ASSERT_NE(group->parentPairList1, nullptr);
    // A wrong index is set here to show that removeGroup resolves names again. "root" sits first
    // among the children, so its 1-based index is 1.
    kept->currentMotion->parentIndex = 9;
    String none("none");
    // No child belongs to group "none": nothing is removed, but the names are resolved again and
    // the stored pair lists are freed.
    group->removeGroup(none);
    EXPECT_EQ(group->children->getSize(), 3);
    EXPECT_EQ(kept->currentMotion->parentIndex, 1);
    EXPECT_EQ(group->parentPairList0, nullptr);
    EXPECT_EQ(group->parentPairList1, nullptr);
}

TEST_F(RemovalGroup, DroppedItemsStayAliveUntilTheGroupGoes)
{
    String walkers("walkers");
    // The two "walkers" items move to droppedChildren and are marked as null objects. The group's
    // root pointer still refers to the dropped root.
    group->removeGroupAndSetRootNull(walkers);
    ASSERT_EQ(group->children->getSize(), 1);
    EXPECT_EQ(group->children->getObject(0), kept);
    // The root was dropped but may still be read through the group.
    EXPECT_EQ(group->root, root);
    EXPECT_EQ(root->nullObject, 1);
    EXPECT_TRUE(root->name == "root");
    EXPECT_EQ(group->droppedChildren->getSize(), 2);
    // Once "root" is gone, the name lookup misses, and a miss leaves the old index in place.
    EXPECT_EQ(kept->currentMotion->parentIndex, 1);  // the name is missing now: kept
    // The group is destroyed while droppedChildren still holds two items.
    group.reset();  // the sanitizers check both lists are released once
}

TEST(Object3d, DestroyingAGroupKeepsTheMeshes)
{
    ObjectLinkedList<LwoLoader> cache;
    // The cache entry is keyed "box", the base name of the path. Both adds therefore take this
    // mesh without reading any file.
    LwoLoader* mesh = cache.addLast(new LwoLoader(nullptr, nullptr, nullptr), String("box"));
    {
        Object3d group(nullptr, nullptr, nullptr, &cache, nullptr);
        String path("data/object/box.lwo"), groupName;
        EngineObject3d* a = group.addLwoObject(path, groupName, &group);
        EngineObject3d* b = group.addLwoObject(path, groupName, &group);
        EXPECT_EQ(a->mesh, mesh);
        EXPECT_EQ(b->mesh, mesh);
    }
    // Destroying the group leaves the cache list with its single entry, which is still the same
    // mesh.
    EXPECT_EQ(cache.getSize(), 1);
    EXPECT_EQ(cache.getObject(0), mesh);
}

}  // namespace
