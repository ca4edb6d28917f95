// The scene-name commands: which scene a name finds, what a name that finds
// none gives back, which argument names the scene, and the effect each
// family has on the scene it found.
#include <gtest/gtest.h>

#include "CollisionObject.h"
#include "EngineTestKit.h"
#include "IntArrayList.h"
#include "SampleDataSet.h"
#include "../scene/Scene3dCommandsKit.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Path of the scene file that the fixture writes. The thing-first rows pass it as the file to load
// from. No scene is ever registered under this path, so passing it as a scene name finds nothing.
const char* kOther = "data/Scene16/other.lws";

// Groups A (a1, a2), B (b1..b5), C (c1) and a camera group D (d1), made in
// code in the empty scenes "intro" and "tunnel"; every item has a ramp
// motion keyed by its name. "data/Scene16/other.lws" holds an object a1 at
// x 5 and a camera at x 7.
struct CommandScenes : EngineKit {
    // Both registered scenes get the same four groups, so the untouched one can be compared, as
    // text, against what it held before a call on the other.
    CommandScenes()
    {
        // X.lwo is the replacement mesh for setLwo and the file for addLwoToScene. a1.lwo sits
        // beside it under the same directory.
        dir.write("data/object/a1.lwo", cubeObject());
        dir.write("data/object/X.lwo", cubeObject());
        // The file scene holds one object, a1, still at x 5, and a camera still at x 7. It gives
        // the add rows something real to load.
        LwsScene other;
        LwsObject a1;
        a1.path = "Objects/a1.lwo";
        a1.motion = LwsMotion::still(5, 0, 0);
        other.objects = {a1};
        LwsCamera camera;
        camera.motion = LwsMotion::still(7, 0, 0);
        other.camera = camera;
        dir.write(kOther, LwsWriter::text(other));
        // Each scene is created empty and registered under its key, then filled by hand through
        // the scene's own group list rather than through engine commands.
        for (const char* name : {"intro", "tunnel"}) {
            engine->addEmptySceneSoftware(String(name));
            Scene3d* s = scene(name);
            addGroup(s, "A", {"a1", "a2"});
            addGroup(s, "B", {"b1", "b2", "b3", "b4", "b5"});
            addGroup(s, "C", {"c1"});
            // Group D's root is given the Camera type, so setCamera, the camera tasks and
            // setAnotherCameraRoot have a camera to find.
            addGroup(s, "D", {"d1"}, EngineObject3d::Camera);
            // A non-empty starting text makes resetFrontText and initFrontText change what state()
            // prints.
            s->frontText = "start";
        }
    }
    // Looks the scene up through the engine's registry by key, the same lookup the commands under
    // test are expected to use.
    Scene3d* scene(const char* name) { return engine->getScene(String(name)); }
    // Builds one group in scene s under the key. It adds one item per name, each named and given a
    // ramp motion stored under its own name, and makes the first item the group's root. Only that
    // root gets rootType.
    void addGroup(Scene3d* s, const char* key, std::vector<const char*> const& names,
                  int rootType = EngineObject3d::Mesh)
    {
        // The group is built from the scene's own image, texture, screen-handler, object-cache and
        // group lists, so it works against the same data as the rest of the scene.
        auto* group = new Object3d(s->imageList, s->textureList, s->screenHandler, s->objectCache, s->groupList);
        // addLast appends, so the group order is the call order: A is index 0, B 1, C 2 and D 3. A
        // later L group comes after them.
        s->groupList->addLast(group, String(key));
        String groupName(key);
        for (const char* name : names) {
            String itemName(name);
            // The item is added under its own name, and its group name and group are passed along
            // with it.
            EngineObject3d* item = group->addLwoObject(itemName, true, groupName, group);
            item->name = itemName;
            // The motion is stored under the item's name, so a1 owns a motion "a1". A group-wide
            // setMotion3d with "a1" therefore reaches only that item.
            item->addMotion3d(rampMotion(), itemName);
        }
        // The root is the first child: a1, b1, c1 and d1. The group rows whose checks read a1 rely
        // on this.
        group->root = group->children->getObject(0);
        // Only the root's type is set here; the other children keep whatever type addLwoObject
        // gave them.
        group->root->type = rootType;
        // Runs once after each group is added, so the scene's sort data follows the group list as
        // it grows.
        s->resizeTreeSort();
    }
};

// Reads an item straight from the scene, not through Engine3d. A check therefore sees the scene's
// real contents whatever the engine's registry holds.
EngineObject3d* itemOf(Scene3d& s, const char* group, const char* name)
{
    String g(group), n(name);
    return s.getObject3dChildByName(g, n);
}

// Everything the commands can change in a scene (and the shared object
// cache), as text: two equal texts mean no command touched the scene.
std::string state(Engine3d& engine, Scene3d& s)
{
    // A change in any printed field changes the text. The tests compare whole strings, so a field
    // missing from this text cannot show a change.
    std::ostringstream o;
    // The object-cache size comes first because the cache is shared across scenes. A command that
    // loads into the cache is caught even when no group changes.
    o << "cache " << engine.getObjectCache()->getSize() << " groups " << s.groupList->size << "\n";
    // Groups are printed in list order with their keys. A removal, an addition or a new order
    // changes the text.
    for (int g = 0; g < s.groupList->size; ++g) {
        Object3d* group = s.groupList->getObject(g);
        // The root and the other object fields are printed as pointer values, so pointing at a
        // different object counts as a change.
        o << text(*s.groupList->slots[g]->key) << " speed " << group->animSpeed << " once " << group->updateOneTime
          << "/" << group->updateOneTimeDistance << " root " << group->root << "\n";
        for (int i = 0; i < group->children->size; ++i) {
            EngineObject3d* it = group->children->getObject(i);
            o << " " << text(it->name) << " type " << it->type << " vis " << int(it->visible) << " light "
              << it->lightOption << " prec " << it->precision << " cull " << it->backFaceCull << " transp "
              << int(it->transparent) << int(it->transparentZWrite) << " z " << int(it->zBuffer) << " lit "
              << int(it->lighting) << " pos " << it->defaultPositionX << "," << it->defaultPositionY << ","
              << it->defaultPositionZ << " ang " << it->defaultHeading << "," << it->defaultPitch << ","
              << it->defaultBank << " anim " << it->movementAnimationSpeed << " mesh " << it->mesh << " null "
              << int(it->nullObject) << " motion " << it->currentMotion << " dir " << int(it->directionMovement)
              << int(it->directionMovementKeyBoard) << " root " << it->anotherRoot << " only "
              << int(it->positionOnly) << " rules " << (it->collisionRules ? it->collisionRules->size : -1) << "/"
              << (it->visibilityRules ? it->visibilityRules->size : -1) << " se " << it->startEndDuration;
            // Motion details are printed only for an item that has a current motion. This covers a
            // switch of motion as well as an edit of its values.
            if (SplineOrLinearHandler* m = it->currentMotion) {
                o << " ch";
                // All nine channels are printed. The motion rows write channels 0, 1 and 2 for
                // position and 6, 7 and 8 for size.
                for (int c = 0; c < 9; ++c)
                    o << " " << m->getChannelValue(c);
                o << " keys";
                // Index 1 of each channel's key list is printed. The motion rows check that this
                // value is 9 after writing it.
                for (int c = 0; c < 9; ++c)
                    o << " " << m->getSplineOrLinear(c)->keyValues->getFloat(1);
            }
            o << "\n";
        }
    }
    // Scene-wide fields: text, colours, view port, size and ortho size, scale resolution, flags,
    // frame, task and another-root counts, camera, check object, direction item and chunky buffer.
    o << "text '" << text(s.frontText) << "' " << s.frontTextX << "," << s.frontTextY << " "
      << int(s.frontTextRed) << int(s.frontTextGreen) << int(s.frontTextBlue) << " t" << int(s.textTransparent)
      << " clear " << int(s.clearWithColour) << " bg " << int(s.backgroundRed) << int(s.backgroundGreen)
      << int(s.backgroundBlue) << " " << s.backgroundImage << " dest " << int(s.destRecSet) << " vp "
      << int(s.viewPortSet) << " " << s.viewPortX << "," << s.viewPortY << " " << s.width << "x" << s.height
      << " ortho " << s.orthoWidth << "x" << s.orthoHeight << " scale " << s.scaleResolutionWidth << "x"
      << s.scaleResolutionHeight << " onlyz " << int(s.onlyZBuffer) << " kb " << int(s.keyboardCamera)
      << " reset " << int(s.resetWhenFinished) << " frame " << s.currentFrame << " fire " << int(s.fireOn)
      << " tasks " << s.taskList->getSize() << " roots " << s.anotherRootList->getSize() << " cam " << s.camera
      << " check " << s.checkObject << " dm " << s.directionMovementItem << " chunky " << s.chunkyBuffer
      << " removed " << (s.removedGroups ? s.removedGroups->size : 0) << "\n";
    return o.str();
}

