// Texture load levels and the pointer cache into the per-layer texture
// lists. Nothing in the player calls them; kept for the engine's commands.
#include "LwoLoader.h"

#include "SGI.h"
#include "SGIObject.h"

namespace {

// Looks up the entry keyed "Texture" in a keyed list, or gives null when the list itself is null,
// so callers can chain lookups without checking each step.
template <class T>
T* textureEntry(ObjectLinkedList<T>* keyed)
{
    return keyed ? keyed->getObjectByName(String("Texture")) : nullptr;
}

}  // namespace

// Only levels 0 and 1 are raised: with all textures they become 3, with colour textures 2, and
// with neither flag only 0 becomes 1. Any other level comes back unchanged, so level 2 with all
// textures stays 2.
int LwoLoader::raisedLoadLevel(int level, bool colourTextures, bool allTextures)
{
    const bool low = level == 0 || level == 1;
    if (allTextures)
        return low ? 3 : level;
    if (colourTextures)
        return low ? 2 : level;
    return level == 0 ? 1 : level;
}

void LwoLoader::loadLwoAndTextures(bool colourTextures, bool allTextures)
{
    textureLoadState = raisedLoadLevel(textureLoadState, colourTextures, allTextures);
    loadTextures(meshTextures, colourTextures, allTextures);
}

void LwoLoader::loadTextures(bool colourTextures, bool allTextures)
{
    loadTextures(meshTextures, colourTextures, allTextures);
}

void LwoLoader::loadTextures(ObjectLinkedList<SGIObject>* list, bool colourTextures, bool allTextures)
{
    if (!list)
        return;
    // The walk uses the list's own cursor, so it is reset first; getObject() with no argument
    // reads the entry under that cursor.
    list->resetInternIndex();
    for (int i = 0; i < list->getSize(); ++i, list->internIndexForward()) {
        SGIObject* wrapper = list->getObject();
        if (!wrapper || !wrapper->image)
            continue;
        SGI* image = wrapper->image;
        const int level = raisedLoadLevel(image->loadLevel, colourTextures, allTextures);
        // An image is loaded only when its level changes, so repeating a call with the same flags
        // loads nothing again.
        if (level != image->loadLevel) {
            image->textureExistElseLoad();
            image->loadLevel = level;
        }
    }
}

void LwoLoader::preCachLwo()
{
    const int mode = preCacheMode;
    // The base pointers are cached for mode -1 and above and for -4, -5, -6, -7 and -9; -2, -3, -8
    // and modes below -9 leave every cached pointer as it was.
    const bool base = mode >= -1 || mode == -5 || mode == -7 || mode == -4 || mode == -6 || mode == -9;
    if (!base)
        return;
    auto* triangleRoot = layerTriangleIndexLists ? layerTriangleIndexLists->getObject(0) : nullptr;
    auto* indexRoot = layerIndexLists ? layerIndexLists->getObject(0) : nullptr;
    auto* imageRoot = layerTextureLists ? layerTextureLists->getObject(0) : nullptr;
    preCachedTriangleLists = textureEntry(triangleRoot);
    preCachedIndices = textureEntry(indexRoot);
    preCachedTextures1 = textureEntry(imageRoot);

    auto channel = [this](const char* name) {
        return layerTextureLists ? layerTextureLists->getObjectByName(String(name)) : nullptr;
    };
    if (mode == -7)
        preCachedTextures2 = textureEntry(channel("TRAN"));
    if (mode == -4 || mode == -6 || mode == -9) {
        if (auto* lumi = channel("LUMI")) {
            auto* textures = textureEntry(lumi);
            // When the LUMI channel has no "Texture" entry, the second slot reuses the first
            // layer's textures.
            preCachedTextures2 = textures ? textures : preCachedTextures1;
            if (auto* bump = channel("BUMP"))
                preCachedTextures3 = textureEntry(bump);
            if (mode == -9) {
                if (auto* tran = channel("TRAN"))
                    preCachedTextures4 = textureEntry(tran);
            }
        }
    }
}
