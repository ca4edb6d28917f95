#pragma once
// What every named texture mapper class shares, whatever its engine: the
// getInstance() singleton, the frame fields its owner sets, its own dither
// tables (one set per Self) and the corner set-up from the shared triangle.
//  Self  - the named class, created by getInstance() on first use and
//          living for the whole run,
//  Pixel - frame word (uint8_t index, uint16_t RGB565, uint32_t 0x00RRGGBB).
// Owners set frameBuffer, zBuffer, pitch and lastRow; the mapper owns none
// of the buffers. Main thread only.
#include <array>

#include "DitherTables.h"
#include "SpanFill.h"
#include "SpanSetup.h"
#include "TPolytri.h"

template <class Self, class Pixel>
class MapperBase {
public:
    MapperBase()
    {
        dither.reset();
        mipLevel = 0.0f;
    }

    static Self* getInstance()
    {
        if (!tMapareF)
            tMapareF = new Self();
        return tMapareF;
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
    float mipLevel = 0.0f;

protected:
    FrameTarget<Pixel> target() const { return {frameBuffer, zBuffer, pitch, lastRow}; }

    static inline Self* tMapareF = nullptr;
    static inline DitherTables dither;
};

// Set-up corners of triangle with channel k of corner c taken from values[c][k].
template <int K>
std::array<SetupCorner<K>, 3> triangleCorners(const TPolytri& t, const std::array<std::array<float, K>, 3>& values)
{
#if defined(__SSE2__)
    // The three w = 1/z in one division, each rounded as alone.
    alignas(16) float w[4];
    _mm_store_ps(w, _mm_div_ps(_mm_set1_ps(1.0f), _mm_setr_ps(t.z0, t.z1, t.z2, 1.0f)));
    return {makeSetupCornerOfW<K>(t.x0, t.y0, w[0], values[0]), makeSetupCornerOfW<K>(t.x1, t.y1, w[1], values[1]),
            makeSetupCornerOfW<K>(t.x2, t.y2, w[2], values[2])};
#else
    return {makeSetupCorner<K>(t.x0, t.y0, t.z0, values[0]), makeSetupCorner<K>(t.x1, t.y1, t.z1, values[1]),
            makeSetupCorner<K>(t.x2, t.y2, t.z2, values[2])};
#endif
}

// The texture coordinates u, v of each corner as its two channels.
inline std::array<std::array<float, 2>, 3> textureChannels(const TPolytri& t)
{
    return {{{t.tu0, t.tv0}, {t.tu1, t.tv1}, {t.tu2, t.tv2}}};
}