// --- the search ---

TEST(Engine3dCommandsSearch, FindsTheRegistryKeyExactly)
{
    // A fresh fixture per test, so no earlier test's scenes or files carry over.
    CommandScenes kit;
    // A found scene that has not run reports a turn counter of 0. Any miss reports -1.
    EXPECT_EQ(kit.engine->getSceneTurnCounter(String("tunnel")), 0);
    // Case, a trailing space, an empty name and a trailing newline each miss. Matching is on the
    // exact characters.
    for (const char* name : {"Tunnel", "tunnel ", "", "intro\n"})
        EXPECT_EQ(kit.engine->getSceneTurnCounter(String(name)), -1) << "'" << name << "'";
    // The key, not the name stored in the scene.
    kit.scene("tunnel")->setSceneName(String("renamed"));
    EXPECT_EQ(kit.engine->getSceneTurnCounter(String("renamed")), -1);
    EXPECT_EQ(kit.engine->getSceneTurnCounter(String("tunnel")), 0);
    // A default-constructed String misses like the empty literal.
    EXPECT_EQ(kit.engine->getSceneTurnCounter(String()), -1);
}

// --- rows with a result: the value for a scene not found ---

struct Valued {
    // Label printed when an expectation fails. A trailing number gives the call's argument count,
    // which tells overloads apart.
    const char* row;
    // Calls one command with engine e and scene name s and returns its result as text from
    // shown().
    std::function<std::string(Engine3d&, String const&)> call;
    // The text the row must produce when the name finds no scene.
    std::string missing;
};

// Turns any result type into text, so rows returning floats, ints, bools and pointers fit one
// table. A pointer is reduced to "ptr" or "null", so only presence is compared.
template <typename T>
std::string shown(T value)
{
    std::ostringstream o;
    // The pointer test comes first, so no pointer result is streamed as an address or a C string.
    if constexpr (std::is_pointer_v<T>)
        o << (value ? "ptr" : "null");
    else if constexpr (std::is_same_v<T, bool>)
        o << (value ? "true" : "false");
    else
        o << value;
    return o.str();
}

// The lambda captures nothing. The expression can use only e and s, which are the lambda's
// parameter names, and globals such as kOther.
#define VALUED(row, expr, missing) \
    Valued { row, [](Engine3d& e, String const& s) { return shown(expr); }, missing }

// Every command that returns a value, paired with its result for a name that finds no scene. That
// result is -1 for the turn counter and the motion time, 0 for the other numeric queries, false
// for the bool queries and null for pointer results.
std::vector<Valued> valuedRows()
{
    const String f(kOther);
    return {
        VALUED("getSceneTurnCounter", e.getSceneTurnCounter(s), "-1"),
        VALUED("getMotion3dTimeForObject3d", e.getMotion3dTimeForObject3d(s, "A"), "-1"),
        VALUED("getSceneFrame", e.getSceneFrame(s), "0"),
        VALUED("getCalculatedXPosition", e.getCalculatedXPosition(s, "A", "a1"), "0"),
        VALUED("getCalculatedYPosition", e.getCalculatedYPosition(s, "A", "a1"), "0"),
        VALUED("getCalculatedZPosition", e.getCalculatedZPosition(s, "A", "a1"), "0"),
        VALUED("getCalculatedXPositionPreCalc", e.getCalculatedXPositionPreCalc(s, "A", "a1"), "0"),
        VALUED("getCalculatedYPositionPreCalc", e.getCalculatedYPositionPreCalc(s, "A", "a1"), "0"),
        VALUED("getCalculatedZPositionPreCalc", e.getCalculatedZPositionPreCalc(s, "A", "a1"), "0"),
        VALUED("getDefualtXPosition", e.getDefualtXPosition(s, "A", "a1"), "0"),
        VALUED("getDefualtYPosition", e.getDefualtYPosition(s, "A", "a1"), "0"),
        VALUED("getDefualtZPosition", e.getDefualtZPosition(s, "A", "a1"), "0"),
        VALUED("checkIfMotion3dForObject3dIsFinished", e.checkIfMotion3dForObject3dIsFinished(s, "A", "a1"), "0"),
        VALUED("checkIfSceneIsFinished", e.checkIfSceneIsFinished(s), "false"),
        VALUED("getXEvent 4", e.getXEvent(s, "A", "a2", "rule"), "false"),
        VALUED("getXEvent 3", e.getXEvent(s, "A", "rule"), "false"),
        VALUED("getYEvent 4", e.getYEvent(s, "A", "a2", "rule"), "false"),
        VALUED("getYEvent 3", e.getYEvent(s, "A", "rule"), "false"),
        VALUED("getPalette", e.getPalette(s), "null"),
        VALUED("getTextureUsedList", e.getTextureUsedList(s), "null"),
        VALUED("getCamera", e.getCamera(s), "null"),
        VALUED("getSceneObject", e.getSceneObject(s, "A"), "null"),
        VALUED("getObject3dChildByName", e.getObject3dChildByName(s, "A", "a1"), "null"),
        VALUED("addObject3dToScene 5", e.addObject3dToScene(String(kOther), s, "K", "", "G"), "null"),
        VALUED("addObject3dToScene 4", e.addObject3dToScene(String(kOther), s, "K", "G"), "null"),
        VALUED("addObject3dToScene 3", e.addObject3dToScene(String(kOther), s, "K"), "null"),
        VALUED("addLineToScene", e.addLineToScene(s, "line", 0, 0, 0, 1, 1, 1), "null"),
        VALUED("loadBackgroundPicture", e.loadBackgroundPicture(s, "data/sky.rgb"), "null"),
    };
}

