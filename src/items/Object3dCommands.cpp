/*
 * Gives a group of scene items its per-child and whole-group controls. Most calls look a child up
 * by name through childNamed and forward to that item, doing nothing or returning a fixed value
 * when the name misses or the group has no child list. The whole-group calls visit the children
 * through forEachChild. The root calls touch only the root item's default pose. Calls that change
 * a child's motion end with correctParentName, so parent indices follow the parent settings of the
 * motion now chosen.
 */
#include "Engine3dSettings.h"
#include "EngineObject3d.h"
#include "LwoLoader.h"
#include "Object3d.h"
#include "SGI.h"
#include "SplineOrLinearHandler.h"

// The name is looked up by index and then that slot is fetched, so a missing child list, a name
// not found (index below zero) or an empty slot all give nullptr; every by-name call below relies
// on this for its miss case.
EngineObject3d* Object3d::childNamed(String& name) const
{
    // The first slot under the key; a slot without an item is a miss.
    const int index = children ? children->getObjectIndexByName(name) : -1;
    return index < 0 ? nullptr : children->getObject(index);
}

// --- by child name ---

void Object3d::setDefualtXPosition(String& name, float v)
{
    // Only the stored default is written, not the computed position; a miss changes nothing.
    if (EngineObject3d* item = childNamed(name))
        item->defaultPositionX = v;
}

void Object3d::setDefualtYPosition(String& name, float v)
{
    if (EngineObject3d* item = childNamed(name))
        item->defaultPositionY = v;
}

void Object3d::setDefualtZPosition(String& name, float v)
{
    if (EngineObject3d* item = childNamed(name))
        item->defaultPositionZ = v;
}

void Object3d::setDefualtXAngle(String& name, float v)
{
    // The X, Y and Z angle setters write heading, pitch and bank in that order.
    if (EngineObject3d* item = childNamed(name))
        item->defaultHeading = v;
}

void Object3d::setDefualtYAngle(String& name, float v)
{
    if (EngineObject3d* item = childNamed(name))
        item->defaultPitch = v;
}

void Object3d::setDefualtZAngle(String& name, float v)
{
    if (EngineObject3d* item = childNamed(name))
        item->defaultBank = v;
}

float Object3d::getDefualtXPosition(String& name)
{
    EngineObject3d* item = childNamed(name);
    // A miss reads as 0.0f, the same value a child whose default is zero gives.
    return item ? item->defaultPositionX : 0.0f;
}

float Object3d::getDefualtYPosition(String& name)
{
    EngineObject3d* item = childNamed(name);
    return item ? item->defaultPositionY : 0.0f;
}

float Object3d::getDefualtZPosition(String& name)
{
    EngineObject3d* item = childNamed(name);
    return item ? item->defaultPositionZ : 0.0f;
}

float Object3d::getXPosition(String& name)
{
    EngineObject3d* item = childNamed(name);
    // Unlike the default getters, a miss here gives -1.0f.
    return item ? item->getPositionX() : -1.0f;
}

float Object3d::getYPosition(String& name)
{
    EngineObject3d* item = childNamed(name);
    return item ? item->getPositionY() : -1.0f;
}

float Object3d::getZPosition(String& name)
{
    EngineObject3d* item = childNamed(name);
    return item ? item->getPositionZ() : -1.0f;
}

float Object3d::getCalculatedXPosition(String& name)
{
    EngineObject3d* item = childNamed(name);
    // The calculated getters read the item's computed position; a miss again gives -1.0f.
    return item ? item->getCalculatedPositionX() : -1.0f;
}

float Object3d::getCalculatedYPosition(String& name)
{
    EngineObject3d* item = childNamed(name);
    return item ? item->getCalculatedPositionY() : -1.0f;
}

float Object3d::getCalculatedZPosition(String& name)
{
    EngineObject3d* item = childNamed(name);
    return item ? item->getCalculatedPositionZ() : -1.0f;
}

float Object3d::getCalculatedXPositionPreCalc(String& name)
{
    EngineObject3d* item = childNamed(name);
    // The PreCalc variants forward to the item's PreCalc getters, with the same -1.0f miss value.
    return item ? item->getCalculatedPositionXPreCalc() : -1.0f;
}

float Object3d::getCalculatedYPositionPreCalc(String& name)
{
    EngineObject3d* item = childNamed(name);
    return item ? item->getCalculatedPositionYPreCalc() : -1.0f;
}

