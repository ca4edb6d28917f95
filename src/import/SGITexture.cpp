// Mip-map chain and OpenGL texture of an image.
#include "ObjectArrayList.h"
#include "SGI.h"
#include "SGIObject.h"

void SGI::createMipMaps()
{
    // Chains are not built yet: every texture is used at its own size.
}

void SGI::removeMipMap()
{
    if (mipMaps == nullptr)
        return;
    // Slot 0 wraps this image; the other levels belong to the chain.
    for (int level = 1; level < mipMaps->getSize(); ++level) {
        SGIObject* wrapper = mipMaps->getObject(level);
        if (wrapper != nullptr) {
            delete wrapper->image;
            wrapper->image = nullptr;
        }
    }
    delete mipMaps;
    mipMaps = nullptr;
}

void SGI::deleteOpenGLTexture()
{
    // No OpenGL facade is linked yet, so no texture object can have been made.
    openGLTextureName = 0;
}
