// The scene record: construction, loading, destruction and the lookups of
// groups and the camera.
#include "Scene3d.h"

#include "Engine3dTask.h"
#include "EngineObject3d.h"
#include "Fire.h"
#include "IntArrayList.h"
#include "LightObject.h"
#include "LwsLoader.h"
#include "M.h"
#include "Object3d.h"
#include "Object3dChildObject.h"
#include "Object3dObject.h"
#include "SGIObject.h"
#include "SplineOrLinearHandler.h"
#include "ZSort.h"

#include <cmath>
#include <cstdlib>

namespace {

// The camera without a name carries this key (the scene reader's default).
constexpr char unnamedCamera[] = "(unnamed)";

// Drops the references of a list that refers to groups it does not own, so
// deleting it deletes no group.
void releaseReferences(ObjectArrayList<Object3d>* list)
{
    for (int i = 0; i < list->size; ++i) {
        // Empty slots are skipped; each filled slot keeps its key and loses only its group
        // pointer.
        if (list->slots[i])
            list->slots[i]->object = nullptr;
    }
}

}  // namespace

Scene3d::Scene3d(ObjectLinkedList<SGI>* firstImages, ObjectLinkedList<SGI>* textures,
                 ObjectLinkedList<SGI>* backgroundPictures, ObjectLinkedList<SGI>* fontImages, SGI* squareImage,
                 ScreenHandler* screenHandler, ObjectLinkedList<LwoLoader>* objectCache, bool softwareClear)
    : squareImage(squareImage), imageList(firstImages), textureList(textures),
      backgroundPictureList(backgroundPictures), fontImageList(fontImages), screenHandler(screenHandler),
      objectCache(objectCache), cameraGroupName(unnamedCamera), softwareClear(softwareClear ? 1 : 0)
{
    // The group list must exist before the loader, which is given it to fill.
    groupList = new ObjectArrayList<Object3d>();
    lwsLoader = new LwsLoader(this, imageList, textureList, screenHandler, groupList, objectCache);
    // Meshes the scene loads by name go to the engine's cache and images.
    loader.useLists(objectCache, imageList, textureList, screenHandler);
    usedTextureNames = new ObjectLinkedList<String>();
    taskList = new ObjectLinkedList<Engine3dTask>();
    lightList = new ObjectLinkedList<LightObject>();
    anotherRootList = new ObjectLinkedList<Object3dChildObject>();
}

Scene3d::~Scene3d()
{
    delete zSort;
    delete palette;
    delete parentPairList;
    delete lwsLoader;
    M::freex(treeSortArray1, treeSortArray1MemoryId);
    M::freex(treeSortArray2, treeSortArray2MemoryId);
    // The loader is deleted before the group list it was given.
    delete groupList;
    delete removedGroups;
    // drawList may never have been made; when it exists, its references are dropped first so
    // deleting it removes no group.
    if (drawList) {
        releaseReferences(drawList);
        delete drawList;
    }
    delete outsideGroupList;
    delete usedTextureNames;
    delete taskList;
    delete lightList;
    delete anotherRootList;
    M::freex(ownChunkyBuffer, chunkyBufferMemoryId);
    M::freex(zBuffer, zBufferMemoryId);
    delete fire;
    delete fireTextureList;
    delete textureObjectList;
}

void Scene3d::lwsLoad(String& file)
{
    lwsLoad(file.getString());
}

void Scene3d::lwsLoad(char* file)
{
    // The calls that follow depend on what read left: the camera lookup, the frame range and the
    // rate all come from the loaded groups and loader fields.
    lwsLoader->read(file);
    camera = getFirstCamera();
    firstFrame = static_cast<float>(lwsLoader->PreviewFirstFrame);
    lastFrame = static_cast<float>(lwsLoader->PreviewLastFrame);
    // A rate of zero, below zero or not finite would give a step that never
    // advances the scene (or runs it backwards): such a scene counts as 30.
    float rate = lwsLoader->FramesPerSecond;
    if (!std::isfinite(rate) || rate <= 0.0f)
        rate = defaultFramesPerSecond;
    // The step is inversely proportional to the rate: doubling the rate halves the step.
    frameStep = frameStepNumerator / rate;
    // Both ends count by size: first 0 and last 60 give 60, and first -10 and last 50 also give
    // 60.
    sceneLength = std::fabs(firstFrame) + std::fabs(lastFrame);
    resizeTreeSort();
    correctParentName();
    // Bones are built last, after every group is read and parent names are corrected.
    fixBones();
}

void Scene3d::fixBones()
{
    if (!groupList)
        return;
    // Null groups are skipped, and each group builds its own bones.
    for (int i = 0; i < groupList->size; ++i) {
        if (Object3d* group = groupList->getObject(i))
            group->createBones();
    }
}

Object3d* Scene3d::getObject3d(String& name)
{
    // The lookup is by the key a group was registered under, not by its root's name.
    return groupList ? groupList->getObjectByName(name) : nullptr;
}

Object3d* Scene3d::getObject3d(String& name, int type)
{
    if (!groupList)
        return nullptr;
    // The scan moves the group list's own internal index, so it disturbs any walk in progress that
    // uses that index.
    groupList->resetInternIndex();
    for (; groupList->internIndex < groupList->size; groupList->internIndexForward()) {
        Object3d* group = groupList->getObject();
        EngineObject3d* root = group ? group->root : nullptr;
        if (root && root->type == type && root->name == name)
            return group;
    }
    return nullptr;
}

EngineObject3d* Scene3d::getFirstCamera()
{
    if (!groupList)
        return nullptr;
    // A group keyed by the camera group name decides, whatever its root is.
    for (int i = 0; i < groupList->size; ++i) {
        // A slot keyed by cameraGroupName returns its root even when that root is null or is not a
        // camera.
        auto* slot = groupList->slots[i];
        if (slot && slot->key && *slot->key == cameraGroupName && slot->object)
            return slot->object->root;
    }
    // Otherwise, the first group in list order whose root is a camera is used.
    for (int i = 0; i < groupList->size; ++i) {
        Object3d* group = groupList->getObject(i);
        if (group && group->root && group->root->type == EngineObject3d::Camera)
            return group->root;
    }
    return nullptr;
}

// Returns the 1-based list position of the nth group whose root has the given type and a current
// motion. For a bone, the root must also be owned by the root of the objectNumber-th mesh group.
// For example, with groups [mesh A, bone of A, mesh B, bone of B, bone of B], objectNumber 2, a
// bone type and n 2 give 5. A result of -1 means no such group, and an n below 1 or an
// objectNumber matching no mesh always gives -1.
int Scene3d::findParentObject(int objectNumber, int type, int n)
{
    if (!groupList)
        return -1;
    EngineObject3d* owner = nullptr;
    if (type == EngineObject3d::Bone) {
        int meshes = 0;
        for (int i = 0; i < groupList->size && !owner; ++i) {
            Object3d* group = groupList->getObject(i);
            if (group && group->root && group->root->type == EngineObject3d::Mesh && ++meshes == objectNumber)
                owner = group->root;
        }
        if (!owner)
            return -1;
    }
    int found = 0;
    for (int i = 0; i < groupList->size; ++i) {
        Object3d* group = groupList->getObject(i);
        EngineObject3d* root = group ? group->root : nullptr;
        if (!root || !root->currentMotion || root->type != type)
            continue;
        if (type == EngineObject3d::Bone && root->boneOwnerItem != owner)
            continue;
        if (++found == n)
            return i + 1;
    }
    return -1;
}
