// Scene-name commands on rules, tasks, groups and items, the scene clock,
// fire, textures and lines: find the scene by its registry key, then hand the
// other arguments to it. The rows that import from another scene file name
// that file (or the object) first and the scene second.
#include "Engine3d.h"

#include "Object3d.h"
#include "Scene3d.h"

// --- collision, event and direction-movement rules ---

void Engine3d::addXCollision(String scene, String ownerGroup, String targetGroup, String rule, String item1,
                             String item2, String item3, String item4, String item5, String lastGroup)
{
    // Each command follows the same shape. onScene receives the scene key and a lambda, and the
    // lambda passes the remaining arguments unchanged to the Scene3d method of the same name.
    onScene(scene, [&](Scene3d& s) {
        s.addXCollision(ownerGroup, targetGroup, rule, item1, item2, item3, item4, item5, lastGroup);
    });
}

// This overload of addXCollision takes one group and one rule fewer than the one above, so the
// compiler picks between them by argument count alone.
void Engine3d::addXCollision(String scene, String ownerGroup, String rule, String ownerChild, String group2,
                             String group3, String group4, String child4, String lastGroup)
{
    onScene(scene, [&](Scene3d& s) {
        s.addXCollision(ownerGroup, rule, ownerChild, group2, group3, group4, child4, lastGroup);
    });
}

// addYEvent and addXEvent take identical argument lists and differ only in the Scene3d method they
// reach.
void Engine3d::addYEvent(String scene, String ownerGroup, String ownerChild, String otherGroup, String rule,
                         String item1, String item2)
{
    onScene(scene, [&](Scene3d& s) { s.addYEvent(ownerGroup, ownerChild, otherGroup, rule, item1, item2); });
}

void Engine3d::addXEvent(String scene, String ownerGroup, String ownerChild, String otherGroup, String rule,
                         String item1, String item2)
{
    onScene(scene, [&](Scene3d& s) { s.addXEvent(ownerGroup, ownerChild, otherGroup, rule, item1, item2); });
}

void Engine3d::setDirectionMovementResetPosition(String scene, String group, String item, String resetGroup,
                                                 String resetItem)
{
    onScene(scene, [&](Scene3d& s) { s.setDirectionMovementResetPosition(group, item, resetGroup, resetItem); });
}

void Engine3d::setDirectionMovementKeyBoard(String scene, String group, String item, bool on)
{
    onScene(scene, [&](Scene3d& s) { s.setDirectionMovementKeyBoard(group, item, on); });
}

void Engine3d::setDirectionMovement(String scene, String group, String item, bool on)
{
    onScene(scene, [&](Scene3d& s) { s.setDirectionMovement(group, item, on); });
}

// The three floats and the two motion names are forwarded in the order they arrive, with no checks
// at this level.
void Engine3d::setDirectionMovementValues(String scene, String group, float value1, float value2, float value3,
                                          String stopMotion, String motion2)
{
    onScene(scene,
            [&](Scene3d& s) { s.setDirectionMovementValues(group, value1, value2, value3, stopMotion, motion2); });
}

// --- timeline tasks ---

void Engine3d::addSwitchCameraTask(String scene, String cameraBefore, String cameraAfter, float time)
{
    // The time argument is handed to the scene unchanged; this wrapper does not check that either
    // camera name exists.
    onScene(scene, [&](Scene3d& s) { s.addSwitchCameraTask(cameraBefore, cameraAfter, time); });
}

void Engine3d::addRemoveTask(String scene, String groupBefore, String groupAfter, String text3, String text4,
                             String text7, float time)
{
    onScene(scene, [&](Scene3d& s) { s.addRemoveTask(groupBefore, groupAfter, text3, text4, text7, time); });
}

// The misspelt name addDirectionMomvementTask matches the Scene3d method it calls, so both must be
// renamed together.
void Engine3d::addDirectionMomvementTask(String scene, String text1, String text2, float value1, String text3,
                                         float value2, float value3, float value4)
{
    onScene(scene,
            [&](Scene3d& s) { s.addDirectionMomvementTask(text1, text2, value1, text3, value2, value3, value4); });
}

void Engine3d::removeAllTasks(String scene)
{
    // The lambda captures nothing because only the scene itself is needed; the same holds for the
    // other commands that take only a scene key.
    onScene(scene, [](Scene3d& s) { s.removeAllTasks(); });
}

