#pragma once
// Conversion from the software pixel word 0x00RRGGBB (alpha, where present,
// in the top byte; host order) to the layout OpenGL takes as GL_RGBA /
// GL_UNSIGNED_BYTE: the bytes R, G, B, A in memory order. A converted word
// is returned as the uint32_t whose memory holds those four bytes, so it can
// be stored into a 32-bit pixel buffer in place. Pure functions.
#include <cstddef>
#include <cstdint>

class RgbaBytes {
public:
    static uint32_t fromWord(uint32_t word);
    // The inverse: the 0x00RRGGBB word (alpha on top) of a pixel in RGBA bytes.
    static uint32_t toWord(uint32_t rgba);
    // count words of source into count RGBA pixels of destination (4 bytes
    // each); source and destination may be the same buffer.
    static void fromWords(const uint32_t* source, uint32_t* destination, size_t count);
};
