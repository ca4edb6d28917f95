// Group commands: the group lookup, the forwarding commands, the camera
// switches and parents, check object, speeds, another-root records and the
// group list (imports and removal).
#include "AnotherRootObject.h"
#include "Scene3dCommandsKit.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The scene frame of the item's current motion, as a float for direct comparison.
float sceneFrameOf(EngineObject3d* item)
{
    return static_cast<float>(item->currentMotion->getSceneFrame());
}

// The value of key `key` in one channel of the item's current motion. rampMotion's keys are 0 and
// 100, so any other value shows a write.
float keyValue(EngineObject3d* item, int channel, int key)
{
    return item->currentMotion->getSplineOrLinear(channel)->keyValues->getFloat(key);
}

}  // namespace

TEST(Scene3dCommands, LookupIsExactAndTakesTheFrontGroup)
{
    struct Case {
        std::vector<std::string> keys;
        const char* name;
        int found;  // index, -1 for a miss
    };
    // Lookup is case-sensitive and matches whole names only. With two equal keys, the front one,
    // index 0, wins. An empty key is found by an empty name, and an empty list finds nothing.
    const Case cases[] = {
        {{"Ship", "ship"}, "ship", 1},
        {{"Ship", "ship"}, "SHIP", -1},
        {{"Ship", "Ship"}, "Ship", 0},
        {{"Ship", ""}, "", 1},
        {{"Ship"}, "Shi", -1},
        {{}, "Ship", -1},
    };
    // Each case gets a fresh kit, so groups from earlier cases play no part.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CommandsKit kit;
        for (std::string const& key : c.keys)
            kit.addGroup(key, {"item"});
        String name(c.name);
        EXPECT_EQ(kit.scene->getObject3d(name), c.found < 0 ? nullptr : kit.group(c.found));
        // setObject3dVisibly uses the same lookup: only the found group's root goes invisible, and
        // all other roots stay at 1.
        kit.scene->setObject3dVisibly(name, false);
        for (int i = 0; i < kit.groupCount(); ++i)
            EXPECT_EQ(kit.group(i)->root->visible, i == c.found ? 0 : 1) << "group " << i;
    }
}

TEST(Scene3dCommands, GettersGiveTheirMissValues)
{
    // Each case holds a name, the getter, and its value for a missing group and for a missing
    // child.
    struct Case {
        const char* name;
        std::function<float(Scene3d&, String&, String&)> get;
        float missingGroup;
        float missingChild;
    };
    // A missing group gives 0, or -1 for motion time. A missing child gives -1 for the calculated
    // positions and 0 for the rest.
    const Case cases[] = {
        {"calculated x", [](Scene3d& s, String& g, String& c) { return s.getCalculatedXPosition(g, c); }, 0, -1},
        {"calculated y", [](Scene3d& s, String& g, String& c) { return s.getCalculatedYPosition(g, c); }, 0, -1},
        {"calculated z", [](Scene3d& s, String& g, String& c) { return s.getCalculatedZPosition(g, c); }, 0, -1},
        {"precalc x", [](Scene3d& s, String& g, String& c) { return s.getCalculatedXPositionPreCalc(g, c); }, 0, -1},
        {"precalc y", [](Scene3d& s, String& g, String& c) { return s.getCalculatedYPositionPreCalc(g, c); }, 0, -1},
        {"precalc z", [](Scene3d& s, String& g, String& c) { return s.getCalculatedZPositionPreCalc(g, c); }, 0, -1},
        {"default x", [](Scene3d& s, String& g, String& c) { return s.getDefualtXPosition(g, c); }, 0, 0},
        {"default y", [](Scene3d& s, String& g, String& c) { return s.getDefualtYPosition(g, c); }, 0, 0},
        {"default z", [](Scene3d& s, String& g, String& c) { return s.getDefualtZPosition(g, c); }, 0, 0},
        {"finished",
         [](Scene3d& s, String& g, String& c) { return float(s.checkIfMotion3dForObject3dIsFinished(g, c)); }, 0, 0},
        {"child", [](Scene3d& s, String& g, String& c) { return s.getObject3dChildByName(g, c) ? 1.0f : 0.0f; }, 0, 0},
        {"motion time", [](Scene3d& s, String& g, String&) { return s.getMotion3dTimeForObject3d(g); }, -1, 0},
    };
    CommandsKit kit;
    kit.addGroup("A", {"a1"});
    // Time 0 differs from the -1 that a missing group gives.
    kit.group(0)->motion3dTime = 0.0f;
    Names n;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.get(*kit.scene, n.none, n.a1), c.missingGroup);
        // Motion time takes only the group name, so it has no missing-child case.
        if (std::string(c.name) != "motion time") {
            EXPECT_EQ(c.get(*kit.scene, n.a, n.none), c.missingChild);
        }
    }
    kit.item("A", "a1")->defaultPositionY = 4.0f;
    EXPECT_EQ(kit.scene->getDefualtYPosition(n.a, n.a1), 4.0f);
    // Row 3, column 2 of the world matrix is what the calculated z position reads.
    kit.item("A", "a1")->worldMatrix[3][2] = 6.0f;
    EXPECT_EQ(kit.scene->getCalculatedZPosition(n.a, n.a1), 6.0f);
    // The value 12 shows that the getter reads the group's motion3dTime.
    kit.group(0)->motion3dTime = 12.0f;
    EXPECT_EQ(kit.scene->getMotion3dTimeForObject3d(n.a), 12.0f);
}