// --- object groups and items ---

void Engine3d::setObjectChildVisibly(String scene, String group, String item, bool visible)
{
    // Like the other group and item commands, this names the group first and the child inside it
    // second.
    onScene(scene, [&](Scene3d& s) { s.setObjectChildVisibly(group, item, visible); });
}

void Engine3d::setPrecisionTMap(String scene, String group, int precision)
{
    onScene(scene, [&](Scene3d& s) { s.setPrecisionTMap(group, precision); });
}

void Engine3d::setObject3dVisibly(String scene, String group, bool visible)
{
    onScene(scene, [&](Scene3d& s) { s.setObject3dVisibly(group, visible); });
}

void Engine3d::setAnotherObject3dChildRoot(String scene, String rootName, String group, String item)
{
    // setAnotherRoot receives a kind code: 1 here for an object child, 2 for a light and 3 for a
    // camera in the next two commands. These three wrappers are the only places in this file that
    // pick that number.
    onScene(scene, [&](Scene3d& s) { s.setAnotherRoot(rootName, group, item, 1); });
}

void Engine3d::setAnotherLightRoot(String scene, String rootName, String group, String item)
{
    onScene(scene, [&](Scene3d& s) { s.setAnotherRoot(rootName, group, item, 2); });
}

void Engine3d::setAnotherCameraRoot(String scene, String rootName, String group, String item)
{
    onScene(scene, [&](Scene3d& s) { s.setAnotherRoot(rootName, group, item, 3); });
}

// resetAnotherRoot takes no group or item, so it clears whatever root the three commands above
// last set for this scene.
void Engine3d::resetAnotherRoot(String scene)
{
    onScene(scene, [](Scene3d& s) { s.resetAnotherRoot(); });
}

void Engine3d::setCheckObject(String scene, String group)
{
    onScene(scene, [&](Scene3d& s) { s.setCheckObject(group); });
}

void Engine3d::setUpdateOneTimeDistance(String scene, String group, float distance)
{
    onScene(scene, [&](Scene3d& s) { s.setUpdateOneTimeDistance(group, distance); });
}

void Engine3d::setUpdateOneTime(String scene, String group, bool on)
{
    onScene(scene, [&](Scene3d& s) { s.setUpdateOneTime(group, on); });
}

// The start and end objects are raw pointers passed through without a null check, so their
// validity is left to Scene3d.
void Engine3d::setStartEndPositionObject(String scene, String group, String item, EngineObject3d* start,
                                         EngineObject3d* end, float extra1, float duration, float startFrame,
                                         int startMode, int endMode, float extra2)
{
    onScene(scene, [&](Scene3d& s) {
        s.setStartEndPositionObject(group, item, start, end, extra1, duration, startFrame, startMode, endMode,
                                    extra2);
    });
}

void Engine3d::calcPositionOnly(String scene, String group, String item)
{
    onScene(scene, [&](Scene3d& s) { s.calcPositionOnly(group, item); });
}

// The three PreCalc getters and the three plain getters below pass onScene 0.0f as the value to
// return when the lambda is not run. A caller cannot tell that result apart from a real coordinate
// of zero.
float Engine3d::getCalculatedZPositionPreCalc(String scene, String group, String item)
{
    return onScene(scene, 0.0f, [&](Scene3d& s) { return s.getCalculatedZPositionPreCalc(group, item); });
}

float Engine3d::getCalculatedYPositionPreCalc(String scene, String group, String item)
{
    return onScene(scene, 0.0f, [&](Scene3d& s) { return s.getCalculatedYPositionPreCalc(group, item); });
}

float Engine3d::getCalculatedXPositionPreCalc(String scene, String group, String item)
{
    return onScene(scene, 0.0f, [&](Scene3d& s) { return s.getCalculatedXPositionPreCalc(group, item); });
}

float Engine3d::getCalculatedZPosition(String scene, String group, String item)
{
    return onScene(scene, 0.0f, [&](Scene3d& s) { return s.getCalculatedZPosition(group, item); });
}

float Engine3d::getCalculatedYPosition(String scene, String group, String item)
{
    return onScene(scene, 0.0f, [&](Scene3d& s) { return s.getCalculatedYPosition(group, item); });
}

