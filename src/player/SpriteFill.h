#pragma once
// The fill of the sprite rectangles' triangles: the rows, runs and 16.16
// texture coordinates of the sprite mappers (the same set-up and the same
// float steps, so the same pixels), with each run's pixels taken in the
// cheapest way its steps allow. A run that reads one texture row at one
// texel per pixel (a sprite drawn at its own size across) is a row copy with
// holes, several pixels per instruction; any other run of such a sprite is
// looked up per pixel. Sprites scaled across are left to the mapper. Texel 0 is a hole. No allocation. Main thread only.
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "SpanFill.h"
#include "MapperBase.h"
#include "SpanSetup.h"
#include "TPolytri.h"

class SpriteFill {
public:
    // Draws triangle into the mapper's frame (its frameBuffer, pitch, lastRow,
    // textureWidth and textureHeight, as the mapper would use them), reading
    // the triangle's texels as Pixel words; a scaled one through the mapper.
    template <class Mapper>
    static void triangle(Mapper& mapper, const TPolytri& triangle);

    // Pixels 0 .. n-1 (n <= 16) of one run from channel values q stepping by dq.
    template <class Pixel>
    static void run(Pixel* frame, int n, const uint32_t (&q)[2], const uint32_t (&dq)[2], const Pixel* texels,
                    uint32_t shift, uint32_t mask);

private:
    template <class Pixel>
    static void rows(const FrameTarget<Pixel>& target, SpanSetup<2>& s, int yStart, int yEnd, const Pixel* texels,
                     uint32_t shift, uint32_t mask);
    static float scale(float w);
    // frame[i] = row[i] for i < n where row[i] is not 0.
    static void keyedCopy(uint32_t* frame, const uint32_t* row, int n);
    static void keyedCopy(uint16_t* frame, const uint16_t* row, int n);
    static void keyedCopy(uint8_t* frame, const uint8_t* row, int n);
};

template <class Mapper>
void SpriteFill::triangle(Mapper& mapper, const TPolytri& t)
{
    using Pixel = std::remove_pointer_t<decltype(mapper.frameBuffer)>;
    const Pixel* texels = static_cast<const Pixel*>(t.texels);
    if (texels == nullptr)
        return;
    const uint32_t width = static_cast<uint32_t>(mapper.textureWidth);
    const uint32_t shift = width == 0u ? 0u : static_cast<uint32_t>(std::countr_zero(width));
    const uint32_t mask = static_cast<uint32_t>(mapper.textureWidth * mapper.textureHeight - 1);
    const FrameTarget<Pixel> target{mapper.frameBuffer, nullptr, mapper.pitch, mapper.lastRow};
    SpanSetup<2> span;
    bool scaled = false;
    setupTriangle<2>(triangleCorners<2>(t, textureChannels(t)), span, [&](int first, int end) {
        // A sprite drawn at another width than its texels' reads scattered
        // texels: the mapper's own fill gathers them faster.
        // (Near one texel a pixel, the runs' own steps decide; any choice
        // draws the same pixels.)
        scaled = scaled || !(std::fabs(span.dqdx[0] - 1.0f) < 0x1p-10f) || span.dqdx[1] != 0.0f;
        if (!scaled)
            rows(target, span, first, end, texels, shift, mask);
    });
    if (scaled)
        mapper.drawtpolyperspsubtri(const_cast<TPolytri*>(&t));
}

template <class Pixel>
void SpriteFill::run(Pixel* frame, int n, const uint32_t (&q)[2], const uint32_t (&dq)[2], const Pixel* texels,
                     uint32_t shift, uint32_t mask)
{
    const uint32_t column = q[0] >> 16;
    const uint32_t start = (((q[1] >> 16) << shift) + column) & mask;
    // One texture row, one texel per pixel, no wrap of u or of the index:
    // texel i of the run is start + i.
    if (dq[1] == 0u && dq[0] == 0x10000u && (mask & (mask + 1u)) == 0u && column + static_cast<uint32_t>(n) <= 0x10000u &&
        start + static_cast<uint32_t>(n) - 1u <= mask) {
        keyedCopy(frame, texels + start, n);
        return;
    }
    // The texels looked up one by one, then laid down with their holes as a row.
    Pixel line[16];
    uint32_t u = q[0], v = q[1];
    for (int i = 0; i < n; ++i, u += dq[0], v += dq[1])
        line[i] = texels[(((v >> 16) << shift) + (u >> 16)) & mask];
    keyedCopy(frame, line, n);
}

// 65536 / w; a sprite's w is 1 throughout, whose quotient needs no division.
inline float SpriteFill::scale(float w) { return w == 1.0f ? 65536.0f : 65536.0f / w; }

template <class Pixel>
void SpriteFill::rows(const FrameTarget<Pixel>& target, SpanSetup<2>& s, int yStart, int yEnd, const Pixel* texels,
                      uint32_t shift, uint32_t mask)
{
    for (int y = yStart; y < yEnd; ++y, s.advanceRow()) {
        const int xs = clampedColumn(s.xLeft, target.pitch);
        const int xe = clampedColumn(s.xRight, target.pitch);
        int n = xe - xs;
        if (n <= 0)
            continue;
        Pixel* frame = target.frame + static_cast<long>(target.lastRow - y) * target.pitch + xs;
        const float p = 1.0f - (s.xLeft - static_cast<float>(xs));
        float w = s.wLeft + s.dwdx * p;
        float qw[2] = {s.qLeft[0] + s.dqdx[0] * p, s.qLeft[1] + s.dqdx[1] * p};
        uint32_t q[2], qEnd[2], dq[2];
        {
            const float t = scale(w);
            for (int k = 0; k < 2; ++k)
                q[k] = toFixed(qw[k] * t);
        }
        while (n > 15) {
            w += s.dwdx16;
            const float t = scale(w);
            for (int k = 0; k < 2; ++k) {
                qw[k] += s.dqdx16[k];
                qEnd[k] = toFixed(qw[k] * t);
                dq[k] = static_cast<uint32_t>(static_cast<int32_t>(qEnd[k] - q[k]) >> 4);
            }
            run(frame, 16, q, dq, texels, shift, mask);
            q[0] = qEnd[0];
            q[1] = qEnd[1];
            frame += 16;
            n -= 16;
        }
        if (n == 1) {
            // One pixel takes the values at its centre.
            const uint32_t none[2] = {0u, 0u};
            run(frame, 1, q, none, texels, shift, mask);
        } else if (n > 0) {
            const float fn = static_cast<float>(n);
            const float t = scale(w + s.dwdx * fn);
            for (int k = 0; k < 2; ++k) {
                qEnd[k] = toFixed((qw[k] + s.dqdx[k] * fn) * t);
                dq[k] = static_cast<uint32_t>(divideShort(static_cast<int32_t>(qEnd[k] - q[k]), n));
            }
            run(frame, n, q, dq, texels, shift, mask);
        }
    }
}
