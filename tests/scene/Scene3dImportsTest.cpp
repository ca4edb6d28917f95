// Imports from another scene file: objects into new groups, into one group
// or as an item's mesh, motions for a group's items, and the camera.
#include "Scene3dTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const char* kOther = "data/Scene/other.lws";

// Swaps the high and low four bits of each byte, so the result keeps the input's length and
// applying it twice gives the input back. For example, 0x4A becomes 0xA4.
std::string scrambled(std::string text)
{
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        // `b << 4` is an int wider than a byte, so the mask keeps only the low eight bits. For
        // 0x4A: 0x4A0 | 0x04 = 0x4A4, and masking gives 0xA4.
        c = static_cast<char>(((b << 4) | (b >> 4)) & 0xFF);
    }
    return text;
}

// A cube item at x whose path names Objects/<name>.lwo. The import tests expect such a path to
// resolve to data/object/<name>.lwo, which the kit writes. A parent of -1 means no parent;
// otherwise it is the index of an earlier entry in the same file.
LwsObject objectAt(char const* name, double x, int parent = -1)
{
    LwsObject o = cubeAt(x, parent);
    o.path = std::string("Objects/") + name + ".lwo";
    return o;
}

// The scene's own file: a group "Host" whose root has a motion, and a
// camera.
struct ImportKit : Scene3dKit {
    // Writes a mesh for every name objectAt is given here, then loads Host plus a camera. That
    // leaves two groups: group 0 is Host and group 1 is the camera group, the baseline every
    // groupCount check counts from.
    ImportKit()
    {
        for (char const* name : {"Host", "X", "Y", "Z"})
            dir.write(std::string("data/object/") + name + ".lwo", cubeObject());
        LwsScene own;
        own.objects = {objectAt("Host", 0)};
        own.camera = LwsCamera{};
        loadScene(own);
    }
    // The other file; its light entry is followed by an object entry that
    // no import may read.
    void writeOther(std::vector<LwsObject> const& objects)
    {
        LwsScene other;
        other.objects = objects;
        LwsLight light;
        // The test that imports without a key checks that no object named "Late" ever appears, so
        // this line shows where object reading ends.
        light.extraLines = {"AddNullObject Late"};
        other.lights = {light};
        LwsCamera camera;
        // The other camera's first key is 7, which lets the camera tests tell the added camera
        // from this scene's own.
        camera.motion = LwsMotion::still(7, 0, 0);
        other.camera = camera;
        dir.write(kOther, LwsWriter::text(other));
    }
    LwsLoader& reader() { return *scene->lwsLoader; }
    // Host is group 0 because the constructor loads it first.
    Object3d* host() const { return group(0); }
    std::string itemName(Object3d* g, int i) const { return text(g->children->getObject(i)->name); }
};

}  // namespace

// Without a key, each object becomes its own group appended after the two existing ones (2 + 2 =
// 4), and the last one made is returned.
TEST(Scene3dImports, WithoutKeyMakesTheGroupsTheReaderWould)
{
    ImportKit kit;
    kit.writeOther({objectAt("X", 1), objectAt("Y", 2, 0)});
    String file(kOther);
    Object3d* last = kit.reader().readObject(file);
    ASSERT_EQ(kit.groupCount(), 4);
    EXPECT_EQ(last, kit.group(3));
    EXPECT_TRUE(*kit.scene->groupList->slots[2]->key == "X");
    EXPECT_TRUE(*kit.scene->groupList->slots[3]->key == "Y");
    EXPECT_EQ(kit.group(3)->root->currentMotion->parentGroupIndex, 1);  // as the file gave it
    String late("Late"), light("Light");
    EXPECT_EQ(kit.scene->getObject3d(late), nullptr);
    EXPECT_EQ(kit.scene->getObject3d(light), nullptr);
    // Reading leaves a .ch copy beside the scene but no .bb, and the reader's scanner is cleared
    // once the import is done.
    EXPECT_FALSE(kit.dir.exists("data/Scene/other.bb"));
    EXPECT_TRUE(kit.dir.exists("data/Scene/other.ch"));
    EXPECT_EQ(kit.reader().scanner, nullptr);
}

