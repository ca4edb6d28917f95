// SpriteFill's rows four at a time: the flat halves' rows found side by
// side, and the loop that lays them down where every half is flat.
#include "SpriteFill.h"

#include "PixelQuads.h"
#include "SpriteFillWindows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__SSE2__)
void SpriteFill::flatLanes(Half& h, int y0, int pitch, Lanes& out) { findLanes(h, y0, pitch, out); }

inline void SpriteFill::findLanes(Half& h, int y0, int pitch, Lanes& out)
{
    SpanSetup<2>& s = h.s;
    // The edges stepped in registers, each value as advanceRow steps it, and
    // put into lanes without a vector load of scalar stores.
    float xLeft = s.xLeft, xRight = s.xRight, w = s.wLeft, q0 = s.qLeft[0], q1 = s.qLeft[1];
    __m128 lefts, rights, us, vs;
    if (y0 >= h.first && y0 + 4 <= h.end) {
        // All four rows in the half (a flat half's w steps by 0: stays 1).
        const float l1 = xLeft + s.slopeLeft, l2 = l1 + s.slopeLeft, l3 = l2 + s.slopeLeft;
        const float r1 = xRight + s.slopeRight, r2 = r1 + s.slopeRight, r3 = r2 + s.slopeRight;
        const float u1 = q0 + s.qStepLeft[0], u2 = u1 + s.qStepLeft[0], u3 = u2 + s.qStepLeft[0];
        const float v1 = q1 + s.qStepLeft[1], v2 = v1 + s.qStepLeft[1], v3 = v2 + s.qStepLeft[1];
        lefts = _mm_setr_ps(xLeft, l1, l2, l3);
        rights = _mm_setr_ps(xRight, r1, r2, r3);
        us = _mm_setr_ps(q0, u1, u2, u3);
        vs = _mm_setr_ps(q1, v1, v2, v3);
        xLeft = l3 + s.slopeLeft;
        xRight = r3 + s.slopeRight;
        q0 = u3 + s.qStepLeft[0];
        q1 = v3 + s.qStepLeft[1];
    } else {
        // Rows shifted in from the top, those outside the half as 0.
        lefts = rights = us = vs = _mm_setzero_ps();
        auto push = [](__m128 lanes, float value) {
            return _mm_or_ps(_mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(lanes), 4)),
                             _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(_mm_set_ss(value)), 12)));
        };
        for (int i = 0; i < 4; ++i) {
            const int y = y0 + i;
            if (y < h.first || y >= h.end) {
                lefts = push(lefts, 0.0f);
                rights = push(rights, 0.0f);
                us = push(us, 0.0f);
                vs = push(vs, 0.0f);
                continue;
            }
            lefts = push(lefts, xLeft);
            rights = push(rights, xRight);
            us = push(us, q0);
            vs = push(vs, q1);
            w += s.wStepLeft;
            q0 += s.qStepLeft[0];
            q1 += s.qStepLeft[1];
            xLeft += s.slopeLeft;
            xRight += s.slopeRight;
        }
    }
    s.xLeft = xLeft;
    s.xRight = xRight;
    s.wLeft = w;
    s.qLeft[0] = q0;
    s.qLeft[1] = q1;
    _mm_store_ps(out.xLeft, lefts);
    _mm_store_ps(out.xRight, rights);
    _mm_store_ps(out.qLeft0, us);
    _mm_store_ps(out.qLeft1, vs);
    const __m128i zero = _mm_setzero_si128(), pitches = _mm_set1_epi32(pitch);
    // clampedColumn of four values.
    auto column = [&](__m128 x) {
        __m128i c = _mm_cvttps_epi32(x);
        c = _mm_andnot_si128(_mm_cmpgt_epi32(zero, c), c);
        const __m128i over = _mm_cmpgt_epi32(c, pitches);
        return _mm_or_si128(_mm_and_si128(over, pitches), _mm_andnot_si128(over, c));
    };
    const __m128i sign = _mm_set1_epi32(INT32_MIN);
    auto below = [&](__m128i a, __m128i b) {  // a < b as unsigned
        return _mm_cmplt_epi32(_mm_xor_si128(a, sign), _mm_xor_si128(b, sign));
    };
    auto select = [](__m128i lanes, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(lanes, a), _mm_andnot_si128(lanes, b));
    };
    const __m128i xs = column(lefts);
    const __m128i n = _mm_sub_epi32(column(rights), xs);
    const __m128 p = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_sub_ps(lefts, _mm_cvtepi32_ps(xs)));
    const __m128 scale = _mm_set1_ps(65536.0f);
    const __m128 du = _mm_set1_ps(s.dqdx[0]), du16 = _mm_set1_ps(s.dqdx16[0]);
    const __m128i v = quad::truncSaturated4(
        _mm_mul_ps(_mm_add_ps(vs, _mm_mul_ps(_mm_set1_ps(s.dqdx[1]), p)), scale));
    const __m128 qw0 = _mm_add_ps(us, _mm_mul_ps(du, p));
    __m128 qw = qw0;
    const __m128i u = quad::truncSaturated4(_mm_mul_ps(qw, scale));
    // The runs of 16 as segment<true> steps them, each lane for as many as
    // its row has; a run is direct where its u grows by 16 texels and
    // (qEnd - q) >> 4 is 65536.
    const __m128i sixteen = _mm_set1_epi32(16);
    __m128i q = u, left = n, bad = zero;
    for (;;) {
        // Done when no lane has a run left, or none can be direct any more.
        const __m128i full = _mm_andnot_si128(bad, _mm_cmpgt_epi32(left, _mm_set1_epi32(15)));
        if (_mm_movemask_epi8(full) == 0)
            break;
        const __m128 qwNext = _mm_add_ps(qw, du16);
        const __m128i qEnd = quad::truncSaturated4(_mm_mul_ps(qwNext, scale));
        const __m128i step = below(_mm_sub_epi32(_mm_sub_epi32(qEnd, q), _mm_set1_epi32(0x100000)), sixteen);
        const __m128i on = _mm_cmpeq_epi32(_mm_sub_epi32(_mm_srli_epi32(qEnd, 16), _mm_srli_epi32(q, 16)), sixteen);
        bad = _mm_or_si128(bad, _mm_andnot_si128(_mm_and_si128(step, on), full));
        qw = _mm_castsi128_ps(select(full, _mm_castps_si128(qwNext), _mm_castps_si128(qw)));
        q = select(full, qEnd, q);
        left = _mm_sub_epi32(left, _mm_and_si128(full, sixteen));
    }
    // The last run of n > 1 pixels steps divideShort(qEnd - q, n), which is
    // 65536 exactly for qEnd - q in 65536·n .. 65536·n + n - 1.
    const __m128i tail = _mm_cmpgt_epi32(left, _mm_set1_epi32(1));
    const __m128i qEnd =
        quad::truncSaturated4(_mm_mul_ps(_mm_add_ps(qw, _mm_mul_ps(du, _mm_cvtepi32_ps(left))), scale));
    bad = _mm_or_si128(bad, _mm_andnot_si128(below(_mm_sub_epi32(_mm_sub_epi32(qEnd, q), _mm_slli_epi32(left, 16)), left),
                                             tail));
    // A row without a run of 16 is one run: its step, as divideShort (the
    // double quotient of |x| < 2^31 by n <= 15 truncates to the int one).
    {
        const __m128i x = _mm_sub_epi32(qEnd, q);
        const __m128i n1 = select(tail, left, _mm_set1_epi32(1));
        const __m128i low = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(x), _mm_cvtepi32_pd(n1)));
        const __m128i high = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(x, x)),
                                                         _mm_cvtepi32_pd(_mm_unpackhi_epi64(n1, n1))));
        _mm_store_si128(reinterpret_cast<__m128i*>(out.du), _mm_and_si128(tail, _mm_unpacklo_epi64(low, high)));
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(out.xs), xs);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.n), n);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.u), u);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.v), v);
    _mm_store_ps(out.qw, qw0);
    out.direct = ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(bad))) & 15u;
}
#endif

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
using namespace spriteWindows;

