#pragma once
// The row filler shared by every perspective mapper: for each triangle row it
// finds the covered columns, interpolates w and the K channels at the first
// pixel centre and steps the channels in 16.16 fixed point, exact at every
// perspective run of 16 pixels and at the span's end, linear in between.
// Each covered pixel goes through the depth policy (DepthMode.h) and the
// pixel stage:  bool stage(Pixel& pixel, const std::array<uint32_t, K>& q)
// writes the pixel and returns true when it drew (the depth is stored only
// then). Fixed-point channels are carried as uint32_t so stepping wraps
// instead of overflowing; stages reinterpret them as they need.
// A stage may declare  static constexpr unsigned heldChannels  (bit k for
// channel k): those channels are not stepped inside a run or the tail but
// keep the exact value the run starts with (one light value per run).
// The caller guarantees that every covered row lies inside the buffers;
// columns are kept within 0 .. pitch-1.
// Inner loop: runs allocation-free and branch-light on purpose. A depth mode
// with nextDepths (Medium) tests a whole run against the depth buffer first,
// four pixels at a time, so that runs wholly in front or wholly behind take
// no per-pixel branch; the values and the order of writes stay the same.
// Where every pixel of a group is to be drawn (a run wholly in front, or no
// depth test) a stage with a four-pixel form (PixelQuads.h) shades four at
// once; channels step by plain 32-bit addition either way.
#include <array>
#include <concepts>
#include <cstdint>

#include "DepthMode.h"
#include "FixedPoint.h"
#include "PixelQuads.h"
#include "SpanSetup.h"

// Where a mapper draws: frame and depth buffers of pitch × (lastRow + 1)
// pixels, row 0 of a triangle being buffer row lastRow. depth may be null
// for modes that do not test depth.
template <class Pixel>
struct FrameTarget {
    Pixel* frame;
    float* depth;
    int pitch;
    int lastRow;
};

// (int)(value) as 16.16 fixed point; values out of int range saturate
// rather than being undefined.
inline uint32_t toFixed(float value) { return static_cast<uint32_t>(truncSaturated(value)); }

// (int)x kept within 0 .. pitch. Corners that pass the clipper's screen
// test lie within -1 < x + 0.5 < pitch + 1, but rounding along a long edge
// can still land on -1.0 or pitch + 1.0, which would write one pixel into
// the neighbouring row or before the buffers.
inline int clampedColumn(float x, int pitch)
{
    const int column = static_cast<int>(x);
    return column < 0 ? 0 : (column > pitch ? pitch : column);
}

namespace span_detail {

template <class Stage>
constexpr unsigned heldChannelsOf()
{
    if constexpr (requires { Stage::heldChannels; })
        return Stage::heldChannels;
    else
        return 0u;
}

template <class Stage, int K>
inline void holdChannels(std::array<uint32_t, K>& dq)
{
    constexpr unsigned held = heldChannelsOf<Stage>();
    if constexpr (held != 0u)
        for (int k = 0; k < K; ++k)
            if (held & (1u << k))
                dq[k] = 0;
}

template <class Depth>
inline constexpr bool testsRunsAtOnce = requires(Depth& mode, float* d) { mode.nextDepths(d, 16); };

// Bit i set where d[i] < z[i], for i < n (n <= 16, z readable for n values).
[[gnu::always_inline]] inline unsigned nearerMask(const float* d, const float* z, int n)
{
#if defined(__SSE2__)
    unsigned mask = 0;
    int i = 0;
    for (; i + 4 <= n; i += 4)
        mask |= static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(d + i), _mm_loadu_ps(z + i)))) << i;
    if (i < n) {
        // The last values of the row; lanes past it never pass.
        alignas(16) float last[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int j = 0; i + j < n; ++j)
            last[j] = z[i + j];
        mask |= static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(d + i), _mm_load_ps(last)))) << i;
    }
    return mask & ((1u << n) - 1u);
#else
    unsigned mask = 0;
    for (int i = 0; i < n; ++i)
        mask |= static_cast<unsigned>(d[i] < z[i]) << i;
    return mask;
#endif
}

template <int K>
inline void step(std::array<uint32_t, K>& q, const std::array<uint32_t, K>& dq)
{
    for (int k = 0; k < K; ++k)
        q[k] += dq[k];
}

#if defined(__SSE2__)
// All bits set in lane i where bit i of mask is.
inline __m128 quadLanes(unsigned mask)
{
    const __m128i bits = _mm_and_si128(_mm_set1_epi32(static_cast<int>(mask)), _mm_setr_epi32(1, 2, 4, 8));
    return _mm_castsi128_ps(_mm_cmpeq_epi32(bits, _mm_setr_epi32(1, 2, 4, 8)));
}

// Depths d of the four pixels the stage drew (bits of drawn); the others keep
// their own value, without a branch on holes.
inline void storeDrawnDepths(float* depth, const float* d, unsigned drawn)
{
    const __m128 keep = quadLanes(drawn), z = _mm_loadu_ps(depth);
    _mm_storeu_ps(depth, _mm_or_ps(_mm_and_ps(keep, _mm_loadu_ps(d)), _mm_andnot_ps(keep, z)));
}
#endif