// Each row is tried two ways: on a registered engine with an unknown name, and on an engine with
// no scenes using a real name. Both must give the row's missing value.
TEST(Engine3dCommandsMissing, EveryRowWithAResultGivesItsValue)
{
    CommandScenes kit;
    // A default Engine3d with nothing registered, so "intro" finds nothing in it.
    Engine3d bare;
    // Taken before the rows run, so that the adding and loading rows, which return null here, are
    // also shown to leave the scene unchanged.
    const std::string before = state(*kit.engine, *kit.scene("intro"));
    for (Valued const& row : valuedRows()) {
        EXPECT_EQ(row.call(*kit.engine, String("nobody")), row.missing) << row.row;
        EXPECT_EQ(row.call(bare, String("intro")), row.missing) << row.row;
    }
    // After all the rows, including the ones that would add lines, objects or a background, intro
    // must print exactly as before.
    EXPECT_EQ(state(*kit.engine, *kit.scene("intro")), before);
    // Only -1 tells a miss from a scene found.
    EXPECT_EQ(kit.engine->getSceneTurnCounter(String("intro")), 0);
    // Pointer queries on a found scene return non-null, so null here reliably means a miss.
    EXPECT_NE(kit.engine->getSceneObject(String("intro"), String("A")), nullptr);
    EXPECT_NE(kit.engine->getObject3dChildByName(String("intro"), String("A"), String("a1")), nullptr);
    EXPECT_NE(kit.engine->getTextureUsedList(String("intro")), nullptr);
    // In a found scene, an unknown group also gives -1, the same value as a missing scene. The
    // motion-time row alone cannot tell the two apart.
    EXPECT_FLOAT_EQ(kit.engine->getMotion3dTimeForObject3d(String("intro"), String("nobody")), -1.0f);
}

TEST(Engine3dCommandsMissing, AnEmptyRegistryAnswersEveryRow)
{
    // An EngineKit with no scenes added. Every row must still return its missing value rather than
    // touch an empty registry.
    EngineKit kit;
    for (Valued const& row : valuedRows())
        EXPECT_EQ(row.call(*kit.engine, String("intro")), row.missing) << row.row;
}

// --- rows without a result: the effect on the scene found, none elsewhere ---

struct Effect {
    // Label printed on failure. The number in it is the argument count of the overload.
    const char* row;
    // Runs the command against engine e with scene name s and returns nothing.
    std::function<void(Engine3d&, String const&)> call;
    // True once the call has reached its scene.
    std::function<bool(Scene3d&)> seen;
};

// Both lambdas capture nothing. The call uses e and s, and the check reads the scene through sc.
#define EFFECT(row, expr, check) \
    Effect { row, [](Engine3d& e, String const& s) { expr; }, [](Scene3d& sc) { return check; } }

// A global array, so its address outlives every kit. setChunkyBuffer's row compares the stored
// pointer with it.
int outsideBuffer[4];
// Finds a group by its key through the scene's own lookup.
Object3d* groupOf(Scene3d& s, const char* name)
{
    String n(name);
    return s.getObject3d(n);
}
EngineObject3d* a1(Scene3d& s) { return itemOf(s, "A", "a1"); }
EngineObject3d* a2(Scene3d& s) { return itemOf(s, "A", "a2"); }
// Counts collision rules, treating a missing item or missing list as 0, so a check reads 0 instead
// of failing before the rule exists.
int rules(EngineObject3d* it) { return it && it->collisionRules ? it->collisionRules->size : 0; }
// The same guard for visibility rules.
int sights(EngineObject3d* it) { return it && it->visibilityRules ? it->visibilityRules->size : 0; }
// Reads index 1 of one channel's key list in the item's current motion. The caller must pass an
// item that has a current motion.
float key1(EngineObject3d* it, int channel)
{
    return it->currentMotion->getSplineOrLinear(channel)->keyValues->getFloat(1);
}

