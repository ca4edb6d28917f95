// OpenGL side of an image: the alpha pass, the texture upload and deletion,
// and the fire hook that redraws the pixels and re-uploads them.
#include <cstdio>
#include <cstring>

#include "Engine3dSettings.h"
#include "Fire.h"
#include "Gl.h"
#include "ObjectArrayList.h"
#include "SGI.h"
#include "SGIObject.h"

namespace {

bool openGLMode()
{
    return Engine3dSettings::getInstance()->openGLMode == 1;
}

// Pixels are the bytes R, G, B, A in OpenGL mode: pure black becomes fully
// transparent, every other pixel takes alpha.
void applyAlpha(SGI* image, unsigned char alpha)
{
    if (image == nullptr || image->pixels32 == nullptr || image->width < 1 || image->height < 1)
        return;
    auto* bytes = reinterpret_cast<uint8_t*>(image->pixels32);
    const size_t count = static_cast<size_t>(image->width) * image->height;
    for (size_t i = 0; i < count; ++i, bytes += 4)
        bytes[3] = (bytes[0] | bytes[1] | bytes[2]) != 0 ? alpha : 0;
}

bool hasChain(ObjectArrayList<SGIObject>* chain)
{
    return chain != nullptr && chain->getSize() > 0;
}

}  // namespace

void SGI::changeALPHA(unsigned char alpha)
{
    if (alphaDone || pixels32 == nullptr)
        return;
    if (openGLMode()) {
        // The image itself always: with a chain of no levels (a 2 × 2
        // texture) it is still what gets uploaded.
        applyAlpha(this, alpha);
        if (mipMaps != nullptr) {
            for (int slot = 1; slot < mipMapLevels && slot < mipMaps->getSize(); ++slot) {
                SGIObject* wrapper = mipMaps->getObject(slot);
                if (wrapper != nullptr)
                    applyAlpha(wrapper->image, alpha);
            }
        }
    }
    alphaDone = 1;
}

void SGI::generateOpenGLTexture()
{
    if (openGLTextureName != 0 || !openGLMode())
        return;
    Gl& gl = Gl::current();
    GLuint name = 0;
    gl.genTextures(1, &name);
    if (name == 0) {
        std::printf("error %d\n", static_cast<int>(openGLTextureName));
        return;
    }
    openGLTextureName = name;
    gl.bindTexture(GL_TEXTURE_2D, name);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_REPEAT);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (!hasChain(mipMaps)) {
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.texParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
        gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels32);
        return;
    }
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
    // Every level first, then the chain's own levels over them.
    gl.build2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels32);
    gl.texParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
    gl.finish();
    for (int level = 0; level < mipMapLevels; ++level) {
        SGIObject* wrapper = mipMaps->getObject(level);
        SGI* image = wrapper != nullptr ? wrapper->image : nullptr;
        if (image == nullptr)
            continue;
        gl.texImage2D(GL_TEXTURE_2D, level, GL_RGBA, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      image->pixels32);
    }
}

void SGI::deleteOpenGLTexture()
{
    if (openGLTextureName == 0)
        return;
    Gl& gl = Gl::current();
    const GLuint name = openGLTextureName;
    gl.bindTexture(GL_TEXTURE_2D, 0);
    gl.deleteTextures(1, &name);
    gl.finish();
    openGLTextureName = 0;
}

void SGI::initFire(int dispersalMode, int speckleValueA, int speckleValueB, int rowDivisor, int warmUpPasses,
                   float stepPeriod)
{
    if (fire != nullptr || pixels32 == nullptr)
        return;
    removeMipMap();
    fire = new Fire(width, height, warmUpPasses);
    // The pixels are handed to OpenGL as they lie: bytes R, G, B, A.
    if (openGLMode())
        fire->setPixelLayout(Fire::Layout::RgbaBytes);
    fire->set(dispersalMode, speckleValueA, speckleValueB, rowDivisor, stepPeriod);
}

void SGI::fireLoop(float dt)
{
    if (fire == nullptr)
        return;
    // A resize since the fire started would make it draw outside the pixels.
    if (fire->width == width && fire->height == height)
        fire->fireLoop(pixels32, dt);
    if (openGLMode() && openGLTextureName != 0) {
        Gl& gl = Gl::current();
        gl.bindTexture(GL_TEXTURE_2D, openGLTextureName);
        gl.texSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels32);
        gl.bindTexture(GL_TEXTURE_2D, 0);
    }
}
