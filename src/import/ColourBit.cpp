/*
 * Fills, copies and downsamples raw pixel rows for images, working in whole words counted from
 * byte pitches and keeping no state between calls.
 */
#include "ColourBit.h"

#include <cstdint>

int ColourBit::convert(unsigned int* destination, int rows, int pitch, int bits,
                       unsigned char r, unsigned char g, unsigned char b)
{
    if (bits == 32) {
        // Builds a 0x00RRGGBB word whose top byte is zero, e.g. r 1, g 2, b 3 gives 0x010203.
        const unsigned int word = r * 65536u + g * 256u + b;
        // Only whole words are written: a pitch of 10 fills 2 words per row and leaves the last 2
        // bytes untouched.
        const int words = pitch / 4;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < words; ++x)
                destination[y * words + x] = word;
        return 1;
    }
    if (bits != 16 && bits != 15)
        return 0;
    // Example for 16 bits: r 255, g 128, b 64 give 0x4000 | 0x400 | 0x1F = 0x441F.
    const uint16_t word = bits == 16
        ? static_cast<uint16_t>(((b & 0xF8) << 8) | ((g << 3) & 0x7E0) | (r >> 3))
        : static_cast<uint16_t>(((b & 0xF8) << 7) | ((g & 0xF8) << 2) | (r >> 3));
    auto* out = reinterpret_cast<uint16_t*>(destination);
    const int words = pitch / 2;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < words; ++x)
            out[y * words + x] = word;
    return 1;
}

int ColourBit::convert(unsigned int* destination, unsigned int* source, int pitch, int rows, int)
{
    // Copied as one flat run of rows × pitch/4 words, padding words included.
    const int words = rows * (pitch / 4);
    for (int i = 0; i < words; ++i)
        destination[i] = source[i];
    return 1;
}

int ColourBit::convert(unsigned int* destination, unsigned int* source, int pitch, int rows, int unused, bool)
{
    return convert(destination, source, pitch, rows, unused);
}

int ColourBit::convertAndResize(unsigned int* destination, unsigned int* source, int sourceWidth, int sourceHeight,
                                int pitch, int rows, int, bool)
{
    const int words = pitch / 4;
    if (rows < 1 || words < 1)
        return 1;
    // Integer steps: a 100-row source into 30 rows steps by 3 and never reads rows 88 to 99. A
    // source smaller than the destination gives a step of 0, so every destination row repeats
    // source row 0.
    const int stepY = sourceHeight / rows;
    const int stepX = sourceWidth / words;
    for (int y = 0; y < rows; ++y) {
        // Widened to long so the row offset is not computed in int.
        const unsigned int* row = source + static_cast<long>(y) * stepY * sourceWidth;
        for (int x = 0; x < words; ++x)
            destination[y * words + x] = row[x * stepX];
    }
    return 1;
}
