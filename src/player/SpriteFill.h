#pragma once
// The fill of a sprite rectangle's two triangles: the rows, runs and 16.16
// texture coordinates of the sprite mappers (the same set-up and the same
// float steps, so the same pixels), with the pixels laid down a screen row at
// a time rather than a run at a time. Both triangles are set up first and
// their rows walked together, the first triangle's part of a row before the
// second's, as the mappers would have drawn them (a pixel is written by at
// most one part of one row, so the order of rows does not matter). A sprite's
// own triangles keep w at 1 and v fixed along a row; their rows are found
// four at a time. Runs that read one texture row at one texel per pixel, and
// carry on where the last one stopped, join into one keyed row copy straight
// from the texture (a sprite at its own size is one copy per screen row).
// Rows scaled across go straight into the frame, in the wide forms from
// windows of their texture row, permuted; without the wide forms such a
// sprite is left to the mapper's own fill, which gathers faster than texel by
// texel. Other runs look their texels up into a line, laid down with its
// holes in one copy. An upright rectangle scaled across (rectangle()) takes
// both triangles from one set-up, its rows eight at a time in lanes, a row
// of up to 16 pixels in one go and the first triangle's runs, the same in
// every row, found once. Texel 0 is a hole. No allocation. Main thread only.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "CpuForms.h"
#include "FixedPoint.h"
#include "MapperBase.h"
#include "SpanFill.h"
#include "SpanSetup.h"
#include "TPolytri.h"

class SpriteFill {
public:
    // Draws triangle a, then triangle b, into the mapper's frame (its
    // frameBuffer, pitch, lastRow, textureWidth and textureHeight, as the
    // mapper would use them), reading both triangles' texels from a's buffer
    // as Pixel words.
    template <class Mapper>
    static void pair(Mapper& mapper, const TPolytri& a, const TPolytri& b);

    // The rectangle whose triangles are (left, bottom)-(left, top)-(right,
    // top) and (right, top)-(right, bottom)-(left, bottom), at z 1, u uA on
    // its left edge and uB on its right, v vB at its bottom and vA at its
    // top (rows counted from the bottom, as the mappers count them): the
    // pixels pair() draws for it, from one set-up for both triangles. Only
    // where it is drawn at another width than its texels' in the wide forms,
    // over a texture of power-of-two size; false (nothing drawn) otherwise.
    template <class Mapper>
    static bool rectangle(Mapper& mapper, const void* texels, float left, float bottom, float right, float top,
                          float uA, float uB, float vA, float vB);

    // Texels of n pixels from channel values u, v stepping by du, dv, as the
    // mappers look them up (the index wraps with mask).
    template <class Pixel>
    static void gather(Pixel* line, int n, uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const Pixel* texels,
                       uint32_t shift, uint32_t mask);

    // frame[i] = row[i] for i < n where row[i] is not 0.
    static void keyedCopy(uint32_t* frame, const uint32_t* row, int n);
    static void keyedCopy(uint16_t* frame, const uint16_t* row, int n);
    static void keyedCopy(uint8_t* frame, const uint8_t* row, int n);

private:
    // One non-empty half of a triangle: the edge state where its rows begin.
    struct Half {
        SpanSetup<2> s;
        int first, end;
        bool flat;
    };

    // The pieces of one screen row not yet laid down: a stretch of the frame
    // whose texels are either consecutive in the texture or gathered in line.
    template <class Pixel>
    struct Row {
        static constexpr int lineSize = 256;
        const Pixel* texels;
        uint32_t shift, mask;
        bool wholeTexture;  // mask + 1 is a power of two: no index wraps inside a texture row copy
        Pixel* frame = nullptr;
        const Pixel* source = nullptr;  // the texels of a direct stretch, else null
        int length = 0;
        Pixel line[lineSize];

        void run(Pixel* at, int n, uint32_t u, uint32_t v, uint32_t du, uint32_t dv);
        // n pixels from texels start, start + 1, ... of (u, v)'s texture row;
        // false (nothing taken) where u or the index would wrap.
        bool stretch(Pixel* at, int n, uint32_t u, uint32_t v);
        void flush()
        {
            if (length > 0)
                keyedCopy(frame, source != nullptr ? source : line, length);
            frame = nullptr;
            length = 0;
        }
    };

    static int halves(const TPolytri& t, Half* out);

