#pragma once
// The 16-bit-frame twin of TTransparentMapare: texels are still 32-bit
// words; the high and low byte of the 16-bit pixel blend 119/255 with bits
// 8-15 and 0-7 of the texel. Texel word 0 is a hole. Exact division and 2 × 2
// dither per pixel, depth z itself, no wrap (see TTransparentMapare.h).
// Created and given buffers by the scene run; nothing in the player draws
// with it. Record and contracts: ExactMapper.h.
#include <cstdint>

#include "ExactMapper.h"

class TTransparentMapare16 : public ExactMapper<TTransparentMapare16, uint16_t, uint32_t> {
public:
    void drawtpolyperspsubtri(TPolytri* triangle);
    void drawtpolyperspsubtriseg(int yStart, int yEnd);
};
