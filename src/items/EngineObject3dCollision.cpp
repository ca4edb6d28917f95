/*
 * Keeps an item's named collision and visibility rules and evaluates them against its mesh each
 * frame. Type 4 rules go to visibilityRules and all others to collisionRules. calcCollision sends
 * types 2 and 3 to event probes against the world-space collision lists. Type 0 is a box
 * containment check, and the remaining types cut a probe segment with the object-space triangles.
 * On a type 1 rule, a hit drives yCollied's ground following, falling and landing, while a miss or
 * a type 0 containment makes colliedReStore put back the stored pose. Both paths end in
 * colliedReserveTree, and checkObjectVisible uses the type 4 rules to fill draw-list slots.
 */
#include "CollisionObject.h"
#include "CollisionObjectObject.h"
#include "EngineObject3d.h"
#include "FloatArrayList.h"
#include "IntArrayList.h"
#include "LwoLoader.h"
#include "Matris.h"
#include "Object3d.h"
#include "SplineOrLinearHandler.h"

#include <algorithm>

namespace {

// These are channel indexes for getChannelValue: 1 is used as the Y position and 3 as the heading.
constexpr int ChannelY = 1;
constexpr int ChannelHeading = 3;
// Degrees per radian, that is 180 divided by pi.
constexpr float kRadToDeg = 57.29578f;

FPoint worldPosition(float const m[4][4])
{
    FPoint p;
    p.x = m[3][0];
    p.y = m[3][1];
    p.z = m[3][2];
    return p;
}

FPoint pointAt(FloatArrayList* xs, FloatArrayList* ys, FloatArrayList* zs, int index)
{
    FPoint p;
    p.x = xs->getFloat(index);
    p.y = ys->getFloat(index);
    p.z = zs->getFloat(index);
    return p;
}

// The first hit of the segment P1-P2 on the mesh's triangles, given by the
// corner lists, vertex lists, normals and plane distances.
bool firstHit(Collision& collision, LwoLoader* m, FloatArrayList* xs, FloatArrayList* ys, FloatArrayList* zs,
              FloatArrayList* nxs, FloatArrayList* nys, FloatArrayList* nzs, FloatArrayList* ds, FPoint& p1,
              FPoint& p2, FPoint& normal, FPoint& hit)
{
    // count is the shortest corner list, so every tested i has all three corners. Vertices are
    // indexed by corner value, and normals and distances by triangle index i. The triangles are
    // tried in list order, so the first index that returns exactly 1 wins, not the hit nearest P1.
    // normal is written only on a hit.
    const int count = std::min({m->cornerA->size, m->cornerB->size, m->cornerC->size});
    for (int i = 0; i < count; i++) {
        FPoint a = pointAt(xs, ys, zs, m->cornerA->getInt(i));
        FPoint b = pointAt(xs, ys, zs, m->cornerB->getInt(i));
        FPoint c = pointAt(xs, ys, zs, m->cornerC->getInt(i));
        FPoint n;
        n.x = nxs->getFloat(i);
        n.y = nys->getFloat(i);
        n.z = nzs->getFloat(i);
        if (collision.lineIntersectTriangleCalcPosition(n, ds->getFloat(i), a, b, c, p1, p2, hit) == 1) {
            normal = n;
            return true;
        }
    }
    return false;
}

// The object-space lists the ground rules cut the probe segment with.
bool hasRawTriangles(LwoLoader* m)
{
    // All eleven object-space lists must exist. The event probes check the world-space collision
    // lists separately.
    return m && m->cornerA && m->cornerB && m->cornerC && m->vertexX && m->vertexY && m->vertexZ &&
           m->triangleNormalX && m->triangleNormalY && m->triangleNormalZ && m->trianglePlaneDistance;
}

// Takes the first entry keyed name out of the list and hands its object back.
template <class T>
T* takeOut(ObjectArrayList<T>* list, String& name)
{
    if (!list)
        return nullptr;
    // Only the first entry with that name is taken, and any later duplicates stay in the list. A
    // negative index means no match and gives null.
    const int index = list->getObjectIndexByName(name);
    if (index < 0)
        return nullptr;
    T* object = list->getObject(index);
    list->removeObject(index);
    return object;
}

// Puts a group into a draw-list slot without deleting the group the slot
// held: the draw list only refers to groups the scene's group list owns.
void placeGroup(ObjectArrayList<Object3d>* list, Object3d* group, int index)
{
    // Slots outside the current list size are skipped, so the draw list never grows here. An
    // existing slot is re-keyed to the index instead of being replaced.
    if (!list || index < 0 || index >= list->size)
        return;
    String key(index);
    auto*& slot = list->slots[index];
    if (!slot)
        slot = new ObjectLinkElement<Object3d>(key);
    else
        *slot->key = key;
    slot->object = group;
}

}  // namespace

