// Frame clear with the background colour or picture, the scene's small
// setters (view port, text place, options) and the copy between scenes.
#include "Scene3d.h"

#include "Engine3dSettings.h"
#include "FrameFill.h"
#include "Gl.h"
#include "Object3d.h"
#include "RgbaBytes.h"
#include "SGI.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace {

// Depth value of an empty pixel: farther than anything the clipper passes.
constexpr float emptyDepth = 2621440.0f;

// The flat 2D view of the whole scene picture, y growing downward, over the
// whole window.
void flatView(Gl& gl, int x, int y, int w, int h)
{
    // Maps the scene rectangle into the window through the engine settings. The projection then
    // runs from 0 to w across and from 0 at the top to h at the bottom, so the corner lists in
    // clearScreenBuffer are in scene pixels with y growing downward. Depth test and blending are
    // turned off so the backdrop quad replaces whatever is under it.
    const Engine3dSettings* settings = Engine3dSettings::getInstance();
    const Engine3dSettings::ViewPort v = settings->viewPort(x, y, w, h);
    gl.viewport(v.x, v.y, v.width, v.height);
    gl.matrixMode(GL_PROJECTION);
    gl.loadIdentity();
    gl.ortho(0, w, h, 0, 0, 2);
    gl.matrixMode(GL_MODELVIEW);
    gl.loadIdentity();
    gl.disable(GL_DEPTH_TEST);
    gl.disable(GL_BLEND);
}

// Nearest-neighbour resample of a w × h picture to newW × newH into out.
template <class Pixel>
void resample(const Pixel* src, int w, int h, int newW, int newH, std::vector<Pixel>& out)
{
    // Each destination pixel takes source pixel floor(x * w / newW), and each row works the same
    // way. For example, w = 4 and newW = 8 give source columns 0,0,1,1,2,2,3,3. The products are
    // done in long long so that y * h cannot overflow int. newW and newH must be at least 1
    // because they are divisors; fitBackground guarantees this.
    out.resize(static_cast<size_t>(newW) * static_cast<size_t>(newH));
    for (int y = 0; y < newH; ++y) {
        // y < newH keeps sy below h, so the row pointer stays inside the source.
        const long long sy = static_cast<long long>(y) * h / newH;
        const Pixel* row = src + sy * w;
        Pixel* dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(newW);
        for (int x = 0; x < newW; ++x)
            dst[x] = row[static_cast<long long>(x) * w / newW];
    }
}

// Copies the top-left part of a w × h picture that lies inside the frame.
template <class Pixel>
void copyInto(Pixel* frame, int frameW, int frameH, const Pixel* src, int w, int h)
{
    // Frame rows are frameW apart and picture rows are w apart. When the picture is narrower or
    // shorter than the frame, the pixels to its right and below it are left as they were.
    const int cols = std::min(w, frameW), rows = std::min(h, frameH);
    for (int y = 0; y < rows; ++y)
        std::memcpy(frame + static_cast<size_t>(y) * static_cast<size_t>(frameW),
                    src + static_cast<size_t>(y) * static_cast<size_t>(w), sizeof(Pixel) * static_cast<size_t>(cols));
}

}  // namespace

