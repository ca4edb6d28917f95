// Group commands on the group list: imports into it, removal of a group
// and the another-root records.
#include "Scene3d.h"

#include "AnotherRootObject.h"
#include "EngineObject3d.h"
#include "LwsLoader.h"
#include "Object3d.h"
#include "Object3dChildObject.h"
#include "SplineOrLinearHandler.h"

namespace {

// Parent group indices are 1-based list positions: one naming the removed
// position loses its parent, one behind it moves down with its group.
void renumber(SplineOrLinearHandler* motion, int removed)
{
    if (!motion || motion->parentGroupIndex < removed)
        return;
    if (motion->parentGroupIndex == removed)
        motion->parentGroupIndex = -1;
    else
        --motion->parentGroupIndex;
}

void renumberItem(EngineObject3d* item, int removed)
{
    bool currentListed = false;
    if (item->motions) {
        auto* e = item->motions->head;
        for (int i = 0; i < item->motions->count && e; ++i, e = e->next) {
            renumber(e->object, removed);
            currentListed = currentListed || e->object == item->currentMotion;
        }
    }
    if (!currentListed)
        renumber(item->currentMotion, removed);
}

// The first count groups of the list.
void renumberGroups(ObjectArrayList<Object3d>* groups, int count, int removed)
{
    for (int i = 0; groups && i < count && i < groups->size; ++i) {
        Object3d* group = groups->getObject(i);
        for (int k = 0; group && group->children && k < group->children->size; ++k) {
            if (EngineObject3d* item = group->children->getObject(k))
                renumberItem(item, removed);
        }
    }
}

}  // namespace

Object3d* Scene3d::addObject3d(String& file, String& groupKey, String& importParent, String& groupName)
{
    Object3d* group = lwsLoader->readObject(file, groupKey, importParent, groupName);
    resizeTreeSort();
    if (group)
        group->createBones();
    return groupList ? group : nullptr;
}

Object3d* Scene3d::addObject3d(String& file, String& groupKey, String& groupName)
{
    Object3d* group = lwsLoader->readObject(file, groupKey, groupName);
    resizeTreeSort();
    if (group)
        group->createBones();
    return groupList ? group : nullptr;
}

Object3d* Scene3d::addObject3d(String& file, String& groupKey)
{
    String noName;
    return addObject3d(file, groupKey, noName);
}

void Scene3d::addObject3dNoLoadingLabel(String& file, String& groupKey, String& importParent, String& groupName)
{
    Object3d* group = lwsLoader->readObjectNoLoadingLabel(file, groupKey, importParent, groupName);
    if (!group)
        return;
    resizeTreeSort();
    group->createBones();
}

void Scene3d::removeObject(String& group)
{
    takeOutGroup(groupList ? groupList->getObjectIndexByName(group) : -1);
    resizeTreeSort();
}

void Scene3d::takeOutGroup(int index)
{
    if (!groupList || index < 0 || index >= groupList->size)
        return;
    if (!removedGroups)
        removedGroups = new ObjectArrayList<Object3d>();
    const int kept = removedGroups->size;
    if (Object3d* group = groupList->getObject(index)) {
        removedGroups->addLast(group);
        if (removedGroups->size == kept)
            return;  // no room to keep it: the group stays listed
    }
    // Groups removed earlier may hold the camera, whose chain still climbs
    // through this list.
    renumberGroups(groupList, groupList->size, index + 1);
    renumberGroups(removedGroups, kept, index + 1);
    groupList->removeObject(index);
}

void Scene3d::setAnotherRoot(String itemName, String group, String child, int type)
{
    Object3d* owner = getObject3d(itemName, type);
    if (!owner)
        return;
    EngineObject3d* root = owner->root;
    Object3d* other = getObject3d(group);
    EngineObject3d* item = other ? other->getObject3dChildByName(child) : nullptr;
    if (!item)
        return;
    if (!root->anotherRoot)
        root->anotherRoot = new AnotherRootObject(String(), nullptr);
    // A group without a root names no root: the record's name stays empty.
    root->anotherRoot->name = other->root ? other->root->name : String();
    root->anotherRoot->root = item;
    if (type == EngineObject3d::Mesh || type == EngineObject3d::Light)
        anotherRootList->addLast(new Object3dChildObject(root), root->name);
}

void Scene3d::resetAnotherRoot()
{
    anotherRootList->removeAllObjects();
    for (int i = 0; groupList && i < groupList->size; ++i) {
        Object3d* group = groupList->getObject(i);
        for (int k = 0; group && group->children && k < group->children->size; ++k) {
            EngineObject3d* item = group->children->getObject(k);
            if (item && item->anotherRoot) {
                delete item->anotherRoot;
                item->anotherRoot = nullptr;
            }
        }
    }
}
