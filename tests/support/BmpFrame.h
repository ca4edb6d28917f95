#pragma once
// A frame the player dumped (PLAYER_FRAME_DUMP), read back as 0x00RRGGBB
// words row by row; empty when the file cannot be read.
#include <cstdint>
#include <string>
#include <vector>

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

Frame loadFrame(std::string const& path);