template <class Stage, int K, class Pixel>
inline constexpr bool shadesQuads = requires(const Stage& stage, Pixel* pixels, const ChannelQuads<K>& q) {
    { stage.shade4(pixels, q) } -> std::same_as<unsigned>;
};

#if defined(__SSE2__)
// Lanes of four consecutive pixels' channel values, and their step per group.
template <int K>
[[gnu::always_inline]] inline void startQuadLanes(ChannelQuads<K>& lanes, __m128i* dq4, const std::array<uint32_t, K>& q,
                                                  const std::array<uint32_t, K>& dq)
{
    for (int k = 0; k < K; ++k) {
        lanes.q[k] = _mm_setr_epi32(static_cast<int>(q[k]), static_cast<int>(q[k] + dq[k]),
                                    static_cast<int>(q[k] + 2 * dq[k]), static_cast<int>(q[k] + 3 * dq[k]));
        dq4[k] = _mm_set1_epi32(static_cast<int>(4 * dq[k]));
    }
}
#endif

// Pixels 0 .. n-1 of a group that all pass the depth test (or with no
// test): four at a time where the stage can, the rest one by one. Depth
// d[i] is stored where the stage drew (when depth is not null).
template <int K, class Pixel, class Stage>
[[gnu::always_inline]] inline void shadePassing(Pixel* frame, float* depth, const float* d, int n, std::array<uint32_t, K> q,
                         const std::array<uint32_t, K>& dq, const Stage& stage)
{
    int i = 0;
#if defined(__SSE2__)
    if constexpr (shadesQuads<Stage, K, Pixel>) {
        if (n >= 4) {
            ChannelQuads<K> lanes;
            __m128i dq4[K > 0 ? K : 1];
            startQuadLanes<K>(lanes, dq4, q, dq);
            for (; i + 4 <= n; i += 4) {
                const unsigned drawn = stage.shade4(frame + i, lanes);
                if (depth)
                    storeDrawnDepths(depth + i, d + i, drawn);
                for (int k = 0; k < K; ++k)
                    lanes.q[k] = _mm_add_epi32(lanes.q[k], dq4[k]);
            }
            for (int k = 0; k < K; ++k)
                q[k] += static_cast<uint32_t>(i) * dq[k];
        }
    }
#endif
    for (; i < n; ++i, step<K>(q, dq))
        if (stage(frame[i], q) && depth)
            depth[i] = d[i];
}

// Pixels 0 .. n-1 of a run whose depth test passed in some places only
// (bit i of nearer for pixel i): groups of four with the stage's four-pixel
// form, the pixels that failed getting their own words back, so that the
// branch goes per group rather than per pixel; the last n % 4 one by one.
template <int K, class Pixel, class Stage>
[[gnu::always_inline]] inline void shadeMixed(Pixel* frame, float* depth, const float* d, int n, unsigned nearer,
                                              std::array<uint32_t, K> q, const std::array<uint32_t, K>& dq,
                                              const Stage& stage)
{
    int i = 0;
#if defined(__SSE2__)
    if constexpr (shadesQuads<Stage, K, Pixel>) {
        if (n >= 4) {
            ChannelQuads<K> lanes;
            __m128i dq4[K > 0 ? K : 1];
            startQuadLanes<K>(lanes, dq4, q, dq);
            for (; i + 4 <= n; i += 4) {
                const unsigned group = (nearer >> i) & 15u;
                if (group != 0u) {
                    const __m128i old = quad::load4(frame + i);
                    const unsigned drawn = stage.shade4(frame + i, lanes) & group;
                    if (group != 15u) {
                        const __m128i passed = _mm_castps_si128(quadLanes(group));
                        quad::store4(frame + i, quad::select(passed, quad::load4(frame + i), old));
                    }
                    storeDrawnDepths(depth + i, d + i, drawn);
                }
                for (int k = 0; k < K; ++k)
                    lanes.q[k] = _mm_add_epi32(lanes.q[k], dq4[k]);
            }
            for (int k = 0; k < K; ++k)
                q[k] += static_cast<uint32_t>(i) * dq[k];
        }
    }
#endif
    for (; i < n; ++i, step<K>(q, dq))
        if (((nearer >> i) & 1u) && stage(frame[i], q))
            depth[i] = d[i];
}

