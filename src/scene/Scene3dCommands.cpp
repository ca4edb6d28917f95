// Group commands: each finds its group by name and makes one call into the
// group or one of its items; the camera switches and camera parents, item
// visibility, check object, speeds and the start-to-end move.
#include "Scene3d.h"

#include "EngineObject3d.h"
#include "LwsLoader.h"
#include "Object3d.h"
#include "SplineOrLinearHandler.h"

namespace {

// 1-based position of the first entry keyed name, counting only entries
// that hold an object; 0 when there is none.
template <class T>
int presentPosition(ObjectArrayList<T>* list, String& name)
{
    // Empty slots are not counted, so they do not shift the numbers. For example, slots [A, empty,
    // B] give B position 2. A null list or a missing name gives 0.
    int position = 0;
    for (int i = 0; list && i < list->size; ++i) {
        auto* slot = list->slots[i];
        if (!slot || !slot->object)
            continue;
        ++position;
        if (*slot->key == name)
            return position;
    }
    return 0;
}

}  // namespace

// --- forwarded unchanged ---

void Scene3d::setBackFaceCull(String& group, String& child, bool cull)
{
    // Each forwarded command looks the group up by name and does nothing when it is missing.
    if (Object3d* g = getObject3d(group))
        g->setBackFaceCull(child, cull);
}

void Scene3d::setTransparent(String& group, String& child, bool transparent)
{
    if (Object3d* g = getObject3d(group))
        g->setTransparent(child, transparent);
}

void Scene3d::setLightOptionType(String& group, int type)
{
    if (Object3d* g = getObject3d(group))
        g->setLightOptionType(type);
}

void Scene3d::setPrecisionTMap(String& group, int precision)
{
    if (Object3d* g = getObject3d(group))
        g->setPrecisionTMap(precision);
}

void Scene3d::setDefualtXPosition(String& group, String& child, float value)
{
    if (Object3d* g = getObject3d(group))
        g->setDefualtXPosition(child, value);
}

void Scene3d::setDefualtYPosition(String& group, String& child, float value)
{
    if (Object3d* g = getObject3d(group))
        g->setDefualtYPosition(child, value);
}

void Scene3d::setDefualtZPosition(String& group, String& child, float value)
{
    if (Object3d* g = getObject3d(group))
        g->setDefualtZPosition(child, value);
}

void Scene3d::setDefualtXAngle(String& group, String& child, float angle)
{
    if (Object3d* g = getObject3d(group))
        g->setDefualtXAngle(child, angle);
}

void Scene3d::setDefualtYAngle(String& group, String& child, float angle)
{
    if (Object3d* g = getObject3d(group))
        g->setDefualtYAngle(child, angle);
}

void Scene3d::setDefualtZAngle(String& group, String& child, float angle)
{
    if (Object3d* g = getObject3d(group))
        g->setDefualtZAngle(child, angle);
}

// A missing group gives 0.0f, which looks the same as a real zero position.
float Scene3d::getDefualtXPosition(String& group, String& child)
{
    Object3d* g = getObject3d(group);
    return g ? g->getDefualtXPosition(child) : 0.0f;
}

float Scene3d::getDefualtYPosition(String& group, String& child)
{
    Object3d* g = getObject3d(group);
    return g ? g->getDefualtYPosition(child) : 0.0f;
}

float Scene3d::getDefualtZPosition(String& group, String& child)
{
    Object3d* g = getObject3d(group);
    return g ? g->getDefualtZPosition(child) : 0.0f;
}

float Scene3d::getCalculatedXPosition(String& group, String& child)
{
    Object3d* g = getObject3d(group);
    return g ? g->getCalculatedXPosition(child) : 0.0f;
}

float Scene3d::getCalculatedYPosition(String& group, String& child)
{
    Object3d* g = getObject3d(group);
    return g ? g->getCalculatedYPosition(child) : 0.0f;
}

float Scene3d::getCalculatedZPosition(String& group, String& child)
{
    Object3d* g = getObject3d(group);
    return g ? g->getCalculatedZPosition(child) : 0.0f;
}

float Scene3d::getCalculatedXPositionPreCalc(String& group, String& child)
{
    Object3d* g = getObject3d(group);
    return g ? g->getCalculatedXPositionPreCalc(child) : 0.0f;
}

float Scene3d::getCalculatedYPositionPreCalc(String& group, String& child)
{
    Object3d* g = getObject3d(group);
    return g ? g->getCalculatedYPositionPreCalc(child) : 0.0f;
}

float Scene3d::getCalculatedZPositionPreCalc(String& group, String& child)
{
    Object3d* g = getObject3d(group);
    return g ? g->getCalculatedZPositionPreCalc(child) : 0.0f;
}

void Scene3d::setObjectChildXPositionMotion(String& group, String& child, float value, int key)
{
    if (Object3d* g = getObject3d(group))
        g->setObjectChildXPositionMotion(child, value, key);
}

