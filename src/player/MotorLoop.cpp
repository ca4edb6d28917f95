// The frame loop, the presentation of a frame and the shutdown.
#include "Clock.h"
#include "Engine3d.h"
#include "Engine3dMain.h"
#include "Engine3dSettings.h"
#include "FileTools.h"
#include "Gl.h"
#include "M.h"
#include "Motor.h"
#include "MotorMpeg.h"
#include "MotorMusic.h"
#include "PlayerEnvironment.h"
#include "SDL12.h"
#include "SGI.h"
#include "Scene3d.h"
#include "Scroller2D.h"
#include "StopSignal.h"
#include "System.h"
#include "Twisted2D.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

std::function<void(const char*)> playerTrace;
std::function<void(uint32_t)> playerDelay;

namespace {

void trace(const char* step)
{
    if (playerTrace)
        playerTrace(step);
}

void delay(uint32_t ms)
{
    if (playerDelay) {
        playerDelay(ms);
        return;
    }
    // In short steps: a stop asked for meanwhile is obeyed at once, not
    // after the whole pause.
    constexpr uint32_t step = 10;
    for (uint32_t left = ms; left > 0;) {
        StopSignal::obey();
        uint32_t const now = std::min(left, step);
        SDL_Delay(now);
        left -= now;
    }
}

int bytesPerPixel(int depth)
{
    switch (depth) {
    case 24:
        return 4;
    case 16:
        return 2;
    case 8:
        return 1;
    default:
        return 0;
    }
}

// Copies the frame into the locked surface, resampled to the surface's own
// size and rows, so a render size larger than the display still fits.
void copyIntoSurface(SDL_Surface* surface, void* pixels)
{
    int const bytes = bytesPerPixel(bpp);
    if (!surface || !pixels || bytes == 0 || surface->format->BytesPerPixel != bytes)
        return;
    int const mode = SCRWIDTH > fullScreenWidth ? 2 : 1;
    int const pitch = surface->pitch / bytes;
    trace("copy");
    switch (bpp) {
    case 24:
        engine3dMain->copyScreenBufferAndResize32(static_cast<int*>(pixels), surface->w, surface->h, mode, pitch);
        break;
    case 16:
        engine3dMain->copyScreenBufferAndResize16(static_cast<short*>(pixels), surface->w, surface->h, mode, pitch);
        break;
    case 8:
        engine3dMain->copyScreenBufferAndResize8(static_cast<char*>(pixels), surface->w, surface->h, mode, pitch);
        break;
    }
}

// Opt-in: with PLAYER_FRAME_DUMP naming a folder, every presented software
// frame is saved there as frame00000.bmp, frame00001.bmp, ...
int dumpedFrames = 0;
// A frame that could not be saved ends the dumps (a full disk would fail
// every frame after it) and the run's success.
bool dumpFailed = false;

char const* dumpFolder()
{
    return dumpFailed ? nullptr : PlayerEnvironment::frameDumpFolder();
}

// The frame as a BMP file's bytes, made by SDL in memory (kept between
// frames); empty when SDL could not make them.
std::vector<uint8_t> bmpBytes;
size_t encodeBmp(SDL_Surface* surface)
{
    // SDL writes 8-bit frames with their palette, others as 24 bits: rows of
    // up to 4 bytes a pixel, padded to 4, after the headers and a palette.
    size_t const row = (static_cast<size_t>(surface->w) * 4u + 3u) & ~size_t(3);
    size_t const bound = 54u + 256u * 4u + row * static_cast<size_t>(surface->h);
    if (bound > static_cast<size_t>(INT_MAX))
        return 0;
    bmpBytes.resize(bound);
    SDL_RWops* const memory = SDL_RWFromMem(bmpBytes.data(), static_cast<int>(bound));
    if (!memory || SDL_SaveBMP_RW(surface, memory, 1) != 0)
        return 0;
    // The file's own length, from its header.
    size_t const length = bmpBytes[2] | bmpBytes[3] << 8 | bmpBytes[4] << 16 | size_t(bmpBytes[5]) << 24;
    return length <= bound ? length : 0;
}

void dumpFrame(SDL_Surface* surface)
{
    char const* folder = dumpFolder();
    if (!folder || !surface)
        return;
    char path[4096];
    std::snprintf(path, sizeof path, "%s/frame%05d.bmp", folder, dumpedFrames++);
    // The file is written by the file layer, beside its name and renamed
    // when whole, so a failed write says the system's reason ("File too
    // large", "No space left on device") and leaves no part of a frame.
    size_t const length = encodeBmp(surface);
    std::string why;
    if (length == 0)
        why = SDL_GetError();
    else if (!FileTools::writeWhole(path, reinterpret_cast<char const*>(bmpBytes.data()), length))
        why = std::strerror(FileTools::lastWriteError());
    else
        return;
    std::fprintf(stderr, "Could not save frame %s: %s; no more frames are saved\n", path, why.c_str());
    dumpFailed = true;
}

// The OpenGL frame, read back before the swap, saved like a software one.
void dumpOpenGLFrame(int width, int height)
{
    if (!dumpFolder() || width <= 0 || height <= 0)
        return;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3u);
    Gl& gl = Gl::current();
    gl.finish();
    gl.readPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (!frame)
        return;
    for (int y = 0; y < height; ++y) {
        uint8_t const* in = rgb.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 3u;
        uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + y * frame->pitch);
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
    }
    dumpFrame(frame);
    SDL_FreeSurface(frame);
}