template <class Pixel>
void SpriteFill::flatRowsWide(Half* h, int total, int yBegin, int yEnd, const FrameTarget<Pixel>& target,
                              Row<Pixel>& row)
{
    const Pixel* texels = row.texels;
    const uint32_t mask = row.mask;
    Lanes lanes[4];
    for (int y0 = yBegin; y0 < yEnd; y0 += 4) {
        for (int k = 0; k < total; ++k)
            findLanes(h[k], y0, target.pitch, lanes[k]);
        const int rows = std::min(4, yEnd - y0);
        for (int i = 0; i < rows; ++i) {
            const int y = y0 + i;
            Pixel* line = target.frame + static_cast<long>(target.lastRow - y) * target.pitch;
            for (int k = 0; k < total; ++k) {
                const Lanes& l = lanes[k];
                const int n = l.n[i];
                // Rows outside the half have n = 0.
                if (n <= 0)
                    continue;
                Pixel* frame = line + l.xs[i];
                if ((l.direct >> i) & 1u) {
                    if (row.stretch(frame, n, l.u[i], l.v[i]))
                        continue;
                } else {
                    // Scaled across: laid straight into the frame, after what
                    // is pending (a row's parts overlap only at odd corners).
                    row.flush();
                    const uint32_t base = (l.v[i] >> 16) << row.shift;
                    if (n < 16)
                        keyedRun(frame, n, l.u[i], l.du[i], texels, base, mask);
                    else
                        scaledRowWide(frame, n, l.qw[i], l.u[i], base, h[k].s.dqdx[0], h[k].s.dqdx16[0], texels,
                                      mask);
                    continue;
                }
                laneSegment(row, target, h[k], l, i, y);
            }
            row.flush();
        }
    }
}

template void SpriteFill::flatRowsWide(Half*, int, int, int, const FrameTarget<uint32_t>&, Row<uint32_t>&);
template void SpriteFill::flatRowsWide(Half*, int, int, int, const FrameTarget<uint16_t>&, Row<uint16_t>&);
template void SpriteFill::flatRowsWide(Half*, int, int, int, const FrameTarget<uint8_t>&, Row<uint8_t>&);
#endif
