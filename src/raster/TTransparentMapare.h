#pragma once
// 32-bit transparent mapper with an exact division per pixel and texture
// coordinates dithered over a 2 × 2 pixel pattern (the final dither tables,
// see setMipMapLevel). Texel word 0 is a hole; other texels blend 119/255 per
// byte over the pixel (top byte 0) and store z as depth, where z < zBuffer.
// Texels are 32-bit words at texels[v · textureWidth + u], not wrapped: the
// caller keeps u + 0.75 and v + 0.75 inside the texture.
// Created and given buffers by the scene run; nothing in the player draws
// with it. Record and contracts: ExactMapper.h.
#include <cstdint>

#include "ExactMapper.h"

class TTransparentMapare : public ExactMapper<TTransparentMapare, uint32_t, uint32_t> {
public:
    void drawtpolyperspsubtri(TPolytri* triangle);
    void drawtpolyperspsubtriseg(int yStart, int yEnd);
};

// True when a triangle's corners all fall in one pixel row or one pixel
// column (after the +0.5 shift): such a triangle covers no pixel, and the
// dithering mappers leave it before the set-up.
bool coversNoPixelColumnOrRow(const TPolytri& triangle);
