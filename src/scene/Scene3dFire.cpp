// The two fire effects: the scene fire drawn over the whole frame, and fire
// textures of the shared texture list; and the OpenGL display of the frame
// buffer while the scene fire burns.
#include "Scene3d.h"

#include "Engine3dSettings.h"
#include "Fire.h"
#include "Gl.h"
#include "IntArrayList.h"
#include "RgbaBytes.h"
#include "SGI.h"
#include "SGIObject.h"

#include <GL/gl.h>

void Scene3d::setFire(int dispersal, int speckleA, int speckleB, int rowDivisor, int warmUpPasses, float period,
                      int w, int h)
{
    // Every call turns the fire on and stores its settings in the scene fields. The Fire object is
    // made only on the first call, with that call's size and warm-up passes.
    fireOn = 1;
    fireDispersal = dispersal;
    fireSpeckleA = speckleA;
    fireSpeckleB = speckleB;
    fireRowDivisor = rowDivisor;
    fireWarmUpPasses = warmUpPasses;
    firePeriod = period;
    // A later call keeps the fire it made first.
    if (fire)
        return;
    fire = new Fire(w, h, warmUpPasses);
    fire->set(dispersal, speckleA, speckleB, rowDivisor, period);
}

void Scene3d::setFireTexture(String name, int dispersal, int speckleA, int speckleB, int rowDivisor,
                             int warmUpPasses, float period)
{
    if (!textureList)
        return;
    // The path is data/texturer/ + name + .rgb, and a null name string counts as empty. For
    // example, "lava" gives data/texturer/lava.rgb. Only a texture already in textureList is set
    // on fire.
    String path("data/texturer/");
    path += name.getString() ? name.getString() : "";
    path += ".rgb";
    SGI* image = textureList->getObjectByName(path);
    if (!image)
        return;
    image->initFire(dispersal, speckleA, speckleB, rowDivisor, warmUpPasses, period);
    if (!fireTextureList)
        fireTextureList = new ObjectLinkedList<SGIObject>();
    // Each call appends an entry, even when the name is already listed.
    fireTextureList->addLast(new SGIObject(image), name);
}

// Converts the frame to RGBA bytes and uploads it into the top-left width × height of
// squareImage's texture. It then draws a quad whose texture coordinates cover only that part.
// Under GL rules, the texture must be at least the frame size for the upload.
void Scene3d::presentFrameOpenGL(int depth)
{
    const int imageW = squareImage->getWidth(), imageH = squareImage->getHeight();
    if (!chunkyBuffer || imageW < 1 || imageH < 1)
        return;
    // OpenGL takes the bytes R, G, B, A; the frame holds words of its depth.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    rgbaFrame.resize(count);
    if (depth == 24) {
        RgbaBytes::fromWords(reinterpret_cast<const uint32_t*>(chunkyBuffer), rgbaFrame.data(), count);
    } else if (depth == 16) {
        const auto* src = reinterpret_cast<const uint16_t*>(chunkyBuffer);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t p = src[i];
            // 5-6-5 is widened by repeating the high bits in the low ones. For example, r 31 gives
            // 248 | 7 = 255, g 63 gives 252 | 3 = 255, and r 16 gives 128 | 4 = 132.
            const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
            rgbaFrame[i] = RgbaBytes::fromWord(((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2));
        }
    } else {
        const auto* src = reinterpret_cast<const uint8_t*>(chunkyBuffer);
        // 8-bit pixels are palette indices; without a palette every pixel becomes 0.
        for (size_t i = 0; i < count; ++i)
            rgbaFrame[i] = RgbaBytes::fromWord(palette ? static_cast<uint32_t>(palette->getInt(src[i])) : 0u);
    }
    Gl& gl = Gl::current();
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Engine3dSettings* settings = Engine3dSettings::getInstance();
    // The viewport starts at 0,0, not at viewPortX/Y. The projection uses orthoWidth × orthoHeight
    // while the quad is width × height, so a different ortho size scales the shown frame.
    const Engine3dSettings::ViewPort port = settings->viewPort(0, 0, width, height);
    gl.viewport(port.x, port.y, port.width, port.height);
    gl.matrixMode(GL_PROJECTION);
    gl.loadIdentity();
    gl.ortho(0, orthoWidth, orthoHeight, 0, 0, 2);
    gl.matrixMode(GL_MODELVIEW);
    gl.loadIdentity();
    gl.disable(GL_DEPTH_TEST);
    gl.disable(GL_BLEND);
    gl.bindTexture(GL_TEXTURE_2D, squareImage->openGLTextureName);
    gl.texSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaFrame.data());
    // For example, a 320×200 frame in a 512×256 texture gives u = 0.625 and v = 0.78125.
    const float u = static_cast<float>(width) / static_cast<float>(imageW);
    const float v = static_cast<float>(height) / static_cast<float>(imageH);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float corners[4][4] = {{0, 0, 0, 0}, {u, 0, w, 0}, {u, v, w, h}, {0, v, 0, h}};
    gl.begin(GL_POLYGON);
    for (auto const& c : corners) {
        gl.color4f(1.0f, 1.0f, 1.0f, 1.0f);
        gl.texCoord2f(c[0], c[1]);
        gl.vertex4f(c[2], c[3], 0.0f, 1.0f);
    }
    gl.end();
}
