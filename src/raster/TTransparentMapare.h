#pragma once
// 32-bit transparent mapper with an exact division per pixel and texture
// coordinates dithered over a 2 × 2 pixel pattern. Texels blend 119/255 per
// byte over the pixel (top byte 0).
// Created and given buffers by the scene run; nothing in the player draws
// with it. Row rule and contracts: DitheredTransparentMapper.h, ExactMapper.h.
#include <cstdint>

#include "DitheredTransparentMapper.h"
#include "PixelBlend.h"

class TTransparentMapare : public DitheredTransparentMapper<TTransparentMapare, uint32_t, blendRgb888> {};

extern template class DitheredTransparentMapper<TTransparentMapare, uint32_t, blendRgb888>;