float Object3d::getCalculatedZPositionPreCalc(String& name)
{
    EngineObject3d* item = childNamed(name);
    return item ? item->getCalculatedPositionZPreCalc() : -1.0f;
}

EngineObject3d* Object3d::getObject3dChildByName(String& name)
{
    // The caller gets the group's own item, or nullptr on a miss.
    return childNamed(name);
}

void Object3d::setBackFaceCull(String& name, bool on)
{
    // Stored as 1 or 0.
    if (EngineObject3d* item = childNamed(name))
        item->backFaceCull = on ? 1 : 0;
}

void Object3d::setTransparent(String& name, bool on)
{
    EngineObject3d* item = childNamed(name);
    if (!item)
        return;
    StringLinkedList* names = item->mesh ? item->mesh->textureLWOInternList : nullptr;
    // Texture alpha changes only in OpenGL mode 1, and only when the child has a mesh with a
    // texture name list and the group has a texture list; each name found in the group's list has
    // its image set to alpha 190, and names not found are skipped.
    if (Engine3dSettings::getInstance()->openGLMode == 1 && names && textureList) {
        for (int i = 0; i < names->count; i++) {
            if (SGI* image = textureList->getObjectByName(names->getString(i)))
                image->changeALPHA(190);
        }
    }
    // The flag follows on, while the alpha change above runs for either value.
    item->transparent = on ? 1 : 0;
}

void Object3d::setTransparentZWriteEnable(String& name, bool on)
{
    if (EngineObject3d* item = childNamed(name))
        item->transparentZWrite = on ? 1 : 0;
}

void Object3d::calcPositionOnly(String& name)
{
    // Only the flag is set; none of these calls clears it again.
    if (EngineObject3d* item = childNamed(name))
        item->positionOnly = 1;
}

void Object3d::setLighting(String& name, bool on)
{
    if (EngineObject3d* item = childNamed(name))
        item->setLighting(on);
}

void Object3d::setZBuffer(String& name, bool on)
{
    if (EngineObject3d* item = childNamed(name))
        item->setZBuffer(on);
}

void Object3d::setLwoToNull(String& name)
{
    if (EngineObject3d* item = childNamed(name))
        item->setNullObject();
}

void Object3d::setLwo(String& name, String& meshName)
{
    if (EngineObject3d* item = childNamed(name))
        item->selectLwoObject(meshName);
}

void Object3d::setParentCamera(String& name, EngineObject3d* camera)
{
    if (EngineObject3d* item = childNamed(name))
        item->setParentCamera(camera);
}

void Object3d::setCamera(String& name, EngineObject3d* camera)
{
    if (EngineObject3d* item = childNamed(name))
        item->setCamera(camera);
}

void Object3d::setLineVisibly(String& name, bool on)
{
    if (EngineObject3d* item = childNamed(name))
        item->setLineVisibly(on);
}

void Object3d::setLineColour(String& name, unsigned char red, unsigned char green, unsigned char blue)
{
    if (EngineObject3d* item = childNamed(name))
        item->setLineColour(red, green, blue);
}

void Object3d::setLineXYZ(String& name, float x1, float y1, float z1, float x2, float y2, float z2)
{
    if (EngineObject3d* item = childNamed(name))
        item->setLineXYZ(x1, y1, z1, x2, y2, z2);
}

void Object3d::setLineXYZ(String& name, EngineObject3d* from, EngineObject3d* to)
{
    if (EngineObject3d* item = childNamed(name))
        item->setLineXYZ(from, to);
}

void Object3d::addMotion3d(SplineOrLinearHandler* motion, String& name, String& motionName)
{
    // On a miss the motion is passed to no item.
    if (EngineObject3d* item = childNamed(name))
        item->addMotion3d(motion, motionName);
}

void Object3d::setMotion3d(String& name, String& motionName, float frame)
{
    if (EngineObject3d* item = childNamed(name))
        item->setMotion3d(motionName, frame);
    // This runs even on a miss and re-resolves every child's parent index for the motions now
    // current.
    correctParentName();
}

void Object3d::setMotion3dFrame(String& name, String& motionName, float frame)
{
    if (EngineObject3d* item = childNamed(name))
        item->setMotion3dFrame(motionName, frame);
    // As in setMotion3d, parent indices are re-resolved for every child after the call.
    correctParentName();
}

void Object3d::forceResetForMotion3d(String& name, float frame)
{
    EngineObject3d* item = childNamed(name);
    // Only the child's current motion is reset; a miss or a child without one is ignored.
    if (item && item->currentMotion)
        item->currentMotion->forceResetTime(frame);
}