// Rows on groups and items, and on the scene's own fields.
std::vector<Effect> itemEffects()
{
    // Each check must be false on the fixture's starting values and true after the call on the
    // named scene. Group-wide rows check a1, the root. The scene-wide rows setSceneLightOptionType
    // and setLwoAnimSpeed 2 check c1 in another group. setLwoLighting 4 also checks that a1 stays
    // lit, so only the named item changes.
    return {
        EFFECT("setObjectChildVisibly", e.setObjectChildVisibly(s, "A", "a2", false), a2(sc)->visible == 0),
        EFFECT("setObject3dVisibly", e.setObject3dVisibly(s, "A", false), a1(sc)->visible == 0),
        EFFECT("setPrecisionTMap", e.setPrecisionTMap(s, "A", 3), a2(sc)->precision == 3),
        EFFECT("setLightOptionType", e.setLightOptionType(s, "A", 2), a2(sc)->lightOption == 2),
        EFFECT("setSceneLightOptionType", e.setSceneLightOptionType(s, 2),
               itemOf(sc, "C", "c1")->lightOption == 2),
        EFFECT("setBackFaceCull", e.setBackFaceCull(s, "A", "a2", false), a2(sc)->backFaceCull == 0),
        EFFECT("setTransparent", e.setTransparent(s, "A", "a2", true), a2(sc)->transparent == 1),
        EFFECT("setTransparentZWriteEnable", e.setTransparentZWriteEnable(s, "A", "a2", true),
               a2(sc)->transparentZWrite == 1),
        EFFECT("setZBuffer", e.setZBuffer(s, "A", "a2", false), a2(sc)->zBuffer == 0),
        EFFECT("setLwoLighting 4", e.setLwoLighting(s, "A", "a2", false), a2(sc)->lighting == 0 && a1(sc)->lighting),
        EFFECT("setLwoLighting 3", e.setLwoLighting(s, "A", false), a1(sc)->lighting == 0),
        EFFECT("setAnimSpeed", e.setAnimSpeed(s, "A", 2.0f), a1(sc)->movementAnimationSpeed == 2.0f),
        EFFECT("setLwoAnimSpeed 3", e.setLwoAnimSpeed(s, "A", 2.0f), a1(sc)->movementAnimationSpeed == 2.0f),
        EFFECT("setLwoAnimSpeed 2", e.setLwoAnimSpeed(s, 2.0f), itemOf(sc, "C", "c1")->movementAnimationSpeed == 2.0f),
        EFFECT("setUpdateOneTime", e.setUpdateOneTime(s, "A", true), groupOf(sc, "A")->updateOneTime == 1),
        EFFECT("setUpdateOneTimeDistance", e.setUpdateOneTimeDistance(s, "A", 7),
               groupOf(sc, "A")->updateOneTimeDistance == 7),
        EFFECT("setDefualtXPosition", e.setDefualtXPosition(s, "A", "a2", 4), a2(sc)->defaultPositionX == 4),
        EFFECT("setDefualtYPosition", e.setDefualtYPosition(s, "A", "a2", 4), a2(sc)->defaultPositionY == 4),
        EFFECT("setDefualtZPosition", e.setDefualtZPosition(s, "A", "a2", 4), a2(sc)->defaultPositionZ == 4),
        EFFECT("setDefualtXAngle", e.setDefualtXAngle(s, "A", "a2", 4), a2(sc)->defaultHeading == 4),
        EFFECT("setDefualtYAngle", e.setDefualtYAngle(s, "A", "a2", 4), a2(sc)->defaultPitch == 4),
        EFFECT("setDefualtZAngle", e.setDefualtZAngle(s, "A", "a2", 4), a2(sc)->defaultBank == 4),
        EFFECT("setObjectChildXPositionMotion", e.setObjectChildXPositionMotion(s, "A", "a2", 9, 1),
               key1(a2(sc), 0) == 9),
        EFFECT("setObjectChildYPositionMotion", e.setObjectChildYPositionMotion(s, "A", "a2", 9, 1),
               key1(a2(sc), 1) == 9),
        EFFECT("setObjectChildZPositionMotion", e.setObjectChildZPositionMotion(s, "A", "a2", 9, 1),
               key1(a2(sc), 2) == 9),
        EFFECT("setObjectChildXSizeMotion", e.setObjectChildXSizeMotion(s, "A", "a2", 9, 1), key1(a2(sc), 6) == 9),
        EFFECT("setObjectChildYSizeMotion", e.setObjectChildYSizeMotion(s, "A", "a2", 9, 1), key1(a2(sc), 7) == 9),
        EFFECT("setObjectChildZSizeMotion", e.setObjectChildZSizeMotion(s, "A", "a2", 9, 1), key1(a2(sc), 8) == 9),
        EFFECT("setCamera 2", e.setCamera(s, "D"), sc.camera == itemOf(sc, "D", "d1")),
        EFFECT("setCamera 3", e.setCamera(s, "D", true), sc.camera == itemOf(sc, "D", "d1")),
        EFFECT("setCheckObject", e.setCheckObject(s, "A"), sc.checkObject == a1(sc)),
        EFFECT("removeObjectFromScene", e.removeObjectFromScene(s, "C"), sc.groupList->size == 3),
        EFFECT("removeLineFromScene", e.removeLineFromScene(s, "C"), sc.groupList->size == 3),
        EFFECT("setAnotherObject3dChildRoot", e.setAnotherObject3dChildRoot(s, "a1", "B", "b2"),
               sc.anotherRootList->getSize() == 1 && a1(sc)->anotherRoot != nullptr),
        EFFECT("setChunkyBuffer", e.setChunkyBuffer(s, outsideBuffer), sc.chunkyBuffer == outsideBuffer),
        EFFECT("setOnlyZBuffer", e.setOnlyZBuffer(s, true), sc.onlyZBuffer == 1),
        EFFECT("setKeyBoardCamera", e.setKeyBoardCamera(s, true), sc.keyboardCamera == 1),
        EFFECT("setSceneFrame", e.setSceneFrame(s, 12), sc.currentFrame == 12),
        EFFECT("resetSceneIfFinished", e.resetSceneIfFinished(s, false), sc.resetWhenFinished == 0),
        EFFECT("setSceneScaleResolution", e.setSceneScaleResolution(s, 320, -1),
               sc.scaleResolutionWidth == 320 && sc.scaleResolutionHeight == -1),
        EFFECT("setViewPort 5", e.setViewPort(s, 1, 2, 64, 48), sc.viewPortSet == 1 && sc.width == 64),
        EFFECT("setDestRec", e.setDestRec(s, 1, 2, 3, 4), sc.destRecSet == 1),
        EFFECT("setTextTransparent", e.setTextTransparent(s, true), sc.textTransparent == 1),
        EFFECT("initFrontText 2", e.initFrontText(s, "hi"), sc.frontText == "hi"),
        EFFECT("initFrontText 4", e.initFrontText(s, "hi", 3, 4), sc.frontText == "hi" && sc.frontTextY == 4),
        EFFECT("initFrontText 7", e.initFrontText(s, "hi", 3, 4, 1, 2, 3),
               sc.frontTextX == 3 && sc.frontTextRed == 1 && sc.frontTextBlue == 3),
        EFFECT("setClearBackBufferWithColour", e.setClearBackBufferWithColour(s, false), sc.clearWithColour == 0),
        EFFECT("setBackGroundColour", e.setBackGroundColour(s, 1, 2, 3),
               sc.backgroundRed == 1 && sc.backgroundGreen == 2 && sc.backgroundBlue == 3),
        EFFECT("setFire", e.setFire(s, 1, 80, 199, 8, 1, 0.5f, 32, 24), sc.fireOn == 1),
        EFFECT("setStartEndPositionObject",
               e.setStartEndPositionObject(s, "A", "a2", nullptr, nullptr, 0, 10, 0, 0, 0, 0),
               a2(sc)->startEndDuration == 10),
        EFFECT("addSwitchCameraTask", e.addSwitchCameraTask(s, "D", "D", 5), sc.taskList->getSize() == 1),
        EFFECT("addRemoveTask", e.addRemoveTask(s, "A", "B", "", "", "", 5), sc.taskList->getSize() == 1),
        EFFECT("addDirectionMomvementTask", e.addDirectionMomvementTask(s, "A", "a1", 1, "x", 1, 1, 1),
               sc.taskList->getSize() == 1),
        EFFECT("setDirectionMovementValues", e.setDirectionMovementValues(s, "A", 1, 2, 3, "a1", "a1"),
               sc.directionMovementItem == a1(sc)),
        EFFECT("setDirectionMovement 4", e.setDirectionMovement(s, "A", "a2", true), a2(sc)->directionMovement == 1),
        EFFECT("setDirectionMovement 3", e.setDirectionMovement(s, "A", true), a1(sc)->directionMovement == 1),
        EFFECT("setDirectionMovementKeyBoard", e.setDirectionMovementKeyBoard(s, "A", "a2", false),
               a2(sc)->directionMovementKeyBoard == 0),
        EFFECT("addXEvent", e.addXEvent(s, "A", "a2", "B", "rule", "b1", "b2"), rules(a2(sc)) == 1),
        EFFECT("addYEvent", e.addYEvent(s, "A", "a2", "B", "rule", "b1", "b2"), rules(a2(sc)) == 1),
        EFFECT("addXCollision 10", e.addXCollision(s, "A", "B", "rule", "b1", "b2", "b3", "b4", "b5", "C"),
               rules(a1(sc)) == 1),
        EFFECT("addYCollision 10", e.addYCollision(s, "A", "B", "rule", "b1", "b2", "b3", "b4", "b5", "C"),
               rules(a1(sc)) == 1),
        EFFECT("addXCollision 9", e.addXCollision(s, "A", "rule", "a2", "B", "C", "D", "d1", "C"), rules(a1(sc)) == 1),
        EFFECT("addYCollision 9", e.addYCollision(s, "A", "rule", "a2", "B", "C", "D", "d1", "C"), rules(a1(sc)) == 1),
        EFFECT("addCheckObjectVisible 6", e.addCheckObjectVisible(s, "A", "B", "rule", "b1", "C"),
               sights(a1(sc)) + rules(a1(sc)) == 1),
        EFFECT("addCheckObjectVisible 5", e.addCheckObjectVisible(s, "A", "rule", "B", "C"),
               sights(a1(sc)) + rules(a1(sc)) == 1),
        EFFECT("resetFrontText", e.resetFrontText(s), sc.frontText.getLength() == 0),
    };
}

// For every row, a miss must change neither scene and must not satisfy the check. A hit must
// change only the named scene, and the change must show in state().
TEST(Engine3dCommandsEffects, ARowChangesOnlyTheSceneItNames)
{
    for (Effect const& row : itemEffects()) {
        // A new kit for each row, so no row sees another row's changes.
        CommandScenes kit;
        Scene3d& intro = *kit.scene("intro");
        Scene3d& tunnel = *kit.scene("tunnel");
        const std::string introBefore = state(*kit.engine, intro);
        const std::string tunnelBefore = state(*kit.engine, tunnel);
        row.call(*kit.engine, String("nobody"));
        // The key differs only in case, so this must miss as well.
        row.call(*kit.engine, String("Tunnel"));
        EXPECT_TRUE(state(*kit.engine, intro) == introBefore) << row.row;
        EXPECT_TRUE(state(*kit.engine, tunnel) == tunnelBefore) << row.row;
        // The check is still false after both misses. This also proves the check was false on the
        // starting values.
        EXPECT_FALSE(row.seen(tunnel)) << row.row;
        row.call(*kit.engine, String("tunnel"));
        EXPECT_TRUE(row.seen(tunnel)) << row.row;
        // The changed field must be one that state() prints, or this comparison fails even though
        // the check passed.
        EXPECT_TRUE(state(*kit.engine, tunnel) != tunnelBefore) << row.row;
        EXPECT_TRUE(state(*kit.engine, intro) == introBefore) << row.row;
        Engine3d bare;
        // An engine with no scenes, given a real name. The call must simply return.
        row.call(bare, String("tunnel"));
    }
}