void Scene3d::setObjectChildYPositionMotion(String& group, String& child, float value, int key)
{
    if (Object3d* g = getObject3d(group))
        g->setObjectChildYPositionMotion(child, value, key);
}

void Scene3d::setObjectChildZPositionMotion(String& group, String& child, float value, int key)
{
    if (Object3d* g = getObject3d(group))
        g->setObjectChildZPositionMotion(child, value, key);
}

void Scene3d::setObjectChildXSizeMotion(String& group, String& child, float value, int key)
{
    if (Object3d* g = getObject3d(group))
        g->setObjectChildXSizeMotion(child, value, key);
}

void Scene3d::setObjectChildYSizeMotion(String& group, String& child, float value, int key)
{
    if (Object3d* g = getObject3d(group))
        g->setObjectChildYSizeMotion(child, value, key);
}

void Scene3d::setObjectChildZSizeMotion(String& group, String& child, float value, int key)
{
    if (Object3d* g = getObject3d(group))
        g->setObjectChildZSizeMotion(child, value, key);
}

void Scene3d::setChannelAllValues(String& group, String& child, int channel, float value)
{
    if (Object3d* g = getObject3d(group))
        g->setChannelAllValues(child, channel, value);
}

int Scene3d::checkIfMotion3dForObject3dIsFinished(String& group, String& child)
{
    Object3d* g = getObject3d(group);
    // A missing group reports 0.
    return g ? g->checkIfMotion3dForObject3dIsFinished(child) : 0;
}

void Scene3d::forceResetForMotion3d(String& group, String& child)
{
    // The motion is always reset to time 0.
    if (Object3d* g = getObject3d(group))
        g->forceResetForMotion3d(child, 0.0f);
}

void Scene3d::calcPositionOnly(String& group, String& child)
{
    if (Object3d* g = getObject3d(group))
        g->calcPositionOnly(child);
}

EngineObject3d* Scene3d::getObject3dChildByName(String& group, String& child)
{
    Object3d* g = getObject3d(group);
    // Gives nullptr when the group or the child is missing.
    return g ? g->getObject3dChildByName(child) : nullptr;
}

void Scene3d::setTransparentZWriteEnable(String& group, String& child, bool enable)
{
    if (Object3d* g = getObject3d(group))
        g->setTransparentZWriteEnable(child, enable);
}

void Scene3d::setZBuffer(String& group, String& child, bool on)
{
    if (Object3d* g = getObject3d(group))
        g->setZBuffer(child, on);
}

void Scene3d::setLwoLighting(String& group, String& child, bool on)
{
    // The Lwo name forwards to the group's setLighting.
    if (Object3d* g = getObject3d(group))
        g->setLighting(child, on);
}

void Scene3d::setLwoLighting(String& group, bool on)
{
    if (Object3d* g = getObject3d(group))
        g->setLighting(on);
}

void Scene3d::setLwoToNull(String& group, String& child)
{
    if (Object3d* g = getObject3d(group))
        g->setLwoToNull(child);
}

void Scene3d::setLwo(String& group, String& child, String& mesh)
{
    if (Object3d* g = getObject3d(group))
        g->setLwo(child, mesh);
}

void Scene3d::setObject3dVisibly(String group, bool visible)
{
    if (Object3d* g = getObject3d(group))
        g->setVisibly(visible);
}

void Scene3d::setUpdateOneTime(String& group, bool on)
{
    if (Object3d* g = getObject3d(group))
        g->setUpdateOneTime(on);
}

void Scene3d::setUpdateOneTimeDistance(String& group, float radius)
{
    if (Object3d* g = getObject3d(group))
        g->setUpdateOneTimeDistance(radius);
}

void Scene3d::setLwoAnimSpeed(String& group, float speed)
{
    if (Object3d* g = getObject3d(group))
        g->setAnimSpeed(speed);
}

void Scene3d::removeGroup(String& group, String& groupName)
{
    if (Object3d* g = getObject3d(group))
        g->removeGroup(groupName);
}

void Scene3d::removeGroupAndSetRootNull(String& group, String& groupName)
{
    if (Object3d* g = getObject3d(group))
        g->removeGroupAndSetRootNull(groupName);
}

float Scene3d::getMotion3dTimeForObject3d(String& group)
{
    Object3d* g = getObject3d(group);
    // A missing group gives -1.
    return g ? g->getMotion3dTime() : -1.0f;
}

// --- camera ---

void Scene3d::setCameraXPosition(float x)
{
    // Writes the current camera's default position; with no camera set, the value is dropped.
    if (camera)
        camera->defaultPositionX = x;
}

void Scene3d::setCameraYPosition(float y)
{
    if (camera)
        camera->defaultPositionY = y;
}

void Scene3d::setCameraZPosition(float z)
{
    if (camera)
        camera->defaultPositionZ = z;
}