int Object3d::checkIfMotion3dForObject3dIsFinished(String& name)
{
    EngineObject3d* item = childNamed(name);
    // A miss or a child without a current motion reads as 0.
    return item && item->currentMotion ? item->currentMotion->endOfTime(0) : 0;
}

int Object3d::getEndBehavior(String& name)
{
    EngineObject3d* item = childNamed(name);
    // Here the miss value is -1.
    return item && item->currentMotion ? item->currentMotion->getEndBehavior(0) : -1;
}

void Object3d::setChannelAllValues(String& name, int channel, float value)
{
    EngineObject3d* item = childNamed(name);
    if (item && item->currentMotion)
        item->currentMotion->setChannelAllValues(channel, value);
}

namespace {

// One key of one channel in the child's current motion is written. The position setters use
// channels 0 to 2 and the size setters 6 to 8; channels 3 to 5 have no setter here.
void setKey(EngineObject3d* item, int channel, float value, int key)
{
    if (item && item->currentMotion)
        item->currentMotion->setChannelValue(channel, value, key);
}

}  // namespace

void Object3d::setObjectChildXPositionMotion(String& name, float value, int key)
{
    setKey(childNamed(name), 0, value, key);
}

void Object3d::setObjectChildYPositionMotion(String& name, float value, int key)
{
    setKey(childNamed(name), 1, value, key);
}

void Object3d::setObjectChildZPositionMotion(String& name, float value, int key)
{
    setKey(childNamed(name), 2, value, key);
}

void Object3d::setObjectChildXSizeMotion(String& name, float value, int key)
{
    setKey(childNamed(name), 6, value, key);
}

void Object3d::setObjectChildYSizeMotion(String& name, float value, int key)
{
    setKey(childNamed(name), 7, value, key);
}

void Object3d::setObjectChildZSizeMotion(String& name, float value, int key)
{
    setKey(childNamed(name), 8, value, key);
}

// --- on every child ---

void Object3d::setPrecisionTMap(int value)
{
    forEachChild([value](EngineObject3d& child) { child.precision = value; });
}

void Object3d::setLightOptionType(int option)
{
    forEachChild([option](EngineObject3d& child) { child.lightOption = option; });
}

void Object3d::setLighting(bool on)
{
    lighting = on ? 1 : 0;
    // The group flag is stored first, so each child receives the stored value through the captured
    // this.
    forEachChild([this](EngineObject3d& child) { child.setLighting(lighting != 0); });
}

void Object3d::setVisibly(bool on)
{
    forEachChild([on](EngineObject3d& child) { child.visible = on ? 1 : 0; });
}

void Object3d::setMotion3dFrame(String& name, float frame)
{
    // Every child switches to the frame of the motion with that name, then parents are re-resolved
    // once for the whole group.
    forEachChild([&](EngineObject3d& child) { child.setMotion3dFrame(name, frame); });
    correctParentName();
}

void Object3d::updateLwoObject()
{
    forEachChild([](EngineObject3d& child) { child.updateLwoObject(); });
}

void Object3d::checkWhichTexturesMostUsed()
{
    forEachChild([](EngineObject3d& child) { child.checkWhichTexturesMostUsed(); });
}

void Object3d::loadLwoAndTextureForObjectChild(bool a, bool b)
{
    forEachChild([a, b](EngineObject3d& child) { child.loadLwoAndTextureForObjectChild(a, b); });
}

// --- on the root ---

float Object3d::getXPosition() { return root ? root->defaultPositionX : 0.0f; }
// The root getters read the root's default position, not its calculated one, and give 0.0f when
// there is no root.
float Object3d::getYPosition() { return root ? root->defaultPositionY : 0.0f; }
float Object3d::getZPosition() { return root ? root->defaultPositionZ : 0.0f; }

void Object3d::setXPosition(float v)
{
    // Without a root the value is dropped.
    if (root)
        root->defaultPositionX = v;
}

void Object3d::setYPosition(float v)
{
    if (root)
        root->defaultPositionY = v;
}

void Object3d::setZPosition(float v)
{
    if (root)
        root->defaultPositionZ = v;
}

void Object3d::setXAngle(float v)
{
    // The angles follow the same heading, pitch and bank order as the by-name setters.
    if (root)
        root->defaultHeading = v;
}

void Object3d::setYAngle(float v)
{
    if (root)
        root->defaultPitch = v;
}

void Object3d::setZAngle(float v)
{
    if (root)
        root->defaultBank = v;
}
