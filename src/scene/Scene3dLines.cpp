// Lines as groups of their own, and marker meshes that make null objects,
// bones and lights visible for inspection.
#include "Scene3d.h"

#include "EngineObject3d.h"
#include "Object3d.h"

Object3d* Scene3d::addLine(String& name, float x1, float y1, float z1, float x2, float y2, float z2)
{
    if (!groupList)
        return nullptr;
    if (Object3d* existing = getObject3d(name))
        return existing;
    auto* group = new Object3d(imageList, textureList, screenHandler, objectCache, groupList);
    const int before = groupList->size;
    groupList->addLast(group, name);
    if (groupList->size == before) {
        delete group;
        return nullptr;
    }
    group->root = group->addLine(name, x1, y1, z1, x2, y2, z2, group);
    group->setLighting(false);
    resizeTreeSort();
    correctParentName();
    return group;
}

void Scene3d::removeLine(String& name)
{
    if (groupList)
        takeOutGroup(groupList->getObjectIndexByName(name));
    resizeTreeSort();
}

// The marker objects go into the scene's own cache and image lists (the
// scene's loader is pointed at them), as imported objects do.
void Scene3d::showNulls()
{
    loader.lwoLoad(String("data/object/nullobject1.lwo"));
    String mesh("nullobject1");
    Object3d::forEachItem(groupList, [&mesh](EngineObject3d& item) {
        if (item.type != EngineObject3d::Mesh || !item.nullObject)
            return;
        item.selectLwoObject(mesh);
        item.lighting = 0;
    });
}

void Scene3d::showBones()
{
    loader.lwoLoad(String("data/object/bone.lwo"));
    String mesh("bone");
    Object3d::forEachItem(groupList, [&mesh](EngineObject3d& item) {
        if (item.type != EngineObject3d::Bone)
            return;
        item.selectLwoObject(mesh);
        item.lighting = 0;
        item.setZBuffer(false);
    });
}

void Scene3d::showLights()
{
    loader.lwoLoad(String("data/object/light.lwo"));
    String mesh("light");
    for (int i = 0; groupList && i < groupList->size; ++i) {
        Object3d* group = groupList->getObject(i);
        EngineObject3d* root = group ? group->root : nullptr;
        if (!root || root->type != EngineObject3d::Light)
            continue;
        if (Object3d* owner = getObject3d(root->name))
            owner->setLwo(root->name, mesh);
        root->lighting = 0;
    }
}