    // Both triangles of a rectangle() at once. Each row's first part is
    // the first triangle's (left edge to diagonal), the rest the second's;
    // the parts take their own u at their first pixel, as the triangles do.
    struct Rectangle {
        float xLeft, xRight;    // the upright edges
        float diagonal, slope;  // where the triangles meet on the first row, and its step a row
        float uLeft;            // u on the left edge
        float uDiagonal, uStep; // the second triangle's u on the diagonal, and its step
        float v, vStep;         // v on the first row, and its step
        float dudx, dudx16;
        int first, end;         // rows
    };
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
    template <class Pixel>
    [[gnu::target("avx2")]] static void rectangleRowsWide(const Rectangle& r, const FrameTarget<Pixel>& target,
                                                          const Pixel* texels, uint32_t shift, uint32_t mask);
#endif
#if defined(__SSE2__)
    // Rows y0 .. y0 + 3 of a flat half side by side (lane i: row y0 + i; a
    // row outside the half has n = 0): their edges as the half's rows step
    // them, and as segment<true> finds them, first column xs, pixel count n,
    // u at the first pixel, v, and in bit i of direct whether every run of
    // row i steps one texel a pixel and starts where the last one ended.
    struct Lanes {
        alignas(16) float xLeft[4], xRight[4], qLeft0[4], qLeft1[4];
        alignas(16) int32_t xs[4], n[4];
        alignas(16) uint32_t u[4], v[4];
        alignas(16) float qw[4];  // u at the first pixel, before its conversion
        alignas(16) uint32_t du[4];  // the step of a row of at most 15 pixels
        unsigned direct;
    };
    static void flatLanes(Half& h, int y0, int pitch, Lanes& out);
    // Its body, inlined where the rows are laid down (SpriteFillLanes.cpp).
    [[gnu::always_inline]] static inline void findLanes(Half& h, int y0, int pitch, Lanes& out);
    // Row y0 + i of half h as segment<true> draws it, from its lanes l.
    template <class Pixel>
    static void laneSegment(Row<Pixel>& row, const FrameTarget<Pixel>& target, const Half& h, const Lanes& l, int i,
                            int y)
    {
        SpanSetup<2> s = h.s;
        s.xLeft = l.xLeft[i];
        s.xRight = l.xRight[i];
        s.qLeft[0] = l.qLeft0[i];
        s.qLeft[1] = l.qLeft1[i];
        segment<true>(row, target, s, y);
    }
#if defined(__x86_64__) || defined(__i386__)
    // The loop below where every half is flat, in the wide forms, whole in
    // one function: a small sprite's cost is mostly its rows' set-up.
    template <class Pixel>
    [[gnu::target("avx2")]] static void flatRowsWide(Half* h, int total, int yBegin, int yEnd,
                                                     const FrameTarget<Pixel>& target, Row<Pixel>& row);
#endif
#endif
    // A row of a flat half as segment<true> draws it, with u = q (qw before
    // its conversion) at the first pixel and texture row base; runs that
    // step at most two texels a pixel without a wrap through windows of
    // the texture row (AVX2, 32-bit texels), the others texel by texel;
    // false (nothing drawn) where it has no such form.
    // n <= 15 pixels of one run so (u stepping by du in texture row base).
    static bool scaledRun(uint32_t* frame, int n, uint32_t u, uint32_t du, uint32_t base, const uint32_t* texels,
                          uint32_t mask);
    static bool scaledRun(uint16_t* frame, int n, uint32_t u, uint32_t du, uint32_t base, const uint16_t* texels,
                          uint32_t mask);
    static bool scaledRun(uint8_t* frame, int n, uint32_t u, uint32_t du, uint32_t base, const uint8_t* texels,
                          uint32_t mask);
    static bool scaledRow(uint32_t* frame, int n, float qw, uint32_t q, uint32_t base, const SpanSetup<2>& s,
                          const uint32_t* texels, uint32_t mask);
    static bool scaledRow(uint16_t* frame, int n, float qw, uint32_t q, uint32_t base, const SpanSetup<2>& s,
                          const uint16_t* texels, uint32_t mask);
    static bool scaledRow(uint8_t* frame, int n, float qw, uint32_t q, uint32_t base, const SpanSetup<2>& s,
                          const uint8_t* texels, uint32_t mask);
    // One row of a half; Flat: w is 1 and v steps by 0 across the rows (a
    // sprite's own triangles), whose steps then need not be taken.
    template <bool Flat, class Pixel>
    static void segment(Row<Pixel>& row, const FrameTarget<Pixel>& target, const SpanSetup<2>& s, int y);
    static float scale(float w);
};