// Each forwarding command on a missing group changes nothing, on group "A"
// it reaches child "a2" (or the group, or its root "a1").
TEST(Scene3dCommands, ForwardingCommandsReachTheirItemOnlyOnAHit)
{
    // Each entry holds a name, a preparation, the command, and a check that is true only once the
    // command has taken effect.
    struct Case {
        const char* name;
        std::function<void(CommandsKit&)> prepare;
        std::function<void(Scene3d&, String& group, Names& n)> act;
        std::function<bool(CommandsKit&)> changed;
    };
    // a2 is looked up anew on each call, so a removed child shows as null.
    auto a2 = [](CommandsKit& k) { return k.item("A", "a2"); };
    auto nothing = [](CommandsKit&) {};
    const Case cases[] = {
        {"back-face cull", nothing, [](Scene3d& s, String& g, Names& n) { s.setBackFaceCull(g, n.a2, false); },
         [&](CommandsKit& k) { return a2(k)->backFaceCull == 0; }},
        {"transparent", nothing, [](Scene3d& s, String& g, Names& n) { s.setTransparent(g, n.a2, true); },
         [&](CommandsKit& k) { return a2(k)->transparent == 1; }},
        {"light option", nothing, [](Scene3d& s, String& g, Names&) { s.setLightOptionType(g, 2); },
         [&](CommandsKit& k) { return a2(k)->lightOption == 2 && k.item("A", "a1")->lightOption == 2; }},
        {"precision", nothing, [](Scene3d& s, String& g, Names&) { s.setPrecisionTMap(g, 3); },
         [&](CommandsKit& k) { return a2(k)->precision == 3; }},
        {"default x", nothing, [](Scene3d& s, String& g, Names& n) { s.setDefualtXPosition(g, n.a2, 5); },
         [&](CommandsKit& k) { return a2(k)->defaultPositionX == 5; }},
        {"default y", nothing, [](Scene3d& s, String& g, Names& n) { s.setDefualtYPosition(g, n.a2, 5); },
         [&](CommandsKit& k) { return a2(k)->defaultPositionY == 5; }},
        {"default z", nothing, [](Scene3d& s, String& g, Names& n) { s.setDefualtZPosition(g, n.a2, 5); },
         [&](CommandsKit& k) { return a2(k)->defaultPositionZ == 5; }},
        {"x angle", nothing, [](Scene3d& s, String& g, Names& n) { s.setDefualtXAngle(g, n.a2, 7); },
         [&](CommandsKit& k) { return a2(k)->defaultHeading == 7 && a2(k)->defaultPitch == 0; }},
        {"y angle", nothing, [](Scene3d& s, String& g, Names& n) { s.setDefualtYAngle(g, n.a2, 7); },
         [&](CommandsKit& k) { return a2(k)->defaultPitch == 7 && a2(k)->defaultBank == 0; }},
        {"z angle", nothing, [](Scene3d& s, String& g, Names& n) { s.setDefualtZAngle(g, n.a2, 7); },
         [&](CommandsKit& k) {
             // The z angle sets bank alone. The x and y angles set heading and pitch, so each of
             // the three checks also looks at a neighbouring angle.
             return a2(k)->defaultBank == 7 && a2(k)->defaultHeading == 0 && a2(k)->defaultPitch == 0;
         }},
        {"x key", nothing, [](Scene3d& s, String& g, Names& n) { s.setObjectChildXPositionMotion(g, n.a2, 42, 1); },
         [&](CommandsKit& k) { return keyValue(a2(k), 0, 1) == 42; }},
        {"y key", nothing, [](Scene3d& s, String& g, Names& n) { s.setObjectChildYPositionMotion(g, n.a2, 42, 1); },
         [&](CommandsKit& k) { return keyValue(a2(k), 1, 1) == 42; }},
        {"z key", nothing, [](Scene3d& s, String& g, Names& n) { s.setObjectChildZPositionMotion(g, n.a2, 42, 0); },
         [&](CommandsKit& k) { return keyValue(a2(k), 2, 0) == 42; }},
        {"x size key", nothing, [](Scene3d& s, String& g, Names& n) { s.setObjectChildXSizeMotion(g, n.a2, 42, 1); },
         [&](CommandsKit& k) { return keyValue(a2(k), 6, 1) == 42; }},
        {"y size key", nothing, [](Scene3d& s, String& g, Names& n) { s.setObjectChildYSizeMotion(g, n.a2, 42, 1); },
         [&](CommandsKit& k) { return keyValue(a2(k), 7, 1) == 42; }},
        {"z size key", nothing, [](Scene3d& s, String& g, Names& n) { s.setObjectChildZSizeMotion(g, n.a2, 42, 1); },
         [&](CommandsKit& k) { return keyValue(a2(k), 8, 1) == 42; }},
        {"all keys", nothing, [](Scene3d& s, String& g, Names& n) { s.setChannelAllValues(g, n.a2, 4, 9); },
         [&](CommandsKit& k) { return keyValue(a2(k), 4, 0) == 9 && keyValue(a2(k), 4, 1) == 9; }},
        {"rewind", [&](CommandsKit& k) { a2(k)->currentMotion->setSceneFrame(30); },
         [](Scene3d& s, String& g, Names& n) { s.forceResetForMotion3d(g, n.a2); },
         [&](CommandsKit& k) { return sceneFrameOf(a2(k)) == 0; }},
        {"position only", nothing, [](Scene3d& s, String& g, Names& n) { s.calcPositionOnly(g, n.a2); },
         [&](CommandsKit& k) { return a2(k)->positionOnly == 1; }},
        {"z write", nothing, [](Scene3d& s, String& g, Names& n) { s.setTransparentZWriteEnable(g, n.a2, true); },
         [&](CommandsKit& k) { return a2(k)->transparentZWrite == 1; }},
        {"z-buffer", nothing, [](Scene3d& s, String& g, Names& n) { s.setZBuffer(g, n.a2, false); },
         [&](CommandsKit& k) { return a2(k)->zBuffer == 0; }},
        {"child lighting", nothing, [](Scene3d& s, String& g, Names& n) { s.setLwoLighting(g, n.a2, false); },
         [&](CommandsKit& k) { return a2(k)->lighting == 0 && k.item("A", "a1")->lighting == 1; }},
        {"group lighting", nothing, [](Scene3d& s, String& g, Names&) { s.setLwoLighting(g, false); },
         [&](CommandsKit& k) { return k.group(0)->lighting == 0 && a2(k)->lighting == 0; }},
        {"to null", [&](CommandsKit& k) { a2(k)->nullObject = 0; },
         [](Scene3d& s, String& g, Names& n) { s.setLwoToNull(g, n.a2); },
         [&](CommandsKit& k) { return a2(k)->nullObject == 1; }},
        {"mesh", [](CommandsKit& k) { k.scene->loader.lwoLoad(String("Cube")); },
         [](Scene3d& s, String& g, Names& n) {
             // setLwo needs the mesh "Cube" that the preparation loaded; the check also requires
             // nullObject to be cleared.
             String cube("Cube");
             s.setLwo(g, n.a2, cube);
         },
         [&](CommandsKit& k) { return a2(k)->mesh != nullptr && a2(k)->nullObject == 0; }},
        {"group visible", nothing, [](Scene3d& s, String& g, Names&) { s.setObject3dVisibly(g, false); },
         [&](CommandsKit& k) { return a2(k)->visible == 0 && k.item("A", "a1")->visible == 0; }},
        {"child visible", nothing, [](Scene3d& s, String& g, Names& n) { s.setObjectChildVisibly(g, n.a2, false); },
         [&](CommandsKit& k) { return a2(k)->visible == 0 && k.item("A", "a1")->visible == 1; }},
        {"update once", nothing, [](Scene3d& s, String& g, Names&) { s.setUpdateOneTime(g, true); },
         [](CommandsKit& k) { return k.group(0)->getUpdateOneTime() == 1; }},
        {"update radius", nothing, [](Scene3d& s, String& g, Names&) { s.setUpdateOneTimeDistance(g, 3); },
         [](CommandsKit& k) { return k.group(0)->updateOneTimeDistance == 3; }},
        {"group speed", nothing, [](Scene3d& s, String& g, Names&) { s.setLwoAnimSpeed(g, 2); },
         [&](CommandsKit& k) { return k.group(0)->animSpeed == 2 && a2(k)->movementAnimationSpeed == 2; }},
        {"root speed", nothing, [](Scene3d& s, String& g, Names&) { s.setAnimSpeed(g, 2); },
         [](CommandsKit& k) { return k.group(0)->animSpeed == 2; }},
        {"remove by group name", [&](CommandsKit& k) { a2(k)->groupName = "Other"; },
         [](Scene3d& s, String& g, Names&) {
             // Removes A's children whose group name is "Other", here only a2; a1 stays, leaving
             // one child.
             String other("Other");
             s.removeGroup(g, other);
         },
         [&](CommandsKit& k) { return k.group(0)->children->size == 1 && !a2(k); }},
        {"remove and null root",
         [&](CommandsKit& k) {
             a2(k)->groupName = "Other";
             // Cleared first so that the check sees removeGroupAndSetRootNull set it back to 1.
             k.item("A", "a1")->nullObject = 0;
         },
         [](Scene3d& s, String& g, Names&) {
             String other("Other");
             s.removeGroupAndSetRootNull(g, other);
         },
         [&](CommandsKit& k) { return !a2(k) && k.item("A", "a1")->nullObject == 1; }},
        {"rotation only", nothing, [](Scene3d& s, String& g, Names&) { s.setCameraParentOptionToRotationOnly(g); },
         [](CommandsKit& k) { return k.item("A", "a1")->parentOption == 1; }},
        {"parent camera", nothing, [](Scene3d& s, String& g, Names& n) { s.setParentCamera(g, n.a2, n.c); },
         [&](CommandsKit& k) { return a2(k)->parentCamera == k.item("C", "c1"); }},
        {"start to end",
         nothing,
         [](Scene3d& s, String& g, Names& n) {
             // The end time 50 is the start time 10 plus the duration 40; the two 99s appear in no
             // checked field.
             s.setStartEndPositionObject(g, n.a2, s.camera, nullptr, 99, 40, 10, 1, 2, 99);
         },
         [&](CommandsKit& k) {
             EngineObject3d* it = a2(k);
             return it->startItem == k.item("C", "c1") && it->endItem == nullptr && it->startEndDuration == 40 &&
                    it->startEndStartTime == 10 && it->startEndEndTime == 50 && it->startEndStartMode == 1 &&
                    it->startEndEndMode == 2;
         }},
    };
    // On each fresh kit the missing group runs first, so a change made by the miss cannot be
    // hidden by the hit.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CommandsKit kit;
        kit.addGroup("A", {"a1", "a2"});
        // Camera group C is needed by "parent camera" directly and by "start to end" through
        // s.camera.
        kit.addGroup("C", {"c1"}, EngineObject3d::Camera);
        kit.scene->camera = kit.item("C", "c1");
        c.prepare(kit);
        Names n;
        c.act(*kit.scene, n.none, n);
        EXPECT_FALSE(c.changed(kit)) << "a missing group changed something";
        c.act(*kit.scene, n.a, n);
        EXPECT_TRUE(c.changed(kit));
    }
}

