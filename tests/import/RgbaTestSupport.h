#pragma once
// Pixels in OpenGL's byte layout for the image tests: the uint32_t whose
// memory holds R, G, B, A in that order, built byte by byte so it does not
// lean on the conversions under test.
#include <cstdint>
#include <cstring>

inline uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0)
{
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    return word;
}
