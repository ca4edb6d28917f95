/*
 * Constructs collision rules in their several slot forms and marks the items they involve: probe
 * items get collisionFlag1 set, the moved item collisionFlag2, each with collisionFlag3 cleared.
 * reset() repeats that marking and returns the event and height state to initial values.
 */
#include "CollisionObject.h"

#include "EngineObject3d.h"

// The three shorter forms leave their items unmarked; only the two longest call markItems.
CollisionObject::CollisionObject(int type, EngineObject3d* probeStart) : probeStart(probeStart), type(type) {}

CollisionObject::CollisionObject(int type, EngineObject3d* probeStart, EngineObject3d* probeEnd)
    : probeStart(probeStart), probeEnd(probeEnd), type(type)
{
}

CollisionObject::CollisionObject(int type, EngineObject3d* probeStart, Object3d* refreshGroup)
    : probeStart(probeStart), refreshGroup(refreshGroup), type(type)
{
}

CollisionObject::CollisionObject(int type, EngineObject3d* alignItem, EngineObject3d* probeStart,
                                 EngineObject3d* probeEnd, EngineObject3d* movedItem)
    : alignItem(alignItem), probeStart(probeStart), probeEnd(probeEnd), movedItem(movedItem), type(type)
{
    markItems();
}

CollisionObject::CollisionObject(int type, EngineObject3d* ownerItem, EngineObject3d* alignItem,
                                 EngineObject3d* probeStart, EngineObject3d* probeEnd, EngineObject3d* movedItem,
                                 EngineObject3d* boxItem, Object3d* refreshGroup, EngineObject3d* refreshItem)
    : ownerItem(ownerItem), alignItem(alignItem), probeStart(probeStart), probeEnd(probeEnd),
      movedItem(movedItem), boxItem(boxItem), refreshItem(refreshItem), refreshGroup(refreshGroup), type(type)
{
    markItems();
}

// The constructor forms that fill these slots are given real items; reset()
// marks only the slots that are set.
void CollisionObject::markItems()
{
    // An item in both probe slots is simply marked twice.
    for (EngineObject3d* probe : {probeStart, probeEnd}) {
        if (probe) {
            probe->collisionFlag1 = 1;
            probe->collisionFlag3 = 0;
        }
    }
    if (movedItem) {
        movedItem->collisionFlag2 = 1;
        movedItem->collisionFlag3 = 0;
    }
}

void CollisionObject::reset()
{
    markItems();
    yEvent = 0;
    landingHeight = 0.0f;
    // firstContact returns to 1, its value on construction.
    firstContact = 1;
    heightState = 0.0f;
    xEvent = 0;
}
