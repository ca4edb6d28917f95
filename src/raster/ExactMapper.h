#pragma once
// Base of the mappers that divide exactly at every pixel (TMapare and the two
// dithering transparent mappers). They share the triangle set-up of the
// family (SpanSetup.h) but keep a smaller record: no textureHeight, no wrap
// mask, no 16-fold gradients. Their depth values are z itself (not 65536 · z)
// and they do not wrap: callers keep every sampled texel inside the texture.
// Owners set frameBuffer, zBuffer, pitch, lastRow and textureWidth; the
// mapper owns none of the buffers. Singleton and frame fields: MapperBase.h.
// Main thread only.
#include <cstdint>

#include "FixedPoint.h"
#include "MapperBase.h"

// (int)(value), saturating instead of undefined outside the int range.
inline int truncToInt(float value) { return truncSaturated(value); }

// Row loop of the exact mappers: rule(pixel, depth, x, bufferRow, w, uw, vw)
// for each covered pixel, w, uw and vw stepping by their x gradients.
template <class Pixel, class PixelRule>
void fillExactRows(const FrameTarget<Pixel>& target, SpanSetup<2>& s, int yStart, int yEnd, PixelRule&& rule)
{
    for (int y = yStart; y < yEnd; ++y, s.advanceRow()) {
        const int xs = clampedColumn(s.xLeft, target.pitch);
        const int xe = clampedColumn(s.xRight, target.pitch);
        if (xe <= xs)
            continue;
        const int row = target.lastRow - y;
        const long rowStart = static_cast<long>(row) * target.pitch;
        const float p = 1.0f - (s.xLeft - static_cast<float>(xs));
        float w = s.wLeft + s.dwdx * p;
        float uw = s.qLeft[0] + s.dqdx[0] * p;
        float vw = s.qLeft[1] + s.dqdx[1] * p;
        for (int x = xs; x < xe; ++x) {
            rule(target.frame[rowStart + x], target.depth[rowStart + x], x, row, w, uw, vw);
            w += s.dwdx;
            uw += s.dqdx[0];
            vw += s.dqdx[1];
        }
    }
}

template <class Self, class Pixel, class Texel>
class ExactMapper : public MapperBase<Self, Pixel> {
public:
    void setMipMapLevel(float level) { dither.rescale(level, this->mipLevel); }

    int textureWidth = 0;

protected:
    using MapperBase<Self, Pixel>::dither;

    // Set-up shared with the family; fills each half through Self's
    // drawtpolyperspsubtri row loop.
    void setupAndFill(TPolytri* triangle)
    {
        texels = static_cast<const Texel*>(triangle->texels);
        auto corners = triangleCorners<2>(*triangle, textureChannels(*triangle));
        setupTriangle<2>(corners, span,
                         [this](int first, int end) { static_cast<Self*>(this)->drawtpolyperspsubtriseg(first, end); });
    }

    SpanSetup<2> span;
    const Texel* texels = nullptr;
};