template <class Mapper>
void SpriteFill::pair(Mapper& mapper, const TPolytri& a, const TPolytri& b)
{
    using Pixel = std::remove_pointer_t<decltype(mapper.frameBuffer)>;
    const Pixel* texels = static_cast<const Pixel*>(a.texels);
    if (texels == nullptr)
        return;
    const uint32_t width = static_cast<uint32_t>(mapper.textureWidth);
    Row<Pixel> row;
    row.texels = texels;
    row.shift = width == 0u ? 0u : static_cast<uint32_t>(std::countr_zero(width));
    row.mask = static_cast<uint32_t>(mapper.textureWidth * mapper.textureHeight - 1);
    row.wholeTexture = (row.mask & (row.mask + 1u)) == 0u;
    const FrameTarget<Pixel> target{mapper.frameBuffer, nullptr, mapper.pitch, mapper.lastRow};

    Half h[4];
    const int count = halves(a, h);
    const int total = count + halves(b, h + count);
    bool scaled = false;
    for (int k = 0; k < total; ++k) {
        const SpanSetup<2>& s = h[k].s;
        // Without the wide forms' texel windows, a sprite drawn at another
        // width than its texels' is gathered faster by the mapper's own fill.
        scaled = scaled || (!CpuForms::wide() && (!(std::fabs(s.dqdx[0] - 1.0f) < 0x1p-10f) || s.dqdx[1] != 0.0f));
        h[k].flat = s.dwdx == 0.0f && s.wLeft == 1.0f && s.wStepLeft == 0.0f && s.dqdx[1] == 0.0f;
    }
    if (scaled) {
        mapper.drawtpolyperspsubtri(const_cast<TPolytri*>(&a));
        mapper.drawtpolyperspsubtri(const_cast<TPolytri*>(&b));
        return;
    }
    if (total == 0)
        return;
    int yBegin = h[0].first, yEnd = h[0].end;
    for (int k = 1; k < total; ++k) {
        yBegin = std::min(yBegin, h[k].first);
        yEnd = std::max(yEnd, h[k].end);
    }
#if defined(__SSE2__)
#if defined(__x86_64__) || defined(__i386__)
    if (CpuForms::wide() && row.wholeTexture && row.mask >= (sizeof(Pixel) == 1 ? 31u : 15u) &&
        std::all_of(h, h + total, [](const Half& half) { return half.flat; })) {
        flatRowsWide(h, total, yBegin, yEnd, target, row);
        return;
    }
#endif
    // Four rows at a time: the flat halves' rows found side by side, then
    // laid down row by row.
    Lanes lanes[4];
    for (int y0 = yBegin; y0 < yEnd; y0 += 4) {
        for (int k = 0; k < total; ++k)
            if (h[k].flat)
                flatLanes(h[k], y0, target.pitch, lanes[k]);
        for (int y = y0; y < y0 + 4 && y < yEnd; ++y) {
            for (int k = 0; k < total; ++k) {
                if (y < h[k].first || y >= h[k].end)
                    continue;
                if (!h[k].flat) {
                    segment<false>(row, target, h[k].s, y);
                    h[k].s.advanceRow();
                    continue;
                }
                const Lanes& l = lanes[k];
                const int i = y - y0;
                if (l.n[i] <= 0)
                    continue;
                Pixel* frame = target.frame + static_cast<long>(target.lastRow - y) * target.pitch + l.xs[i];
                if ((l.direct >> i) & 1u && row.stretch(frame, l.n[i], l.u[i], l.v[i]))
                    continue;
                if (!((l.direct >> i) & 1u) && row.wholeTexture) {
                    // Scaled across: laid straight into the frame, after what
                    // is pending (a row's parts overlap only at odd corners).
                    row.flush();
                    const uint32_t base = (l.v[i] >> 16) << row.shift;
                    if (l.n[i] < 16 ? scaledRun(frame, l.n[i], l.u[i], l.du[i], base, texels, row.mask)
                                    : scaledRow(frame, l.n[i], l.qw[i], l.u[i], base, h[k].s, texels, row.mask))
                        continue;
                }
                laneSegment(row, target, h[k], l, i, y);
            }
            row.flush();
        }
    }
#else
    for (int y = yBegin; y < yEnd; ++y) {
        for (int k = 0; k < total; ++k)
            if (y >= h[k].first && y < h[k].end) {
                if (h[k].flat)
                    segment<true>(row, target, h[k].s, y);
                else
                    segment<false>(row, target, h[k].s, y);
                h[k].s.advanceRow();
            }
        row.flush();
    }
#endif
}