float Engine3d::getCalculatedXPosition(String scene, String group, String item)
{
    return onScene(scene, 0.0f, [&](Scene3d& s) { return s.getCalculatedXPosition(group, item); });
}

void Engine3d::setChannelAllValues(String scene, String group, String item, int channel, float value)
{
    onScene(scene, [&](Scene3d& s) { s.setChannelAllValues(group, item, channel, value); });
}

void Engine3d::setCameraParentOptionToRotationOnly(String scene, String group)
{
    onScene(scene, [&](Scene3d& s) { s.setCameraParentOptionToRotationOnly(group); });
}

// The four setMotion3d overloads share this helper. It takes references and a pointer so that a
// null item means the motion applies to the whole group object rather than to one named child.
void Engine3d::switchMotion(String& scene, String& group, String* item, String& motion, float frame)
{
    onScene(scene, [&](Scene3d& s) {
        // If getObject3d finds no object for the group, no motion is set, but correctParentName
        // below still runs.
        if (Object3d* target = s.getObject3d(group)) {
            // A frame of exactly -1.0f is the rewind case, and the overloads without a frame pass
            // that literal. For example, setMotion3d(scene, group, item, motion) starts the motion
            // at the scene's first frame, while passing frame 25.0f calls setMotion3dFrame with
            // 25.0f.
            const bool rewind = frame == -1.0f;
            // The four branches cover the two choices together: whether a child item is named, and
            // whether to rewind or to use a given frame.
            if (item && rewind)
                target->setMotion3d(*item, motion, s.getFirstFrame());
            else if (item)
                target->setMotion3dFrame(*item, motion, frame);
            else if (rewind)
                target->setMotion3d(motion, s.getFirstFrame());
            else
                target->setMotion3dFrame(motion, frame);
        }
        // correctParentName runs after every motion switch, even when the group was not found.
        s.correctParentName();
    });
}

void Engine3d::setMotion3d(String scene, String group, String item, String motion)
{
    // The item is passed by address, so its local copy must outlive switchMotion; it does, because
    // switchMotion returns before this function does.
    switchMotion(scene, group, &item, motion, -1.0f);
}

void Engine3d::setMotion3d(String scene, String group, String item, String motion, float frame)
{
    switchMotion(scene, group, &item, motion, frame);
}

void Engine3d::setMotion3d(String scene, String group, String motion)
{
    switchMotion(scene, group, nullptr, motion, -1.0f);
}

void Engine3d::setMotion3d(String scene, String group, String motion, float frame)
{
    switchMotion(scene, group, nullptr, motion, frame);
}

Object3d* Engine3d::getSceneObject(String scene, String group)
{
    // The fallback is cast to Object3d* so that it has the same type as the pointer the lambda
    // returns, instead of nullptr_t. The same cast pattern appears in the other pointer-returning
    // commands.
    return onScene(scene, static_cast<Object3d*>(nullptr), [&](Scene3d& s) { return s.getObject3d(group); });
}

void Engine3d::addMotion3dToObject3d(String file, String scene, String group, String motion)
{
    onScene(scene, [&](Scene3d& s) { s.addMotion3dToObject3d(file, group, motion); });
}

void Engine3d::removeGroupAndSetRootNull(String scene, String group, String groupName)
{
    onScene(scene, [&](Scene3d& s) { s.removeGroupAndSetRootNull(group, groupName); });
}

void Engine3d::removeGroup(String scene, String group, String groupName)
{
    onScene(scene, [&](Scene3d& s) { s.removeGroup(group, groupName); });
}

void Engine3d::addObject3dToSceneNoLoadingLabel(String file, String scene, String groupKey, String importParent,
                                                String groupName)
{
    // This variant calls addObject3dNoLoadingLabel and returns nothing, while the
    // addObject3dToScene overloads return the Object3d that Scene3d created, or the null fallback.
    onScene(scene, [&](Scene3d& s) { s.addObject3dNoLoadingLabel(file, groupKey, importParent, groupName); });
}

Object3d* Engine3d::addObject3dToScene(String file, String scene, String groupKey, String importParent,
                                       String groupName)
{
    return onScene(scene, static_cast<Object3d*>(nullptr),
                   [&](Scene3d& s) { return s.addObject3d(file, groupKey, importParent, groupName); });
}

