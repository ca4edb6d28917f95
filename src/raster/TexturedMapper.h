#pragma once
// The textured mapper family (plain, transparent and sprite kinds at every
// frame depth): one class template, instantiated per named mapper class.
//  Self  - the named class (its own singleton and dither tables),
//  Pixel - frame and texel word (uint16_t RGB565, uint32_t 0x00RRGGBB, ...),
//  Depth - DepthMedium, DepthLow or DepthSort (DepthMode.h),
//  Stage - the pixel stage template (TexelStages.h).
// Owners set frameBuffer, zBuffer, pitch and lastRow every frame and
// textureWidth/textureHeight (powers of two) before each triangle; the
// mapper owns none of the buffers. zBuffer may be null in Sort mode.
// Callers keep every covered pixel inside the buffers (corners with
// 0 <= (int)(x + 0.5) <= pitch, 0 <= (int)(y + 0.5) <= lastRow + 1, z > 0).
// Singleton and frame fields: MapperBase.h.
// Main thread only; a mapper draws one triangle at a time.
#include <cstdint>

#include "MapperBase.h"
#include "LitSpanFill.h"
#include "TexelStages.h"

template <class Self, class Pixel, class Depth, template <class> class Stage>
class TexturedMapper : public MapperBase<Self, Pixel> {
public:
    // Draws one triangle; a triangle with collinear corners draws nothing.
    void drawtpolyperspsubtri(TPolytri* triangle)
    {
        texels = static_cast<const Pixel*>(triangle->texels);
        wrapMask = textureWidth * textureHeight - 1;
        auto corners = triangleCorners<2>(*triangle, textureChannels(*triangle));
        setupTriangle<2>(corners, span, [this](int first, int end) { drawtpolyperspsubtriseg(first, end); });
    }

    // Fills triangle rows yStart .. yEnd-1 from the edge state of the set-up.
    void drawtpolyperspsubtriseg(int yStart, int yEnd)
    {
        if (yStart >= yEnd)
            return;
        const Stage<Pixel> stage{texelLookup(texels, textureWidth, wrapMask)};
        fillLitRows<Depth, 2>(this->target(), span, yStart, yEnd, stage);
    }

    void setMipMapLevel(float level, float second)
    {
        mipLevel2 = second;
        dither.rescale(level, this->mipLevel);
    }

    int textureWidth = 0;
    int textureHeight = 0;
    float mipLevel2 = 0.0f;

protected:
    using MapperBase<Self, Pixel>::dither;

    SpanSetup<2> span;
    const Pixel* texels = nullptr;
    int wrapMask = 0;
};
