#pragma once
// Shared scaffolding of the overlay tests: a screen buffer of any frame depth
// (24: 32-bit words, 16: RGB565, 8: palette bytes) between two guard bands
// that drawing must never touch, blank images with one value per texel at
// every depth, and the rule for tests needing Mesa (skip on a developer's
// machine without it, fail under CI).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EglContext.h"
#include "RequireComponent.h"
#include "SGI.h"
#include "ScratchDir.h"
#include "SgiWriter.h"

inline int bytesPerPixel(int depth) { return depth == 24 ? 4 : depth == 16 ? 2 : 1; }

// width × height pixels, rows pitch pixels apart, top row first.
struct GuardedScreen {
    static constexpr int guardBytes = 256;
    static constexpr uint8_t guardByte = 0xA5;

    int depth;
    int width;
    int height;
    int pitch;
    std::vector<uint8_t> bytes;

    GuardedScreen(int depth, int width, int height, uint32_t fill, int pitch = 0)
        : depth(depth), width(width), height(height), pitch(pitch ? pitch : width),
          bytes(guardBytes * 2 + static_cast<size_t>(this->pitch) * height * bytesPerPixel(depth), guardByte)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < this->pitch; ++x)
                set(x, y, fill);
    }

    int* buffer() { return reinterpret_cast<int*>(bytes.data() + guardBytes); }

    uint32_t at(int x, int y) const
    {
        const uint8_t* p = bytes.data() + guardBytes + (static_cast<size_t>(y) * pitch + x) * bytesPerPixel(depth);
        uint32_t v = 0;
        std::memcpy(&v, p, bytesPerPixel(depth));
        return v;
    }
    void set(int x, int y, uint32_t v)
    {
        uint8_t* p = bytes.data() + guardBytes + (static_cast<size_t>(y) * pitch + x) * bytesPerPixel(depth);
        std::memcpy(p, &v, bytesPerPixel(depth));
    }
    bool guardsIntact() const
    {
        for (int i = 0; i < guardBytes; ++i)
            if (bytes[i] != guardByte || bytes[bytes.size() - 1 - i] != guardByte)
                return false;
        return true;
    }
    // Pixels (inside the rows' first width pixels, or anywhere with padding) not equal to value.
    int countNot(uint32_t value, bool padding = false) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < (padding ? pitch : width); ++x)
                n += at(x, y) != value ? 1 : 0;
        return n;
    }
};

// Stores value in texel i of whichever buffers the image has.
inline void setTexel(SGI& image, int i, uint32_t value)
{
    if (image.pixels32)
        image.pixels32[i] = value;
    if (image.pixels16)
        image.pixels16[i] = static_cast<uint16_t>(value);
    if (image.pixels8)
        image.pixels8[i] = static_cast<uint8_t>(value);
}

// Fills every texel (x, y) of a blank image with texel(x, y) at every depth.
inline void fillImage(SGI& image, const std::function<uint32_t(int, int)>& texel)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            setTexel(image, y * image.getWidth() + x, texel(x, y));
}

// A 297 × 192 font: key colour (10, 20, 30) everywhere except a 4 × 4 block
// of glyph colour at (8, 8) of every cell, which differs per cell.
inline std::vector<SgiPixel> fontPixels()
{
    std::vector<SgiPixel> p(297 * 192, SgiPixel{10, 20, 30, 255});
    for (int n = 0; n < 54; ++n)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                p[(32 * (n / 9) + 8 + j) * 297 + 33 * (n % 9) + 8 + i] = SgiPixel{uint8_t(200 - n), 250, 60, 255};
    return p;
}

// The font image in the source folder of every depth, and the cache folders.
inline void writeFontFiles(ScratchDir& scratch)
{
    for (const char* folder : {"data/texturer", "data/texturer16", "data/texturer8"})
        ASSERT_TRUE(SgiWriter::write(std::string(folder) + "/fontskuggan.rgb", 297, 192, fontPixels()));
    for (const char* folder : {"data/texturerbin", "data/texturerbin16", "data/texturerbin8"})
        scratch.makeDir(folder);
}

// Skips without Mesa, but a missing context under CI is a failure.
#define REQUIRE_EGL(context) \
    PLAYER_REQUIRE_COMPONENT((context).valid(), "no EGL/OpenGL context: " << (context).error())