void EngineObject3d::addCollisionObject(int type, String name, EngineObject3d* align, EngineObject3d* probeStart,
                                        EngineObject3d* probeEnd, EngineObject3d* moved, EngineObject3d* box,
                                        Object3d* group, EngineObject3d* refresh)
{
    // The box item is hidden as soon as it is registered.
    if (box)
        box->visible = 0;
    auto* rule = new CollisionObject(type, this, align, probeStart, probeEnd, moved, box, group, refresh);
    if (type == 4) {
        visibilityRules->addLast(rule, name);
    } else {
        collisionRules->addLast(rule, name);
        // A type 1 rule with a moved item also gets a wrapper under the same name in that item's
        // ruleWrappers.
        if (type == 1 && moved)
            moved->ruleWrappers->addLast(new CollisionObjectObject(rule), name);
    }
}

void EngineObject3d::addCollisionObject(int type, String name, EngineObject3d* item, Object3d* group)
{
    auto* rule = new CollisionObject(type, item, group);
    (type == 4 ? visibilityRules : collisionRules)->addLast(rule, name);
}

void EngineObject3d::addCollisionObject(int type, String name, EngineObject3d* first, EngineObject3d* second)
{
    // This form always files into collisionRules, whatever the type, including 4.
    collisionRules->addLast(new CollisionObject(type, first, second), name);
}

void EngineObject3d::removeCollisionObject(String name)
{
    // A matching rule is taken from each list and kept in removedCollisionRules, which is created
    // on first use, rather than deleted.
    for (ObjectArrayList<CollisionObject>* list : {collisionRules, visibilityRules}) {
        if (CollisionObject* rule = takeOut(list, name)) {
            if (!removedCollisionRules)
                removedCollisionRules = new ObjectArrayList<CollisionObject>();
            removedCollisionRules->addLast(rule);
        }
    }
    // Nothing refers to a wrapper; the rule it names belongs to another item.
    delete takeOut(ruleWrappers, name);
}

void EngineObject3d::removeCollisionObjects()
{
    delete collisionRules;
    delete visibilityRules;
    delete ruleWrappers;
    collisionRules = new ObjectArrayList<CollisionObject>();
    visibilityRules = new ObjectArrayList<CollisionObject>();
    ruleWrappers = new ObjectArrayList<CollisionObjectObject>();
    // The selection pointed into the replaced collision list, so it is cleared.
    selectedCollisionRule = nullptr;
}

void EngineObject3d::resetCollisionObjects()
{
    for (int i = 0; i < collisionRules->getSize(); i++) {
        if (CollisionObject* rule = collisionRules->getObject(i))
            rule->reset();
    }
}

void EngineObject3d::setCollisionDistanceFall(String name, float f)
{
    if (CollisionObject* rule = getCollisionObject(name))
        rule->fallDistance = f;
}

void EngineObject3d::setCollisionDistanceLimits(String name, float lower, float upper)
{
    if (CollisionObject* rule = getCollisionObject(name)) {
        rule->lowerLimit = lower;
        rule->upperLimit = upper;
    }
}

// Only collisionRules is searched, so visibility rules cannot be selected or given distances here.
// An unknown name gives null, and the setters then change nothing.
void EngineObject3d::setCollisionObject(String name) { selectedCollisionRule = getCollisionObject(name); }

CollisionObject* EngineObject3d::getCollisionObject(String& name) { return collisionRules->getObjectByName(name); }

// The last three arguments are unused. Types 2 and 3 are event probes, and every other type,
// including unknown ones, goes to the per-rule test.
void EngineObject3d::calcCollision(float frames, EngineObject3d*, int, int)
{
    for (int i = 0; i < collisionRules->getSize(); i++) {
        CollisionObject* rule = collisionRules->getObject(i);
        if (!rule)
            continue;
        if (rule->type == 2 || rule->type == 3)
            calcCollisionEvent(frames, rule);
        else
            calcCollision(frames, rule);
    }
}

