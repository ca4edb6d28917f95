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
// Inner loop: runs allocation-free and branch-light on purpose.
#include <array>
#include <cstdint>

#include "DepthMode.h"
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
inline uint32_t toFixed(float value)
{
    if (value >= -2147483648.0f && value < 2147483648.0f)
        return static_cast<uint32_t>(static_cast<int32_t>(value));
    return value > 0.0f ? 0x7FFFFFFFu : 0x80000000u;
}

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

template <class Depth, int K, class Pixel, class Stage>
inline void shadePixel(Pixel* frame, float* depth, int i, const std::array<uint32_t, K>& q, Depth& mode,
                       const Stage& stage)
{
    if constexpr (Depth::testsDepth) {
        const float d = mode.next();
        if (d < depth[i] && stage(frame[i], q))
            depth[i] = d;
    } else {
        (void)depth;
        stage(frame[i], q);
    }
}

// Run of a compile-time length, which the compiler unrolls.
template <int N, class Depth, int K, class Pixel, class Stage>
inline void shadeRun(Pixel* frame, float* depth, std::array<uint32_t, K> q, const std::array<uint32_t, K>& dq,
                     Depth& mode, const Stage& stage)
{
    for (int i = 0; i < N; ++i) {
        shadePixel<Depth, K>(frame, depth, i, q, mode, stage);
        for (int k = 0; k < K; ++k)
            q[k] += dq[k];
    }
}

template <class Depth, int K, class Pixel, class Stage>
inline void shadeTail(Pixel* frame, float* depth, int n, std::array<uint32_t, K> q,
                      const std::array<uint32_t, K>& dq, Depth& mode, const Stage& stage)
{
    for (int i = 0; i < n; ++i) {
        shadePixel<Depth, K>(frame, depth, i, q, mode, stage);
        for (int k = 0; k < K; ++k)
            q[k] += dq[k];
    }
}

}  // namespace span_detail

// Fills triangle rows yStart .. yEnd-1 and advances the edges of s past them.
template <class Depth, int K, class Pixel, class Stage>
void fillSpanRows(const FrameTarget<Pixel>& target, SpanSetup<K>& s, int yStart, int yEnd, const Stage& stage)
{
    using namespace span_detail;
    for (int y = yStart; y < yEnd; ++y, s.advanceRow()) {
        const int xs = clampedColumn(s.xLeft, target.pitch);
        const int xe = clampedColumn(s.xRight, target.pitch);
        int n = xe - xs;
        if (n <= 0)
            continue;
        const long rowStart = static_cast<long>(target.lastRow - y) * target.pitch + xs;
        Pixel* frame = target.frame + rowStart;
        float* depth = nullptr;
        if constexpr (Depth::testsDepth)
            depth = target.depth + rowStart;

        // Values at the centre of the first pixel.
        const float p = 1.0f - (s.xLeft - static_cast<float>(xs));
        float w = s.wLeft + s.dwdx * p;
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
        mode.startSpan(w, s.dwdx);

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
            shadeRun<16, Depth, K>(frame, depth, q, dq, mode, stage);
            q = qEnd;
            frame += 16;
            if constexpr (Depth::testsDepth)
                depth += 16;
            n -= 16;
        }
        if (n > 0) {
            const float fn = static_cast<float>(n);
            const float wEnd = w + s.dwdx * fn;
            const float t = 65536.0f / wEnd;
            for (int k = 0; k < K; ++k) {
                qEnd[k] = toFixed((qw[k] + s.dqdx[k] * fn) * t);
                dq[k] = static_cast<uint32_t>(static_cast<int32_t>(qEnd[k] - q[k]) / n);
            }
            holdChannels<Stage, K>(dq);
            mode.startRun(wEnd);
            shadeTail<Depth, K>(frame, depth, n, q, dq, mode, stage);
        }
    }
}
