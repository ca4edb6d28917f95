// Scene-name commands on items, the view port, background and front text,
// and collision rules: find the scene by its registry key, then hand the
// other arguments to it.
#include "Engine3d.h"

#include "CollisionObject.h"
#include "Scene3d.h"

// --- object groups and items ---

void Engine3d::setBackFaceCull(String scene, String group, String item, bool cull)
{
    // Like most commands in this file, the lambda captures the arguments by reference and passes
    // them unchanged to the Scene3d method of the same name, so the meaning of group, item and the
    // flag is set by Scene3d.
    onScene(scene, [&](Scene3d& s) { s.setBackFaceCull(group, item, cull); });
}

void Engine3d::setTransparent(String scene, String group, String item, bool transparent)
{
    onScene(scene, [&](Scene3d& s) { s.setTransparent(group, item, transparent); });
}

// Takes no group, unlike setLightOptionType below, which passes a group name along with the type.
void Engine3d::setSceneLightOptionType(String scene, int type)
{
    onScene(scene, [&](Scene3d& s) { s.setSceneLightOptionType(type); });
}

void Engine3d::setLightOptionType(String scene, String group, int type)
{
    onScene(scene, [&](Scene3d& s) { s.setLightOptionType(group, type); });
}

void Engine3d::setSceneScaleResolution(String scene, int width, int height)
{
    onScene(scene, [&](Scene3d& s) { s.setSceneScaleResolution(width, height); });
}

void Engine3d::setLwoLighting(String scene, String group, bool on)
{
    onScene(scene, [&](Scene3d& s) { s.setLwoLighting(group, on); });
}

// Scene-wide overload; the next overload also passes a group, and the two are told apart by
// argument count.
void Engine3d::setLwoAnimSpeed(String scene, float speed)
{
    onScene(scene, [&](Scene3d& s) { s.setLwoAnimSpeed(speed); });
}

void Engine3d::setLwoAnimSpeed(String scene, String group, float speed)
{
    onScene(scene, [&](Scene3d& s) { s.setLwoAnimSpeed(group, speed); });
}

// The six child motion setters share one shape: group and item name the object, value and key pass
// through untouched, and only the axis and the size-or-position choice differ between them.
void Engine3d::setObjectChildZSizeMotion(String scene, String group, String item, float value, int key)
{
    onScene(scene, [&](Scene3d& s) { s.setObjectChildZSizeMotion(group, item, value, key); });
}

void Engine3d::setObjectChildYSizeMotion(String scene, String group, String item, float value, int key)
{
    onScene(scene, [&](Scene3d& s) { s.setObjectChildYSizeMotion(group, item, value, key); });
}

void Engine3d::setObjectChildXSizeMotion(String scene, String group, String item, float value, int key)
{
    onScene(scene, [&](Scene3d& s) { s.setObjectChildXSizeMotion(group, item, value, key); });
}

void Engine3d::setObjectChildZPositionMotion(String scene, String group, String item, float value, int key)
{
    onScene(scene, [&](Scene3d& s) { s.setObjectChildZPositionMotion(group, item, value, key); });
}

void Engine3d::setObjectChildYPositionMotion(String scene, String group, String item, float value, int key)
{
    onScene(scene, [&](Scene3d& s) { s.setObjectChildYPositionMotion(group, item, value, key); });
}

void Engine3d::setObjectChildXPositionMotion(String scene, String group, String item, float value, int key)
{
    onScene(scene, [&](Scene3d& s) { s.setObjectChildXPositionMotion(group, item, value, key); });
}

float Engine3d::getDefualtZPosition(String scene, String group, String item)
{
    // The 0.0f argument is the fallback result onScene gives when it does not run the lambda, so a
    // returned zero alone does not show that the scene or item exists.
    return onScene(scene, 0.0f, [&](Scene3d& s) { return s.getDefualtZPosition(group, item); });
}

float Engine3d::getDefualtYPosition(String scene, String group, String item)
{
    return onScene(scene, 0.0f, [&](Scene3d& s) { return s.getDefualtYPosition(group, item); });
}

float Engine3d::getDefualtXPosition(String scene, String group, String item)
{
    return onScene(scene, 0.0f, [&](Scene3d& s) { return s.getDefualtXPosition(group, item); });
}

