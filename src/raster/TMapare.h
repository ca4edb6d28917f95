#pragma once
// 32-bit texture mapper with an exact division per pixel. Depth values are z
// itself: a pixel is drawn, and z stored, only where z < zBuffer. Texels are
// 32-bit words at texels[v · textureWidth + u], not wrapped: the caller keeps
// 0 <= u < textureWidth and 0 <= v < texture height at every pixel.
// Created and given buffers by the scene run; nothing in the player draws
// with it. Record and contracts: ExactMapper.h.
#include <cstdint>

#include "ExactMapper.h"

class TMapare : public ExactMapper<TMapare, uint32_t, uint32_t> {
public:
    void drawtpolyperspsubtri(TPolytri* triangle);
    void drawtpolyperspsubtriseg(int yStart, int yEnd);
};