TEST(Scene3dImports, ScrambledCopyServesASecondImport)
{
    ImportKit kit;
    kit.writeOther({objectAt("X", 1)});
    String file(kOther);
    kit.reader().readObject(file);
    // With the scene text gone, only the .ch copy written by the first import is left to serve the
    // second.
    std::filesystem::remove(kit.dir.path() + "/" + kOther);
    String key("Second"), none;
    kit.reader().readObject(file, key, none);
    String second("Second");
    ASSERT_NE(kit.scene->getObject3d(second), nullptr);
}

TEST(Scene3dImports, UnreadableFileAddsNothing)
{
    ImportKit kit;
    String file("data/Scene/none.lws");
    // A file that can't be read returns whatever group the reader already had current, and the
    // count stays at the constructor's two.
    EXPECT_EQ(kit.reader().readObject(file), kit.reader().currentGroup);
    EXPECT_EQ(kit.groupCount(), 2);
}

TEST(Scene3dImports, WithAKeyEveryObjectJoinsThatGroup)
{
    ImportKit kit;
    kit.writeOther({objectAt("X", 1), objectAt("Y", 2, 0), objectAt("Z", 3, 1)});
    String file(kOther), key("Crowd"), groupName("Crowd");
    // With a key naming a new group, all three objects land in one group: the first item becomes
    // its root and the parent links are rewritten to indices within the group.
    Object3d* crowd = kit.reader().readObject(file, key, groupName);
    ASSERT_EQ(kit.groupCount(), 3);
    ASSERT_EQ(crowd, kit.group(2));
    ASSERT_EQ(crowd->children->size, 3);
    EXPECT_EQ(kit.itemName(crowd, 0), "X");
    EXPECT_EQ(kit.itemName(crowd, 2), "Z");
    EXPECT_EQ(crowd->root, crowd->children->getObject(0));
    // Parents among the items of the group.
    EXPECT_EQ(crowd->children->getObject(1)->currentMotion->parentIndex, 1);
    EXPECT_EQ(crowd->children->getObject(2)->currentMotion->parentIndex, 2);
    EXPECT_TRUE(crowd->children->getObject(2)->groupName == "Crowd");
}

// Into a group with a root of its own, the other file's top object hands its
// children to that root and leaves the list (the group keeps it).
TEST(Scene3dImports, SecondParentlessItemLeavesTheList)
{
    ImportKit kit;
    kit.writeOther({objectAt("X", 1), objectAt("Y", 2, 0)});
    String file(kOther), key("Host"), groupName;
    kit.reader().readObject(file, key, groupName);
    Object3d* host = kit.host();
    // Host stays first. X, parentless like Host, moves to droppedChildren, and Y, whose parent was
    // X, now points at index 1.
    ASSERT_EQ(host->children->size, 2);
    EXPECT_EQ(kit.itemName(host, 0), "Host");
    EXPECT_EQ(kit.itemName(host, 1), "Y");
    EXPECT_EQ(host->children->getObject(1)->currentMotion->parentIndex, 1);
    ASSERT_EQ(host->droppedChildren->size, 1);
    EXPECT_TRUE(host->droppedChildren->getObject(0)->name == "X");
}

// Items without a motion count as neither parentless nor parented.
TEST(Scene3dImports, ItemsWithoutMotionArePassedOver)
{
    ImportKit kit;
    LwsObject still = objectAt("X", 0);
    still.motion.reset();
    kit.writeOther({still, objectAt("Y", 2, 0)});
    String file(kOther), key("Host"), groupName;
    kit.reader().readObject(file, key, groupName);
    // X has no motion, so it is neither dropped nor treated as a parent: Host, X and Y stay as 3
    // items and nothing is dropped.
    EXPECT_EQ(kit.host()->children->size, 3);
    EXPECT_EQ(kit.host()->droppedChildren->size, 0);
}