template <class Mapper>
bool SpriteFill::rectangle(Mapper& mapper, const void* texelData, float left, float bottom, float right, float top,
                           float uA, float uB, float vA, float vB)
{
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
    using Pixel = std::remove_pointer_t<decltype(mapper.frameBuffer)>;
    const Pixel* texels = static_cast<const Pixel*>(texelData);
    const uint32_t mask = static_cast<uint32_t>(mapper.textureWidth * mapper.textureHeight - 1);
    if (texels == nullptr || !CpuForms::wide() || (mask & (mask + 1u)) != 0u ||
        mask < (sizeof(Pixel) == 1 ? 31u : 15u))
        return false;
    // setupTriangle's values for both triangles, worked out for this shape:
    // with x or u the same at two corners, or y or v, the other terms of its
    // sums are exact zeros, and both triangles reach the same value for each
    // of these (the diagonal and v stepped alike). Anything not finite would
    // break that: left to the triangles.
    const float xLeft = left + 0.5f, xRight = right + 0.5f;
    const float yBottom = bottom + 0.5f, yTop = top + 0.5f;
    if (!(xRight > xLeft) || !(yTop > yBottom))
        return false;
    const float w = xRight - xLeft, h = yTop - yBottom;
    const float inv = 1.0f / (w * h);
    const float du = h * (uB - uA), dv = w * (vA - vB);
    Rectangle r;
    r.dudx = du * inv;
    r.dudx16 = 16.0f * r.dudx;
    // At its own width the triangles' joined row copies are faster.
    if (std::fabs(r.dudx - 1.0f) < 0x1p-10f)
        return false;
    const float dvdy = dv * inv;
    r.slope = w / h;
    r.uStep = r.slope * r.dudx;
    r.first = static_cast<int>(yBottom);
    r.end = static_cast<int>(yTop);
    const float prestep = 1.0f - (yBottom - static_cast<float>(r.first));
    r.xLeft = xLeft;
    r.xRight = xRight;
    r.diagonal = xLeft + prestep * r.slope;
    r.uLeft = uA;
    r.uDiagonal = uA + prestep * r.uStep;
    r.vStep = dvdy;
    r.v = vB + prestep * dvdy;
    if (!std::isfinite(w + h + inv + uA + uB + vA + vB + du + dv + r.dudx16 + dvdy + r.slope + r.uStep +
                       r.diagonal + r.uDiagonal + r.v))
        return false;
    const uint32_t width = static_cast<uint32_t>(mapper.textureWidth);
    rectangleRowsWide(r, FrameTarget<Pixel>{mapper.frameBuffer, nullptr, mapper.pitch, mapper.lastRow}, texels,
                      static_cast<uint32_t>(std::countr_zero(width)), mask);
    return true;
#else
    (void)mapper, (void)texelData, (void)left, (void)bottom, (void)right, (void)top, (void)uA, (void)uB, (void)vA,
        (void)vB;
    return false;
#endif
}

inline int SpriteFill::halves(const TPolytri& t, Half* out)
{
    SpanSetup<2> span;
    int n = 0;
    setupTriangle<2>(triangleCorners<2>(t, textureChannels(t)), span, [&](int first, int end) {
        out[n++] = Half{span, first, end, false};
        // The long edge goes on into the next half from where these rows leave it.
        for (int y = first; y < end; ++y)
            span.advanceRow();
    });
    return n;
}

// 65536 / w; a sprite's w is 1 throughout, whose quotient needs no division.
inline float SpriteFill::scale(float w) { return w == 1.0f ? 65536.0f : 65536.0f / w; }

template <class Pixel>
void SpriteFill::gather(Pixel* line, int n, uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const Pixel* texels,
                        uint32_t shift, uint32_t mask)
{
    if (dv == 0u) {
        const uint32_t base = (v >> 16) << shift;
        for (int i = 0; i < n; ++i, u += du)
            line[i] = texels[(base + (u >> 16)) & mask];
        return;
    }
    for (int i = 0; i < n; ++i, u += du, v += dv)
        line[i] = texels[(((v >> 16) << shift) + (u >> 16)) & mask];
}

template <class Pixel>
[[gnu::always_inline]] inline bool SpriteFill::Row<Pixel>::stretch(Pixel* at, int n, uint32_t u, uint32_t v)
{
    const uint32_t column = u >> 16;
    const uint32_t start = (((v >> 16) << shift) + column) & mask;
    // No wrap of u or of the index: texel i is start + i.
    if (!wholeTexture || column + static_cast<uint32_t>(n) > 0x10000u || start + static_cast<uint32_t>(n) - 1u > mask)
        return false;
    const Pixel* from = texels + start;
    if (source == nullptr || at != frame + length || from != source + length) {
        flush();
        frame = at;
        source = from;
    }
    length += n;
    return true;
}

