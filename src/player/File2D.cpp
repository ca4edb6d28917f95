#include "File2D.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>

#include "BitmapFont.h"
#include "CaseInsensitivePath.h"
#include "DrawSprite3D.h"
#include "Engine3dSettings.h"
#include "FileTools.h"
#include "Gl.h"
#include "M.h"
#include "PrintableName.h"
#include "SDL12.h"
#include "StopSignal.h"
#include "UnreadableSetting.h"

namespace {

File2D* file2D = nullptr;

const char* const counterFile = "data/fileCounter.txt";

int bytesPerPixel(int depth) { return depth == 24 ? 4 : depth == 16 ? 2 : depth == 8 ? 1 : 0; }

// Status of the read; text gets the file's bytes (NUL-terminated) on status 1.
int readText(const char* name, String* text)
{
    FileTools files;
    int size = 0;
    int memoryId = -1;
    const int status = files.readStringFile(name, &size, &memoryId);
    if (status == 1 && files.buffer != nullptr && size > 0)
        text->setString(files.buffer, size);
    M::freex(files.buffer, memoryId);
    return status;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The count in the counter file's text: decimal digits, leading zeros
// allowed, with the spaces and line ends around them that an editor or
// `echo` leaves. -1 when it holds no count (a sign, a second line, a
// letter or a NUL make it none); above INT_MAX when it is too large to hold.
// digits receives the count as written.
long long countIn(String const& text, std::string* digits)
{
    char const* bytes = text.getString();
    if (bytes == nullptr)
        return -1;
    int begin = 0;
    int end = text.getLength();
    while (begin < end && blank(bytes[begin]))
        ++begin;
    while (end > begin && blank(bytes[end - 1]))
        --end;
    digits->assign(bytes + begin, static_cast<size_t>(end - begin));
    if (digits->empty() || digits->find_first_not_of("0123456789") != std::string::npos)
        return -1;
    long long count = 0;
    for (char c : *digits) {
        count = count * 10 + (c - '0');
        if (count > INT_MAX)
            return static_cast<long long>(INT_MAX) + 1;
    }
    return count;
}

}  // namespace

File2D* File2D::getInstance()
{
    if (file2D == nullptr)
        file2D = new File2D();
    return file2D;
}

void File2D::hook()
{
    // Every read passes here, before it opens its file: loading thousands of
    // files stops between two of them.
    StopSignal::obey();
    getInstance()->update();
}

void File2D::installLoadingHook() { FileTools::setLoadingProgressHook(&File2D::hook); }

File2D::~File2D()
{
    BitmapFont::deleteGlyphs(glyphs);
    delete glyphs;
    delete font;
}

void File2D::init(int w, int h, bool useOpenGL, int bpp)
{
    // A new count: nothing of an earlier load carries over, and the reads
    // made here are not counted.
    active = false;
    total = -1;
    counted = 0;
    lastShown = -1;
    width = w;
    height = h;
    openGL = useOpenGL;
    frameDepth = bpp;
    if (glyphs != nullptr) {
        BitmapFont::deleteGlyphs(glyphs);
        delete glyphs;
    }
    glyphs = new ObjectArrayList<SGIObject>(BitmapFont::listSize);
    delete font;
    font = new SGI(String("data/texturer/fontskuggan.rgb"));

    // Without a count to divide by the running count is shown, and written
    // unless the file holds what the player cannot take as its own: a count
    // too large to hold, or a file that is there but cannot be read, is the
    // user's to mend and is left as it is.
    String counter;
    const int status = readText(counterFile, &counter);
    const char* const outcome = "the loading screen shows a running count and the file is left as it is";
    keepCounterFile = false;
    if (status == 1) {
        std::string digits;
        const long long count = countIn(counter, &digits);
        if (count > INT_MAX) {
            keepCounterFile = true;
            std::fprintf(stderr, "%s: the count %s is larger than the player holds (%d at most); %s\n", counterFile,
                         PrintableName::of(digits).c_str(), INT_MAX, outcome);
        } else if (count > 0) {
            total = static_cast<int>(count);
        }
    } else if (status == 0 && !FileTools::lastReadFault().empty()) {
        keepCounterFile = true;
        UnreadableSetting::sayAfterRead(counterFile, outcome);
    }
    // What a run killed while it wrote the count left beside it goes, also
    // where this run finds a count and writes none.
    if (!FileTools::storeServesReads())
        FileTools::removeLeftParts(CaseInsensitivePath::resolve(counterFile));
    createFonts();
    BitmapFont::prepareOpenGL(glyphs);
    active = true;
    if (frameDepth == 8 && font->palette != nullptr)
        SDL12::getInstance()->setPalette(8, font->palette);
}

void File2D::createFonts() { BitmapFont::cutGlyphs(font, glyphs, frameDepth); }

void File2D::generateOpenGLTexturesWithAlpha()
{
    BitmapFont::prepareOpenGL(glyphs);
    active = true;
}

void File2D::update()
{
    if (!active)
        return;
    ++counted;
    if (total == -1) {
        lastShown = counted;
        text = String(counted);
        // The packed store serves every read: the disk's count is never read.
        if (!FileTools::storeServesReads() && !keepCounterFile) {
            FileTools files;
            files.writeFile(counterFile, text.getString(), text.getLength());
        }
    } else {
        const int percentage = static_cast<int>(static_cast<float>(counted) / static_cast<float>(total) * 100.0f);
        if (percentage == lastShown)
            return;
        lastShown = percentage;
        text = String(percentage);
        text += " PROCENT";
    }
    draw();
}

void File2D::draw()
{
    if (openGL)
        drawOpenGL();
    else
        drawSoftware();
}

void File2D::drawOpenGL()
{
    Gl& gl = Gl::current();
    // Laid out at the render size, shown over the whole window.
    const Engine3dSettings* settings = Engine3dSettings::getInstance();
    const Engine3dSettings::ViewPort v = settings->viewPort(0, 0, width, height);
    gl.viewport(v.x, v.y, v.width, v.height);
    gl.matrixMode(GL_PROJECTION);
    gl.loadIdentity();
    gl.ortho(0, width, height, 0, 0, 2);
    gl.matrixMode(GL_MODELVIEW);
    gl.loadIdentity();
    gl.colorMask(1, 1, 1, 1);
    gl.clear(GL_COLOR_BUFFER_BIT);
    gl.clearColor(0, 0, 0, 0);
    gl.enable(GL_BLEND);
    gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.enable(GL_DEPTH_TEST);
    drawText(text);
    // Without a screen there is no OpenGL window to present.
    if (SDL12::getInstance()->screen != nullptr) {
        SDL_GL_SwapBuffers();
        SDL_Delay(1);
    }
}

bool File2D::surfaceArea(int* w, int* h, int* pitch) const
{
    const SDL_Surface* screen = SDL12::getInstance()->screen;
    const int bytes = bytesPerPixel(frameDepth);
    if (screen == nullptr || screenBuffer == nullptr || bytes == 0)
        return false;
    *pitch = screen->pitch / bytes;
    *w = std::min<int>(screen->w, *pitch);
    *h = screen->h;
    return *w > 0 && *h > 0;
}

void File2D::drawSoftware()
{
    SDL12* sdl = SDL12::getInstance();
    sdl->lockSurface();
    screenBuffer = sdl->getScreenBuffer();
    int w = 0, h = 0, pitch = 0;
    if (surfaceArea(&w, &h, &pitch)) {
        clearArea(w, h, pitch);
        drawTextIn(text, w, h, pitch);
    }
    sdl->unLockSurface();
    sdl->updateRect();
    sdl->flip();
}

void File2D::clearScreen()
{
    int w = 0, h = 0, pitch = 0;
    if (surfaceArea(&w, &h, &pitch))
        clearArea(w, h, pitch);
}

void File2D::clearArea(int w, int h, int pitch)
{
    // Depth 8 clears to palette index 255.
    const int value = frameDepth == 8 ? 0xFF : 0;
    const int bytes = bytesPerPixel(frameDepth);
    auto* rows = static_cast<uint8_t*>(screenBuffer);
    for (int y = 0; y < h; ++y)
        std::memset(rows + static_cast<size_t>(y) * pitch * bytes, value, static_cast<size_t>(w) * bytes);
}

void File2D::drawText(String textToDraw)
{
    if (openGL) {
        drawTextIn(textToDraw, width, height, 0);
        return;
    }
    int w = 0, h = 0, pitch = 0;
    if (surfaceArea(&w, &h, &pitch))
        drawTextIn(textToDraw, w, h, pitch);
}

void File2D::drawTextIn(String const& textToDraw, int w, int h, int pitch)
{
    const char* bytes = textToDraw.getString();
    const int length = textToDraw.getLength();
    if (bytes == nullptr || glyphs == nullptr || length <= 0)
        return;
    const float gh = BitmapFont::glyphHeight(h);
    const float gw = BitmapFont::glyphWidth(w);
    const float y = static_cast<float>(h) * 0.5f;
    float x = static_cast<float>(w) * 0.5f - static_cast<float>(length) * gw * 0.5f;
    DrawSprite3D* sprites = DrawSprite3D::getInstance();
    for (int i = 0; i < length; ++i) {
        SGI* glyph = BitmapFont::glyph(glyphs, static_cast<unsigned char>(bytes[i]));
        if (glyph == nullptr)
            return;
        if (openGL)
            sprites->drawSpriteOpenGL(glyph, x, y, gw, gh);
        else
            sprites->drawSpritePitch(static_cast<int*>(screenBuffer), pitch, glyph, x, y, gw, gh, w, h, frameDepth,
                                     -1);
        x = x + gw;
    }
}