// Rows whose effect needs more than these scenes hold (meshes, a run, a
// file, rules set up first) or that change nothing by design: a name that
// finds no scene leaves every scene as it was, and on the scene found they
// run safely.
std::vector<Effect> quietRows()
{
    // These rows have no check to make, so the seen function always reports true.
    auto none = [](Scene3d&) { return true; };
    std::vector<std::pair<const char*, std::function<void(Engine3d&, String const&)>>> calls = {
        {"setLwo", [](Engine3d& e, String const& s) { e.setLwo(s, "A", "a2", "X"); }},
        {"setLwoToNull", [](Engine3d& e, String const& s) { e.setLwoToNull(s, "A", "a2"); }},
        {"setParentCamera", [](Engine3d& e, String const& s) { e.setParentCamera(s, "A", "a2", "D"); }},
        {"setCameraParentObject", [](Engine3d& e, String const& s) { e.setCameraParentObject(s, "A", "a2", "D"); }},
        {"forceResetForMotion3d", [](Engine3d& e, String const& s) { e.forceResetForMotion3d(s, "A", "a2"); }},
        {"calcPositionOnly", [](Engine3d& e, String const& s) { e.calcPositionOnly(s, "A", "a2"); }},
        {"setChannelAllValues", [](Engine3d& e, String const& s) { e.setChannelAllValues(s, "A", "a2", 0, 3); }},
        {"setCameraParentOptionToRotationOnly",
         [](Engine3d& e, String const& s) { e.setCameraParentOptionToRotationOnly(s, "D"); }},
        {"setCameraXPosition", [](Engine3d& e, String const& s) { e.setCameraXPosition(s, 1); }},
        {"setCameraYPosition", [](Engine3d& e, String const& s) { e.setCameraYPosition(s, 1); }},
        {"setCameraZPosition", [](Engine3d& e, String const& s) { e.setCameraZPosition(s, 1); }},
        {"preCalcScene", [](Engine3d& e, String const& s) { e.preCalcScene(s, 3); }},
        {"setViewPort 1", [](Engine3d& e, String const& s) { e.setViewPort(s); }},
        {"setBackgroundPosition", [](Engine3d& e, String const& s) { e.setBackgroundPosition(s, 3, 4); }},
        {"setBackgroundPositionStatic", [](Engine3d& e, String const& s) { e.setBackgroundPositionStatic(s, 3, 4); }},
        {"removeGroup", [](Engine3d& e, String const& s) { e.removeGroup(s, "A", "B"); }},
        {"removeGroupAndSetRootNull", [](Engine3d& e, String const& s) { e.removeGroupAndSetRootNull(s, "A", "B"); }},
        {"resetAnotherRoot", [](Engine3d& e, String const& s) { e.resetAnotherRoot(s); }},
        {"setAnotherLightRoot", [](Engine3d& e, String const& s) { e.setAnotherLightRoot(s, "a1", "B", "b2"); }},
        {"setAnotherCameraRoot", [](Engine3d& e, String const& s) { e.setAnotherCameraRoot(s, "d1", "B", "b2"); }},
        {"removeAllTasks", [](Engine3d& e, String const& s) { e.removeAllTasks(s); }},
        {"removeCollisionObject 4", [](Engine3d& e, String const& s) { e.removeCollisionObject(s, "A", "a2", "r"); }},
        {"removeCollisionObject 3", [](Engine3d& e, String const& s) { e.removeCollisionObject(s, "A", "r"); }},
        {"removeCollisionObjects 3", [](Engine3d& e, String const& s) { e.removeCollisionObjects(s, "A", "a2"); }},
        {"removeCollisionObjects 2", [](Engine3d& e, String const& s) { e.removeCollisionObjects(s, "A"); }},
        {"removeCollisionObjects 1", [](Engine3d& e, String const& s) { e.removeCollisionObjects(s); }},
        {"setCollisionObject 4", [](Engine3d& e, String const& s) { e.setCollisionObject(s, "A", "a2", "r"); }},
        {"setCollisionObject 3", [](Engine3d& e, String const& s) { e.setCollisionObject(s, "A", "r"); }},
        {"setCollisionDistanceFall 5",
         [](Engine3d& e, String const& s) { e.setCollisionDistanceFall(s, "A", "a2", "r", 1); }},
        {"setCollisionDistanceFall 4", [](Engine3d& e, String const& s) { e.setCollisionDistanceFall(s, "A", "r", 1); }},
        {"setCollisionDistanceLimits 6",
         [](Engine3d& e, String const& s) { e.setCollisionDistanceLimits(s, "A", "a2", "r", 1, 2); }},
        {"setCollisionDistanceLimits 5",
         [](Engine3d& e, String const& s) { e.setCollisionDistanceLimits(s, "A", "r", 1, 2); }},
        {"addCheckObjectSight 4", [](Engine3d& e, String const& s) { e.addCheckObjectSight(s, "A", "a2", "r"); }},
        {"addCheckObjectSight 3", [](Engine3d& e, String const& s) { e.addCheckObjectSight(s, "A", "r"); }},
        {"setDirectionMovementResetPosition",
         [](Engine3d& e, String const& s) { e.setDirectionMovementResetPosition(s, "A", "a2", "B", "b1"); }},
        {"setFireTexture", [](Engine3d& e, String const& s) { e.setFireTexture(s, "none", 1, 80, 199, 8, 1, 0.5f); }},
        {"loadAScenesTextures", [](Engine3d& e, String const& s) { e.loadAScenesTextures(s); }},
        {"loadLwoAndTextureForScene", [](Engine3d& e, String const& s) { e.loadLwoAndTextureForScene(s, false, true); }},
        {"loadLwoAndTextureForSceneTemporaryCached",
         [](Engine3d& e, String const& s) { e.loadLwoAndTextureForSceneTemporaryCached(s); }},
        {"showNulls", [](Engine3d& e, String const& s) { e.showNulls(s); }},
        {"showBones", [](Engine3d& e, String const& s) { e.showBones(s); }},
        {"showLights", [](Engine3d& e, String const& s) { e.showLights(s); }},
        {"setMotion3d 4", [](Engine3d& e, String const& s) { e.setMotion3d(s, "A", "a2", "a2"); }},
        {"setMotion3d 5", [](Engine3d& e, String const& s) { e.setMotion3d(s, "A", "a2", "a2", 5.0f); }},
        {"setMotion3d 3", [](Engine3d& e, String const& s) { e.setMotion3d(s, "A", "a1"); }},
        {"setMotion3d 4f", [](Engine3d& e, String const& s) { e.setMotion3d(s, "A", "a1", 5.0f); }},
    };
    std::vector<Effect> rows;
    // Each call is wrapped as an Effect with the always-true check, to share the Effect shape.
    for (auto& [name, call] : calls)
        rows.push_back(Effect{name, call, none});
    return rows;
}

