// Group commands on collision, event and visibility-check rules and on
// direction movement. The rules live in the items; the scene only turns
// names into items and groups and checks every name before it adds.
#include "Scene3d.h"

#include "EngineObject3d.h"
#include "Object3d.h"

namespace {

// A null group gives a null item, so a lookup through an unknown group name falls through without
// a separate check.
EngineObject3d* childOf(Object3d* group, String& name)
{
    return group ? group->getObject3dChildByName(name) : nullptr;
}

// Returns null for an unknown group or a group without a root.
EngineObject3d* rootOf(Object3d* group)
{
    return group ? group->root : nullptr;
}


}  // namespace

// --- queries, changes and removals ---

CollisionObject* Scene3d::getCollisionObject(String& group, String& child, String& rule)
{
    // Variants with a child name act on that child; those with only a group name act on the
    // group's root. An unknown name makes each of them do nothing or return null.
    EngineObject3d* item = childOf(getObject3d(group), child);
    return item ? item->getCollisionObject(rule) : nullptr;
}

CollisionObject* Scene3d::getCollisionObject(String& group, String& rule)
{
    EngineObject3d* root = rootOf(getObject3d(group));
    return root ? root->getCollisionObject(rule) : nullptr;
}

void Scene3d::setCollisionObject(String& group, String& child, String& rule)
{
    if (EngineObject3d* item = childOf(getObject3d(group), child))
        item->setCollisionObject(rule);
}

void Scene3d::setCollisionObject(String& group, String& rule)
{
    if (EngineObject3d* root = rootOf(getObject3d(group)))
        root->setCollisionObject(rule);
}

void Scene3d::setCollisionDistanceFall(String& group, String& child, String& rule, float fall)
{
    if (EngineObject3d* item = childOf(getObject3d(group), child))
        item->setCollisionDistanceFall(rule, fall);
}

void Scene3d::setCollisionDistanceFall(String& group, String& rule, float fall)
{
    if (EngineObject3d* root = rootOf(getObject3d(group)))
        root->setCollisionDistanceFall(rule, fall);
}

void Scene3d::setCollisionDistanceLimits(String& group, String& child, String& rule, float lower, float upper)
{
    if (EngineObject3d* item = childOf(getObject3d(group), child))
        item->setCollisionDistanceLimits(rule, lower, upper);
}

void Scene3d::setCollisionDistanceLimits(String& group, String& rule, float lower, float upper)
{
    if (EngineObject3d* root = rootOf(getObject3d(group)))
        root->setCollisionDistanceLimits(rule, lower, upper);
}

void Scene3d::removeCollisionObject(String& group, String& child, String& rule)
{
    if (EngineObject3d* item = childOf(getObject3d(group), child))
        item->removeCollisionObject(rule);
}

void Scene3d::removeCollisionObject(String& group, String& rule)
{
    if (EngineObject3d* root = rootOf(getObject3d(group)))
        root->removeCollisionObject(rule);
}

void Scene3d::removeCollisionObjects(String& group, String& child)
{
    if (EngineObject3d* item = childOf(getObject3d(group), child))
        item->removeCollisionObjects();
}

void Scene3d::removeCollisionObjects(String& group)
{
    if (EngineObject3d* root = rootOf(getObject3d(group)))
        root->removeCollisionObjects();
}

void Scene3d::removeCollisionObjects()
{
    // Clears the collision rules of every item in every group.
    Object3d::forEachItem(groupList, [](EngineObject3d& item) { item.removeCollisionObjects(); });
}

// --- the wrappers fix the type ---

void Scene3d::addXCollision(String& ownerGroup, String& targetGroup, String& rule, String& item1, String& item2,
                            String& item3, String& item4, String& item5, String& lastGroup)
{
    // The type codes the wrappers fix are 0 for X and 1 for Y collisions, 2 and 3 for X and Y
    // events, and 4 for visibility checks.
    addCollisionObject(0, ownerGroup, targetGroup, rule, item1, item2, item3, item4, item5, lastGroup);
}