// The overloads of addObject3dToScene drop importParent and then groupName; each one calls the
// Scene3d addObject3d overload with the matching number of arguments.
Object3d* Engine3d::addObject3dToScene(String file, String scene, String groupKey, String groupName)
{
    return onScene(scene, static_cast<Object3d*>(nullptr),
                   [&](Scene3d& s) { return s.addObject3d(file, groupKey, groupName); });
}

Object3d* Engine3d::addObject3dToScene(String file, String scene, String groupKey)
{
    return onScene(scene, static_cast<Object3d*>(nullptr), [&](Scene3d& s) { return s.addObject3d(file, groupKey); });
}

void Engine3d::setZBuffer(String scene, String group, String item, bool on)
{
    onScene(scene, [&](Scene3d& s) { s.setZBuffer(group, item, on); });
}

void Engine3d::setCamera(String scene, String group, bool flag)
{
    onScene(scene, [&](Scene3d& s) { s.setCamera(group, flag); });
}

void Engine3d::setCamera(String scene, String group)
{
    onScene(scene, [&](Scene3d& s) { s.setCamera(group); });
}

EngineObject3d* Engine3d::getObject3dChildByName(String scene, String group, String item)
{
    return onScene(scene, static_cast<EngineObject3d*>(nullptr),
                   [&](Scene3d& s) { return s.getObject3dChildByName(group, item); });
}

void Engine3d::removeObjectFromScene(String scene, String group)
{
    // The public name says "FromScene", but the call goes to Scene3d::removeObject with only the
    // group key.
    onScene(scene, [&](Scene3d& s) { s.removeObject(group); });
}

void Engine3d::setLwoLighting(String scene, String group, String item, bool on)
{
    onScene(scene, [&](Scene3d& s) { s.setLwoLighting(group, item, on); });
}

void Engine3d::setTransparentZWriteEnable(String scene, String group, String item, bool on)
{
    onScene(scene, [&](Scene3d& s) { s.setTransparentZWriteEnable(group, item, on); });
}

void Engine3d::setAnimSpeed(String scene, String group, float speed)
{
    onScene(scene, [&](Scene3d& s) { s.setAnimSpeed(group, speed); });
}

// --- the scene as a whole ---

void Engine3d::setChunkyBuffer(String scene, int* buffer)
{
    // The buffer pointer is stored or used by Scene3d as given; this wrapper neither copies it nor
    // takes ownership.
    onScene(scene, [&](Scene3d& s) { s.setChunkyBuffer(buffer); });
}

int Engine3d::getSceneTurnCounter(String const& scene)
{
    // -1 is the fallback turn count here, unlike the 0.0f used by the float getters.
    return onScene(scene, -1, [](Scene3d& s) { return s.getSceneTurnCounter(); });
}

void Engine3d::setOnlyZBuffer(String scene, bool on)
{
    // The bool is stored as the int 1 or 0, because onlyZBuffer is written directly rather than
    // through a setter.
    onScene(scene, [&](Scene3d& s) { s.onlyZBuffer = on ? 1 : 0; });
}

void Engine3d::setSceneFrame(String scene, float frame)
{
    onScene(scene, [&](Scene3d& s) { s.setSceneFrame(frame); });
}

float Engine3d::getSceneFrame(String scene)
{
    // This reads currentFrame directly, so it reports the value as last written by setSceneFrame
    // or by the scene's own updates.
    return onScene(scene, 0.0f, [](Scene3d& s) { return s.currentFrame; });
}

bool Engine3d::checkIfSceneIsFinished(String scene)
{
    // Both conditions must hold. currentFrame must be exactly 0.0f and sceneFinished must be
    // nonzero. For example, sceneFinished 1 with currentFrame 0.0f gives true, but sceneFinished 1
    // with currentFrame 12.5f gives false, and so does an unknown scene.
    return onScene(scene, false, [](Scene3d& s) { return s.currentFrame == 0.0f && s.sceneFinished != 0; });
}

void Engine3d::setKeyBoardCamera(String scene, bool on)
{
    // As with onlyZBuffer, the flag is written straight into the int field keyboardCamera as 1 or
    // 0.
    onScene(scene, [&](Scene3d& s) { s.keyboardCamera = on ? 1 : 0; });
}

