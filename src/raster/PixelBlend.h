#pragma once
// The transparent blend: the texel weighs 119/255 over the old pixel, per
// channel out = old + (((texel - old) · 119 · 257 + 32768) >> 16), the shift
// arithmetic (a negative difference floors). 119 · 257 / 65536 stands for
// 119 / 255 in 16-bit fixed point; a result never leaves [old, texel].
#include <cstdint>

inline int blendChannel(int old, int texel)
{
    return old + (((texel - old) * 119 * 257 + 32768) >> 16);
}

// RGB565 words: 5, 6 and 5-bit channels.
inline uint16_t blendRgb565(uint16_t old, uint16_t texel)
{
    const int r = blendChannel((old >> 11) & 31, (texel >> 11) & 31);
    const int g = blendChannel((old >> 5) & 63, (texel >> 5) & 63);
    const int b = blendChannel(old & 31, texel & 31);
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// 0x00RRGGBB words: the three low bytes blend, the top byte of the result is 0.
inline uint32_t blendRgb888(uint32_t old, uint32_t texel)
{
    const int r = blendChannel((old >> 16) & 255, (texel >> 16) & 255);
    const int g = blendChannel((old >> 8) & 255, (texel >> 8) & 255);
    const int b = blendChannel(old & 255, texel & 255);
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// A 16-bit pixel taken as two bytes, blended with bits 8-15 and 0-7 of a
// 32-bit texel.
inline uint16_t blendBytes16(uint16_t old, uint32_t texel)
{
    const int high = blendChannel((old >> 8) & 255, (texel >> 8) & 255);
    const int low = blendChannel(old & 255, texel & 255);
    return static_cast<uint16_t>((high << 8) + low);
}
