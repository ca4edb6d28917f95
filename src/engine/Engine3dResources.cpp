// Palettes, textures and usage bookkeeping across every registered scene and
// the shared image lists.
#include "Engine3d.h"

#include "LwoLoader.h"
#include "SGI.h"
#include "SGIObject.h"
#include "Scene3d.h"
#include "System.h"

namespace {

void giveSlots(ObjectLinkedList<SGI>* list, int sceneCount)
{
    // Gives every non-null image in the list texture slots for sceneCount scenes; a null list does
    // nothing.
    if (!list)
        return;
    auto* element = list->head;
    for (int i = 0; i < list->count && element; ++i, element = element->next) {
        if (element->object)
            element->object->createTextureSceneList(sceneCount);
    }
}

// The usage word of an image or a mesh.
int& usageOf(SGI* image) { return image->loadLevel; }
// These overloads let resetUsed and usedEqual work on both images and meshes through one usage
// word.
int& usageOf(LwoLoader* mesh) { return mesh->textureLoadState; }

template <class T>
void resetUsed(ObjectLinkedList<T>* list, IntLinkedList& snapshot, bool all)
{
    // The snapshot is emptied first, then rebuilt with each non-null object's word after the
    // reset.
    snapshot.removeAllInts();
    if (!list)
        return;
    auto* element = list->head;
    for (int i = 0; i < list->count && element; ++i, element = element->next) {
        if (!element->object)
            continue;
        int& word = usageOf(element->object);
        // 1 always drops to 0, and 3 does only when all is set; 0, 2 and other values stay. With
        // all false, words 1, 2, 3 become 0, 2, 3.
        if (word == 1 || (all && word == 3))
            word = 0;
        snapshot.addLast(word);
    }
}

template <class T>
bool usedEqual(ObjectLinkedList<T>* list, IntLinkedList& snapshot)
{
    const int size = list ? list->count : 0;
    // A count mismatch means false; a null list matches only an empty snapshot.
    if (snapshot.count != size)
        return false;
    if (!list)
        return true;
    auto* element = list->head;
    for (int i = 0; i < list->count && element; ++i, element = element->next) {
        // The word at list position i is compared with snapshot entry i; any difference since the
        // reset gives false.
        if (element->object && usageOf(element->object) != snapshot.getInt(i))
            return false;
    }
    return true;
}

}  // namespace

void Engine3d::createPaletteForScenes(SGI* logo, SGI* scrollerFont, int sceneCount)
{
    System::println("Create palette for scenes start...");
    if (logo)
        logo->createTextureSceneList(sceneCount);
    if (scrollerFont)
        scrollerFont->createTextureSceneList(sceneCount);
    giveSlots(textureList, sceneCount);
    giveSlots(backgroundPictureList, sceneCount);

    SGI* font = fontImageList ? fontImageList->getObject(0) : nullptr;
    // Without a first font image the function returns before any scene palette is made, though the
    // slots above have already been given.
    if (!font)
        return;
    font->createTextureSceneList(sceneCount);

    if (sceneRegistry) {
        auto* element = sceneRegistry->head;
        for (int i = 0; i < sceneRegistry->count && element; ++i, element = element->next) {
            Scene3d* scene = element->object;
            if (!scene)
                continue;
            // Each scene gets its own overlay list: the scroller font when it has a scroller, the
            // logo when twisted, and the font always last.
            ObjectLinkedList<SGIObject> overlays;
            System::println(*element->key);
            if (scene->getScroller() && scrollerFont)
                overlays.addLast(new SGIObject(scrollerFont));
            if (scene->getTwisted() && logo)
                overlays.addLast(new SGIObject(logo));
            overlays.addLast(new SGIObject(font));
            scene->createPalette(&overlays, sceneCount);
        }
    }
    System::println("Create palette for scenes end...");
}

void Engine3d::createPaletteForScenes(ObjectLinkedList<SGIObject>* overlays, int sceneCount)
{
    if (overlays) {
        auto* element = overlays->head;
        for (int i = 0; i < overlays->count && element; ++i, element = element->next) {
            if (element->object && element->object->image)
                element->object->image->createTextureSceneList(sceneCount);
        }
    }
    giveSlots(textureList, sceneCount);
    giveSlots(backgroundPictureList, sceneCount);
    // The same overlay list, possibly null, goes to every scene.
    for (int i = 0; i < getSceneCount(); ++i) {
        if (Scene3d* scene = getScene(i))
            scene->createPalette(overlays, sceneCount);
    }
}

void Engine3d::findOutWhichTexturesThatIsNeededForAllScenes()
{
    for (int i = 0; i < getSceneCount(); ++i) {
        if (Scene3d* scene = getScene(i))
            scene->whichTexturesContainsThisScene();
    }
}

void Engine3d::checkWhichTexturesMostUsed()
{
    for (int i = 0; i < getSceneCount(); ++i) {
        if (Scene3d* scene = getScene(i))
            scene->checkWhichTexturesMostUsed();
    }
}

void Engine3d::generateOpenGLTexture()
{
    if (!textureList)
        return;
    // Image sizes are summed in millions of bytes at four bytes per pixel and compared with
    // textureMemory.
    const float budget = static_cast<float>(getInstance()->textureMemory);
    float total = 0.0f;
    auto* element = textureList->head;
    for (int i = 0; i < textureList->count && element; ++i, element = element->next) {
        SGI* image = element->object;
        if (!image)
            continue;
        total += static_cast<float>(image->getWidth()) * static_cast<float>(image->getHeight()) * 4.0f / 1000000.0f;
        // The first image to push the total past the budget stops the loop, so it and every later
        // image get no texture. With a budget of 64, fifteen 1024 by 1024 images add up to about
        // 62.9, and the sixteenth reaches about 67.1 and stops the loop.
        if (budget < total)
            return;
        image->generateOpenGLTexture();
    }
}

void Engine3d::resetTextureUsed(String, bool all)
{
    // Resets across the whole imageList and stores the snapshot in textureUsage for
    // textureUsedEqual.
    resetUsed(imageList, textureUsage, all);
}

void Engine3d::resetLwoUsed(String, bool all)
{
    resetUsed(objectCache, objectUsage, all);
}

bool Engine3d::textureUsedEqual(String)
{
    return usedEqual(imageList, textureUsage);
}

bool Engine3d::lwoUsedEqual(String)
{
    return usedEqual(objectCache, objectUsage);
}

void Engine3d::cleanTextureUsed(String)
{
    if (!imageList)
        return;
    auto* element = imageList->head;
    for (int i = 0; i < imageList->count && element; ++i, element = element->next) {
        // Clears images whose word is still 0 when this runs, which after resetTextureUsed
        // includes those that were 1, and 3 when all was set; level 2 stays.
        if (element->object && element->object->loadLevel == 0)
            element->object->clear();
    }
}

void Engine3d::cleanLwoUsed(String)
{
    if (!objectCache)
        return;
    auto* element = objectCache->head;
    for (int i = 0; i < objectCache->count && element; ++i, element = element->next) {
        if (element->object && element->object->textureLoadState == 0)
            element->object->clear();
    }
}

void Engine3d::loadLwoAndTextureForLwo(String name, bool keep, bool temporary)
{
    LwoLoader* mesh = objectCache ? objectCache->getObjectByName(name) : nullptr;
    // An uncached name does nothing; nothing is loaded here.
    if (mesh)
        mesh->loadLwoAndTextures(keep, temporary);
}

void Engine3d::loadLwoAndTextureTemporaryForLwo(String name)
{
    // The temporary form passes keep false and temporary true.
    loadLwoAndTextureForLwo(name, false, true);
}