template <class Pixel>
void SpriteFill::Row<Pixel>::run(Pixel* at, int n, uint32_t u, uint32_t v, uint32_t du, uint32_t dv)
{
    // One texture row, one texel per pixel (one pixel reads only its own texel).
    if ((n == 1 || (dv == 0u && du == 0x10000u)) && stretch(at, n, u, v))
        return;
    if (source != nullptr || at != frame + length || length + n > lineSize) {
        flush();
        frame = at;
        source = nullptr;
    }
    gather(line + length, n, u, v, du, dv, texels, shift, mask);
    length += n;
}

template <bool Flat, class Pixel>
void SpriteFill::segment(Row<Pixel>& row, const FrameTarget<Pixel>& target, const SpanSetup<2>& s, int y)
{
    const int xs = clampedColumn(s.xLeft, target.pitch);
    const int xe = clampedColumn(s.xRight, target.pitch);
    int n = xe - xs;
    if (n <= 0)
        return;
    Pixel* frame = target.frame + static_cast<long>(target.lastRow - y) * target.pitch + xs;
    const float p = 1.0f - (s.xLeft - static_cast<float>(xs));
    if constexpr (Flat) {
        // w is 1 and v the same all along: the mappers' steps of w and v
        // leave them as they are, so only u is stepped.
        const uint32_t v = toFixed((s.qLeft[1] + s.dqdx[1] * p) * 65536.0f);
        const float u0 = s.qLeft[0] + s.dqdx[0] * p;
        const uint32_t q0 = toFixed(u0 * 65536.0f);
        // Most often every run steps one texel a pixel and starts where the
        // last ended: the row is one stretch of the texture row, found
        // without the runs' divisions (x / n truncates to 65536 exactly for
        // x in 65536·n .. 65536·n + n - 1).
        {
            float qw = u0;
            uint32_t q = q0;
            int left = n;
            bool direct = true;
            for (; left > 15; left -= 16) {
                qw += s.dqdx16[0];
                const uint32_t qEnd = toFixed(qw * 65536.0f);
                direct = direct && qEnd - q - 0x100000u < 16u && (qEnd >> 16) - (q >> 16) == 16u;
                q = qEnd;
            }
            if (left > 1) {
                const uint32_t qEnd = toFixed((qw + s.dqdx[0] * static_cast<float>(left)) * 65536.0f);
                direct = direct && qEnd - q - 0x10000u * static_cast<uint32_t>(left) < static_cast<uint32_t>(left);
            }
            if (direct && row.stretch(frame, n, q0, v))
                return;
        }
        float qw = u0;
        uint32_t q = q0;
        while (n > 15) {
            qw += s.dqdx16[0];
            const uint32_t qEnd = toFixed(qw * 65536.0f);
            row.run(frame, 16, q, v, static_cast<uint32_t>(static_cast<int32_t>(qEnd - q) >> 4), 0u);
            q = qEnd;
            frame += 16;
            n -= 16;
        }
        if (n == 1) {
            row.run(frame, 1, q, v, 0u, 0u);
        } else if (n > 0) {
            const uint32_t qEnd = toFixed((qw + s.dqdx[0] * static_cast<float>(n)) * 65536.0f);
            row.run(frame, n, q, v, static_cast<uint32_t>(divideShort(static_cast<int32_t>(qEnd - q), n)), 0u);
        }
        return;
    }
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
        row.run(frame, 16, q[0], q[1], dq[0], dq[1]);
        q[0] = qEnd[0];
        q[1] = qEnd[1];
        frame += 16;
        n -= 16;
    }
    if (n == 1) {
        // One pixel takes the values at its centre.
        row.run(frame, 1, q[0], q[1], 0u, 0u);
    } else if (n > 0) {
        const float fn = static_cast<float>(n);
        const float t = scale(w + s.dwdx * fn);
        for (int k = 0; k < 2; ++k) {
            qEnd[k] = toFixed((qw[k] + s.dqdx[k] * fn) * t);
            dq[k] = static_cast<uint32_t>(divideShort(static_cast<int32_t>(qEnd[k] - q[k]), n));
        }
        row.run(frame, n, q[0], q[1], dq[0], dq[1]);
    }
}