// Returns true when fittedBackground holds the current picture resampled for this depth and mode.
// It returns false when there is no picture, the frame is empty, the depth is unsupported or the
// picture has no buffer for it. The resample is redone only when one of the nine recorded keys
// changes, so repeated clears of an unchanged scene only copy pixels.
bool Scene3d::fitBackground(int depth, int openGLMode)
{
    SGI* image = backgroundImage;
    if (!image || width < 1 || height < 1)
        return false;
    const void* source = nullptr;
    // A depth other than 24, 16 or 8 leaves source null and so returns false. A paletteNumber of
    // -1 picks the picture's default 8-bit buffer.
    if (depth == 24)
        source = image->getBuffer();
    else if (depth == 16)
        source = image->getBuffer16();
    else if (depth == 8)
        source = paletteNumber == -1 ? image->getBuffer8() : image->getBuffer8(paletteNumber);
    const int w = image->getWidth(), h = image->getHeight();
    if (!source || w < 1 || h < 1)
        return false;
    const int targetW = width;
    // The width is always stretched to the frame. The height is stretched only when
    // fullSizeBackground is set and otherwise keeps the picture's own rows. For example, a 256×256
    // picture in a 320×200 frame becomes 320×256, and copyInto later keeps only 200 rows of it.
    const int targetH = fullSizeBackground ? height : h;
    FittedBackground& f = fittedBackground;
    if (f.image == image && f.source == source && f.sourceWidth == w && f.sourceHeight == h && f.width == targetW &&
        f.height == targetH && f.depth == depth && f.paletteNumber == paletteNumber && f.openGLMode == openGLMode)
        return true;
    f.image = image;
    f.source = source;
    f.sourceWidth = w;
    f.sourceHeight = h;
    f.width = targetW;
    f.height = targetH;
    f.depth = depth;
    f.paletteNumber = paletteNumber;
    f.openGLMode = openGLMode;
    // In mode 1 the mask keeps only the low 24 bits of each converted word, so the fitted pixels
    // carry no top byte.
    if (depth == 24) {
        resample(static_cast<const uint32_t*>(source), w, h, targetW, targetH, f.pixels32);
        // OpenGL-mode images hold RGBA bytes; the chunky buffer holds words.
        if (openGLMode == 1)
            for (uint32_t& p : f.pixels32)
                p = RgbaBytes::toWord(p) & 0x00FFFFFFu;
    } else if (depth == 16) {
        resample(static_cast<const uint16_t*>(source), w, h, targetW, targetH, f.pixels16);
    } else {
        resample(static_cast<const uint8_t*>(source), w, h, targetW, targetH, f.pixels8);
    }
    return true;
}