TEST(Scene3dCommands, CameraSwitches)
{
    CommandsKit kit;
    Scene3d& s = *kit.scene;
    kit.addGroup("Cam", {"cam"}, EngineObject3d::Camera);
    kit.addGroup("Lamp", {"lamp"}, EngineObject3d::Light);
    // The Bare group has an item but no root.
    kit.addGroup("Bare", {"x"}, EngineObject3d::Mesh, CommandsKit::NoRoot);
    EngineObject3d* cam = kit.item("Cam", "cam");
    EngineObject3d* lamp = kit.item("Lamp", "lamp");
    String camGroup("Cam"), lampGroup("Lamp"), bare("Bare"), none("None");

    s.camera = nullptr;
    // setCamera takes only a camera root; setCameraNoReset takes the light as well.
    s.setCamera(lampGroup);
    EXPECT_EQ(s.camera, nullptr) << "a light is no camera for the resetting switch";
    s.setCameraNoReset(lampGroup);
    EXPECT_EQ(s.camera, lamp);
    lamp->currentMotion->setSceneFrame(25);
    // A group without a root leaves the camera as it is.
    s.setCameraNoReset(bare);
    EXPECT_EQ(s.camera, lamp);

    cam->currentMotion->setSceneFrame(30);
    s.setCamera(camGroup);
    EXPECT_EQ(s.camera, cam);
    EXPECT_EQ(sceneFrameOf(cam), 0) << "switch with reset rewinds";
    s.setCameraNoReset(lampGroup);
    EXPECT_EQ(sceneFrameOf(lamp), 25) << "switch without reset keeps the time";

    // In step with the scene: a miss keeps the camera and moves its motion.
    s.currentFrame = 17;
    s.setCamera(none, true);
    EXPECT_EQ(s.camera, lamp);
    EXPECT_EQ(sceneFrameOf(lamp), 17);
    s.setCamera(bare, false);
    EXPECT_EQ(s.camera, lamp);
    // A hit with false also leaves the new camera's motion at frame 17.
    s.setCamera(camGroup, false);
    EXPECT_EQ(s.camera, cam);
    EXPECT_EQ(sceneFrameOf(cam), 17);
    s.camera = nullptr;
    // With no camera, the miss has nothing to move.
    s.setCamera(none, true);
    EXPECT_EQ(s.camera, nullptr);

    // The camera is null beforehand, and with the last name missing, this call leaves it null.
    s.setCamera(camGroup, lampGroup, none);
    EXPECT_EQ(s.camera, nullptr);

    s.setCameraXPosition(1);  // no camera: nothing
    s.camera = cam;
    // The camera position setters write the camera item's default position.
    s.setCameraXPosition(1);
    s.setCameraYPosition(2);
    s.setCameraZPosition(3);
    EXPECT_EQ(cam->defaultPositionX, 1);
    EXPECT_EQ(cam->defaultPositionY, 2);
    EXPECT_EQ(cam->defaultPositionZ, 3);
}