// Opt-in: with PLAYER_FRAME_TIME set to a whole number of milliseconds, the
// frame loop's clock advances by exactly that much per frame, so a run is the
// same at any speed (a slow machine, a sanitizer build, a frame dump).
uint32_t fixedFrameTime()
{
    return PlayerEnvironment::frameTime();
}

uint64_t fixedClockMs = 0;

// Opt-in: PLAYER_FRAME_COPY=1 keeps every scene in its own buffer and copies
// each frame into the display surface (the frames are the same either way).
bool copyForced()
{
    return PlayerEnvironment::frameCopy();
}

// Video drivers known to leave the surface's pixels alone between frames:
// dummy draws nothing, x11 shows the pointer itself. Others may draw a
// software pointer into the surface and leave it there when the mouse moves,
// which a scene drawing into the surface would keep in its picture.
bool driverLeavesSurfaceAlone()
{
    char name[32] = {};
    if (!SDL_VideoDriverName(name, sizeof name))
        return false;
    return std::strcmp(name, "dummy") == 0 || std::strcmp(name, "x11") == 0;
}

// The display surface, offered to the current scene as its frame when the
// copy into it would be a plain copy of whole rows of the same pixels: a
// software surface that needs no locking, single-buffered, of the render
// size and depth, rows back to back.
void offerSurface(bool allowed)
{
    SDL_Surface* s = SDL12::getInstance()->screen;
    int const bytes = bytesPerPixel(bpp);
    Uint32 const kept = SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_ASYNCBLIT | SDL_RLEACCEL | SDL_OPENGL | SDL_OPENGLBLIT;
    bool const plain = allowed && !openGL && s && s->pixels && s->format && !SDL_MUSTLOCK(s) && !(s->flags & kept) &&
                       bytes != 0 && s->format->BytesPerPixel == bytes && s->pitch == s->w * bytes &&
                       SCRWIDTH <= fullScreenWidth && s->w == engine3dMain->width && s->h == engine3dMain->height;
    if (plain)
        engine3dMain->direct.offer(s->pixels, s->w, s->h, bytes, s->pitch);
    else
        engine3dMain->direct.offer(nullptr, 0, 0, 0, 0);
}

// A read during the loop may draw the loading screen on the surface: the
// picture of a scene drawing there is kept aside meanwhile.
FileTools::ProgressHook loopOuterHook = nullptr;

void loopLoadingHook()
{
    DirectFrame* direct = engine3dMain ? &engine3dMain->direct : nullptr;
    if (direct)
        direct->suspend();
    if (loopOuterHook)
        loopOuterHook();
    if (direct)
        direct->resume();
}

}  // namespace

// The twisted bar's palette is the current scene's, which is not its list
// index once a name stands twice in the list.
static int twistedPalette()
{
    Scene3d* scene = engine3dMain->currentScene();
    return scene ? scene->paletteNumber : engine3dMain->sceneIndex;
}

void drawOverlays(int* buffer, float frameTime, int width, int height)
{
    if (engine3dMain->getTwisted2D() != 0 && twisted2d) {
        trace("twisted");
        twisted2d->twistedbarLoop(buffer, frameTime, width, height, twistedPalette());
    }
    if (engine3dMain->getScroller2D() != 0 && scroller2d) {
        trace("scroller");
        scroller2d->updateScroller(reinterpret_cast<unsigned int*>(buffer), frameTime, width, height, -1);
    }
}

bool frameDumpsWhole()
{
    return !dumpFailed;
}

