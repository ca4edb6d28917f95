/*
 * Draws on an SDL surface with box as the only primitive. A frame is four one-pixel-wide boxes,
 * and text places a 1x1 box for each lit glyph bit.
 */
#include "SdlDrawing.h"

#include "TinyFont.h"

void SdlDrawing::box(SDL_Surface* s, int x, int y, int w, int h, uint32_t colour)
{
    if (w <= 0 || h <= 0)
        return;
    SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    // The 0x00RRGGBB colour is split into its three bytes and mapped to the surface's pixel
    // format.
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF));
}

void SdlDrawing::frame(SDL_Surface* s, int x, int y, int w, int h, bool raised)
{
    const uint32_t topLeft = raised ? light : dark;
    const uint32_t bottomRight = raised ? dark : light;
    box(s, x, y, w, 1, topLeft);
    box(s, x, y, 1, h, topLeft);
    box(s, x, y + h - 1, w, 1, bottomRight);
    box(s, x + w - 1, y, 1, h, bottomRight);
}

void SdlDrawing::text(SDL_Surface* s, int x, int y, std::string const& line, uint32_t colour)
{
    for (size_t i = 0; i < line.size(); ++i)
        for (int r = 0; r < TinyFont::glyphHeight; ++r) {
            const uint8_t bits = TinyFont::row(line[i], r);
            for (int c = 0; c < TinyFont::glyphWidth; ++c)
                if (bits & (0x10 >> c))
                    box(s, x + static_cast<int>(i) * TinyFont::advance + c, y + r, 1, 1, colour);
        }
}