void EngineObject3d::calcCollision(float frames, CollisionObject* rule)
{
    // Type 0 only restores the stored pose, and only when the box contains the owner item.
    if (rule->type == 0) {
        if (rule->boxItem && rule->ownerItem && rule->boxItem->checkObjectInsideObject(rule->ownerItem) == 1)
            colliedReStore(rule);
        return;
    }
    // The segment test needs all four items, a moved item whose motionHold is 0 and the
    // object-space triangles.
    if (!rule->probeStart || !rule->probeEnd || !rule->movedItem || !rule->alignItem ||
        rule->movedItem->motionHold != 0.0f || !hasRawTriangles(mesh))
        return;
    FPoint p1 = worldPosition(rule->probeStart->worldMatrix);
    FPoint p2 = worldPosition(rule->probeEnd->worldMatrix);
    FPoint normal, hit;
    if (firstHit(collision, mesh, mesh->vertexX, mesh->vertexY, mesh->vertexZ, mesh->triangleNormalX,
                 mesh->triangleNormalY, mesh->triangleNormalZ, mesh->trianglePlaneDistance, p1, p2, normal, hit)) {
        // After the segment test, only type 1 reacts: a hit follows the ground and a miss restores
        // the stored pose. Other types do nothing.
        if (rule->type == 1)
            yCollied(frames, rule, normal, hit);
    } else if (rule->type == 1) {
        colliedReStore(rule);
    }
}

void EngineObject3d::calcCollisionEvent(float, CollisionObject* rule)
{
    if (!rule->probeStart || !rule->probeEnd || !mesh || !mesh->cornerA || !mesh->cornerB || !mesh->cornerC)
        return;
    // The mesh is first placed with this item's world matrix and sizes, and the world-space lists
    // it fills are checked right after.
    mesh->calcCollisionRotationWithNormals(worldMatrix, sizeX, sizeY, sizeZ);
    if (!mesh->collisionX || !mesh->collisionY || !mesh->collisionZ || !mesh->collisionNormalX ||
        !mesh->collisionNormalY || !mesh->collisionNormalZ || !mesh->collisionPlaneDistance)
        return;
    FPoint p1 = worldPosition(rule->probeStart->worldMatrix);
    FPoint p2 = worldPosition(rule->probeEnd->worldMatrix);
    FPoint normal, hit;
    const unsigned char crossed =
        firstHit(collision, mesh, mesh->collisionX, mesh->collisionY, mesh->collisionZ, mesh->collisionNormalX,
                 mesh->collisionNormalY, mesh->collisionNormalZ, mesh->collisionPlaneDistance, p1, p2, normal, hit)
            ? 1
            : 0;
    // Each evaluation overwrites the flag with 1 or 0, so it shows only the latest frame.
    if (rule->type == 2)
        rule->xEvent = crossed;
    else
        rule->yEvent = crossed;
}