void Scene3d::addYCollision(String& ownerGroup, String& targetGroup, String& rule, String& item1, String& item2,
                            String& item3, String& item4, String& item5, String& lastGroup)
{
    addCollisionObject(1, ownerGroup, targetGroup, rule, item1, item2, item3, item4, item5, lastGroup);
}

void Scene3d::addXCollision(String& ownerGroup, String& rule, String& ownerChild, String& group2, String& group3,
                            String& group4, String& child4, String& lastGroup)
{
    addCollisionObject(0, ownerGroup, rule, ownerChild, group2, group3, group4, child4, lastGroup);
}

void Scene3d::addYCollision(String& ownerGroup, String& rule, String& ownerChild, String& group2, String& group3,
                            String& group4, String& child4, String& lastGroup)
{
    addCollisionObject(1, ownerGroup, rule, ownerChild, group2, group3, group4, child4, lastGroup);
}

void Scene3d::addXEvent(String& ownerGroup, String& ownerChild, String& otherGroup, String& rule, String& item1,
                        String& item2)
{
    addCollisionEventObject(2, ownerGroup, ownerChild, otherGroup, rule, item1, item2);
}

void Scene3d::addYEvent(String& ownerGroup, String& ownerChild, String& otherGroup, String& rule, String& item1,
                        String& item2)
{
    addCollisionEventObject(3, ownerGroup, ownerChild, otherGroup, rule, item1, item2);
}

void Scene3d::addCheckObjectVisible(String& ownerGroup, String& targetGroup, String& rule, String& targetChild,
                                    String& ruleGroup)
{
    addCollisionObject(4, ownerGroup, targetGroup, rule, targetChild, ruleGroup);
}

void Scene3d::addCheckObjectVisible(String& ownerGroup, String& rule, String& targetGroup, String& ruleGroup)
{
    addCollisionObject(4, ownerGroup, rule, targetGroup, ruleGroup);
}

// --- the generic adders ---

void Scene3d::addCollisionObject(int type, String& ownerGroup, String& targetGroup, String& rule, String& item1,
                                 String& item2, String& item3, String& item4, String& item5, String& lastGroup)
{
    // All three groups must exist before any item is looked up.
    Object3d* owner = getObject3d(ownerGroup);
    Object3d* target = getObject3d(targetGroup);
    Object3d* last = getObject3d(lastGroup);
    if (!owner || !target || !last)
        return;
    EngineObject3d* items[] = {childOf(target, item1), childOf(target, item2), childOf(target, item3),
                               childOf(target, item4), childOf(target, item5)};
    // Each of the five items must be a child of the target group; a single missing name means
    // nothing is added.
    for (EngineObject3d* item : items) {
        if (!item)
            return;
    }
    if (!last->root || !owner->root)
        return;
    // The rule goes on the owner's root, together with the five items, the target group and the
    // last group's root.
    owner->root->addCollisionObject(type, rule, items[0], items[1], items[2], items[3], items[4], target,
                                    last->root);
}

void Scene3d::addCollisionObject(int type, String& ownerGroup, String& rule, String& ownerChild, String& group2,
                                 String& group3, String& group4, String& child4, String& lastGroup)
{
    Object3d* owner = getObject3d(ownerGroup);
    Object3d* last = getObject3d(lastGroup);
    Object3d* second = getObject3d(group2);
    Object3d* third = getObject3d(group3);
    Object3d* fourth = getObject3d(group4);
    // Both items are looked up before the groups are checked. A null owner or fourth group yields
    // a null item, which ends the call at the next check.
    EngineObject3d* ownerItem = childOf(owner, ownerChild);
    EngineObject3d* fourthItem = childOf(fourth, child4);
    if (!ownerItem || !fourthItem || !last || !second || !third)
        return;
    // Every one of the five groups must have a root before anything is added.
    for (Object3d* group : {owner, second, third, fourth, last}) {
        if (!group->root)
            return;
    }
    // Unlike the first form, the owner's child and the fourth group's child go in as items, and
    // the other groups go in by their roots.
    owner->root->addCollisionObject(type, rule, ownerItem, second->root, third->root, fourth->root, fourthItem,
                                    fourth, last->root);
}

