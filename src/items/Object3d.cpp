/*
 * Builds and keeps the child items of one object group. Mesh items resolve their mesh through the
 * shared mesh cache and read the object file only on a cache miss. Item names and default group
 * names are derived from the file path. Every change to the child list calls resizeTree, so the
 * tree work arrays follow the list and stored pairs are dropped. Removal by group name moves
 * children into droppedChildren instead of deleting them, and then resolves parents again. The
 * group also holds light-exclusion records and gathers the texture names its children use.
 */
#include "Object3d.h"

#include "EngineObject3d.h"
#include "LwoLoader.h"
#include "Object3dChildObject.h"
#include "SGIObject.h"

#include <string>

namespace {

// Text after the last '/', then before the last '.'; empty when the name has
// no '/', nothing after it, or no '.' in what follows.
String baseNameOf(String const& name)
{
    if (!name.getString())
        return String();
    const std::string text(name.getString(), static_cast<std::size_t>(name.getLength()));
    const auto slash = text.rfind('/');
    if (slash == std::string::npos)
        return String();
    const std::string file = text.substr(slash + 1);
    const auto dot = file.rfind('.');
    if (dot == std::string::npos)
        return String();
    return String(file.substr(0, dot).c_str());
}

bool isEmpty(String const& s) { return s.getLength() == 0; }

// For example, "ship" gives "shipGroup".
String withGroupSuffix(String const& name)
{
    String result(name);
    result += "Group";
    return result;
}

}  // namespace

// The group allocates the child, dropped-child, used-texture and exclusion lists itself. The image
// lists, screen handler, mesh cache and scene group list are only stored.
Object3d::Object3d(ObjectLinkedList<SGI>* imageList, ObjectLinkedList<SGI>* textureList,
                   ScreenHandler* screenHandler, ObjectLinkedList<LwoLoader>* meshCache,
                   ObjectArrayList<Object3d>* sceneGroups)
    : screenHandler(screenHandler), imageList(imageList), textureList(textureList),
      children(new ObjectArrayList<EngineObject3d>()), sceneGroups(sceneGroups),
      usedTextures(new ObjectLinkedList<String>()), exludeLights(new ObjectLinkedList<ExludeLight>()),
      meshCache(meshCache), droppedChildren(new ObjectArrayList<EngineObject3d>())
{
}

Object3d::~Object3d()
{
    // Either pair list may still be null here.
    delete parentPairList1;
    delete parentPairList0;
    delete children;
    delete droppedChildren;
    delete usedTextures;
    delete exludeLights;
}

EngineObject3d* Object3d::addLwoObject(String& name, bool nullObject, String& groupName, Object3d* owner)
{
    String base = baseNameOf(name);
    auto* item = new EngineObject3d(EngineObject3d::Mesh, imageList, screenHandler, meshCache, sceneGroups, children,
                                    false, 0, 0, 0, 0, 0, 0, owner);
    // A null object is keyed by the full name as given, and its group name is kept even when it is
    // empty.
    if (nullObject) {
        item->setNullObject(name);
        item->groupName = groupName;
        children->addLast(item, name);
        resizeTree();
        return item;
    }

    LwoLoader* mesh = meshCache ? meshCache->getObjectByName(base) : nullptr;
    // Without a cache a mesh read here would have no owner: the item stays
    // a null object.
    if (!mesh && meshCache) {
        auto* read = new LwoLoader(imageList, textureList, screenHandler);
        const int status = read->scanLwoFile(name);
        // The loader's name is written whether or not the read succeeded.
        loader.writeLwoName(read->baseName);
        if (status == 1) {
            // The cache key is the loader's own base name, while lookups above use the base
            // derived here. They hit the cache only when the two agree.
            meshCache->addLast(read, read->baseName);
            mesh = read;
        } else {
            delete read;
        }
    }
    // This also writes the default into the caller's groupName.
    if (isEmpty(groupName))
        groupName = withGroupSuffix(base);
    if (mesh)
        item->lwoLoad(mesh);
    else
        item->setNullObject(base);
    // With no '/' in the name, base is empty and the item is keyed by the empty name.
    item->name = base;
    item->groupName = groupName;
    children->addLast(item, base);
    resizeTree();
    return item;
}

EngineObject3d* Object3d::addLwoObject(String& name, String& groupName, Object3d* owner)
{
    return addLwoObject(name, false, groupName, owner);
}