TEST(Scene3dCommands, CameraParentCountsPresentEntries)
{
    CommandsKit kit;
    kit.addGroup("A", {"a1"});
    // A null entry at list position 1, between A and B.
    kit.scene->groupList->addLast(nullptr, String("Hole"));
    kit.addGroup("B", {"b1", "b2"});
    kit.addGroup("Cam", {"cam"}, EngineObject3d::Camera);
    kit.addGroup("Bare", {"x"}, EngineObject3d::Mesh, CommandsKit::NoRoot);
    // m is the camera root's current motion, which setCameraParentObject writes.
    SplineOrLinearHandler* m = kit.item("Cam", "cam")->currentMotion;
    Names n;
    String cam("Cam"), bare("Bare");

    kit.scene->setCameraParentObject(n.b, n.b2, cam);
    // The group index counts present entries from 1, so the hole is skipped: A is 1 and B is 2.
    // Children also count from 1, so b2 is 2.
    EXPECT_EQ(m->parentGroupIndex, 2);
    EXPECT_EQ(m->parentChildNumber, 2);
    kit.scene->setCameraParentObject(n.a, n.none, cam);
    // A missing child name gives child number 0.
    EXPECT_EQ(m->parentGroupIndex, 1);
    EXPECT_EQ(m->parentChildNumber, 0);
    // Both misses leave the last values, 1 and 0.
    kit.scene->setCameraParentObject(n.none, n.b1, cam);  // parent group missing
    kit.scene->setCameraParentObject(n.b, n.b1, bare);    // camera group without root
    EXPECT_EQ(m->parentGroupIndex, 1);
    EXPECT_EQ(m->parentChildNumber, 0);
}

