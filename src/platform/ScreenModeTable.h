#pragma once
// The screen modes the configuration window can offer: the sizes 320x200,
// 320x240, 320x256, 640x480, 800x600, 1024x768 and 1280x1024, each at depths
// 8, 16 and 24. Each mode has a display ID of its own and a dimension record
// whose nominal rectangle spans the mode (width = maxX + 1 - minX).

#include <cstdint>
#include <vector>

struct DisplayDimensions {
    uint16_t maxDepth = 0;
    int16_t minX = 0;  // nominal rectangle, inclusive corners
    int16_t minY = 0;
    int16_t maxX = 0;
    int16_t maxY = 0;
};

class ScreenModeTable {
public:
    // Every mode's display ID, smallest size first, depths 8, 16, 24 per size.
    static std::vector<uint32_t> ids();
    // The dimension record of a mode; false (record untouched) for an unknown ID.
    static bool dimensions(uint32_t displayId, DisplayDimensions& record);
    // The ID of width x height at depth, or 0 when the table has no such mode.
    static uint32_t find(int width, int height, int depth);
};
