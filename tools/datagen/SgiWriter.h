#pragma once
// Writer of SGI ".rgb" images for tests and data generators: verbatim
// storage, one byte per channel, four channels (R, G, B, A planes), the
// layout the player reads. Pixels are given top row first, left to right;
// the file stores the bottom scanline first, as the format requires.

#include <cstdint>
#include <string>
#include <vector>

struct SgiPixel {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

class SgiWriter {
public:
    // Header offsets a test may patch to make a malformed file.
    static constexpr int magicOffset = 0;       // big-endian 16-bit, 474
    static constexpr int storageOffset = 2;     // 0 verbatim, 1 RLE
    static constexpr int bytesPerChannelOffset = 3;
    static constexpr int widthOffset = 6;       // big-endian 16-bit
    static constexpr int heightOffset = 8;      // big-endian 16-bit
    static constexpr int channelsOffset = 10;   // big-endian 16-bit
    static constexpr int headerSize = 512;

    // The whole file; pixels holds width × height entries (missing ones are 0).
    static std::string encode(int width, int height, std::vector<SgiPixel> const& pixels);
    // Writes encode(...) to path, creating parent folders; true on success.
    static bool write(std::string const& path, int width, int height, std::vector<SgiPixel> const& pixels);
    // Stores a big-endian 16-bit value into bytes at offset.
    static void put16(std::string& bytes, int offset, int value);
};