TEST(Scene3dImports, ImportModeTakesTheSecondToLastObjectWithoutParents)
{
    ImportKit kit;
    kit.writeOther({objectAt("X", 1), objectAt("Y", 2), objectAt("Z", 3)});
    String file(kOther), key("Host"), owner("Host"), groupName;
    // Passing an owner switches to import mode, where one object of the file supplies the mesh for
    // the owner group's root instead of adding an item. With X, Y and Z all parentless, the pick
    // is Y.
    kit.reader().readObject(file, key, owner, groupName);
    EXPECT_TRUE(kit.reader().importObjectName == "Y");
    EXPECT_TRUE(kit.reader().importObjectPath == "data/object/Y.lwo");
    LwoLoader* mesh = kit.cache.getObjectByName(String("Y"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(kit.host()->root->mesh, mesh);
    // Y itself adds no item; X and Z join the group.
    Object3d* host = kit.host();
    std::vector<std::string> names;
    for (int i = 0; i < host->children->size; ++i)
        names.push_back(kit.itemName(host, i));
    for (int i = 0; i < host->droppedChildren->size; ++i)
        names.push_back("dropped " + text(host->droppedChildren->getObject(i)->name));
    // X joins as a parentless item that is kept, while Z, the next parentless item, is dropped
    // because Host already has a root.
    EXPECT_EQ(names, (std::vector<std::string>{"Host", "X", "dropped Z"}));
}

TEST(Scene3dImports, ImportModeWithOneObjectTakesIt)
{
    ImportKit kit;
    kit.writeOther({objectAt("X", 1)});
    String file(kOther), key("Host"), owner("Host"), groupName;
    // With a single object there is no second-to-last one, so X itself is taken, and Host remains
    // the only item.
    kit.reader().readObjectNoLoadingLabel(file, key, owner, groupName);
    EXPECT_TRUE(kit.reader().importObjectName == "X");
    EXPECT_EQ(kit.host()->root->mesh, kit.cache.getObjectByName(String("X")));
    EXPECT_EQ(kit.host()->children->size, 1);
}

TEST(Scene3dImports, ImportModeTakesTheObjectBeforeTheFirstParent)
{
    ImportKit kit;
    kit.writeOther({objectAt("X", 1), objectAt("Y", 2, 0), objectAt("Z", 3, 1)});
    String file(kOther), key("Host"), owner("Host"), groupName;
    kit.reader().readObject(file, key, owner, groupName);
    // Y is the first object with a parent, so the object just before it, X, is taken. Y and Z are
    // added after Host.
    EXPECT_TRUE(kit.reader().importObjectName == "X");
    // Y's parent X is now the item that took X over.
    Object3d* host = kit.host();
    ASSERT_EQ(host->children->size, 3);
    EXPECT_EQ(kit.itemName(host, 1), "Y");
}

TEST(Scene3dImports, MotionsGoToTheItemsOfTheGroup)
{
    ImportKit kit;
    kit.writeOther({objectAt("Host", 5)});
    String file(kOther), walk("walk");
    // The Host entry's motion from the other file is stored on Host's root under the name "walk".
    // It sits beside the current motion without replacing it, and its first key is 5, the x given
    // to objectAt.
    kit.reader().readObjectMotion(kit.host(), file, walk);
    EngineObject3d* root = kit.host()->root;
    SplineOrLinearHandler* motion = root->getMotion3d(walk);
    ASSERT_NE(motion, nullptr);
    EXPECT_NE(motion, root->currentMotion);
    EXPECT_EQ(motion->getSplineOrLinear(0)->keyValues->getFloat(0), 5.0f);
    EXPECT_EQ(kit.groupCount(), 2);
}

TEST(Scene3dImports, AddCameraReadsOnlyTheCamera)
{
    ImportKit kit;
    kit.writeOther({objectAt("X", 1)});
    EngineObject3d* own = kit.scene->camera;
    String file(kOther);
    // Only the camera entry is read: the group count stays at 2, and the scene's own camera
    // pointer is unchanged.
    kit.scene->addCamera(file);
    EXPECT_EQ(kit.groupCount(), 2);
    EngineObject3d* added = kit.reader().camera;
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, own);
    EXPECT_EQ(added->currentMotion->getSplineOrLinear(0)->keyValues->getFloat(0), 7.0f);
    // It joins the camera group of the same name.
    EXPECT_EQ(kit.group(1)->children->size, 2);
    EXPECT_EQ(kit.scene->camera, own);
}

// An "EndBehavior" of the other file's object motion stays off this scene's
// camera; the one after the other file's camera motion is that camera's.
TEST(Scene3dImports, AddCameraLeavesThisScenesCameraAlone)
{
    ImportKit kit;
    LwsScene other;
    // A version-1 file with a LoadObject entry and a backslash path. The object's end behavior of
    // 2 must not land on any camera, while the camera's 4 must reach the added camera only.
    other.version = 1;
    LwsObject x = objectAt("X", 1);
    x.kind = LwsObject::Kind::LoadObject;
    x.path = "Objects\\X.lwo";
    x.motion->endBehavior = 2;
    other.objects = {x};
    LwsCamera camera;
    camera.motion = LwsMotion::still(7, 0, 0);
    camera.motion.endBehavior = 4;
    other.camera = camera;
    kit.dir.write(kOther, LwsWriter::text(other));
    EngineObject3d* own = kit.scene->camera;
    ASSERT_NE(own, nullptr);
    const int before = own->currentMotion->getSplineOrLinear(0)->postBehavior;
    String file(kOther);
    kit.scene->addCamera(file);
    EXPECT_EQ(own->currentMotion->getSplineOrLinear(0)->postBehavior, before);
    EngineObject3d* added = kit.reader().camera;
    ASSERT_NE(added, own);
    EXPECT_EQ(added->currentMotion->getSplineOrLinear(0)->postBehavior, 4);
}

// The other file's copy cut short, or of its length but another text:
// named, passed over for the file, and written anew from it.
TEST(Scene3dImports, DamagedScrambledCopyGivesWayToTheFile)
{
    for (bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut short" : "another text");
        ImportKit kit;
        // Z and X have names of equal length, so both texts are the same size. This lets the Z
        // text, scrambled, act as a copy of the right length but the wrong content.
        kit.writeOther({objectAt("Z", 1)});
        const std::string otherText = kit.dir.read(kOther);
        kit.writeOther({objectAt("X", 1)});
        ASSERT_EQ(kit.dir.read(kOther).size(), otherText.size());
        String file(kOther);
        kit.reader().readObject(file);
        std::string const copy = kit.dir.read("data/Scene/other.ch");
        ASSERT_FALSE(copy.empty());
        // The copy is damaged either by cutting it to half its size or by replacing it with the
        // scrambled Z text.
        kit.dir.write("data/Scene/other.ch", cut ? copy.substr(0, copy.size() / 2) : scrambled(otherText));
        String key("Second"), none;
        ::testing::internal::CaptureStderr();
        kit.reader().readObject(file, key, none);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Damaged scene cache ignored, reading the scene text: data/Scene/other.ch\n");
        String second("Second");
        ASSERT_NE(kit.scene->getObject3d(second), nullptr);
        EXPECT_EQ(kit.scene->getObject3d(second)->children->size, 1);
        EXPECT_EQ(kit.itemName(kit.scene->getObject3d(second), 0), "X");
        // After the warning the scene is read from its text, so group Second holds X, and the copy
        // is written again equal to the first one.
        EXPECT_TRUE(kit.dir.read("data/Scene/other.ch") == copy);
    }
}