void EngineObject3d::yCollied(float frames, CollisionObject* rule, FPoint& normal, FPoint& hit)
{
    EngineObject3d* moved = rule->movedItem;
    if (!moved)
        return;
    // target is the default Y that would put the motion's Y channel on the hit height. For
    // example, hit.y 5 and channel 1.5 give 3.5. Without a motion it is 0.
    const float target = moved->currentMotion ? hit.y - moved->currentMotion->getChannelValue(ChannelY) : 0.0f;
    for (EngineObject3d* item : {rule->probeStart, rule->probeEnd, moved}) {
        if (item)
            item->collisionFlag3 = 0;
    }

    // On first contact the item snaps to the ground and seeds heightState.
    if (rule->firstContact == 1) {
        moved->defaultPositionY = target;
        rule->firstContact = 0;
        rule->heightState = target;
        colliedReserveTree(rule);
        return;
    }
    // A directionMovement of 0 means falling. Each call drops frames * fallDistance, so 2 frames
    // at 0.5 lowers by 1. Once heightState goes below zero, the item lands at landingHeight and is
    // aligned to the normal.
    if (moved->directionMovement == 0) {
        const float fall = frames * rule->fallDistance;
        moved->defaultPositionY -= fall;
        rule->heightState -= fall;
        if (rule->heightState < 0.0f) {
            if (rule->alignItem)
                rule->alignItem->angleAfterPlaneSet = 1;
            moved->defaultPositionY = rule->landingHeight;
            moved->directionMovement = 1;
            rule->heightState = rule->landingHeight;
            setObjectAngleAfterPlane(moved, rule->alignItem, normal);
        }
        colliedReserveTree(rule);
        return;
    }
    // Ground within lowerLimit of heightState is followed. For example, heightState 3, target 2.8
    // and lowerLimit -0.5 give -0.2, which is followed. A larger drop starts a fall unless the box
    // holds the owner.
    if (target - rule->heightState >= rule->lowerLimit) {
        moved->defaultPositionY = target;
        if (rule->alignItem)
            rule->alignItem->angleAfterPlaneSet = 1;
        setObjectAngleAfterPlane(moved, rule->alignItem, normal);
        rule->heightState = target;
        colliedReserveTree(rule);
        return;
    }
    if (rule->boxItem && rule->boxItem->checkObjectInsideObject(rule->ownerItem) == 1)
        return;
    // heightState becomes the drop left to fall. For example, 3 minus a target of 1 gives 2, and
    // at fallDistance 0.5 with one frame per call it goes below zero on the fifth call.
    moved->directionMovement = 0;
    rule->landingHeight = target;
    rule->heightState -= target;
    if (rule->refreshGroup) {
        rule->refreshGroup->setAnimSpeed(0.0f);
        colliedReserveTree(rule);
    }
}

void EngineObject3d::colliedReStore(CollisionObject* rule)
{
    for (EngineObject3d* item : {rule->probeStart, rule->probeEnd, rule->movedItem}) {
        if (item)
            item->collisionFlag3 = 1;
    }
    if (EngineObject3d* moved = rule->movedItem) {
        moved->movementFlag1 = moved->movementFlag2 = moved->movementFlag3 = moved->movementFlag4 = 0;
        moved->movementFlag5 = 0;
    }
    for (EngineObject3d* item : {rule->probeStart, rule->probeEnd, rule->movedItem}) {
        // The world matrices come back from the copies that tempStoreCollisionRotate saved.
        if (item)
            Matris::copy4x4Matris(item->collisionStoredRotationMatrix, item->worldMatrix);
    }
    if (EngineObject3d* moved = rule->movedItem) {
        moved->defaultHeading = moved->storedDefaultHeading;
        moved->defaultPitch = moved->storedDefaultPitch;
        moved->defaultBank = moved->storedDefaultBank;
        moved->defaultPositionX = moved->storedDefaultPositionX;
        moved->defaultPositionY = moved->storedDefaultPositionY;
        moved->defaultPositionZ = moved->storedDefaultPositionZ;
        moved->movementHeading = moved->storedMovementHeading;
        moved->movementPitch = moved->storedMovementPitch;
        moved->movementBank = moved->storedMovementBank;
        // The movement group is restarted and re-sorted before its stop motion is set.
        if (Object3d* group = moved->movementGroup) {
            group->startSplineOrLinearHandler();
            group->mulTheMatrisTogether();
            group->treeSortParentObject(0);
            group->setMotion3d(moved->stopMotionName, 0.0f);
        }
    }
    if (EngineObject3d* align = rule->alignItem) {
        // The align item gets heading and bank back, but not pitch.
        align->defaultHeading = align->storedDefaultHeading;
        align->defaultBank = align->storedDefaultBank;
    }
    colliedReserveTree(rule);
}

void EngineObject3d::colliedReserveTree(CollisionObject* rule)
{
    if (rule->refreshGroup)
        rule->refreshGroup->reserveTree();
    if (EngineObject3d* refresh = rule->refreshItem) {
        // The refresh item is rebuilt across the scene's groups, and its combined link matrix
        // becomes its world matrix.
        refresh->reserveTreeObject3dChild(sceneGroups);
        Matris::copy4x4Matris(refresh->linkMatrix, refresh->worldMatrix);
    }
}