TEST(Engine3dCommandsEffects, QuietRowsChangeNoSceneForAMissingName)
{
    // One kit for all the rows: a miss is required to change nothing, so the rows cannot disturb
    // each other before the final loop.
    CommandScenes kit;
    Scene3d& intro = *kit.scene("intro");
    Scene3d& tunnel = *kit.scene("tunnel");
    const std::string introBefore = state(*kit.engine, intro);
    const std::string tunnelBefore = state(*kit.engine, tunnel);
    Engine3d bare;
    for (Effect const& row : quietRows()) {
        // Unknown name, empty name, and a real name on an engine with no scenes. After each row,
        // both scenes must print as before.
        row.call(*kit.engine, String("nobody"));
        row.call(*kit.engine, String(""));
        row.call(bare, String("tunnel"));
        EXPECT_TRUE(state(*kit.engine, intro) == introBefore) << row.row;
        EXPECT_TRUE(state(*kit.engine, tunnel) == tunnelBefore) << row.row;
    }
    // Output the rows print while working on a found scene is captured and thrown away, so it does
    // not appear in the test log.
    testing::internal::CaptureStdout();
    // Every row now runs on "tunnel". Only finishing without a crash is required there; tunnel may
    // change.
    for (Effect const& row : quietRows())
        row.call(*kit.engine, String("tunnel"));
    testing::internal::GetCapturedStdout();
    // Work on tunnel must leave intro as it was.
    EXPECT_TRUE(state(*kit.engine, intro) == introBefore);
}

// --- the rows that name the thing first and the scene second ---

struct ThingFirst {
    // Label printed on failure.
    const char* row;
    // The file the row loads from, which is its first argument.
    const char* thing;
    // Called with the thing first and the scene name second.
    std::function<void(Engine3d&, String const&, String const&)> call;
};

TEST(Engine3dCommandsOrder, SevenRowsNameTheSceneSecond)
{
    // The five add-object rows and addCamera load from the file scene. addLwoToScene loads the X
    // mesh. addMotion3dToObject3d adds a motion named "walk" to group A.
    const std::vector<ThingFirst> rows = {
        {"addCamera", kOther, [](Engine3d& e, String const& t, String const& s) { e.addCamera(t, s); }},
        {"addLwoToScene", "data/object/X.lwo",
         [](Engine3d& e, String const& t, String const& s) { e.addLwoToScene(t, s); }},
        {"addMotion3dToObject3d", kOther,
         [](Engine3d& e, String const& t, String const& s) { e.addMotion3dToObject3d(t, s, "A", "walk"); }},
        {"addObject3dToSceneNoLoadingLabel", kOther,
         [](Engine3d& e, String const& t, String const& s) { e.addObject3dToSceneNoLoadingLabel(t, s, "K", "", "G"); }},
        {"addObject3dToScene 5", kOther,
         [](Engine3d& e, String const& t, String const& s) { e.addObject3dToScene(t, s, "K", "", "G"); }},
        {"addObject3dToScene 4", kOther,
         [](Engine3d& e, String const& t, String const& s) { e.addObject3dToScene(t, s, "K", "G"); }},
        {"addObject3dToScene 3", kOther,
         [](Engine3d& e, String const& t, String const& s) { e.addObject3dToScene(t, s, "K"); }},
    };
    for (ThingFirst const& row : rows) {
        // A new kit per row, so each row starts from four groups in both scenes.
        CommandScenes kit;
        Scene3d& intro = *kit.scene("intro");
        const std::string before = state(*kit.engine, intro);
        testing::internal::CaptureStdout();
        // The scene's name second: with no scene "other", nothing changes.
        row.call(*kit.engine, String("intro"), String("other"));
        // The arguments swapped: the file path as the scene name. No scene has that key, so this
        // must also leave intro alone.
        row.call(*kit.engine, String("intro"), String(row.thing));
        EXPECT_TRUE(state(*kit.engine, intro) == before) << row.row;
        // The right order: the thing first, then the scene "intro".
        row.call(*kit.engine, String(row.thing), String("intro"));
        testing::internal::GetCapturedStdout();
        String walk("walk");
        // Adding a named motion need not change anything state() prints. For that row, the test
        // instead requires that a1 now holds a motion "walk".
        EXPECT_TRUE(state(*kit.engine, intro) != before || itemOf(intro, "A", "a1")->getMotion3d(walk) != nullptr)
            << row.row;
        // Loading into intro must not add a group to tunnel.
        EXPECT_EQ(kit.scene("tunnel")->groupList->size, 4) << row.row;
    }
}

// --- the rows with a telling form ---

TEST(Engine3dCommandsTelling, AnotherRootRowsPassTheirItemType)
{
    // A fourth root type is needed, so this test adds a Light group L with root l1 to intro. a1 is
    // a Mesh root, l1 a Light root and d1 a Camera root.
    CommandScenes kit;
    Scene3d& s = *kit.scene("intro");
    kit.addGroup(&s, "L", {"l1"}, EngineObject3d::Light);
    EngineObject3d* light = itemOf(s, "L", "l1");
    EngineObject3d* camera = itemOf(s, "D", "d1");
    // Each row finds only a root of its own type.
    kit.engine->setAnotherLightRoot(String("intro"), String("a1"), String("B"), String("b2"));
    kit.engine->setAnotherCameraRoot(String("intro"), String("l1"), String("B"), String("b2"));
    kit.engine->setAnotherObject3dChildRoot(String("intro"), String("d1"), String("B"), String("b2"));
    EXPECT_EQ(a1(s)->anotherRoot, nullptr);
    EXPECT_EQ(light->anotherRoot, nullptr);
    EXPECT_EQ(camera->anotherRoot, nullptr);
    // Now each row gets an item of its own type, and each item gains another root.
    kit.engine->setAnotherLightRoot(String("intro"), String("l1"), String("B"), String("b2"));
    kit.engine->setAnotherCameraRoot(String("intro"), String("d1"), String("B"), String("b2"));
    kit.engine->setAnotherObject3dChildRoot(String("intro"), String("a1"), String("B"), String("b2"));
    EXPECT_NE(a1(s)->anotherRoot, nullptr);
    EXPECT_NE(light->anotherRoot, nullptr);
    EXPECT_NE(camera->anotherRoot, nullptr);
    // Called last, with no check after it, to run the reset on roots that are really set.
    kit.engine->resetAnotherRoot(String("intro"));
}

// Channel 0 of the ramp motions runs from 0 at frame 0 to 100 at frame 100.
float x(EngineObject3d* item)
{
    // The channel value of the current motion. With the ramp this equals the frame, so frame 40
    // gives 40.
    return item->currentMotion->getChannelValue(0);
}