void mainloop()
{
    dumpedFrames = 0;
    dumpFailed = false;
    uint32_t const frameStep = fixedFrameTime();
    if (frameStep > 0) {
        fixedClockMs = 1000;
        Clock::setSource([] {
            return ClockReading{static_cast<uint32_t>(fixedClockMs / 1000),
                                static_cast<uint32_t>(fixedClockMs % 1000) * 1000u};
        });
    }
    engine3dMain->startMainLoop();
    bool const direct = !openGL && !copyForced() && driverLeavesSurfaceAlone();
    loopOuterHook = FileTools::loadingProgressHook();
    if (loopOuterHook)
        FileTools::setLoadingProgressHook(&loopLoadingHook);
    SDL12* display = SDL12::getInstance();
    IntArrayList* palette = engine3dMain->getScenePalette();
    trace("palette");
    display->setPalette(bpp, palette);
    while (display->quit == 0 && engine3dMain->endCounter == 0) {
        StopSignal::obey();
        trace("startLoop");
        offerSurface(direct);
        engine3dMain->startLoop();
        IntArrayList* now = engine3dMain->getScenePalette();
        if (now != palette) {
            palette = now;
            trace("palette");
            display->setPalette(bpp, palette);
        }
        if (openGL) {
            drawOverlays(nullptr, engine3dMain->frameTime, fullScreenWidth, fullScreenHeight);
            dumpOpenGLFrame(fullScreenWidth, fullScreenHeight);
            trace("swap");
            SDL_GL_SwapBuffers();
            delay(1);
        } else {
            swapscreens(engine3dMain->frameTime);
        }
        fixedClockMs += frameStep;
        trace("endLoop");
        engine3dMain->endLoop();
        display->checkinput();
    }
    // The surface may go with the loop: every scene back in its own buffer.
    engine3dMain->direct.release();
    engine3dMain->direct.offer(nullptr, 0, 0, 0, 0);
    if (loopOuterHook)
        FileTools::setLoadingProgressHook(loopOuterHook);
    loopOuterHook = nullptr;
    if (frameStep > 0)
        Clock::setSource({});
}

void swapscreens(float frameTime)
{
    if (!engine3dMain || !engine3dMain->engine)
        return;
    int* buffer = engine3dMain->getSceneChunkyBuffer();
    if (!buffer)
        return;
    int width = 0, height = 0;
    engine3dMain->sceneDrawnSize(&width, &height);
    drawOverlays(buffer, frameTime, width, height);

    SDL12* display = SDL12::getInstance();
    trace("lock");
    display->lockSurface();
    // A scene that drew into the surface itself needs no copy.
    if (!engine3dMain->direct.bound(engine3dMain->currentScene()) || buffer != display->getScreenBuffer())
        copyIntoSurface(display->screen, display->getScreenBuffer());
    trace("unlock");
    display->unLockSurface();
    trace("update");
    display->updateRect();
    dumpFrame(display->screen);
    trace("flip");
    display->flip();
}

void initOpenGL(int width, int height)
{
    // Scenes and the loading screen lay out at the render size and fill
    // the window whatever that size is.
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    settings->windowWidth = width;
    settings->windowHeight = height;
    settings->layoutWidth = SCRWIDTH;
    settings->layoutHeight = SCRHEIGHT;
    Gl& gl = Gl::current();
    gl.shadeModel(GL_SMOOTH);
    gl.enable(GL_DEPTH_TEST);
    gl.enable(GL_TEXTURE_2D);
    gl.clearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.clearStencil(0);
    gl.clearDepth(1.0);
    gl.depthFunc(GL_LEQUAL);
}

void generateOpenGLTextures()
{
    Engine3d* engine = engine3dMain ? engine3dMain->engine : nullptr;
    if (!engine)
        return;
    engine->findOutWhichTexturesThatIsNeededForAllScenes();
    engine->loadAScenesTextures(engine3dMain->currentSceneName());
    ObjectLinkedList<SGI>* fonts = engine->getFontImageList();
    if (fonts && fonts->getSize() > 0)
        if (SGI* font = fonts->getObject(0))
            font->generateOpenGLTexture();
    if (scroller2d)
        scroller2d->generateOpenGLTexturesWithAlpha();
    if (twisted2d)
        twisted2d->generateOpenGLTexture();
    if (ObjectLinkedList<SGI>* pictures = engine->getBackgroundPictureList())
        for (int i = 0; i < pictures->getSize(); ++i)
            if (SGI* image = pictures->getObject(i))
                image->generateOpenGLTexture();
}

void exitprogram()
{
    trace("exitprogram");
    delete scroller2d;
    scroller2d = nullptr;
    delete twisted2d;
    twisted2d = nullptr;
    delete engine3dMain;
    engine3dMain = nullptr;
}

void shutdownPlayer()
{
    exitprogram();
    System::println("Total size of memory");
    System::println(M::getTotalSizeMemory());
    System::println("Number of memory blocks");
    System::println(M::getNumberOfMemoryBlocks());
    quit2 = true;
    trace("delay");
    delay(1000);
    trace("stopMusic");
    stopMusic();
    trace("SDL_Quit");
    SDL_Quit();
    System::println("TotalMemorySize");
    System::println(SGI::getTotalMemorySize());
}