// Default position and angle setters pass the float through with no range check here; units are
// whatever Scene3d uses.
void Engine3d::setDefualtZPosition(String scene, String group, String item, float position)
{
    onScene(scene, [&](Scene3d& s) { s.setDefualtZPosition(group, item, position); });
}

void Engine3d::setDefualtYPosition(String scene, String group, String item, float position)
{
    onScene(scene, [&](Scene3d& s) { s.setDefualtYPosition(group, item, position); });
}

void Engine3d::setDefualtXPosition(String scene, String group, String item, float position)
{
    onScene(scene, [&](Scene3d& s) { s.setDefualtXPosition(group, item, position); });
}

void Engine3d::setDefualtZAngle(String scene, String group, String item, float angle)
{
    onScene(scene, [&](Scene3d& s) { s.setDefualtZAngle(group, item, angle); });
}

void Engine3d::setDefualtYAngle(String scene, String group, String item, float angle)
{
    onScene(scene, [&](Scene3d& s) { s.setDefualtYAngle(group, item, angle); });
}

void Engine3d::setDefualtXAngle(String scene, String group, String item, float angle)
{
    onScene(scene, [&](Scene3d& s) { s.setDefualtXAngle(group, item, angle); });
}

// Takes no mesh name, unlike setLwo below, which also passes one.
void Engine3d::setLwoToNull(String scene, String group, String item)
{
    onScene(scene, [&](Scene3d& s) { s.setLwoToNull(group, item); });
}

void Engine3d::setLwo(String scene, String group, String item, String mesh)
{
    onScene(scene, [&](Scene3d& s) { s.setLwo(group, item, mesh); });
}

void Engine3d::setParentCamera(String scene, String group, String item, String cameraGroup)
{
    onScene(scene, [&](Scene3d& s) { s.setParentCamera(group, item, cameraGroup); });
}

void Engine3d::setCameraParentObject(String scene, String parentGroup, String parentItem, String cameraGroup)
{
    onScene(scene, [&](Scene3d& s) { s.setCameraParentObject(parentGroup, parentItem, cameraGroup); });
}

void Engine3d::forceResetForMotion3d(String scene, String group, String item)
{
    onScene(scene, [&](Scene3d& s) { s.forceResetForMotion3d(group, item); });
}

int Engine3d::checkIfMotion3dForObject3dIsFinished(String scene, String group, String item)
{
    // Returns Scene3d's int as it is; 0 is also the fallback passed to onScene.
    return onScene(scene, 0, [&](Scene3d& s) { return s.checkIfMotion3dForObject3dIsFinished(group, item); });
}

float Engine3d::getMotion3dTimeForObject3d(String scene, String group)
{
    // The fallback here is -1.0f rather than zero, so a caller can tell a negative result apart
    // from a time of zero.
    return onScene(scene, -1.0f, [&](Scene3d& s) { return s.getMotion3dTimeForObject3d(group); });
}

void Engine3d::resetSceneIfFinished(String scene, bool reset)
{
    onScene(scene, [&](Scene3d& s) { s.resetSceneIfFinished(reset); });
}

// Camera position setters take one axis each; setting all three needs three calls, each of which
// looks the scene up again by its key.
void Engine3d::setCameraZPosition(String scene, float z)
{
    onScene(scene, [&](Scene3d& s) { s.setCameraZPosition(z); });
}

void Engine3d::setCameraYPosition(String scene, float y)
{
    onScene(scene, [&](Scene3d& s) { s.setCameraYPosition(y); });
}

void Engine3d::setCameraXPosition(String scene, float x)
{
    onScene(scene, [&](Scene3d& s) { s.setCameraXPosition(x); });
}

// --- view port, background and front text ---

void Engine3d::setViewPort(String scene)
{
    // Takes no size and leaves the port to Scene3d::setViewPort, whereas the overload below fills
    // the scene's port fields itself.
    onScene(scene, [](Scene3d& s) { s.setViewPort(); });
}

