#pragma once
// The set-up record of one screen triangle: the only interface between a
// mapper's triangle set-up and its row filler. It holds the screen-space
// gradients of w = 1/z and of K perspective channels q·w (texture u, v,
// light values...), and the state of the left and right edges at the current
// row. Coordinates are screen pixels shifted by +0.5; rows are triangle rows
// (the filler maps row y to buffer row lastRow - y).
// setupTriangle() sorts the corners, computes gradients and walks the upper
// and lower halves, calling the filler once per non-empty half. The filler
// advances the edges row by row (advanceRow), so the lower half continues the
// edge the upper half left. Nothing here allocates.
#include <array>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Channel arrays are padded to whole groups of four, so that the set-up can
// work on four channels at once; the padding lanes are never read as
// channels.
template <int K>
inline constexpr int kPaddedChannels = (K + 3) / 4 * 4;

namespace span_detail {

#if defined(__SSE2__)
// Four channels at once: the same single-precision operation on each lane.
template <int K, class Op>
[[gnu::always_inline]] inline void forChannelQuads(Op&& op)
{
    for (int k = 0; k < K; k += 4)
        op(k);
}
#endif

}  // namespace span_detail

template <int K>
struct SpanSetup {
    float dwdx = 0.0f, dwdy = 0.0f, dwdx16 = 0.0f;
    std::array<float, kPaddedChannels<K>> dqdx{}, dqdy{}, dqdx16{};

    float xLeft = 0.0f, xRight = 0.0f;
    float slopeLeft = 0.0f, slopeRight = 0.0f;
    float wLeft = 0.0f, wStepLeft = 0.0f;
    std::array<float, kPaddedChannels<K>> qLeft{}, qStepLeft{};

    // End of a row: both edges and the left values move one row down.
    void advanceRow()
    {
        advanceLeftValues();
        xLeft += slopeLeft;
        xRight += slopeRight;
    }
    // advanceRow without the edges' columns (for a filler holding those).
    void advanceLeftValues()
    {
        wLeft += wStepLeft;
#if defined(__SSE2__)
        span_detail::forChannelQuads<K>([&](int k) {
            _mm_storeu_ps(&qLeft[k], _mm_add_ps(_mm_loadu_ps(&qLeft[k]), _mm_loadu_ps(&qStepLeft[k])));
        });
#else
        for (int k = 0; k < K; ++k)
            qLeft[k] += qStepLeft[k];
#endif
    }
};

// One corner prepared for the set-up: shifted screen position, w = 1/z and
// the channels already multiplied by w (padding lanes zero).
template <int K>
struct SetupCorner {
    float X, Y, w;
    std::array<float, kPaddedChannels<K>> q{};
};

// The same corner from w = 1/z already formed.
template <int K>
inline SetupCorner<K> makeSetupCornerOfW(float x, float y, float w, const std::array<float, K>& values)
{
    SetupCorner<K> c;
    c.w = w;
    for (int k = 0; k < K; ++k)
        c.q[k] = c.w * values[k];
    c.X = x + 0.5f;
    c.Y = y + 0.5f;
    return c;
}

template <int K>
inline SetupCorner<K> makeSetupCorner(float x, float y, float z, const std::array<float, K>& values)
{
    SetupCorner<K> c;
    c.w = 1.0f / z;
    for (int k = 0; k < K; ++k)
        c.q[k] = c.w * values[k];
    c.X = x + 0.5f;
    c.Y = y + 0.5f;
    return c;
}

namespace span_detail {

// Left edge from corner S with the given slope and prestep: x and the values
// w, q·w carried along it, with their per-row steps.
template <int K>
inline void startLeftEdge(SpanSetup<K>& s, const SetupCorner<K>& from, float slope, float prestep)
{
    s.slopeLeft = slope;
    s.wStepLeft = slope * s.dwdx + s.dwdy;
#if defined(__SSE2__)
    const __m128 slopes = _mm_set1_ps(slope), presteps = _mm_set1_ps(prestep);
    forChannelQuads<K>([&](int k) {
        const __m128 step = _mm_add_ps(_mm_mul_ps(slopes, _mm_loadu_ps(&s.dqdx[k])), _mm_loadu_ps(&s.dqdy[k]));
        _mm_storeu_ps(&s.qStepLeft[k], step);
        _mm_storeu_ps(&s.qLeft[k], _mm_add_ps(_mm_loadu_ps(&from.q[k]), _mm_mul_ps(presteps, step)));
    });
#else
    for (int k = 0; k < K; ++k)
        s.qStepLeft[k] = slope * s.dqdx[k] + s.dqdy[k];
    for (int k = 0; k < K; ++k)
        s.qLeft[k] = from.q[k] + prestep * s.qStepLeft[k];
#endif
    s.xLeft = from.X + prestep * slope;
    s.wLeft = from.w + prestep * s.wStepLeft;
}

template <int K>
inline void startRightEdge(SpanSetup<K>& s, const SetupCorner<K>& from, float slope, float prestep)
{
    s.slopeRight = slope;
    s.xRight = from.X + prestep * slope;
}

}  // namespace span_detail