TEST(Scene3dCommands, CheckObjectAndSpeeds)
{
    CommandsKit kit;
    Scene3d& s = *kit.scene;
    kit.addGroup("A", {"a1"});
    kit.addGroup("Bare", {"x"}, EngineObject3d::Mesh, CommandsKit::NoRoot);
    String a("A"), bare("Bare"), none("None");

    s.setCheckObject(a);
    // A hit sets the check object to the group's root, a1.
    EXPECT_EQ(s.checkObject, kit.item("A", "a1"));
    s.setCheckObject(none);
    EXPECT_EQ(s.checkObject, kit.item("A", "a1"));
    s.setCheckObject(bare);
    // A group without a root sets null rather than keeping a1.
    EXPECT_EQ(s.checkObject, nullptr);

    // setAnimSpeed needs a root, while setLwoAnimSpeed sets the group's speed anyway; the
    // one-argument form sets every group.
    s.setAnimSpeed(bare, 3);
    EXPECT_EQ(kit.group(1)->animSpeed, 1);
    s.setLwoAnimSpeed(bare, 3);
    EXPECT_EQ(kit.group(1)->animSpeed, 3);
    s.setLwoAnimSpeed(0.5f);
    EXPECT_EQ(kit.group(0)->animSpeed, 0.5f);
    EXPECT_EQ(kit.group(1)->animSpeed, 0.5f);
}