// The size set here is the size the scene renders at; a scene that has run
// already makes its buffers anew at its next run when the size changed.
void Engine3d::setViewPort(String scene, int x, int y, int width, int height)
{
    // The lambda writes the scene's public fields directly instead of calling a Scene3d method.
    onScene(scene, [&](Scene3d& s) {
        s.viewPortSet = 1;
        s.viewPortX = x;
        s.viewPortY = y;
        // A scaleResolutionWidth other than -1 replaces the width argument: with a scale width of
        // 320, setViewPort(scene, 0, 0, 800, 600) gives width 320, while -1 keeps 800. The fields
        // are read now, so a later scale change takes effect only at the next call.
        s.width = s.scaleResolutionWidth != -1 ? s.scaleResolutionWidth : width;
        s.height = s.scaleResolutionHeight != -1 ? s.scaleResolutionHeight : height;
        // The ortho size follows the final size, not the arguments, so it matches the scaled width
        // and height when a scale is set.
        s.orthoWidth = s.width;
        s.orthoHeight = s.height;
    });
}

void Engine3d::setDestRec(String scene, int x, int y, int w, int h)
{
    onScene(scene, [&](Scene3d& s) { s.setDestRec(x, y, w, h); });
}

void Engine3d::setBackgroundPositionStatic(String, int, int) {}

void Engine3d::setBackgroundPosition(String, int, int) {}

SGI* Engine3d::loadBackgroundPicture(String scene, String path)
{
    // The cast gives the fallback the SGI* type the lambda returns; a bare nullptr would have type
    // std::nullptr_t instead.
    return onScene(scene, static_cast<SGI*>(nullptr), [&](Scene3d& s) { return s.loadBackgroundPicture(path); });
}

void Engine3d::setTextTransparent(String scene, bool transparent)
{
    onScene(scene, [&](Scene3d& s) { s.setTextTransparent(transparent); });
}

void Engine3d::initFrontText(String scene, String text)
{
    onScene(scene, [&](Scene3d& s) { s.initFrontText(text); });
}

void Engine3d::initFrontText(String scene, String text, int x, int y)
{
    onScene(scene, [&](Scene3d& s) { s.initFrontText(text, x, y); });
}

void Engine3d::initFrontText(String scene, String text, int x, int y, unsigned char r, unsigned char g,
                             unsigned char b)
{
    // Colour channels are bytes, so each of r, g and b runs from 0 to 255.
    onScene(scene, [&](Scene3d& s) { s.initFrontText(text, x, y, r, g, b); });
}

void Engine3d::setClearBackBufferWithColour(String scene, bool withColour)
{
    onScene(scene, [&](Scene3d& s) { s.setClearBackBufferWithColour(withColour); });
}

void Engine3d::setBackGroundColour(String scene, unsigned char r, unsigned char g, unsigned char b)
{
    onScene(scene, [&](Scene3d& s) { s.setBackGroundColour(r, g, b); });
}

void Engine3d::resetFrontText(String scene)
{
    // Assigns a default String instead of calling a Scene3d method, so the lambda needs no
    // captures.
    onScene(scene, [](Scene3d& s) { s.frontText = String(); });
}

// --- collision, event and visibility rules, direction movement ---

void Engine3d::setDirectionMovement(String scene, String group, bool on)
{
    onScene(scene, [&](Scene3d& s) { s.setDirectionMovement(group, on); });
}

void Engine3d::setCollisionDistanceFall(String scene, String group, String item, String rule, float fall)
{
    // Item-level overload; the one below has no item and passes only group, rule and fall.
    onScene(scene, [&](Scene3d& s) { s.setCollisionDistanceFall(group, item, rule, fall); });
}

void Engine3d::setCollisionDistanceFall(String scene, String group, String rule, float fall)
{
    onScene(scene, [&](Scene3d& s) { s.setCollisionDistanceFall(group, rule, fall); });
}

void Engine3d::setCollisionDistanceLimits(String scene, String group, String item, String rule, float lower,
                                          float upper)
{
    // lower and upper pass through in that order and are neither checked nor swapped here.
    onScene(scene, [&](Scene3d& s) { s.setCollisionDistanceLimits(group, item, rule, lower, upper); });
}

void Engine3d::setCollisionDistanceLimits(String scene, String group, String rule, float lower, float upper)
{
    onScene(scene, [&](Scene3d& s) { s.setCollisionDistanceLimits(group, rule, lower, upper); });
}

void Engine3d::removeCollisionObject(String scene, String group, String item, String rule)
{
    // The five removal overloads narrow by argument count: item and rule, group and rule, group
    // and item, group alone, and the whole scene with no names.
    onScene(scene, [&](Scene3d& s) { s.removeCollisionObject(group, item, rule); });
}