void Scene3d::setCamera(String& group)
{
    Object3d* g = getObject3d(group);
    // Only a group whose root is of Camera type is taken, and otherwise the camera stays as it
    // was. The chosen camera's motion restarts at time 0.
    if (!g || !g->root || g->root->type != EngineObject3d::Camera)
        return;
    camera = g->root;
    if (camera->currentMotion)
        camera->currentMotion->forceResetTime(0.0f);
}

void Scene3d::setCameraNoReset(String& group)
{
    Object3d* g = getObject3d(group);
    // Takes any group root, with no type check and no time reset.
    if (g && g->root)
        camera = g->root;
}

void Scene3d::setCamera(String& group, bool)
{
    // The bool is ignored. A missing group or root keeps the previous camera. The camera's motion
    // is set to the scene's current frame rather than restarted, which also happens for the kept
    // camera.
    EngineObject3d* previous = camera;
    Object3d* g = getObject3d(group);
    camera = g ? g->root : nullptr;
    if (!camera)
        camera = previous;
    if (camera && camera->currentMotion)
        camera->currentMotion->setSceneFrame(currentFrame);
}

void Scene3d::setCamera(String&, String&, String&) {}

void Scene3d::setCameraParentOptionToRotationOnly(String& group)
{
    Object3d* g = getObject3d(group);
    // Changes the group's root, whether or not it is the current camera.
    if (g && g->root)
        g->root->setParentOptionToRotationOnly();
}

void Scene3d::setCameraParentObject(String& parentGroup, String& parentChild, String& cameraGroup)
{
    // Records the parent as 1-based positions: the group's place in groupList and the child's
    // place in that group's children. Group removal renumbers these same positions. Nothing
    // changes when the camera group or the parent group is missing.
    Object3d* cameraOwner = getObject3d(cameraGroup);
    EngineObject3d* item = cameraOwner ? cameraOwner->root : nullptr;
    if (!item)
        return;
    Object3d* parent = getObject3d(parentGroup);
    if (!parent)
        return;
    const int groupIndex = presentPosition(groupList, parentGroup);
    // An unknown child name stores 0.
    const int childNumber = presentPosition(parent->children, parentChild);
    // Without a current motion the positions are worked out but not kept.
    if (item->currentMotion) {
        item->currentMotion->parentGroupIndex = groupIndex;
        item->currentMotion->parentChildNumber = childNumber;
    }
}

void Scene3d::setParentCamera(String& group, String& child, String& cameraGroup)
{
    Object3d* cameraOwner = getObject3d(cameraGroup);
    EngineObject3d* item = cameraOwner ? cameraOwner->root : nullptr;
    Object3d* g = getObject3d(group);
    // Forwards the camera group's root, and only when both groups exist.
    if (g && item)
        g->setParentCamera(child, item);
}

// --- items, check object and speed ---

void Scene3d::setObjectChildVisibly(String group, String child, bool visible)
{
    Object3d* g = getObject3d(group);
    EngineObject3d* item = g ? g->getObject3dChildByName(child) : nullptr;
    // The flag is written straight onto the item as 1 or 0.
    if (item)
        item->visible = visible ? 1 : 0;
}

void Scene3d::setCheckObject(String group)
{
    // Takes the group's root as is, which may be null.
    if (Object3d* g = getObject3d(group))
        checkObject = g->root;
}

void Scene3d::setAnimSpeed(String& group, float speed)
{
    Object3d* g = getObject3d(group);
    // Unlike setLwoAnimSpeed(group, speed), this forwards only when the group has a root.
    if (g && g->root)
        g->setAnimSpeed(speed);
}

void Scene3d::setLwoAnimSpeed(float speed)
{
    // Every listed group gets the speed, and empty slots are skipped.
    for (int i = 0; groupList && i < groupList->size; ++i) {
        if (Object3d* g = groupList->getObject(i))
            g->setAnimSpeed(speed);
    }
}

void Scene3d::setStartEndPositionObject(String& group, String& child, EngineObject3d* start, EngineObject3d* end,
                                        float, float duration, float startFrame, int startMode, int endMode, float)
{
    Object3d* g = getObject3d(group);
    EngineObject3d* item = g ? g->getObject3dChildByName(child) : nullptr;
    if (!item)
        return;
    // The two unnamed float parameters are ignored. The end time is the start plus the duration,
    // so start 10 and duration 25 end at 35.
    item->startItem = start;
    item->endItem = end;
    item->startEndDuration = duration;
    item->startEndStartTime = startFrame;
    item->startEndEndTime = startFrame + duration;
    item->startEndStartMode = startMode;
    item->startEndEndMode = endMode;
}

void Scene3d::addMotion3dToObject3d(String& file, String& group, String& motion)
{
    // Reads the named motion from the file into the group; a missing group reads nothing.
    if (Object3d* g = getObject3d(group))
        lwsLoader->readObjectMotion(g, file, motion);
}
