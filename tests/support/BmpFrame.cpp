/*
 * Reads a BMP through SDL and blits it into a 32-bit surface with masks 0xFF0000, 0xFF00 and 0xFF,
 * which gives 0x00RRGGBB words.
 */
#include "BmpFrame.h"

#include <SDL.h>

Frame loadFrame(std::string const& path)
{
    Frame frame;
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded)
        return frame;
    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (!rgb) {
        SDL_FreeSurface(loaded);
        return frame;
    }
    SDL_BlitSurface(loaded, nullptr, rgb, nullptr);
    frame.width = rgb->w;
    frame.height = rgb->h;
    for (int y = 0; y < rgb->h; ++y) {
        // Rows are stepped by pitch, because a surface row can be longer than its width × 4 bytes.
        auto const* row = reinterpret_cast<uint32_t const*>(static_cast<uint8_t const*>(rgb->pixels) + y * rgb->pitch);
        frame.pixels.insert(frame.pixels.end(), row, row + rgb->w);
    }
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(loaded);
    return frame;
}