void Engine3d::removeCollisionObject(String scene, String group, String rule)
{
    onScene(scene, [&](Scene3d& s) { s.removeCollisionObject(group, rule); });
}

void Engine3d::removeCollisionObjects(String scene, String group, String item)
{
    onScene(scene, [&](Scene3d& s) { s.removeCollisionObjects(group, item); });
}

void Engine3d::removeCollisionObjects(String scene, String group)
{
    onScene(scene, [&](Scene3d& s) { s.removeCollisionObjects(group); });
}

void Engine3d::removeCollisionObjects(String scene)
{
    onScene(scene, [](Scene3d& s) { s.removeCollisionObjects(); });
}

bool Engine3d::getYEvent(String scene, String group, String item, String rule)
{
    return onScene(scene, false, [&](Scene3d& s) {
        // Asks the scene for the collision object under group, item and rule; a missing object
        // reads as false, and any non-zero yEvent reads as true.
        CollisionObject* found = s.getCollisionObject(group, item, rule);
        return found && found->yEvent != 0;
    });
}

bool Engine3d::getYEvent(String scene, String group, String rule)
{
    return onScene(scene, false, [&](Scene3d& s) {
        // Same test through the group-level lookup, which takes no item name.
        CollisionObject* found = s.getCollisionObject(group, rule);
        return found && found->yEvent != 0;
    });
}

bool Engine3d::getXEvent(String scene, String group, String item, String rule)
{
    return onScene(scene, false, [&](Scene3d& s) {
        // Reads xEvent the same way: false when no object matches, true for any non-zero value.
        CollisionObject* found = s.getCollisionObject(group, item, rule);
        return found && found->xEvent != 0;
    });
}

bool Engine3d::getXEvent(String scene, String group, String rule)
{
    return onScene(scene, false, [&](Scene3d& s) {
        CollisionObject* found = s.getCollisionObject(group, rule);
        return found && found->xEvent != 0;
    });
}

void Engine3d::setCollisionObject(String scene, String group, String item, String rule)
{
    // Passes the same group, item and rule names that getXEvent and getYEvent use to look the
    // object up.
    onScene(scene, [&](Scene3d& s) { s.setCollisionObject(group, item, rule); });
}

void Engine3d::setCollisionObject(String scene, String group, String rule)
{
    onScene(scene, [&](Scene3d& s) { s.setCollisionObject(group, rule); });
}

void Engine3d::addCheckObjectSight(String scene, String group, String item, String rule)
{
    onScene(scene, [&](Scene3d& s) { s.addCheckObjectSight(group, item, rule); });
}

void Engine3d::addCheckObjectSight(String scene, String group, String rule)
{
    onScene(scene, [&](Scene3d& s) { s.addCheckObjectSight(group, rule); });
}

void Engine3d::addCheckObjectVisible(String scene, String ownerGroup, String targetGroup, String rule,
                                     String targetChild, String ruleGroup)
{
    // Argument order differs between the two overloads: here the target group comes before the
    // rule, while in the overload below the rule comes second and the target group third, so
    // callers must match the order to the overload.
    onScene(scene,
            [&](Scene3d& s) { s.addCheckObjectVisible(ownerGroup, targetGroup, rule, targetChild, ruleGroup); });
}

void Engine3d::addCheckObjectVisible(String scene, String ownerGroup, String rule, String targetGroup,
                                     String ruleGroup)
{
    onScene(scene, [&](Scene3d& s) { s.addCheckObjectVisible(ownerGroup, rule, targetGroup, ruleGroup); });
}

void Engine3d::addYCollision(String scene, String ownerGroup, String targetGroup, String rule, String item1,
                             String item2, String item3, String item4, String item5, String lastGroup)
{
    // The first overload passes the target group before the rule; the second passes the rule
    // second and an owner child third, and since both take only strings, a wrong argument count
    // silently selects the other form.
    onScene(scene, [&](Scene3d& s) {
        s.addYCollision(ownerGroup, targetGroup, rule, item1, item2, item3, item4, item5, lastGroup);
    });
}

void Engine3d::addYCollision(String scene, String ownerGroup, String rule, String ownerChild, String group2,
                             String group3, String group4, String child4, String lastGroup)
{
    onScene(scene, [&](Scene3d& s) {
        s.addYCollision(ownerGroup, rule, ownerChild, group2, group3, group4, child4, lastGroup);
    });
}