TEST(Scene3dCommands, AnotherRootOverwritesAndListsEveryCall)
{
    CommandsKit kit;
    Scene3d& s = *kit.scene;
    kit.addGroup("Ship", {"ship"});
    kit.addGroup("Lamp", {"lamp"}, EngineObject3d::Light);
    // Dock's root is dock; pier and crane are further children to root on.
    kit.addGroup("Dock", {"dock", "pier", "crane"});
    kit.addGroup("Cam", {"cam"}, EngineObject3d::Camera);
    EngineObject3d* ship = kit.item("Ship", "ship");

    s.setAnotherRoot("ship", "Dock", "pier", EngineObject3d::Mesh);
    ASSERT_NE(ship->anotherRoot, nullptr);
    // The record's name compares equal to "dock", not to the key "Dock".
    EXPECT_TRUE(ship->anotherRoot->name == "dock");
    EXPECT_EQ(ship->anotherRoot->root, kit.item("Dock", "pier"));
    AnotherRootObject* record = ship->anotherRoot;
    s.setAnotherRoot("ship", "Dock", "crane", EngineObject3d::Mesh);
    EXPECT_EQ(ship->anotherRoot, record) << "the record is overwritten, not replaced";
    EXPECT_EQ(ship->anotherRoot->root, kit.item("Dock", "crane"));
    // Two calls on ship give two list entries, though there is one record.
    EXPECT_EQ(s.anotherRootList->count, 2);

    s.setAnotherRoot("lamp", "Dock", "pier", EngineObject3d::Light);
    s.setAnotherRoot("cam", "Dock", "pier", EngineObject3d::Camera);  // recorded, not listed
    // The light is listed and the camera only recorded, giving 3.
    EXPECT_EQ(s.anotherRootList->count, 3);
    EXPECT_NE(kit.item("Cam", "cam")->anotherRoot, nullptr);

    // Misses: wrong type, unknown group or child.
    s.setAnotherRoot("ship", "Dock", "pier", EngineObject3d::Light);
    s.setAnotherRoot("ship", "None", "pier", EngineObject3d::Mesh);
    s.setAnotherRoot("ship", "Dock", "none", EngineObject3d::Mesh);
    // None of the three misses adds a list entry or retargets ship's record. The type must match
    // the root's, and ship's root is a mesh.
    EXPECT_EQ(s.anotherRootList->count, 3);
    EXPECT_EQ(ship->anotherRoot->root, kit.item("Dock", "crane"));

    s.resetAnotherRoot();
    EXPECT_EQ(s.anotherRootList->count, 0);
    // Reset clears the record on all three roots, the unlisted camera's included.
    for (char const* g : {"Ship", "Lamp", "Cam"})
        EXPECT_EQ(kit.group(0)->sceneGroups->getObjectByName(String(g))->root->anotherRoot, nullptr) << g;
    // A reset on an empty list keeps the count at 0.
    s.resetAnotherRoot();
    EXPECT_EQ(s.anotherRootList->count, 0);
}

