// The scene's textures: which images of the shared texture list its meshes
// use, their upload within the texture budget, their sizes and names.
#include "Scene3d.h"

#include "Engine3dSettings.h"
#include "EngineObject3d.h"
#include "LwoLoader.h"
#include "Object3d.h"
#include "SGI.h"
#include "SGIObject.h"
#include "StringLinkedList.h"
#include "StringTools.h"

#include <vector>

namespace {

// Size of an image in megabytes of 1,000,000 bytes, four bytes a pixel
// whatever the frame depth.
float sizeInMB(SGI const* image)
{
    // Example: 256 × 256 gives 0.262144 MB.
    return static_cast<float>(image->getWidth()) * static_cast<float>(image->getHeight()) * 4.0f / 1000000.0f;
}

bool uploaded(SGI const* image)
{
    return image && image->openGLTextureName != 0;
}

// Position of the first element of list keyed exactly name, or -1.
int positionOf(ObjectLinkedList<SGI>* list, const char* name)
{
    // Compares at most getSize elements; a null list or an absent name gives -1.
    auto* element = list ? list->head : nullptr;
    for (int i = 0; element && i < list->getSize(); ++i, element = element->next) {
        if (element->key && StringTools::compareString(element->key->getString(), name) == 1)
            return i;
    }
    return -1;
}

void addOnce(std::vector<int>& indices, int idx)
{
    // Keeps the order of first sight; -1 is kept once like any other index.
    for (int known : indices)
        if (known == idx)
            return;
    indices.push_back(idx);
}

}  // namespace

// Gathers the distinct texture-list positions used by the meshes of groups with a root, then
// rebuilds textureObjectList with one slot per position. The old list is deleted on every call,
// and an empty result leaves it null.
void Scene3d::whichTexturesContainsThisScene()
{
    std::vector<int> indices;
    for (int g = 0; groupList && g < groupList->size; ++g) {
        Object3d* group = groupList->getObject(g);
        if (!group || !group->root)
            continue;
        for (int c = 0; group->children && c < group->children->size; ++c) {
            EngineObject3d* item = group->children->getObject(c);
            LwoLoader* mesh = item ? item->mesh : nullptr;
            if (!mesh)
                continue;
            // A name list takes precedence; surface indices are read only when it is absent.
            if (StringLinkedList* names = mesh->textureLWOInternList) {
                for (int k = 0; k < names->count; ++k) {
                    String name = names->getString(k);
                    addOnce(indices, positionOf(textureList, name.getString() ? name.getString() : ""));
                }
            } else if (IntArrayList* surfaces = mesh->triangleSurfaces) {
                // A mesh read without its name list names its images by
                // their positions in the texture list.
                for (int t = 0; t < surfaces->size; ++t) {
                    const int idx = surfaces->getInt(t);
                    if (idx >= 0)
                        addOnce(indices, textureList && idx < textureList->getSize() ? idx : -1);
                }
            }
        }
    }
    delete textureObjectList;
    textureObjectList = nullptr;
    if (indices.empty())
        return;
    textureObjectList = new ObjectArrayList<SGIObject>(static_cast<int>(indices.size()));
    for (size_t j = 0; j < indices.size(); ++j) {
        // A -1 entry leaves its slot empty, so the slot count can exceed the number of images.
        SGI* image = indices[j] >= 0 && textureList ? textureList->getObject(indices[j]) : nullptr;
        if (image)
            textureObjectList->setObject(new SGIObject(image), static_cast<int>(j));
        if (image && textureObjectList->slots[j])
            *textureObjectList->slots[j]->key = image->getInternFileName();
    }
}

// Only in OpenGL mode. The room left (budget minus all uploaded textures) is kept in
// textureRoomMB. When it is negative, images outside this scene are walked in list order and their
// sizes counted until the excess is covered, deleting those that are uploaded. Example: budget 64
// with 80 in use frees 16. Then every scene image is uploaded.
void Scene3d::loadTextureForThisScene()
{
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    if (settings->openGLMode == 0 || !textureObjectList)
        return;
    // Every uploaded image counts once: the scene's own uploaded textures are
    // among those of the texture list.
    const float usedMB = getTotalSoftwareTextureSizeInMB();
    const float room = static_cast<float>(settings->textureMemory) - usedMB;
    textureRoomMB = room;
    if (room < 0.0f && textureList && textureList->getSize() > 0) {
        float toFree = -room;
        auto* element = textureList->head;
        for (int i = 0; element && i < textureList->getSize() && toFree > 0.0f; ++i, element = element->next) {
            SGI* image = element->object;
            if (!image)
                continue;
            bool ours = false;
            const String name = image->getInternFileName();
            for (int j = 0; !ours && j < textureObjectList->size; ++j) {
                SGIObject* entry = textureObjectList->getObject(j);
                ours = entry && entry->image && entry->image->getInternFileName() == name;
            }
            if (ours)
                continue;
            // The size counts toward the excess whether or not this image is uploaded.
            toFree -= sizeInMB(image);
            if (uploaded(image))
                image->deleteOpenGLTexture();
        }
    }
    for (int j = 0; j < textureObjectList->size; ++j) {
        SGIObject* entry = textureObjectList->getObject(j);
        if (entry && entry->image)
            entry->image->generateOpenGLTexture();
    }
}

// Only this scene's uploaded images are counted.
float Scene3d::getTotalInternTextureSizeInMB()
{
    float total = 0.0f;
    for (int j = 0; textureObjectList && j < textureObjectList->size; ++j) {
        SGIObject* entry = textureObjectList->getObject(j);
        if (entry && uploaded(entry->image))
            total += sizeInMB(entry->image);
    }
    return total;
}

// Every uploaded image in the shared texture list is counted, not only this scene's.
float Scene3d::getTotalSoftwareTextureSizeInMB()
{
    float total = 0.0f;
    auto* element = textureList ? textureList->head : nullptr;
    for (int i = 0; element && i < textureList->getSize(); ++i, element = element->next) {
        if (uploaded(element->object))
            total += sizeInMB(element->object);
    }
    return total;
}

ObjectLinkedList<String>* Scene3d::getTextureUsedList()
{
    // The member list is cleared and returned on each call, so callers share it and see it change
    // on the next call.
    usedTextureNames->removeAllObjects();
    for (int g = 0; groupList && g < groupList->size; ++g) {
        Object3d* group = groupList->getObject(g);
        ObjectLinkedList<String>* names = group ? group->getTextureUsedList() : nullptr;
        auto* element = names ? names->head : nullptr;
        for (int k = 0; element && k < names->getSize(); ++k, element = element->next) {
            // Names are deduplicated by key across groups, and the first one seen is kept.
            if (!element->key || usedTextureNames->getObjectByName(*element->key))
                continue;
            usedTextureNames->addLast(new String(*element->key), *element->key);
        }
    }
    return usedTextureNames;
}

void Scene3d::checkWhichTexturesMostUsed()
{
    for (int g = 0; groupList && g < groupList->size; ++g)
        if (Object3d* group = groupList->getObject(g))
            group->checkWhichTexturesMostUsed();
}

void Scene3d::loadLwoAndTextureForObjectChild(bool a, bool b)
{
    for (int g = 0; groupList && g < groupList->size; ++g)
        if (Object3d* group = groupList->getObject(g))
            group->loadLwoAndTextureForObjectChild(a, b);
}

void Scene3d::lwoLoad(String& name)
{
    // The loader receives a copy of name.
    loader.lwoLoad(String(name));
}
