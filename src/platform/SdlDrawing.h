#pragma once
// Plain drawing on an SDL 1.2 surface for the platform layer's small
// windows: filled boxes, one-pixel raised or sunken frames and TinyFont
// text. Colours are 0x00RRGGBB. Main thread only.

#include <SDL.h>

#include <cstdint>
#include <string>

class SdlDrawing {
public:
    static constexpr uint32_t background = 0xAAAAAA;
    static constexpr uint32_t light = 0xFFFFFF;
    static constexpr uint32_t dark = 0x000000;
    static constexpr uint32_t fill = 0x6688BB;

    static void box(SDL_Surface* s, int x, int y, int w, int h, uint32_t colour);
    // Raised: top-left light; sunken: top-left dark.
    static void frame(SDL_Surface* s, int x, int y, int w, int h, bool raised);
    static void text(SDL_Surface* s, int x, int y, std::string const& line, uint32_t colour);
};