TEST(Scene3dCommands, RemovingAGroupKeepsItAndEveryOtherParent)
{
    CommandsKit kit;
    Scene3d& s = *kit.scene;
    kit.addGroup("A", {"a1"});
    kit.addGroup("B", {"b1"});
    kit.addGroup("C", {"c1"});
    kit.addGroup("D", {"d1"});
    kit.addGroup("Cam", {"cam"}, EngineObject3d::Camera);
    // C's parent is A (before the removed B), D's is C (behind it), the
    // camera's is B itself; B keeps a second motion naming D.
    kit.item("C", "c1")->currentMotion->parentGroupIndex = 1;
    // Indices count from 1, A 1 to D 4: 3 names C, and the camera's 2 names B.
    kit.item("D", "d1")->currentMotion->parentGroupIndex = 3;
    kit.item("Cam", "cam")->currentMotion->parentGroupIndex = 2;
    String walk("walk");
    EngineObject3d* b1 = kit.item("B", "b1");
    b1->addMotion3d(rampMotion(), walk);
    // 4 names D, set on a motion other than b1's current one.
    b1->getMotion3d(walk)->parentGroupIndex = 4;
    // b is kept to compare with the removed list later.
    Object3d* b = kit.group(1);
    s.camera = b1;
    s.checkObject = b1;

    Names n;
    // Removing B, index 2: indices above 2 drop by one (3 to 2, 4 to 3), an index of 2 becomes -1,
    // and 1 stays.
    s.removeObject(n.b);
    ASSERT_EQ(kit.groupCount(), 4);
    EXPECT_EQ(s.getObject3d(n.b), nullptr);
    // The tree sort count follows the list.
    EXPECT_EQ(s.treeSortGroupCount, 4);
    EXPECT_EQ(kit.item("C", "c1")->currentMotion->parentGroupIndex, 1);
    EXPECT_EQ(kit.item("D", "d1")->currentMotion->parentGroupIndex, 2) << "still C";
    EXPECT_EQ(kit.item("Cam", "cam")->currentMotion->parentGroupIndex, -1);
    EXPECT_EQ(b1->getMotion3d(walk)->parentGroupIndex, 3) << "the removed group's motions follow too";
    ASSERT_NE(s.removedGroups, nullptr);
    // B is moved to removedGroups, not deleted, and the camera and check object still point into
    // it.
    EXPECT_EQ(s.removedGroups->getObject(0), b);
    EXPECT_EQ(s.camera, b1);
    EXPECT_EQ(s.checkObject, b1);

    // A second removal in front of D renumbers the kept group's motions too.
    s.removeObject(n.a);
    // Removing A, index 1: D goes from 2 to 1, walk from 3 to 2, and C, whose parent was A, goes
    // to -1.
    EXPECT_EQ(kit.item("D", "d1")->currentMotion->parentGroupIndex, 1);
    EXPECT_EQ(kit.item("C", "c1")->currentMotion->parentGroupIndex, -1);
    EXPECT_EQ(b1->getMotion3d(walk)->parentGroupIndex, 2);
    EXPECT_EQ(s.removedGroups->size, 2);

    // An unknown name removes nothing.
    s.removeObject(n.none);
    EXPECT_EQ(kit.groupCount(), 3);
    EXPECT_EQ(s.treeSortGroupCount, 3);
}

