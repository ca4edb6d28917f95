#include "SpriteFill.h"

#include "CpuForms.h"
#include "PixelQuads.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Words of t where t is not 0, else those of old.
template <class Equal>
__m128i keyed(__m128i old, __m128i t, Equal equal)
{
    const __m128i hole = equal(t, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(hole, old), _mm_andnot_si128(hole, t));
}

template <class Pixel, class Equal>
int keyedBlocks(Pixel* frame, const Pixel* row, int n, Equal equal)
{
    constexpr int perBlock = 16 / sizeof(Pixel);
    int i = 0;
    for (; i + perBlock <= n; i += perBlock) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        __m128i* out = reinterpret_cast<__m128i*>(frame + i);
        _mm_storeu_si128(out, keyed(_mm_loadu_si128(out), t, equal));
    }
    return i;
}
#endif

template <class Pixel>
void keyedTail(Pixel* frame, const Pixel* row, int i, int n)
{
    for (; i < n; ++i)
        if (row[i] != 0)
            frame[i] = row[i];
}

#if defined(__x86_64__) || defined(__i386__)
// Eight words at a time; the last few through masked loads and stores, so
// nothing past the row's end is read or written.
[[gnu::target("avx2")]] void keyedCopyWide(uint32_t* frame, const uint32_t* row, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
        __m256i* out = reinterpret_cast<__m256i*>(frame + i);
        _mm256_storeu_si256(out, _mm256_blendv_epi8(t, _mm256_loadu_si256(out), _mm256_cmpeq_epi32(t, zero)));
    }
    if (i < n) {
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i t = _mm256_maskload_epi32(reinterpret_cast<const int*>(row + i), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(frame + i), _mm256_andnot_si256(_mm256_cmpeq_epi32(t, zero), lanes),
                               t);
    }
}
#endif

}  // namespace

#if defined(__SSE2__)
void SpriteFill::flatLanes(Half& h, int y0, int pitch, Lanes& out)
{
    SpanSetup<2>& s = h.s;
    // The edges stepped in registers, each value as advanceRow steps it, and
    // shifted into the lanes from the top (no vector load of scalar stores).
    float xLeft = s.xLeft, xRight = s.xRight, w = s.wLeft, q0 = s.qLeft[0], q1 = s.qLeft[1];
    __m128 lefts = _mm_setzero_ps(), rights = lefts, us = lefts, vs = lefts;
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
    __m128 qw = _mm_add_ps(us, _mm_mul_ps(du, p));
    const __m128i u = quad::truncSaturated4(_mm_mul_ps(qw, scale));
    // The runs of 16 as segment<true> steps them, each lane for as many as
    // its row has; a run is direct where its u grows by 16 texels and
    // (qEnd - q) >> 4 is 65536.
    const __m128i sixteen = _mm_set1_epi32(16);
    __m128i q = u, left = n, bad = zero;
    for (;;) {
        const __m128i full = _mm_cmpgt_epi32(left, _mm_set1_epi32(15));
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
    _mm_store_si128(reinterpret_cast<__m128i*>(out.xs), xs);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.n), n);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.u), u);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.v), v);
    out.direct = ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(bad))) & 15u;
}
#endif

void SpriteFill::keyedCopy(uint32_t* frame, const uint32_t* row, int n)
{
#if defined(__x86_64__) || defined(__i386__)
    if (CpuForms::wide()) {
        keyedCopyWide(frame, row, n);
        return;
    }
#endif
    int i = 0;
#if defined(__SSE2__)
    i = keyedBlocks(frame, row, n, [](__m128i a, __m128i b) { return _mm_cmpeq_epi32(a, b); });
#endif
    keyedTail(frame, row, i, n);
}

void SpriteFill::keyedCopy(uint16_t* frame, const uint16_t* row, int n)
{
    int i = 0;
#if defined(__SSE2__)
    i = keyedBlocks(frame, row, n, [](__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); });
#endif
    keyedTail(frame, row, i, n);
}

void SpriteFill::keyedCopy(uint8_t* frame, const uint8_t* row, int n)
{
    int i = 0;
#if defined(__SSE2__)
    i = keyedBlocks(frame, row, n, [](__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); });
#endif
    keyedTail(frame, row, i, n);
}