EngineObject3d* Object3d::addLine(String& name, float x1, float y1, float z1, float x2, float y2, float z2,
                                  Object3d* owner)
{
    auto* item = new EngineObject3d(EngineObject3d::Mesh, imageList, screenHandler, meshCache, sceneGroups, children,
                                    true, x1, y1, z1, x2, y2, z2, owner);
    children->addLast(item, name);
    resizeTree();
    // Unlike the mesh path, adding a line also resolves the parent names again.
    correctParentName();
    return item;
}

EngineObject3d* Object3d::registerItem(String& name, String& groupName, EngineObject3d* item)
{
    if (!item)
        return nullptr;
    item->setNullObject();
    item->name = name;
    // An empty group name becomes name + "Group", as for meshes, but here the caller's text is
    // left alone.
    item->groupName = isEmpty(groupName) ? withGroupSuffix(name) : groupName;
    children->addLast(item, name);
    resizeTree();
    return item;
}

EngineObject3d* Object3d::addLightObject(String name, String groupName, EngineObject3d* item)
{
    return registerItem(name, groupName, item);
}

EngineObject3d* Object3d::addBoneObject(String name, String groupName, EngineObject3d* item)
{
    return registerItem(name, groupName, item);
}

EngineObject3d* Object3d::addCameraObject(String name, String groupName, EngineObject3d* item)
{
    return registerItem(name, groupName, item);
}

void Object3d::addExludeLight(int first, int light)
{
    // The key is the count before the append, so the exclusions are keyed 0, 1, 2 and so on.
    exludeLights->addLast(new ExludeLight(first, light), String(exludeLights->getSize()));
}

// Only lightNumber is compared; the first value of a record plays no part.
int Object3d::checkIfExludeLight(int light)
{
    for (int i = 0; i < exludeLights->getSize(); i++) {
        ExludeLight* record = exludeLights->getObject(i);
        if (record && record->lightNumber == light)
            return 1;
    }
    return 0;
}

void Object3d::lightingChoose(ObjectLinkedList<LightObject>* lights, bool on)
{
    if (!on || !lights)
        return;
    for (int i = 0; i < lights->getSize(); i++)
        checkIfExludeLight(i);  // found or not, the light stays in use
}

// Meshes get their skin information and bones their chain lists; other item types are skipped.
void Object3d::createBones()
{
    for (int i = 0; i < children->getSize(); i++) {
        EngineObject3d* item = children->getObject(i);
        if (!item)
            continue;
        if (item->type == EngineObject3d::Mesh)
            item->createBoneSkinInfo();
        else if (item->type == EngineObject3d::Bone)
            item->makeReserveTreeListBone();
    }
}

void Object3d::lwoLoad(String& name) { loader.lwoLoad(name); }

ObjectLinkedList<String>* Object3d::getTextureUsedList()
{
    // The list is rebuilt on every call. A name already present is skipped, and each kept name is
    // a new String owned by the list.
    usedTextures->removeAllObjects();
    for (int i = 0; i < children->getSize(); i++) {
        EngineObject3d* item = children->getObject(i);
        ObjectLinkedList<SGIObject>* used = item ? item->getTextureUsedList() : nullptr;
        for (int k = 0; used && k < used->getSize(); k++) {
            auto* element = used->elementAt(k);
            if (!element || !element->key || usedTextures->getObjectByName(*element->key))
                continue;
            usedTextures->addLast(new String(*element->key), *element->key);
        }
    }
    return usedTextures;
}

void Object3d::removeGroup(String& groupName)
{
    for (int i = 0; i < children->getSize();) {
        EngineObject3d* item = children->getObject(i);
        if (item && item->groupName == groupName) {
            // The key goes with the entry; the item stays the group's.
            droppedChildren->addLast(item);
            children->removeObject(i);
            // Removal shifts the later entries down, so the scan restarts from 0 and re-checks the
            // list until no child of that group name is left.
            i = 0;
        } else {
            i++;
        }
    }
    // Positions have changed, so parent references are resolved again before resizeTree discards
    // the stored pairs.
    correctParentName();
    resizeTree();
}

void Object3d::removeGroupAndSetRootNull(String& groupName)
{
    // The root is turned into a null object before its group's children are taken out.
    if (root)
        root->setNullObject();
    removeGroup(groupName);
}
