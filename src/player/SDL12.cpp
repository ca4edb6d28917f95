/*
 * Wraps SDL 1.2 for the player: a single global instance, created on first request, holds the
 * screen surface, a 256-entry palette and the input state that checkinput refreshes. init must
 * come first: it starts the video driver, initialises SDL, sets the mode and, at depth 8, sends an
 * all-black palette. Every later call checks screen and does nothing when no mode was set. Drawing
 * goes through lockSurface, getScreenBuffer and unLockSurface, then updateRect or flip to show the
 * frame.
 */
#include "SDL12.h"

#include "IntArrayList.h"
#include "SdlVideoDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

SDL12* sdl12 = nullptr;

namespace {
constexpr Uint32 initFlags = SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO;
// These asserts stop the build if the SDL headers define these flags with other values.
static_assert(initFlags == 0x31);
constexpr int paletteFlags = SDL_LOGPAL | SDL_PHYSPAL;
static_assert(paletteFlags == 3);
constexpr int paletteSize = 256;

// SDL's own reason ("OpenGL not available" under the dummy driver) does not
// tell a user on a machine without a screen what to do instead.
void explainMissingOpenGL()
{
    char name[32];
    if (SDL_VideoDriverName(name, sizeof name) != nullptr && std::strcmp(name, "x11") != 0)
        std::fprintf(stderr,
                     "OpenGL needs an X display, which the %s video driver does not give: "
                     "without a screen, run the player under Xvfb (xvfb-run -a)\n",
                     name);
}
}  // namespace

SDL12::SDL12() = default;

SDL12* SDL12::getInstance()
{
    if (!sdl12)
        sdl12 = new SDL12();
    return sdl12;
}

int SDL12::init(bool openGL, bool fullScreen, int width, int height, int depthAsked, int scenePlayer)
{
    // The video first, on its own: the display may need a few tries. SDL_Init
    // then starts the rest.
    if (!SdlVideoDriver::start())
        return 0;
    if (SDL_Init(initFlags) < 0) {
        std::fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        SDL_Quit();
        return 0;
    }

    // SDL 1.2 reads GL attributes when the mode is set, so they go before SDL_SetVideoMode. Only
    // full-screen OpenGL asks for a 24-bit depth buffer and double buffering.
    if (openGL && fullScreen) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    }

    // 24 becomes 32; any other depth, such as 16 or 8, is passed through unchanged.
    depth = static_cast<uint8_t>(depthAsked == 24 ? 32 : depthAsked);

    videoFlags = SDL_HWSURFACE;
    if (fullScreen)
        videoFlags |= SDL_FULLSCREEN | SDL_DOUBLEBUF;
    if (openGL)
        videoFlags |= SDL_OPENGL;
    if (depth == 8)
        videoFlags |= SDL_HWPALETTE;

    if (fullScreen && scenePlayer == 1)
        SDL_ShowCursor(SDL_DISABLE);

    screen = SDL_SetVideoMode(width, height, depth, videoFlags);
    if (!screen) {
        std::fprintf(stderr, "Couldn't set %dx%dx%d video mode: %s\n", width, height, depth, SDL_GetError());
        if (openGL)
            explainMissingOpenGL();
        // A refused full-screen mode ends the run. A refused windowed mode returns 1 with screen
        // null, so every later call returns 0 or does nothing.
        if (fullScreen)
            std::exit(2);
        return 1;
    }

    // At depth 8 the screen starts with every entry black until setPalette sends colours.
    if (depth == 8) {
        for (SDL_Color& c : palette)
            c.r = c.g = c.b = 0;
        sendPalette();
    }
    return 1;
}

int SDL12::lockSurface()
{
    if (!screen)
        return 0;
    if (SDL_LockSurface(screen) < 0) {
        std::fprintf(stderr, "Couldn't lock the display surface: %s\n", SDL_GetError());
        return 0;
    }
    return 1;
}

void* SDL12::getScreenBuffer()
{
    return screen ? screen->pixels : nullptr;
}

int SDL12::unLockSurface()
{
    if (!screen)
        return 0;
    SDL_UnlockSurface(screen);
    return 1;
}

int SDL12::updateRect()
{
    if (!screen)
        return 0;
    SDL_UpdateRect(screen, 0, 0, 0, 0);
    return 1;
}

int SDL12::flip()
{
    if (!screen)
        return 0;
    SDL_Flip(screen);
    return 1;
}

void SDL12::setPalette(int depthNow, IntArrayList* colours)
{
    if (depthNow != 8 || !screen)
        return;
    for (SDL_Color& c : palette)
        c.r = c.g = c.b = 0;
    if (colours && colours->data) {
        // A longer list than the palette would write past its 256 entries.
        int n = std::min(colours->size, paletteSize);
        for (int i = 0; i < n; ++i) {
            // For example, 0x00FF8000 gives r 255, g 128, b 0; the Uint8 casts drop everything
            // above each byte.
            uint32_t v = static_cast<uint32_t>(colours->data[i]);
            palette[i].r = static_cast<Uint8>(v >> 16);
            palette[i].g = static_cast<Uint8>(v >> 8);
            palette[i].b = static_cast<Uint8>(v);
        }
    }
    sendPalette();
}

void SDL12::sendPalette()
{
    // All 256 entries always go to both the logical and the physical palette.
    SDL_SetPalette(screen, paletteFlags, palette, 0, paletteSize);
}

void SDL12::checkinput()
{
    if (!screen)
        return;
    // The pointer position is read once, before the queue is drained.
    SDL_GetMouseState(&mouseX, &mouseY);
    while (SDL_PollEvent(&event))
        handleEvent();
}

void SDL12::handleEvent()
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // SDL can deliver symbols up to SDLK_LAST - 1; anything else is no key of ours.
        unsigned sym = static_cast<unsigned>(event.key.keysym.sym);
        // keys has SDLK_LAST entries, so this bound keeps the index inside the array.
        if (sym < SDLK_LAST)
            keys[sym] = event.type == SDL_KEYDOWN ? 1 : 0;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
            ++quit;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            leftButton = 1;
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            leftButton = 0;
        break;
    case SDL_QUIT:
        ++quit;
        break;
    default:
        break;
    }
}
