/*
 * Reads the scroller text and the font image when built. createFonts cuts the glyphs, and
 * generateOpenGLTexturesWithAlpha prepares them for OpenGL; each updateScroller call then draws
 * twenty glyphs and advances the wave and the scroll. startIndex and scrollOffset carry the text
 * position between frames. Each time scrollOffset reaches 31, it drops by 31 and the text moves on
 * one character, wrapping at its end. The font image may come from File2D's loading screen, which
 * then gives up its pointer.
 */
#include "Scroller2D.h"

#include <cmath>

#include "BitmapFont.h"
#include "DrawSprite3D.h"
#include "File2D.h"
#include "FileTools.h"
#include "Gl.h"
#include "M.h"
#include "UnreadableSetting.h"

Scroller2D::Scroller2D(bool useOpenGL, int bpp) : openGL(useOpenGL), frameDepth(bpp)
{
    text = new String();
    FileTools files;
    int size = 0;
    int memoryId = -1;
    // A store entry is not NUL-terminated: the copy is.
    const int read = files.readStringFile("data/scrollertext.txt", &size, &memoryId);
    // Any other result from the read is neither used nor reported.
    if (read == 1 && files.buffer != nullptr && size > 0)
        text->setString(files.buffer, size);
    else if (read == 0)
        UnreadableSetting::sayAfterRead("data/scrollertext.txt", "the scroller shows no text");
    // The read buffer is freed whatever the read returned.
    M::freex(files.buffer, memoryId);
    startIndex = 0;
    scrollOffset = 0.0f;
    String const fontFile("data/texturer/fontskuggan.rgb");
    // The loading screen read the same image at start-up and is done with
    // it: taken over, it is not read again (the packed store serves a file
    // once).
    File2D* loading = File2D::getInstance();
    // The image is taken over only when the file, the depth and the GL mode all match. Clearing
    // loading->font leaves the image with a single owner, the destructor here.
    if (loading->font != nullptr && loading->font->getInternFileName() == fontFile && loading->frameDepth == bpp &&
        loading->openGL == useOpenGL) {
        font = loading->font;
        loading->font = nullptr;
    } else {
        font = new SGI(fontFile);
    }
    glyphs = new ObjectArrayList<SGIObject>(BitmapFont::listSize);
}

Scroller2D::~Scroller2D()
{
    BitmapFont::deleteGlyphs(glyphs);
    delete glyphs;
    delete text;
    delete font;
}

void Scroller2D::createFonts() { BitmapFont::cutGlyphs(font, glyphs, frameDepth); }

void Scroller2D::generateOpenGLTexturesWithAlpha() { BitmapFont::prepareOpenGL(glyphs); }

void Scroller2D::updateScroller(unsigned int* buffer, float dt, int W, int H, int)
{
    const char* chars = text != nullptr ? text->getString() : nullptr;
    if (chars == nullptr || text->getLength() <= 0)
        return;
    if (openGL) {
        Gl& gl = Gl::current();
        gl.viewport(0, 0, W, H);
        gl.matrixMode(GL_PROJECTION);
        gl.loadIdentity();
        // With top H and bottom 0, y grows downward, as in the software frame.
        gl.ortho(0, W, H, 0, 0, 2);
        gl.matrixMode(GL_MODELVIEW);
        gl.loadIdentity();
        gl.enable(GL_BLEND);
        gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.enable(GL_DEPTH_TEST);
    }
    // At 1280 × 960, xs and ys are 2, so each glyph is 64 × 64 and the wave centre sits at y 540.
    const float xs = static_cast<float>(W) / 640.0f;
    const float ys = static_cast<float>(H) / 480.0f;
    const float gw = xs * 32.0f;
    const float gh = ys * 32.0f;

    // The phase wraps before dt is added, so it can stay above 360 for one frame.
    if (wavePhase >= 360.0f)
        wavePhase = 0.0f;
    wavePhase = wavePhase + dt;

    const float amplitude = ys * 100.0f;
    const float centre = ys * 270.0f;
    const float step = ys * 4.0f;
    characterOffset = 0.0f;
    // The text is NUL-terminated at its length; pos never passes that NUL.
    int pos = startIndex;
    DrawSprite3D* sprites = DrawSprite3D::getInstance();
    for (int i = 0; i < slots; ++i) {
        unsigned char ch = static_cast<unsigned char>(chars[pos]);
        // With the text "AB" and startIndex 1, slot 0 draws 'B' (pos 2), slot 1 meets the NUL and
        // draws 'A' (pos 1), and slot 2 draws 'B' again.
        if (ch == 0) {
            ch = static_cast<unsigned char>(chars[0]);
            pos = 1;
        } else {
            pos = pos + 1;
        }
        characterOffset = characterOffset + step;
        const float angle = (wavePhase + characterOffset) * 3.1415927f / 180.0f;
        // Slots start gw apart, and all of them shift left together by the scaled scrollOffset.
        const float x = static_cast<float>(i) * gw - xs * scrollOffset;
        const float y = static_cast<float>(std::sin(static_cast<double>(angle)) * amplitude + centre);
        SGI* glyph = BitmapFont::glyph(glyphs, ch);
        if (glyph == nullptr)
            continue;
        if (openGL)
            sprites->drawSpriteOpenGL(glyph, x, y, gw, gh);
        else
            sprites->drawSprite(reinterpret_cast<int*>(buffer), glyph, x, y, gw, gh, W, H, frameDepth, -1);
    }

    // A frame either advances the text or adds dt, never both; a long frame can leave scrollOffset
    // well above 31.
    if (scrollOffset >= 31.0f) {
        scrollOffset = scrollOffset - 31.0f;
        startIndex = startIndex + 1;
        if (chars[startIndex] == 0)
            startIndex = 0;
    } else {
        scrollOffset = scrollOffset + dt;
    }
}
