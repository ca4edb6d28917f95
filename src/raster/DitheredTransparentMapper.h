#pragma once
// The dithering transparent mappers (TTransparentMapare at 32 bits,
// TTransparentMapare16 at 16): one row rule over the exact engine
// (ExactMapper.h), the pixel word and its blend being the policy of the frame
// depth. Texels are 32-bit words at texels[v · textureWidth + u], not
// wrapped; texel word 0 is a hole. Texture coordinates are dithered over a
// 2 × 2 pixel pattern (the final dither tables, see setMipMapLevel); a drawn
// pixel is Blend(old pixel, texel) and stores z as depth, where z < zBuffer.
#include <cstdint>

#include "ExactMapper.h"

// True when a triangle's corners all fall in one pixel row or one pixel
// column (after the +0.5 shift): such a triangle covers no pixel, and the
// dithering mappers leave it before the set-up.
bool coversNoPixelColumnOrRow(const TPolytri& triangle);

template <class Self, class Pixel, Pixel (*Blend)(Pixel, uint32_t)>
class DitheredTransparentMapper : public ExactMapper<Self, Pixel, uint32_t> {
public:
    void drawtpolyperspsubtri(TPolytri* triangle)
    {
        if (!coversNoPixelColumnOrRow(*triangle))
            this->setupAndFill(triangle);
    }

    void drawtpolyperspsubtriseg(int yStart, int yEnd)
    {
        const uint32_t* source = this->texels;
        const int width = this->textureWidth;
        const DitherTables& d = this->dither;
        fillExactRows(this->target(), this->span, yStart, yEnd,
                      [source, width, &d](Pixel& pixel, float& depth, int x, int row, float w, float uw, float vw) {
                          const float z = 1.0f / w;
                          if (!(z < depth))
                              return;
                          const int k = ((x + 1) & 1) + 2 * (row & 1);
                          const int u = truncToInt(uw * z + d.ditherUFinalTabel[k]);
                          const int v = truncToInt(vw * z + d.ditherVFinalTabel[k]);
                          const uint32_t texel = source[v * width + u];
                          if (texel == 0)
                              return;
                          pixel = Blend(pixel, texel);
                          depth = z;
                      });
    }
};