int EngineObject3d::calcCollisionPreCalc(float, CollisionObject* rule)
{
    // Unlike calcCollision, motionHold is ignored and nothing is changed on a hit: the result is
    // just 1 or 0.
    if (!rule || !rule->probeStart || !rule->probeEnd || !rule->movedItem || !rule->alignItem ||
        !hasRawTriangles(mesh))
        return 0;
    for (EngineObject3d* probe : {rule->probeStart, rule->probeEnd}) {
        // Only mesh-type probes get their in-group chains rebuilt, and the probe positions are
        // then read from their link matrices.
        if (probe->type == Mesh)
            probe->reserveTreeObject3dChild();
    }
    FPoint p1 = worldPosition(rule->probeStart->linkMatrix);
    FPoint p2 = worldPosition(rule->probeEnd->linkMatrix);
    FPoint normal, hit;
    return firstHit(collision, mesh, mesh->vertexX, mesh->vertexY, mesh->vertexZ, mesh->triangleNormalX,
                    mesh->triangleNormalY, mesh->triangleNormalZ, mesh->trianglePlaneDistance, p1, p2, normal, hit)
               ? 1
               : 0;
}

// The dot products are taken as angles in radians.
void EngineObject3d::setObjectAngleAfterPlane(EngineObject3d* plane, EngineObject3d* target, FPoint& normal)
{
    if (!plane || !target)
        return;
    // The heading channel comes from this item's motion, not the plane's. A heading strictly
    // between 90 and 270 keeps plus signs on the y and z terms. Without a motion, pitch is left as
    // it was, but its stored copy is still refreshed.
    float const(&m)[4][4] = plane->worldMatrix;
    if (currentMotion) {
        const float h = currentMotion->getChannelValue(ChannelHeading);
        if (h > 90.0f && h < 270.0f)
            target->defaultPitch = (normal.x * m[0][2] + normal.y * m[1][2] + normal.z * m[2][2]) * kRadToDeg;
        else
            target->defaultPitch = (normal.x * m[0][2] - normal.y * m[1][2] - normal.z * m[2][2]) * kRadToDeg;
    }
    target->storedDefaultPitch = target->defaultPitch;
    target->defaultBank = (normal.y * m[1][0] + normal.z * m[2][0] - normal.x * m[0][0]) * kRadToDeg;
    target->storedDefaultBank = target->defaultBank;
}

// This copy is what colliedReStore writes back into worldMatrix.
void EngineObject3d::tempStoreCollisionRotate() { Matris::copy4x4Matris(worldMatrix, collisionStoredRotationMatrix); }

void EngineObject3d::reStoreCollisionRotate() { Matris::copy4x4Matris(collisionStoredRotationMatrix, worldMatrix); }

void EngineObject3d::tempCollisionSceneFrame()
{
    // Without a motion, the stored frame stays as it was.
    if (currentMotion)
        storedCollisionSceneFrame = static_cast<float>(currentMotion->getSceneFrame());
}

void EngineObject3d::restoreCollisionSceneFrame()
{
    if (currentMotion)
        currentMotion->setSceneFrame(storedCollisionSceneFrame);
}

int EngineObject3d::checkObjectVisible(int n, ObjectArrayList<Object3d>* groups, ObjectArrayList<Object3d>* drawList)
{
    // n is the first free draw-list slot, and the return is the next free one. For example, n 4
    // with two boxes hit fills slots 4 and 5 and returns 6. With no rules, the result is 0 rather
    // than n.
    if (!visibilityRules || visibilityRules->getSize() == 0)
        return 0;
    // This item's own world matrix is rebuilt across groups before the containment checks.
    reserveTreeObject3dChild(groups);
    Matris::copy4x4Matris(linkMatrix, worldMatrix);
    int added = 0;
    for (int i = 0; i < visibilityRules->getSize(); i++) {
        CollisionObject* rule = visibilityRules->getObject(i);
        if (!rule || rule->type != 4)
            continue;
        // This item is the visibility box: never drawn.
        visible = 0;
        EngineObject3d* item = rule->probeStart;
        Object3d* group = rule->refreshGroup;
        if (!item || !group)
            continue;
        item->reserveTreeObject3dChild();
        Matris::copy4x4Matris(item->linkMatrix, item->worldMatrix);
        // A contained item stays visible only when its group has exactly one child. Slots past the
        // list's size are skipped by placeGroup, but they are still counted.
        if (checkObjectInsideObject(item) == 1) {
            if (group->children->getSize() != 1)
                item->visible = 0;
            placeGroup(drawList, group, n + added);
            added++;
        }
    }
    return n + added;
}