TEST(Scene3dCommands, RemovingTheOnlyGroupThenImportingAgain)
{
    CommandsKit kit;
    kit.addGroup("A", {"a1"});
    Names n;
    kit.scene->removeObject(n.a);
    EXPECT_EQ(kit.groupCount(), 0);
    // The last removal also drops the list's slot array.
    EXPECT_EQ(kit.scene->groupList->slots, nullptr);
    EXPECT_EQ(kit.scene->getObject3d(n.a), nullptr);

    LwsScene other;
    // One object is written as a scene file for the import.
    other.objects = {cubeAt(2)};
    kit.dir.write("data/Scene/other.lws", LwsWriter::text(other));
    String file("data/Scene/other.lws"), key("Imported"), parent("A"), name("Named");
    // Importing into the empty list makes this the only group and brings the tree sort count to 1.
    Object3d* group = kit.scene->addObject3d(file, key);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.group(0), group);
    EXPECT_EQ(kit.scene->treeSortGroupCount, 1);
    // The overloads with a name, with a parent and a name, and without a loading label all keep
    // the tree sort count equal to the group count.
    EXPECT_NE(kit.scene->addObject3d(file, key, name), nullptr);
    EXPECT_NE(kit.scene->addObject3d(file, key, parent, name), nullptr);
    kit.scene->addObject3dNoLoadingLabel(file, key, parent, name);
    EXPECT_EQ(kit.scene->treeSortGroupCount, kit.groupCount());

    String missing("data/Scene/missing.lws");
    // A failed import must leave the list as it was.
    const int before = kit.groupCount();
    // A file that does not exist adds no group.
    kit.scene->addObject3d(missing, key);
    EXPECT_EQ(kit.groupCount(), before);
}