TEST(Engine3dCommandsTelling, MotionRowsTakeMinusOneForNoFrame)
{
    CommandScenes kit;
    // Each case is run through the engine's commands against intro, then read from the scene
    // directly.
    Scene3d& s = *kit.scene("intro");
    const String intro("intro");
    EngineObject3d* item = a2(s);
    // a2's own ramp, keyed "a2". Each case starts from it, so a switch to walk shows in the
    // pointer.
    SplineOrLinearHandler* own = item->currentMotion;
    // Give a2 the motion of a1 as a second one, ahead in time.
    String walk("walk");
    // A second ramp, stored on a2 alone under "walk". a1 never gets one.
    SplineOrLinearHandler* walking = rampMotion();
    item->addMotion3d(walking, walk);
    // Label printed on failure.
    struct Case {
        const char* label;
        std::function<void(Engine3d&)> call;
        // Expected channel-0 value, and the frame the walk motion must be at, after the call.
        float x;
    };
    // No frame and a frame of -1 both give frame 0. A frame of 0 or more is used as given, so 40
    // gives x 40. The item form and the group form behave alike.
    const std::vector<Case> cases = {
        {"item, no frame", [&](Engine3d& e) { e.setMotion3d(intro, "A", "a2", "walk"); }, 0},
        {"item, frame -1", [&](Engine3d& e) { e.setMotion3d(intro, "A", "a2", "walk", -1.0f); }, 0},
        {"item, frame 40", [&](Engine3d& e) { e.setMotion3d(intro, "A", "a2", "walk", 40.0f); }, 40},
        {"item, frame 0", [&](Engine3d& e) { e.setMotion3d(intro, "A", "a2", "walk", 0.0f); }, 0},
        {"group, no frame", [&](Engine3d& e) { e.setMotion3d(intro, "A", "walk"); }, 0},
        {"group, frame -1", [&](Engine3d& e) { e.setMotion3d(intro, "A", "walk", -1.0f); }, 0},
        {"group, frame 25", [&](Engine3d& e) { e.setMotion3d(intro, "A", "walk", 25.0f); }, 25},
        {"group, frame 0", [&](Engine3d& e) { e.setMotion3d(intro, "A", "walk", 0.0f); }, 0},
    };
    for (Case const& c : cases) {
        // Each case starts again from a2's own motion.
        item->currentMotion = own;
        // The walk motion is put at frame 70 first. A result of 0 therefore shows the call moved
        // it back to frame 0, not that the motion stayed where it was.
        walking->setSceneFrame(70);
        c.call(*kit.engine);
        // Even the group form switches a2, because a2 is in group A and has a motion "walk".
        EXPECT_EQ(item->currentMotion, walking) << c.label;
        EXPECT_FLOAT_EQ(x(item), c.x) << c.label;
        EXPECT_FLOAT_EQ(walking->getSceneFrame(), c.x) << c.label;
    }
    // a1 has no motion of that name and keeps its own.
    EXPECT_EQ(a1(s)->currentMotion, a1(s)->baseMotion);

    // An unknown group switches nothing, and the parents are resolved again.
    SplineOrLinearHandler* root = itemOf(s, "C", "c1")->currentMotion;
    // c1's motion is told to take its parent by name, group "B". Its index is set to 0, which
    // differs from the index the test expects after resolution.
    root->parentByName = 1;
    root->parentName = "B";
    root->parentGroupIndex = 0;
    item->currentMotion = own;
    // An unknown group: a2 keeps its own motion, yet resolving the parent names still runs and
    // turns c1's index from 0 into 2.
    kit.engine->setMotion3d(intro, "nobody", "walk", 5.0f);
    EXPECT_EQ(item->currentMotion, own);
    EXPECT_EQ(root->parentGroupIndex, 2);
    root->parentGroupIndex = 0;
    // The item form with an unknown group resolves the parents the same way.
    kit.engine->setMotion3d(intro, "nobody", "a2", "walk");
    EXPECT_EQ(root->parentGroupIndex, 2);
    // A scene not found resolves nothing.
    root->parentGroupIndex = 0;
    // "other" is not registered in this kit: no parent is resolved and no motion switches.
    kit.engine->setMotion3d(String("other"), "A", "walk");
    EXPECT_EQ(root->parentGroupIndex, 0);
    EXPECT_EQ(item->currentMotion, own);
}

TEST(Engine3dCommandsTelling, EventRowsReadTheRulesFlag)
{
    // Rules are added only to intro, so a query on tunnel finds none.
    CommandScenes kit;
    Scene3d& s = *kit.scene("intro");
    const String intro("intro");
    // An X event on item a2 under rule "hit", and a Y event on a1 under rule "fall".
    kit.engine->addXEvent(intro, "A", "a2", "B", "hit", "b1", "b2");
    kit.engine->addYEvent(intro, "A", "a1", "B", "fall", "b1", "b2");
    String a("A"), a2n("a2"), hit("hit"), fall("fall");
    CollisionObject* xRule = s.getCollisionObject(a, a2n, hit);
    // The three-argument lookup by group and rule finds a1's rule "fall". a1 is the group's root.
    CollisionObject* yRule = s.getCollisionObject(a, fall);
    ASSERT_NE(xRule, nullptr);
    ASSERT_NE(yRule, nullptr);
    // Both flags start at 0, so the queries give false until something sets them.
    EXPECT_FALSE(kit.engine->getXEvent(intro, "A", "a2", "hit"));
    EXPECT_FALSE(kit.engine->getYEvent(intro, "A", "fall"));
    // The flags are set by hand; the queries only read them.
    xRule->xEvent = 1;
    yRule->yEvent = 1;
    EXPECT_TRUE(kit.engine->getXEvent(intro, "A", "a2", "hit"));
    EXPECT_TRUE(kit.engine->getYEvent(intro, "A", "fall"));
    // The four-argument form that names a1 reads the same rule as the three-argument form.
    EXPECT_TRUE(kit.engine->getYEvent(intro, "A", "a1", "fall"));
    // The other flag of the same rule, an unknown rule, group or scene.
    EXPECT_FALSE(kit.engine->getYEvent(intro, "A", "a2", "hit"));
    EXPECT_FALSE(kit.engine->getXEvent(intro, "A", "fall"));
    EXPECT_FALSE(kit.engine->getXEvent(intro, "A", "a2", "miss"));
    EXPECT_FALSE(kit.engine->getXEvent(intro, "Z", "a2", "hit"));
    EXPECT_FALSE(kit.engine->getYEvent(intro, "A", "miss"));
    // Tunnel has no rules at all, so the same query there gives false.
    EXPECT_FALSE(kit.engine->getXEvent(String("tunnel"), "A", "a2", "hit"));
}

TEST(Engine3dCommandsTelling, SceneClockRows)
{
    CommandScenes kit;
    const String intro("intro");
    // A scene that has not run reports frame 0.
    EXPECT_FLOAT_EQ(kit.engine->getSceneFrame(intro), 0.0f);
    // Nothing sets the finished flag: false at frame 0.0 as elsewhere.
    EXPECT_FALSE(kit.engine->checkIfSceneIsFinished(intro));
    // Setting intro's frame changes only intro; tunnel stays at 0.
    kit.engine->setSceneFrame(intro, 7);
    EXPECT_FLOAT_EQ(kit.engine->getSceneFrame(intro), 7.0f);
    EXPECT_FLOAT_EQ(kit.engine->getSceneFrame(String("tunnel")), 0.0f);
    EXPECT_FALSE(kit.engine->checkIfSceneIsFinished(intro));
    // No camera is set on a new scene until setCamera names a camera group.
    EXPECT_EQ(kit.engine->getCamera(intro), nullptr);
    // setCamera takes the group key and stores that group's root, d1.
    kit.engine->setCamera(intro, "D");
    EXPECT_EQ(kit.engine->getCamera(intro), itemOf(*kit.scene("intro"), "D", "d1"));
}

// --- the view port ---

TEST(Engine3dCommandsViewPort, AFixedScaleResolutionWinsPerSide)
{
    // The scale resolution for each side, where -1 means not fixed, and the size expected after
    // setViewPort(0, 0, 640, 480). For example {320, -1} gives 320x480: the fixed width wins and
    // the height comes from the view port.
    struct Case {
        int scaleWidth, scaleHeight;
        int width, height;
    };
    for (Case const& c : {Case{-1, -1, 640, 480}, Case{320, 240, 320, 240}, Case{320, -1, 320, 480},
                          Case{-1, 200, 640, 200}}) {
        CommandScenes kit;
        const String name("tunnel");
        Scene3d& s = *kit.scene("tunnel");
        const std::string introBefore = state(*kit.engine, *kit.scene("intro"));
        // Set beforehand so the test can show setViewPort leaves the mode and the float alone.
        s.viewPortMode = 5;
        s.viewPortFloat = 0.5f;
        // The scale resolution must be set before the view port to take effect.
        kit.engine->setSceneScaleResolution(name, c.scaleWidth, c.scaleHeight);
        kit.engine->setViewPort(name, 0, 0, 640, 480);
        EXPECT_EQ(s.viewPortSet, 1);
        EXPECT_EQ(s.viewPortX, 0);
        EXPECT_EQ(s.viewPortY, 0);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        // The ortho size follows the chosen size for each side.
        EXPECT_EQ(s.orthoWidth, c.width);
        EXPECT_EQ(s.orthoHeight, c.height);
        EXPECT_EQ(s.viewPortMode, 5);
        EXPECT_FLOAT_EQ(s.viewPortFloat, 0.5f);
        // A scale resolution set afterwards is not read.
        kit.engine->setSceneScaleResolution(name, 100, 100);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.orthoHeight, c.height);
        // Work on tunnel must leave intro unchanged.
        EXPECT_TRUE(state(*kit.engine, *kit.scene("intro")) == introBefore);
    }
}

