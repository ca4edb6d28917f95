#pragma once
// The player's one window on the display and on input, over SDL 1.2.
// getInstance() creates the instance on first use (kept in the global sdl12)
// and it lives for the whole run; nothing ever deletes it. Tests may make
// instances of their own.
// Until init() has opened SDL, and whenever no video mode could be set (a
// windowed mode SDL refused), every operation reports 0 or null and touches
// nothing in SDL.
// The quit counter only grows: each Escape press and each quit request adds
// one; the main loop runs while it is 0. Main thread only.

#include <SDL.h>

#include <cstdint>

class IntArrayList;

class SDL12 {
public:
    SDL12();
    ~SDL12() {}
    SDL12(SDL12 const&) = delete;
    SDL12& operator=(SDL12 const&) = delete;

    static SDL12* getInstance();

    // Opens SDL (timer, audio, video) and the video mode. depth 24 asks SDL
    // for 32 bits per pixel. Returns 0 after one line when SDL cannot be
    // initialised, the display named does not answer (SdlVideoDriver::start)
    // or SDL found only a text-mode video driver nobody asked for, else 1
    // (also when a windowed mode was refused: there is then no screen). A
    // refused full-screen mode ends the program with exit status 2. A refused
    // OpenGL mode on a driver other than x11 adds a line pointing to Xvfb.
    // scenePlayer exactly 1 hides the pointer in full screen.
    int init(bool openGL, bool fullScreen, int width, int height, int depth, int scenePlayer);

    // 1 locked; 0 without a screen or when SDL refuses the lock (reported).
    int lockSurface();
    // The screen's pixels in its own format, or null without a screen.
    void* getScreenBuffer();
    // These three: 1, or 0 without a screen.
    int unLockSurface();
    int updateRect();  // the whole screen
    int flip();

    // Only at depth 8: entry i of colours (0x00RRGGBB) becomes palette entry
    // i for the first min(size, 256) entries, the rest turn black, and all
    // 256 go to SDL. A null list makes the whole palette black.
    void setPalette(int depth, IntArrayList* colours);

    // Reads the pointer position and takes every pending event (keys, left
    // button, Escape and quit requests). Nothing happens without a screen.
    void checkinput();

    int quit = 0;  // quit counter
    SDL_Event event{};
    SDL_Surface* screen = nullptr;
    SDL_Color palette[256]{};
    uint8_t depth = 0;        // bits per pixel asked of SDL
    uint32_t videoFlags = 0;  // as given to SDL_SetVideoMode
    int mouseX = 0;
    int mouseY = 0;
    uint8_t leftButton = 0;        // 1 while the left button is held
    uint8_t keys[SDLK_LAST]{};     // by key symbol, 1 while held

private:
    void sendPalette();
    void handleEvent();
};

extern SDL12* sdl12;
