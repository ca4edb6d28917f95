/*
 * Reorders packed 32-bit words so their bytes in memory run bits 16–23, 8–15, 0–7, then 24–31,
 * whatever the host byte order, by way of memcpy. toWord reverses this, and fromWords converts
 * count words.
 */
#include "RgbaBytes.h"

#include <cstring>

uint32_t RgbaBytes::fromWord(uint32_t word)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
                              static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 24)};
    uint32_t rgba = 0;
    std::memcpy(&rgba, bytes, sizeof rgba);
    return rgba;
}

uint32_t RgbaBytes::toWord(uint32_t rgba)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &rgba, sizeof rgba);
    return (uint32_t(bytes[3]) << 24) | (uint32_t(bytes[0]) << 16) | (uint32_t(bytes[1]) << 8) | bytes[2];
}

void RgbaBytes::fromWords(const uint32_t* source, uint32_t* destination, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        destination[i] = fromWord(source[i]);
}