// A camera scene at 30 frames a second, registered as "run" and played.
struct RunningScene : EngineKit {
    // Both keys are registered from the same scene file "a", with different last arguments. Only
    // "run" gets a view port and is played.
    RunningScene()
    {
        dir.write("data/Scene16/a.lws", cameraScene(600));
        // In these tests each run call moves the scene's frame by one: two calls give frame 2.0
        // and six give 6.0.
        engine->addSceneSoftware(String("run"), String("a"), 0);
        engine->addSceneSoftware(String("other"), String("a"), 1);
        engine->setViewPort(String("run"), 0, 0, 32, 24);
        // setViewPort comes before setScene and the first run, so the first run makes 32x24
        // buffers.
        engine->setScene(String("run"));
        engine->run(6.0f);
    }
    Scene3d& scene() { return *engine->getScene(String("run")); }
};

TEST(Engine3dCommandsViewPort, AnUnknownNameLeavesTheRunningSceneAlone)
{
    RunningScene kit;
    // Another case, a different key and an empty key all miss, so nothing reaches "run" or
    // "other".
    for (const char* name : {"nobody", "Run", ""})
        kit.engine->setViewPort(String(name), 1, 2, 640, 480);
    EXPECT_EQ(kit.scene().getWidth(), 32);
    EXPECT_EQ(kit.scene().getHeight(), 24);
    EXPECT_EQ(kit.scene().viewPortX, 0);
    // "other" never had a view port set, and the missed calls did not give it one.
    EXPECT_EQ(kit.engine->getScene(String("other"))->viewPortSet, 0);
}

TEST(Engine3dCommandsViewPort, ALaterViewPortIsTakenAtTheNextRun)
{
    RunningScene kit;
    Scene3d& s = kit.scene();
    // The buffers made by the first run match the 32-pixel view port.
    EXPECT_EQ(s.bufferWidth, 32);
    // Larger than the buffers the first run made: they are made anew.
    kit.engine->setViewPort(String("run"), 0, 0, 64, 48);
    // The new size is taken only when the scene next runs.
    kit.engine->run(6.0f);
    EXPECT_EQ(s.bufferWidth, 64);
    EXPECT_EQ(s.bufferHeight, 48);
    // Two runs in total, so frame 2.
    EXPECT_FLOAT_EQ(kit.engine->getSceneFrame(String("run")), 2.0f);
    // Smaller again, then no size at all: the scene draws nothing and its
    // time still runs.
    kit.engine->setViewPort(String("run"), 0, 0, 16, 12);
    kit.engine->run(6.0f);
    EXPECT_EQ(s.bufferWidth, 16);
    // Zero and negative sizes: the runs still return and the frame keeps counting.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{-5, 12}, std::pair{16, -1}}) {
        kit.engine->setViewPort(String("run"), 0, 0, w, h);
        kit.engine->run(6.0f);
    }
    // Six runs in all, so frame 6, whatever sizes were set in between.
    EXPECT_FLOAT_EQ(kit.engine->getSceneFrame(String("run")), 6.0f);
}

// --- the player's rows end to end on the sample data set ---

struct LiveRun {
    // Most defaults differ from what the test expects, so an early return from playLive shows as
    // failures.
    int turnsBefore = -1, turnsAfter = -1;
    bool palette = false;
    int width = 0;
    bool transparent = false, culled = true;
    int lightOption = -1, precision = -1;
};

// Plays the sample data set at the given colour depth through the same commands a player uses. It
// records the turn counter around one run, the palette and the item settings.
LiveRun playLive(int depth)
{
    LiveRun out;
    EngineKit kit(depth);
    // The test expects the sample set to be written with an empty result.
    EXPECT_TRUE(SampleDataSet::write("data").empty());
    Engine3d& engine = *kit.engine;
    engine.addSceneSoftware(String("demo"), String("demo"), 0);
    // With no scene or no camera it returns the defaults, and the assertions then fail.
    if (!engine.getScene(String("demo")) || !engine.getScene(String("demo"))->getCamera())
        return out;
    const String demo("demo");
    // As the option files give them: group and item the same word, flag true.
    engine.setSceneScaleResolution(demo, -1, -1);
    // The scene-wide light option comes first, so the later group option 2 on "moon" is what the
    // test expects to remain.
    engine.setSceneLightOptionType(demo, 1);
    engine.setLightOptionType(demo, "moon", 2);
    engine.setTransparent(demo, "moon", "moon", true);
    engine.setBackFaceCull(demo, "demo", "demo", true);
    engine.setPrecisionTMap(demo, "demo", 4);
    if (EngineObject3d* moon = engine.getObject3dChildByName(demo, "moon", "moon"))
        out.lightOption = moon->lightOption;
    // A palette is only requested and checked at depth 8. At depth 16 the palette flag stays
    // false, which is what the test expects.
    if (depth == 8) {
        engine.createPaletteForScenes(nullptr, nullptr, 1);
        IntArrayList* palette = engine.getPalette(demo);
        // A palette counts only if it has 256 entries.
        out.palette = palette && palette->size == 256;
    }
    // Textures are worked out for all scenes and loaded for demo before the view port and
    // setScene.
    engine.findOutWhichTexturesThatIsNeededForAllScenes();
    engine.loadAScenesTextures(demo);
    engine.setViewPort(demo, 0, 0, 320, 240);
    engine.setScene(demo);
    // 158 runs of 34 leave the turn counter at 0. One more run brings it to 1, as the test
    // expects.
    for (int frame = 1; frame <= 158; ++frame)
        engine.run(34.0f);
    out.turnsBefore = engine.getSceneTurnCounter(demo);
    engine.run(34.0f);
    out.turnsAfter = engine.getSceneTurnCounter(demo);
    // The width is read after playing, to show the 320 view port was kept.
    Scene3d& s = *engine.getScene(demo);
    out.width = s.getWidth();
    EngineObject3d* moon = engine.getObject3dChildByName(demo, "moon", "moon");
    EngineObject3d* cube = engine.getObject3dChildByName(demo, "demo", "demo");
    // The flags are read only if both items exist; otherwise the defaults remain.
    if (moon && cube) {
        out.transparent = moon->transparent == 1;
        out.culled = cube->backFaceCull == 1;
        out.precision = cube->precision;
    }
    return out;
}

TEST(Engine3dCommandsLive, ThePlayersRowsPlayTheSample)
{
    // The same play at two depths. Only the palette result is expected to differ.
    for (int depth : {16, 8}) {
        // The sample run's printed output is captured and thrown away.
        testing::internal::CaptureStdout();
        const LiveRun run = playLive(depth);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(run.turnsBefore, 0) << depth;
        EXPECT_EQ(run.turnsAfter, 1) << depth;
        EXPECT_EQ(run.palette, depth == 8) << depth;
        EXPECT_EQ(run.width, 320) << depth;
        EXPECT_TRUE(run.transparent) << depth;
        EXPECT_TRUE(run.culled) << depth;
        EXPECT_EQ(run.lightOption, 2) << depth;
        EXPECT_EQ(run.precision, 4) << depth;
    }
}

}  // namespace