void Scene3d::addCollisionEventObject(int type, String& ownerGroup, String& ownerChild, String& otherGroup,
                                      String& rule, String& item1, String& item2)
{
    // An event rule is added on the owner's child, not on its root, together with two items of the
    // other group.
    EngineObject3d* ownerItem = childOf(getObject3d(ownerGroup), ownerChild);
    if (!ownerItem)
        return;
    Object3d* other = getObject3d(otherGroup);
    EngineObject3d* first = childOf(other, item1);
    EngineObject3d* second = childOf(other, item2);
    if (!first || !second)
        return;
    ownerItem->addCollisionObject(type, rule, first, second);
}

void Scene3d::addCollisionObject(int type, String& ownerGroup, String& targetGroup, String& rule,
                                 String& targetChild, String& ruleGroup)
{
    Object3d* owner = getObject3d(ownerGroup);
    Object3d* drawn = getObject3d(ruleGroup);
    // The box is a child of the target group; the ruleGroup group is passed as a whole.
    EngineObject3d* box = childOf(getObject3d(targetGroup), targetChild);
    if (!owner || !drawn || !box || !owner->root)
        return;
    // Type 5 hides the owner group and the box before the rule is added.
    if (type == 5) {
        owner->setVisibly(false);
        box->visible = 0;
    }
    owner->root->addCollisionObject(type, rule, box, drawn);
}

void Scene3d::addCollisionObject(int type, String& ownerGroup, String& rule, String& targetGroup, String& ruleGroup)
{
    Object3d* owner = getObject3d(ownerGroup);
    Object3d* drawn = getObject3d(ruleGroup);
    Object3d* target = getObject3d(targetGroup);
    if (!owner || !drawn || !target || !owner->root || !target->root)
        return;
    // In this form, type 5 hides only the owner group and leaves the target root as it is.
    if (type == 5)
        owner->setVisibly(false);
    owner->root->addCollisionObject(type, rule, target->root, drawn);
}

// --- kept for callers: look the names up, change nothing ---

void Scene3d::addCollisionObjectSight(int, String& group, String& child, String&)
{
    // The type number and the last name are unnamed and ignored.
    childOf(getObject3d(group), child);
}

void Scene3d::addCollisionObjectSight(int, String& group, String&)
{
    getObject3d(group);
}

void Scene3d::addCheckObjectSight(String& group, String&)
{
    getObject3d(group);
}

void Scene3d::addCheckObjectSight(String& group, String& child, String&)
{
    childOf(getObject3d(group), child);
}

// --- direction movement ---

void Scene3d::setDirectionMovement(String& group, String& child, bool on)
{
    // Direction movement follows the same rule as the collision calls: a child name acts on that
    // child, a group name alone acts on the root.
    if (EngineObject3d* item = childOf(getObject3d(group), child))
        item->setDirectionMovement(on);
}

void Scene3d::setDirectionMovement(String& group, bool on)
{
    if (EngineObject3d* root = rootOf(getObject3d(group)))
        root->setDirectionMovement(on);
}

void Scene3d::setDirectionMovementKeyBoard(String& group, String& child, bool on)
{
    if (EngineObject3d* item = childOf(getObject3d(group), child))
        item->setDirectionMovementKeyBoard(on);
}

void Scene3d::setDirectionMovementResetPosition(String& group, String& child, String& resetGroup,
                                                String& resetChild)
{
    // Both the moving item and the reset item must exist, or nothing changes.
    EngineObject3d* item = childOf(getObject3d(group), child);
    EngineObject3d* rulesItem = childOf(getObject3d(resetGroup), resetChild);
    if (item && rulesItem)
        item->setDirectionMovementResetPosition(rulesItem);
}

void Scene3d::setDirectionMovementValues(String group, float value1, float value2, float value3, String stopMotion,
                                         String motion2)
{
    Object3d* g = getObject3d(group);
    if (!g || !g->root)
        return;
    // resizeTreeSort keeps the group of the root recorded here in outsideGroupList even when that
    // group has an insidebox child. A later call replaces the recorded root.
    directionMovementItem = g->root;
    directionMovementItem->setDirectionMovementValues(g, value1, value2, value3, stopMotion, motion2);
}
