/*
 * Holds a fixed table of 7 sizes by 3 depths and maps between a mode's display ID, its dimension
 * record and its width, height and depth. Each function makes a linear search over the same nested
 * loops, so all three agree on the order of the 21 IDs.
 */
#include "ScreenModeTable.h"

#include <array>

namespace {
struct Size {
    int width;
    int height;
};
constexpr std::array<Size, 7> sizes{{{320, 200}, {320, 240}, {320, 256}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}};
constexpr std::array<int, 3> depths{8, 16, 24};

// ID = 0x10000 × (size index + 1) + depth: never 0, and readable in a dump.
constexpr uint32_t makeId(unsigned sizeIndex, int depth)
{
    // For example, 320x240 (size index 1) at depth 16 gives 0x10000 × 2 + 16 = 0x20010.
    return 0x10000u * (sizeIndex + 1) + static_cast<uint32_t>(depth);
}
}  // namespace

std::vector<uint32_t> ScreenModeTable::ids()
{
    std::vector<uint32_t> all;
    for (unsigned s = 0; s < sizes.size(); ++s)
        for (int d : depths)
            all.push_back(makeId(s, d));
    return all;
}

bool ScreenModeTable::dimensions(uint32_t displayId, DisplayDimensions& record)
{
    for (unsigned s = 0; s < sizes.size(); ++s)
        for (int d : depths)
            if (makeId(s, d) == displayId) {
                record = DisplayDimensions{};
                record.maxDepth = static_cast<uint16_t>(d);
                // Inclusive corners: 640x480 gives maxX 639 and maxY 479, with minX and minY left
                // at 0 by the reset above.
                record.maxX = static_cast<int16_t>(sizes[s].width - 1);
                record.maxY = static_cast<int16_t>(sizes[s].height - 1);
                return true;
            }
    return false;
}

uint32_t ScreenModeTable::find(int width, int height, int depth)
{
    for (unsigned s = 0; s < sizes.size(); ++s)
        for (int d : depths)
            if (sizes[s].width == width && sizes[s].height == height && d == depth)
                return makeId(s, d);
    // 0 can mean "no such mode" because makeId never yields it.
    return 0;
}