// In OpenGL mode without fire, the backdrop is drawn as a full-view quad. Then, if softwareClear
// is set, the chunky buffer is cleared as well. That clear runs in this order: colour below the
// picture, then the picture, then the depth buffer reset.
void Scene3d::clearScreenBuffer()
{
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    const int depth = settings->frameDepth;
    const int w = width, h = height;
    // While fireOn is set this whole GL branch is skipped, and only the software path below can
    // run.
    if (settings->openGLMode == 1 && !fireOn) {
        Gl& gl = Gl::current();
        if (!backgroundImage) {
            // Only depth is cleared by GL. When clearWithColour is 0, the colour buffer keeps the
            // previous frame.
            gl.clear(GL_DEPTH_BUFFER_BIT);
            if (!clearWithColour)
                return;
            flatView(gl, viewPortX, viewPortY, w, h);
            // Unbinding the texture makes the quad a flat background colour.
            gl.bindTexture(GL_TEXTURE_2D, 0);
            const float r = backgroundRed / 255.0f, g = backgroundGreen / 255.0f, b = backgroundBlue / 255.0f;
            gl.begin(GL_POLYGON);
            const float corners[4][2] = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
            for (auto const& c : corners) {
                gl.color4f(r, g, b, 1.0f);
                gl.vertex4f(c[0], c[1], 0.0f, 1.0f);
            }
            gl.end();
            gl.flush();
            return;
        }
        gl.clear(GL_DEPTH_BUFFER_BIT);
        flatView(gl, viewPortX, viewPortY, w, h);
        gl.bindTexture(GL_TEXTURE_2D, backgroundImage->openGLTextureName);
        // The offset slides the texture window down by viewPortFloat / h, and the window spans 1 /
        // viewPortMode of the texture. For example, h = 200, offset 50 and mode 2 give t0 = 0.25
        // and t1 = 0.75. A mode of 0 is treated as 1. The simple setViewPort gives 0 to 1, which
        // is the whole texture.
        const float t0 = h != 0 ? viewPortFloat / static_cast<float>(h) : 0.0f;
        const float t1 = t0 + 1.0f / static_cast<float>(viewPortMode != 0 ? viewPortMode : 1);
        const float corners[4][4] = {{0, t0, 0, 0}, {1, t0, float(w), 0}, {1, t1, float(w), float(h)},
                                     {0, t1, 0, float(h)}};
        gl.begin(GL_POLYGON);
        for (auto const& c : corners) {
            gl.color4f(1.0f, 1.0f, 1.0f, 1.0f);
            gl.texCoord2f(c[0], c[1]);
            gl.vertex4f(c[2], c[3], 0.0f, 1.0f);
        }
        gl.end();
        gl.flush();
    }
    if (!softwareClear || w < 1 || h < 1)
        return;
    // The buffer must hold the picture: one from the run does, one given from
    // outside is trusted to.
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // A picture without pixels for the depth leaves the frame to the colour.
    const bool picture = chunkyBuffer && fitBackground(depth, settings->openGLMode);
    // The colour goes only below the rows a picture of the frame's width
    // covers, so no pixel is written twice.
    const FittedBackground& fitted = fittedBackground;
    // Counts the leading pixels the picture will overwrite. It is nonzero only when the fitted
    // width reaches the frame width; otherwise every row has uncovered pixels on the right. In a
    // 320×200 frame, a 320×256 fit covers all 64000 pixels and no colour is written, while a
    // 320×150 fit covers 48000 and the colour fills the last 16000.
    const size_t covered = picture && fitted.width >= w ? static_cast<size_t>(std::min(fitted.height, h)) * w : 0;
    if (chunkyBuffer && (clearWithColour || (backgroundImage && !picture)) && covered < count) {
        const int r = backgroundRed, g = backgroundGreen, b = backgroundBlue;
        // 24-bit packs 0x00RRGGBB. 16-bit packs 5-6-5, so r 255, g 128, b 64 give 0xF800 | 0x0400
        // | 0x08 = 0xFC08. 8-bit writes backgroundIndex rather than the RGB values.
        if (depth == 24)
            fillWords(reinterpret_cast<uint32_t*>(chunkyBuffer) + covered, count - covered,
                      static_cast<uint32_t>((r << 16) | (g << 8) | b));
        else if (depth == 16)
            fillWords(reinterpret_cast<uint16_t*>(chunkyBuffer) + covered, count - covered,
                      static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3)));
        else if (depth == 8)
            std::memset(reinterpret_cast<uint8_t*>(chunkyBuffer) + covered, backgroundIndex & 0xFF, count - covered);
    }
    if (picture) {
        FittedBackground const& f = fitted;
        if (depth == 24)
            copyInto(reinterpret_cast<uint32_t*>(chunkyBuffer), w, h, f.pixels32.data(), f.width, f.height);
        else if (depth == 16)
            copyInto(reinterpret_cast<uint16_t*>(chunkyBuffer), w, h, f.pixels16.data(), f.width, f.height);
        else if (depth == 8)
            copyInto(reinterpret_cast<uint8_t*>(chunkyBuffer), w, h, f.pixels8.data(), f.width, f.height);
    }
    // The depth buffer is reset only when its recorded size matches the frame, so fillDepths never
    // runs past a buffer of another size.
    if (settings->depthBuffer == 1 && zBuffer && zBufferWidth == w && zBufferHeight == h)
        fillDepths(zBuffer, count, emptyDepth);
}

void Scene3d::initFrontText(String text)
{
    frontText = text;
}

void Scene3d::initFrontText(String text, int x, int y)
{
    frontText = text;
    frontTextX = x;
    frontTextY = y;
}

void Scene3d::initFrontText(String text, int x, int y, unsigned char r, unsigned char g, unsigned char b)
{
    // Sets the text and its position through the three-argument overload, then the colour.
    initFrontText(text, x, y);
    frontTextRed = r;
    frontTextGreen = g;
    frontTextBlue = b;
}

void Scene3d::setFontXYAdd(int x, int y)
{
    fontXAdd = x;
    fontYAdd = y;
}

void Scene3d::setTextTransparent(bool transparent)
{
    textTransparent = transparent ? 1 : 0;
}

