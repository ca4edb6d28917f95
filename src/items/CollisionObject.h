#pragma once
// One collision rule: up to seven scene items and one group in fixed roles,
// a type (0 X collision, 1 Y collision, 2 X event, 3 Y event, 4 visibility
// check), fall and limit values and two event flags. Heights are values of
// the moved item's defaultPositionY.
//
// Ownership: the rule refers to its items and group without owning them; the
// item on which it was added owns the rule. The forms that fill the probe and
// moved slots mark those items (the items must exist).
// Main thread only.

class EngineObject3d;
class Object3d;

class CollisionObject {
public:
    CollisionObject(int type, EngineObject3d* probeStart);
    CollisionObject(int type, EngineObject3d* probeStart, EngineObject3d* probeEnd);
    CollisionObject(int type, EngineObject3d* probeStart, Object3d* refreshGroup);
    CollisionObject(int type, EngineObject3d* alignItem, EngineObject3d* probeStart, EngineObject3d* probeEnd,
                    EngineObject3d* movedItem);
    CollisionObject(int type, EngineObject3d* ownerItem, EngineObject3d* alignItem, EngineObject3d* probeStart,
                    EngineObject3d* probeEnd, EngineObject3d* movedItem, EngineObject3d* boxItem,
                    Object3d* refreshGroup, EngineObject3d* refreshItem);
    ~CollisionObject() = default;
    CollisionObject(CollisionObject const&) = delete;
    CollisionObject& operator=(CollisionObject const&) = delete;

    // Marks the items again and clears the rule's state; the limits and the
    // fall distance stay.
    void reset();

    EngineObject3d* ownerItem = nullptr;
    EngineObject3d* alignItem = nullptr;
    EngineObject3d* probeStart = nullptr;
    EngineObject3d* probeEnd = nullptr;
    EngineObject3d* movedItem = nullptr;
    EngineObject3d* boxItem = nullptr;
    EngineObject3d* refreshItem = nullptr;
    Object3d* refreshGroup = nullptr;
    float lowerLimit = 0.0f;
    float upperLimit = 0.0f;
    float heightState = 0.0f;
    float landingHeight = 0.0f;
    unsigned char firstContact = 1;
    float fallDistance = 0.0f;
    int type = 0;
    unsigned char xEvent = 0;
    unsigned char yEvent = 0;

private:
    void markItems();
};
