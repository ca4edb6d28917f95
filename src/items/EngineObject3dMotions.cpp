// Named motions, the item's time and the look-ahead world matrix.
#include "EngineObject3d.h"

#include "Matris.h"
#include "SplineOrLinearHandler.h"

#include <algorithm>
#include <vector>

// Scans the motion list in order and returns the first motion whose key equals the given one.
// Entries with a null motion or a null key are skipped, so a key registered with a null motion is
// never found. Null also when the item has no motion list.
SplineOrLinearHandler* EngineObject3d::findMotion(String& key) const
{
    if (!motions)
        return nullptr;
    for (int i = 0; i < motions->getSize(); i++) {
        auto* element = motions->elementAt(i);
        if (element && element->object && element->key && *element->key == key)
            return element->object;
    }
    return nullptr;
}

// A key that already maps to a motion is refused, so the first motion added under a key keeps it.
// A key that was added with a null motion does not block a later add.
void EngineObject3d::addMotion3d(SplineOrLinearHandler* h, String& key)
{
    if (!motions || findMotion(key))
        return;
    motions->addLast(h, key);
    // True when the list was empty before this append. The first non-null motion becomes both the
    // base, whose parent settings later motions copy, and the current motion.
    const bool first = motions->getSize() == 1;
    // A null motion still takes a slot in the list. If it is the first one, the item is left with
    // no current motion.
    if (!h) {
        if (first)
            currentMotion = nullptr;
        return;
    }
    if (first) {
        baseMotion = h;
        currentMotion = h;
        return;
    }
    // Later motions share the first one's parent; after a null first motion
    // there is none to copy.
    if (!baseMotion)
        return;
    h->parentIndex = baseMotion->parentIndex;
    h->parentByName = baseMotion->parentByName;
    h->parentName = baseMotion->parentName;
}

// Uses the item's own name as the key.
void EngineObject3d::addMotion3d(SplineOrLinearHandler* h) { addMotion3d(h, name); }

SplineOrLinearHandler* EngineObject3d::getMotion3d(String& key) { return findMotion(key); }

// Switches the current motion and restarts it at time t. An unknown key leaves the current motion
// and its time untouched.
void EngineObject3d::setMotion3d(String& key, float t)
{
    if (SplineOrLinearHandler* m = findMotion(key)) {
        currentMotion = m;
        m->forceResetTime(t);
    }
}

// Like setMotion3d, but it moves the found motion to a scene frame instead of resetting its time.
void EngineObject3d::setMotion3dFrame(String& key, float frame)
{
    if (SplineOrLinearHandler* m = findMotion(key)) {
        currentMotion = m;
        m->setSceneFrame(frame);
    }
}

// Restarts the named motion without making it current.
void EngineObject3d::resetMotion3d(String& key, float t)
{
    if (SplineOrLinearHandler* m = findMotion(key))
        m->forceResetTime(t);
}

void EngineObject3d::setMotion3dFrame(float frame)
{
    if (currentMotion)
        currentMotion->setSceneFrame(frame);
}

// Resets every non-null motion in the list, not just the current one.
void EngineObject3d::resetAllMotion3d(float t)
{
    if (!motions)
        return;
    for (int i = 0; i < motions->getSize(); i++) {
        if (SplineOrLinearHandler* m = motions->getObject(i))
            m->forceResetTime(t);
    }
}

// Only the current motion advances; the other motions keep their time until they are selected.
void EngineObject3d::increaseTime(float dt, float firstFrame, float frameCount)
{
    if (currentMotion)
        currentMotion->behaviorHandler(dt, firstFrame, frameCount);
}

void EngineObject3d::preCalcMotionFrame(float frame)
{
    // The chain ends at -1, at an index naming nothing, at an item without
    // a motion and at an item already in it (a cycle from the scene file).
    std::vector<EngineObject3d*> chain;
    std::vector<int> savedFrames;
    EngineObject3d* item = this;
    // Each pass records the motion's scene frame, moves it to the target frame and evaluates the
    // item's local matrices. The item is added to the chain before stepping up to its parent.
    while (item && item->currentMotion && std::find(chain.begin(), chain.end(), item) == chain.end()) {
        savedFrames.push_back(item->currentMotion->getSceneFrame());
        item->currentMotion->setSceneFrame(frame);
        item->startSplineOrLinearHandler();
        chain.push_back(item);
        const int index = item->currentMotion->parentIndex;
        // parentIndex is a 1-based position in groupChildren. For example, parentIndex 3 reads
        // getObject(2), while 0 or a negative value ends the chain.
        item = groupChildren && index > 0 ? groupChildren->getObject(index - 1) : nullptr;
    }

    // topDown runs from the farthest ancestor down to this item. Each member first builds its own
    // linkMatrix. Each later entry is then multiplied by its parent's already combined matrix, so
    // the last entry, this item, ends up holding the whole chain.
    std::vector<EngineObject3d*> topDown(chain.rbegin(), chain.rend());
    for (EngineObject3d* member : topDown)
        member->mulTheMatrisTogetherPreCalc();
    for (std::size_t k = 1; k < topDown.size(); k++)
        Matris::mul4x4MatrisParent(topDown[k]->linkMatrix, topDown[k - 1]->linkMatrix, topDown[k]->linkMatrix);

    // Only the scene frames are put back, in chain order. The linkMatrix values computed for the
    // look-ahead frame stay as they are.
    for (std::size_t k = 0; k < chain.size(); k++) {
        if (chain[k]->currentMotion)
            chain[k]->currentMotion->setSceneFrame(static_cast<float>(savedFrames[k]));
    }
}

void EngineObject3d::tempStoreDefualt()
{
    storedDefaultPositionX = defaultPositionX;
    storedDefaultPositionY = defaultPositionY;
    storedDefaultPositionZ = defaultPositionZ;
    storedDefaultHeading = defaultHeading;
    storedDefaultPitch = defaultPitch;
    storedDefaultBank = defaultBank;
    storedMovementHeading = movementHeading;
    storedMovementPitch = movementPitch;
    storedMovementBank = movementBank;
    storedMovementFlags[0] = movementFlag5;
    // This slot stores only whether a countdown was running, as 1 or 0, not the countdown value
    // itself.
    storedMovementFlags[1] = movementCountdown != 0.0f ? 1 : 0;
    storedMovementFlags[2] = movementFlag1;
    storedMovementFlags[3] = movementFlag2;
    storedMovementFlags[4] = movementFlag3;
    storedMovementFlags[5] = movementFlag4;
}

// Puts back the positions and angles only. The flag snapshot is not restored here.
void EngineObject3d::reStoreDefualt()
{
    defaultPositionX = storedDefaultPositionX;
    defaultPositionY = storedDefaultPositionY;
    defaultPositionZ = storedDefaultPositionZ;
    defaultHeading = storedDefaultHeading;
    defaultPitch = storedDefaultPitch;
    defaultBank = storedDefaultBank;
    movementHeading = storedMovementHeading;
    movementPitch = storedMovementPitch;
    movementBank = storedMovementBank;
}

void EngineObject3d::tempStoreRotate() { Matris::copy4x4Matris(modelViewMatrix, storedRotationMatrix); }

// worldMatrix is cleared while modelViewMatrix gets the copy saved by tempStoreRotate.
void EngineObject3d::reStoreRotate()
{
    Matris::clear4x4Matris(worldMatrix);
    Matris::copy4x4Matris(storedRotationMatrix, modelViewMatrix);
}
