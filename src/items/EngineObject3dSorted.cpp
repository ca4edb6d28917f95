// What the sorted path keeps per item: its mesh's sharing and its own copies
// of the per-frame arrays.
#include "EngineObject3d.h"

#include "Clipping3d.h"
#include "LwoLoader.h"
#include "Object3d.h"

namespace {

// Marks every item of the list that draws mesh, this one excepted; true when
// there was one.
bool markSharers(ObjectArrayList<EngineObject3d>* items, EngineObject3d* self, LwoLoader* mesh)
{
    bool found = false;
    for (int i = 0; items && i < items->getSize(); i++) {
        EngineObject3d* other = items->getObject(i);
        if (!other || other == self || other->mesh != mesh)
            continue;
        found = true;
        // sharedMeshOf records which mesh the flag refers to, so a later checkSharedMesh on that
        // item can answer from it.
        other->sharedMeshOf = mesh;
        other->sharedMesh = 1;
    }
    return found;
}

void copyInto(std::vector<float>& to, FloatArrayList* from)
{
    // A missing list or missing data empties the copy; otherwise size floats are copied.
    if (!from || !from->data) {
        to.clear();
        return;
    }
    to.assign(from->data, from->data + from->size);
}

float* bound(std::vector<float>& v)
{
    // Gives null for an empty copy, so the clipper gets no array rather than a pointer into empty
    // storage.
    return v.empty() ? nullptr : v.data();
}

template <class T>
T* firstOf(ObjectLinkedList<T>* list)
{
    return list ? list->getObject(0) : nullptr;
}

}  // namespace

int EngineObject3d::checkSharedMesh()
{
    if (!mesh)
        return 0;
    // The answer is cached per mesh. Giving the item another mesh makes the next call search
    // again.
    if (sharedMeshOf == mesh)
        return sharedMesh;
    bool shared = markSharers(groupChildren, this, mesh);
    for (int g = 0; sceneGroups && g < sceneGroups->getSize(); g++) {
        Object3d* group = sceneGroups->getObject(g);
        if (group && group->children != groupChildren)
            shared = markSharers(group->children, this, mesh) || shared;
    }
    sharedMeshOf = mesh;
    sharedMesh = shared ? 1 : 0;
    return sharedMesh;
}

void EngineObject3d::keepSortedCopies()
{
    // Copies are kept only for a mesh whose cacheState is 2 and for an item larger than 0.01 on
    // every axis.
    if (!mesh || !clipper || mesh->cacheState != 2 || sizeX <= 0.01f || sizeY <= 0.01f || sizeZ <= 0.01f)
        return;
    copyInto(sortedX, mesh->transformedX);
    copyInto(sortedY, mesh->transformedY);
    copyInto(sortedZ, mesh->transformedZ);
    // The clipper reads from this item's own vectors. The pointers stay valid until the next
    // copyInto into the same vector.
    clipper->vertexX = bound(sortedX);
    clipper->vertexY = bound(sortedY);
    clipper->vertexZ = bound(sortedZ);
    // Only the lights this frame's option computed are fresh.
    const int option = unlitFrame ? 0 : lightOption;
    if (option == 1) {
        copyInto(sortedIntensity, mesh->vertexLightValues);
        clipper->vertexIntensity = bound(sortedIntensity);
    } else if (option == 2) {
        // Only the first normal set of each axis is copied, as the red, green and blue values.
        copyInto(sortedRed, firstOf(mesh->transformedVertexNormalSetsX));
        copyInto(sortedGreen, firstOf(mesh->transformedVertexNormalSetsY));
        copyInto(sortedBlue, firstOf(mesh->transformedVertexNormalSetsZ));
        clipper->vertexRed = bound(sortedRed);
        clipper->vertexGreen = bound(sortedGreen);
        clipper->vertexBlue = bound(sortedBlue);
    }
}