// Triangle set-up (corners taken in order of Y). fillRows(first, end) fills
// triangle rows first .. end-1 from the edge state in s. A filler that takes
// fillRows(first, middle, end, turn) instead fills both halves in one call:
// rows first .. middle-1, then, when middle < end, it calls turn() (which
// starts the lower short edge) and fills rows middle .. end-1. Returns false
// (nothing drawn) when the corners are collinear or coincident (D == 0).
template <int K, class FillRows>
bool setupTriangle(const std::array<SetupCorner<K>, 3>& c, SpanSetup<K>& s, FillRows&& fillRows)
{
    using namespace span_detail;
    // Three compare-and-swaps of pointers (the corners stay where they
    // are); equal Y never swaps, so ties keep their order.
    const SetupCorner<K>* o[3] = {&c[0], &c[1], &c[2]};
    if (o[0]->Y > o[1]->Y)
        std::swap(o[0], o[1]);
    if (o[2]->Y < o[0]->Y)
        std::swap(o[0], o[2]);
    if (o[2]->Y < o[1]->Y)
        std::swap(o[1], o[2]);
    const SetupCorner<K>& P = *o[0];
    const SetupCorner<K>& Q = *o[1];
    const SetupCorner<K>& R = *o[2];

    const float qpY = Q.Y - P.Y, rpY = R.Y - P.Y;
    const float qpX = Q.X - P.X, rpX = R.X - P.X;
    const float D = rpX * qpY - qpX * rpY;
    if (D == 0.0f)
        return false;

#if defined(__SSE2__)
    // 1 / D and the three edge slopes in one division, each rounded as
    // alone; lanes of edges without rows are not used.
    alignas(16) float quotient[4];
    _mm_store_ps(quotient, _mm_div_ps(_mm_setr_ps(1.0f, qpX, rpX, R.X - Q.X), _mm_setr_ps(D, qpY, rpY, R.Y - Q.Y)));
    const float inv = quotient[0];
#else
    const float inv = 1.0f / D;
#endif
    s.dwdx = (qpY * (R.w - P.w) - rpY * (Q.w - P.w)) * inv;
    s.dwdy = (rpX * (Q.w - P.w) - qpX * (R.w - P.w)) * inv;
    s.dwdx16 = 16.0f * s.dwdx;
#if defined(__SSE2__)
    {
        const __m128 vqpY = _mm_set1_ps(qpY), vrpY = _mm_set1_ps(rpY), vqpX = _mm_set1_ps(qpX), vrpX = _mm_set1_ps(rpX);
        const __m128 vinv = _mm_set1_ps(inv);
        forChannelQuads<K>([&](int k) {
            const __m128 p = _mm_loadu_ps(&P.q[k]);
            const __m128 rp = _mm_sub_ps(_mm_loadu_ps(&R.q[k]), p), qp = _mm_sub_ps(_mm_loadu_ps(&Q.q[k]), p);
            const __m128 dx = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(vqpY, rp), _mm_mul_ps(vrpY, qp)), vinv);
            const __m128 dy = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(vrpX, qp), _mm_mul_ps(vqpX, rp)), vinv);
            _mm_storeu_ps(&s.dqdx[k], dx);
            _mm_storeu_ps(&s.dqdy[k], dy);
            _mm_storeu_ps(&s.dqdx16[k], _mm_mul_ps(_mm_set1_ps(16.0f), dx));
        });
    }
#else
    for (int k = 0; k < K; ++k) {
        s.dqdx[k] = (qpY * (R.q[k] - P.q[k]) - rpY * (Q.q[k] - P.q[k])) * inv;
        s.dqdy[k] = (rpX * (Q.q[k] - P.q[k]) - qpX * (R.q[k] - P.q[k])) * inv;
        s.dqdx16[k] = 16.0f * s.dqdx[k];
    }
#endif

    // A slope left at 0 belongs to a half without rows and is never used.
#if defined(__SSE2__)
    const float sPQ = Q.Y > P.Y ? quotient[1] : 0.0f;
    const float sPR = R.Y > P.Y ? quotient[2] : 0.0f;
    const float sQR = R.Y > Q.Y ? quotient[3] : 0.0f;
#else
    const float sPQ = Q.Y > P.Y ? qpX / qpY : 0.0f;
    const float sPR = R.Y > P.Y ? rpX / rpY : 0.0f;
    const float sQR = R.Y > Q.Y ? (R.X - Q.X) / (R.Y - Q.Y) : 0.0f;
#endif

    // Q left of the long edge P-R, which is then the right edge.
    bool qLeft = (P.Y == Q.Y) ? (Q.X < P.X) : (sPR > sPQ);
    if (R.Y == Q.Y)
        qLeft = R.X > Q.X;

    const int iP = static_cast<int>(P.Y);
    const int iQ = static_cast<int>(Q.Y);
    const int iR = static_cast<int>(R.Y);
    const float pP = 1.0f - (P.Y - static_cast<float>(iP));
    const float pQ = 1.0f - (Q.Y - static_cast<float>(iQ));

    // The long edge P-R runs the whole height on one side; the short edges
    // P-Q, then Q-R, on the other. (Called directly, not through a pointer
    // chosen by side: inlined, they cost small triangles less.)
    const auto startShortEdge = [&](const SetupCorner<K>& from, float slope, float prestep) {
        if (qLeft)
            startLeftEdge<K>(s, from, slope, prestep);
        else
            startRightEdge<K>(s, from, slope, prestep);
    };
    if (qLeft)
        startRightEdge<K>(s, P, sPR, pP);
    else
        startLeftEdge<K>(s, P, sPR, pP);
    if (iP < iQ)
        startShortEdge(P, sPQ, pP);
    if constexpr (requires { fillRows(iP, iQ, iR, [] {}); }) {
        // One call: its set-up (stage, gradients in registers) made once.
        if (iP < iR)
            fillRows(iP, iQ, iR, [&] { startShortEdge(Q, sQR, pQ); });
    } else {
        if (iP < iQ)
            fillRows(iP, iQ);
        if (iQ < iR) {
            startShortEdge(Q, sQR, pQ);
            fillRows(iQ, iR);
        }
    }
    return true;
}