EngineObject3d* Engine3d::getCamera(String scene)
{
    return onScene(scene, static_cast<EngineObject3d*>(nullptr), [](Scene3d& s) { return s.getCamera(); });
}

void Engine3d::preCalcScene(String scene, float frame)
{
    onScene(scene, [&](Scene3d& s) { s.preCalcScene(frame); });
}

void Engine3d::addCamera(String file, String scene)
{
    onScene(scene, [&](Scene3d& s) { s.addCamera(file); });
}

// --- fire, textures, palette, markers and lines ---

void Engine3d::setFire(String scene, int dispersal, int speckleA, int speckleB, int rowDivisor, int warmUpPasses,
                       float period, int width, int height)
{
    // The fire parameters keep their order from the caller through to Scene3d::setFire. The width
    // and height arguments exist only in this variant, not in setFireTexture.
    onScene(scene, [&](Scene3d& s) {
        s.setFire(dispersal, speckleA, speckleB, rowDivisor, warmUpPasses, period, width, height);
    });
}

void Engine3d::setFireTexture(String scene, String texture, int dispersal, int speckleA, int speckleB,
                              int rowDivisor, int warmUpPasses, float period)
{
    // setFireTexture also names a texture and has no width or height, taking the rest of its
    // parameters from the same list as setFire.
    onScene(scene, [&](Scene3d& s) {
        s.setFireTexture(texture, dispersal, speckleA, speckleB, rowDivisor, warmUpPasses, period);
    });
}

IntArrayList* Engine3d::getPalette(String const& scene)
{
    // The palette pointer comes straight from Scene3d, and null comes back when the lambda does
    // not run.
    return onScene(scene, static_cast<IntArrayList*>(nullptr), [](Scene3d& s) { return s.getPalette(); });
}

void Engine3d::loadAScenesTextures(String scene)
{
    onScene(scene, [](Scene3d& s) { s.loadTextureForThisScene(); });
}

void Engine3d::loadLwoAndTextureForSceneTemporaryCached(String scene)
{
    // The fixed arguments false and true make this the same call as
    // loadLwoAndTextureForScene(scene, false, true).
    onScene(scene, [](Scene3d& s) { s.loadLwoAndTextureForObjectChild(false, true); });
}

void Engine3d::loadLwoAndTextureForScene(String scene, bool a, bool b)
{
    // The two bools a and b reach loadLwoAndTextureForObjectChild in the same order, with no other
    // handling here.
    onScene(scene, [&](Scene3d& s) { s.loadLwoAndTextureForObjectChild(a, b); });
}

ObjectLinkedList<String>* Engine3d::getTextureUsedList(String scene)
{
    return onScene(scene, static_cast<ObjectLinkedList<String>*>(nullptr),
                   [](Scene3d& s) { return s.getTextureUsedList(); });
}

void Engine3d::addLwoToScene(String object, String scene)
{
    // The object name comes first and the scene second, and Scene3d::lwoLoad receives only the
    // object name.
    onScene(scene, [&](Scene3d& s) { s.lwoLoad(object); });
}

void Engine3d::showNulls(String scene)
{
    // showNulls, showBones and showLights each pass only the scene and call the Scene3d method
    // with no arguments.
    onScene(scene, [](Scene3d& s) { s.showNulls(); });
}

void Engine3d::showBones(String scene)
{
    onScene(scene, [](Scene3d& s) { s.showBones(); });
}

void Engine3d::showLights(String scene)
{
    onScene(scene, [](Scene3d& s) { s.showLights(); });
}

Object3d* Engine3d::addLineToScene(String scene, String name, float x1, float y1, float z1, float x2, float y2,
                                   float z2)
{
    // The line is created under the given name from two end points in order (x1, y1, z1) to (x2,
    // y2, z2). The returned Object3d is what Scene3d::addLine gives back.
    return onScene(scene, static_cast<Object3d*>(nullptr),
                   [&](Scene3d& s) { return s.addLine(name, x1, y1, z1, x2, y2, z2); });
}

void Engine3d::removeLineFromScene(String scene, String name)
{
    // removeLine is called with the same name given to addLineToScene, so that name links the two
    // calls.
    onScene(scene, [&](Scene3d& s) { s.removeLine(name); });
}
