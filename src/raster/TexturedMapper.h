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
// Singletons are created on first use and live for the whole run.
// Main thread only; a mapper draws one triangle at a time.
#include <array>
#include <cstdint>

#include "DitherTables.h"
#include "SpanFill.h"
#include "SpanSetup.h"
#include "TPolytri.h"
#include "TexelStages.h"

template <class Self, class Pixel, class Depth, template <class> class Stage>
class TexturedMapper {
public:
    TexturedMapper()
    {
        dither.reset();
        mipLevel = 0.0f;
    }
    ~TexturedMapper() = default;

    static Self* getInstance()
    {
        if (!tMapareF)
            tMapareF = new Self();
        return tMapareF;
    }

    // Draws one triangle; a triangle with collinear corners draws nothing.
    void drawtpolyperspsubtri(TPolytri* triangle)
    {
        texels = static_cast<const Pixel*>(triangle->texels);
        wrapMask = textureWidth * textureHeight - 1;
        std::array<SetupCorner<2>, 3> corners = {
            makeSetupCorner<2>(triangle->x0, triangle->y0, triangle->z0, {triangle->tu0, triangle->tv0}),
            makeSetupCorner<2>(triangle->x1, triangle->y1, triangle->z1, {triangle->tu1, triangle->tv1}),
            makeSetupCorner<2>(triangle->x2, triangle->y2, triangle->z2, {triangle->tu2, triangle->tv2}),
        };
        setupTriangle<2>(corners, span, [this](int first, int end) { drawtpolyperspsubtriseg(first, end); });
    }

    // Fills triangle rows yStart .. yEnd-1 from the edge state of the set-up.
    void drawtpolyperspsubtriseg(int yStart, int yEnd)
    {
        if (yStart >= yEnd)
            return;
        const FrameTarget<Pixel> target{frameBuffer, zBuffer, pitch, lastRow};
        const Stage<Pixel> stage{{texels, static_cast<uint32_t>(textureWidth), static_cast<uint32_t>(wrapMask)}};
        fillSpanRows<Depth, 2>(target, span, yStart, yEnd, stage);
    }

    void setMipMapLevel(float level, float second)
    {
        mipLevel2 = second;
        dither.rescale(level, mipLevel);
    }

    static void swapFloat(float* a, float* b)
    {
        const float t = *a;
        *a = *b;
        *b = t;
    }

    static const DitherTables& ditherTables() { return dither; }

    Pixel* frameBuffer = nullptr;
    float* zBuffer = nullptr;
    int pitch = 0;
    int lastRow = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    float mipLevel = 0.0f;
    float mipLevel2 = 0.0f;

protected:
    SpanSetup<2> span;
    const Pixel* texels = nullptr;
    int wrapMask = 0;

    static inline Self* tMapareF = nullptr;
    static inline DitherTables dither;
};