// n pixels (N when N > 0, a compile-time length the compiler unrolls).
template <int N, class Depth, int K, class Pixel, class Stage>
[[gnu::always_inline]] inline void shadePixels(Pixel* frame, float* depth, int n, std::array<uint32_t, K> q,
                        const std::array<uint32_t, K>& dq, Depth& mode, const Stage& stage)
{
    if constexpr (N > 0)
        n = N;
    if constexpr (testsRunsAtOnce<Depth>) {
        if (N == 0 && n < 4) {
            // A few pixels cost less one by one than as a group.
            for (int i = 0; i < n; ++i, step<K>(q, dq)) {
                const float d = mode.next();
                if (d < depth[i] && stage(frame[i], q))
                    depth[i] = d;
            }
            return;
        }
        alignas(16) float d[16];
        mode.nextDepths(d, n);
        const unsigned nearer = nearerMask(d, depth, n);
        if (nearer == (1u << n) - 1u) {
            shadePassing<K>(frame, depth, d, n, q, dq, stage);
        } else if (nearer != 0) {
            shadeMixed<K>(frame, depth, d, n, nearer, q, dq, stage);
        }
    } else if constexpr (Depth::testsDepth) {
        for (int i = 0; i < n; ++i, step<K>(q, dq)) {
            const float d = mode.next();
            if (d < depth[i] && stage(frame[i], q))
                depth[i] = d;
        }
    } else {
        (void)depth;
        shadePassing<K>(frame, static_cast<float*>(nullptr), nullptr, n, q, dq, stage);
    }
}

}  // namespace span_detail

namespace span_detail {

// A row's pixel count, its first pixel in the frame and depth buffer (null
// without a depth test), and p and w at the centre of that pixel.
template <class Pixel>
struct RowStart {
    int n;
    Pixel* frame;
    float* depth;
    float p;
    float w;
};

template <class Depth, int K, class Pixel>
[[gnu::always_inline]] inline RowStart<Pixel> startRow(const FrameTarget<Pixel>& target, const SpanSetup<K>& s, int y)
{
    const int xs = clampedColumn(s.xLeft, target.pitch);
    const int xe = clampedColumn(s.xRight, target.pitch);
    RowStart<Pixel> row{xe - xs, nullptr, nullptr, 0.0f, 0.0f};
    if (row.n <= 0)
        return row;
    const long rowStart = static_cast<long>(target.lastRow - y) * target.pitch + xs;
    row.frame = target.frame + rowStart;
    if constexpr (Depth::testsDepth)
        row.depth = target.depth + rowStart;
    row.p = 1.0f - (s.xLeft - static_cast<float>(xs));
    row.w = s.wLeft + s.dwdx * row.p;
    return row;
}

}  // namespace span_detail

// Fills triangle rows yStart .. yEnd-1 and advances the edges of s past them.
template <class Depth, int K, class Pixel, class Stage>
void fillSpanRows(const FrameTarget<Pixel>& target, SpanSetup<K>& s, int yStart, int yEnd, const Stage& shared)
{
    using namespace span_detail;
    // A local copy: pixel writes cannot alias it, so its fields stay in registers.
    const Stage stage = shared;
    for (int y = yStart; y < yEnd; ++y, s.advanceRow()) {
        auto [n, frame, depth, p, w] = startRow<Depth>(target, s, y);
        if (n <= 0)
            continue;
        std::array<float, K> qw;
        for (int k = 0; k < K; ++k)
            qw[k] = s.qLeft[k] + s.dqdx[k] * p;
        std::array<uint32_t, K> q;
        {
            const float t = 65536.0f / w;
            for (int k = 0; k < K; ++k)
                q[k] = toFixed(qw[k] * t);
        }
        Depth mode;
        mode.startSpan(w, s.dwdx, n);

        std::array<uint32_t, K> qEnd, dq;
        while (n > 15) {
            w += s.dwdx16;
            for (int k = 0; k < K; ++k)
                qw[k] += s.dqdx16[k];
            const float t = 65536.0f / w;
            for (int k = 0; k < K; ++k) {
                qEnd[k] = toFixed(qw[k] * t);
                dq[k] = static_cast<uint32_t>(static_cast<int32_t>(qEnd[k] - q[k]) >> 4);
            }
            holdChannels<Stage, K>(dq);
            mode.startRun(w);
            shadePixels<16, Depth, K>(frame, depth, 16, q, dq, mode, stage);
            q = qEnd;
            frame += 16;
            if constexpr (Depth::testsDepth)
                depth += 16;
            n -= 16;
        }
        if (n > 0) {
            const float fn = static_cast<float>(n);
            const float wEnd = w + s.dwdx * fn;
            dq = {};  // one pixel takes the values at its centre: no step to work out
            if (n > 1) {
                const float t = 65536.0f / wEnd;
                for (int k = 0; k < K; ++k)
                    qEnd[k] = toFixed((qw[k] + s.dqdx[k] * fn) * t);
#if defined(__SSE2__)
                // Two channels per division.
                for (int k = 0; k < K; k += 2) {
                    int32_t a = 0, b = 0;
                    divideShort2(static_cast<int32_t>(qEnd[k] - q[k]),
                                 k + 1 < K ? static_cast<int32_t>(qEnd[k + 1] - q[k + 1]) : 0, n, a, b);
                    dq[k] = static_cast<uint32_t>(a);
                    if (k + 1 < K)
                        dq[k + 1] = static_cast<uint32_t>(b);
                }
#else
                for (int k = 0; k < K; ++k)
                    dq[k] = static_cast<uint32_t>(divideShort(static_cast<int32_t>(qEnd[k] - q[k]), n));
#endif
                holdChannels<Stage, K>(dq);
            }
            mode.startRun(wEnd);
            shadePixels<0, Depth, K>(frame, depth, n, q, dq, mode, stage);
        }
    }
}