void Scene3d::setClearBackBufferWithColour(bool withColour)
{
    clearWithColour = withColour ? 1 : 0;
}

// Stores the pointer as given. The clear and scene-copy methods write width × height pixels of the
// frame depth through it.
void Scene3d::setChunkyBuffer(int* buffer)
{
    chunkyBuffer = buffer;
}

void Scene3d::resetSceneIfFinished(bool reset)
{
    resetWhenFinished = reset ? 1 : 0;
}

void Scene3d::setSceneScaleResolution(int w, int h)
{
    scaleResolutionWidth = w;
    scaleResolutionHeight = h;
}

// The ortho size equals the frame size, with mode 1 and offset 0, so the background texture is
// shown whole.
void Scene3d::setViewPort(int x, int y, int w, int h)
{
    viewPortX = x;
    viewPortY = y;
    width = orthoWidth = w;
    height = orthoHeight = h;
    viewPortMode = 1;
    viewPortFloat = 0.0f;
}

void Scene3d::setViewPort(int x, int y, int w, int h, int orthoW, int orthoH, float offset, int mode)
{
    viewPortX = x;
    viewPortY = y;
    width = w;
    height = h;
    orthoWidth = orthoW;
    orthoHeight = orthoH;
    // Offset and mode choose the texture window in clearScreenBuffer: offset over height is the
    // start, and 1 / mode is the span.
    viewPortFloat = offset;
    viewPortMode = mode;
}

void Scene3d::setViewPort() {}

void Scene3d::setDestRec(int, int, int, int)
{
    // The rectangle values are ignored; only the flag is set.
    destRecSet = 1;
}

IntArrayList* Scene3d::getPalette()
{
    return palette;
}

int Scene3d::getSceneTurnCounter()
{
    return turnCounter;
}

void Scene3d::setSceneLightOptionType(int type)
{
    // Every listed group gets the type, and empty slots are skipped.
    for (int i = 0; groupList && i < groupList->size; ++i)
        if (Object3d* g = groupList->getObject(i))
            g->setLightOptionType(type);
}

void Scene3d::drawSceneToThisScene(Scene3d* other, int x, int y)
{
    if (other)
        drawSceneToThisScene(other, x, y, 0, other->height);
}

void Scene3d::drawSceneToThisScene(Scene3d* other, int x, int y, int firstRow, int rowCount)
{
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    // Software frames only. The bytes per pixel come from the current frame depth, so both buffers
    // are taken to be in that depth.
    if (settings->openGLMode == 1 || !other || !chunkyBuffer || !other->chunkyBuffer || rowCount < 1)
        return;
    const int depth = settings->frameDepth;
    const int bytes = depth == 16 ? 2 : depth == 8 ? 1 : 4;
    const int w = other->width, W = width;
    // Only what lies inside both pictures is copied.
    const int firstCol = std::max(0, -x);
    const int lastCol = std::min(w, W - x);
    if (lastCol <= firstCol)
        return;
    auto* dst = reinterpret_cast<unsigned char*>(chunkyBuffer);
    auto const* src = reinterpret_cast<const unsigned char*>(other->chunkyBuffer);
    // Rows outside either picture are skipped one by one. The long long row numbers keep y + r and
    // the offsets from overflowing int.
    for (int r = 0; r < rowCount; ++r) {
        const long long srcRow = static_cast<long long>(firstRow) + r;
        const long long dstRow = static_cast<long long>(y) + r;
        if (srcRow < 0 || srcRow >= other->height || dstRow < 0 || dstRow >= height)
            continue;
        // firstCol ≥ -x keeps x + firstCol at or above zero, so the destination offset is never
        // negative.
        std::memcpy(dst + (dstRow * W + x + firstCol) * bytes, src + (srcRow * w + firstCol) * bytes,
                    static_cast<size_t>(lastCol - firstCol) * static_cast<size_t>(bytes));
    }
}

void Scene3d::resetTasks() {}

void Scene3d::keyboardMoveTheCamera(float) {}
