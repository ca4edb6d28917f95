#pragma once
// The 16-bit-frame twin of TTransparentMapare: texels are still 32-bit
// words; the high and low byte of the 16-bit pixel blend 119/255 with bits
// 8-15 and 0-7 of the texel.
// Created and given buffers by the scene run; nothing in the player draws
// with it. Row rule and contracts: DitheredTransparentMapper.h, ExactMapper.h.
#include <cstdint>

#include "DitheredTransparentMapper.h"
#include "PixelBlend.h"

class TTransparentMapare16 : public DitheredTransparentMapper<TTransparentMapare16, uint16_t, blendBytes16> {};

extern template class DitheredTransparentMapper<TTransparentMapare16, uint16_t, blendBytes16>;
