// SpriteFill's upright rectangles scaled across (rectangle()): both
// triangles' rows from one set-up, eight at a time.
#include "SpriteFill.h"

#include "SpriteFillWindows.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

namespace {

using namespace spriteWindows;

// The first triangle's runs of 16 in a scaled rectangle's rows: they start
// on the left edge with the same u in every row, so their u, steps and
// places in the texel windows are found once (as scaledRowWide and
// windowRun find them), relative to the row's base.
struct LeftRuns {
    static constexpr int maxRuns = 64;
    int runs = 0;
    float qw[maxRuns + 1];
    uint32_t q[maxRuns + 1];
    // Runs 0 .. k-1 all step forwards by at most two texels a pixel
    // without a wrap of u, and reach at most texel reach[k] past the base
    // (their windows' ends included).
    bool fit[maxRuns + 1];
    uint32_t reach[maxRuns + 1];
    uint32_t firstTexel[2 * maxRuns];  // each group of eight's window, past the base
    alignas(32) int32_t places[2 * maxRuns][8];
};

[[gnu::target("avx2")]] void findLeftRuns(LeftRuns& l, int n, float qw, uint32_t q, float dqdx16)
{
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    l.runs = std::min(n >> 4, LeftRuns::maxRuns);
    l.qw[0] = qw;
    l.q[0] = q;
    l.fit[0] = true;
    l.reach[0] = 0u;
    for (int k = 0; k < l.runs; ++k) {
        qw += dqdx16;
        const uint32_t qEnd = toFixed(qw * 65536.0f);
        const uint32_t du = static_cast<uint32_t>(static_cast<int32_t>(qEnd - q) >> 4);
        const uint32_t last = q + 15u * du;
        uint32_t reach = std::max(l.reach[k], last >> 16);
        const __m256i steps = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(du)), lane);
        for (int g = 0; g < 2; ++g) {
            const uint32_t first = q + static_cast<uint32_t>(8 * g) * du;
            l.firstTexel[2 * k + g] = first >> 16;
            reach = std::max(reach, (first >> 16) + 15u);
            _mm256_store_si256(reinterpret_cast<__m256i*>(l.places[2 * k + g]),
                               _mm256_srli_epi32(_mm256_add_epi32(
                                                     _mm256_set1_epi32(static_cast<int>(first & 0xFFFFu)), steps),
                                                 16));
        }
        l.fit[k + 1] = l.fit[k] && du <= 0x20000u && last >= q;
        l.reach[k + 1] = reach;
        q = qEnd;
        l.qw[k + 1] = qw;
        l.q[k + 1] = q;
    }
}

// n pixels of the first triangle's part of a row (32-bit or 16-bit
// texels), from runs found by findLeftRuns; false (nothing drawn) where they
// do not all lie in windows away from the texture's end.
template <class Pixel>
[[gnu::target("avx2"), gnu::always_inline]] inline bool leftPart(Pixel* frame, int n, const LeftRuns& l,
                                                                  uint32_t base, float dqdx, const Pixel* texels,
                                                                  uint32_t mask, const Pixel* rowEnd)
{
    const int runs = n >> 4;
    if (runs > l.runs || !l.fit[runs] || base > mask || l.reach[runs] > mask - base)
        return false;
    const Pixel* row = texels + base;
    for (int g = 0; g < 2 * runs; ++g, frame += 8) {
        const __m256i at = _mm256_load_si256(reinterpret_cast<const __m256i*>(l.places[g]));
        const Pixel* window = row + l.firstTexel[g];
        if constexpr (sizeof(Pixel) == 4) {
            const __m256i t = _mm256_blendv_epi8(
                _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(window)), at),
                _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 8)), at),
                _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7)));
            __m256i* out = reinterpret_cast<__m256i*>(frame);
            _mm256_storeu_si256(out, _mm256_blendv_epi8(t, _mm256_loadu_si256(out),
                                                        _mm256_cmpeq_epi32(t, _mm256_setzero_si256())));
        } else {
            // As windowRun: each pixel takes its pair of words, then its half.
            const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window));
            const __m256i words = _mm256_and_si256(
                _mm256_srlv_epi32(_mm256_permutevar8x32_epi32(pairs, _mm256_srli_epi32(at, 1)),
                                  _mm256_slli_epi32(_mm256_and_si256(at, _mm256_set1_epi32(1)), 4)),
                _mm256_set1_epi32(0xFFFF));
            const __m128i t = _mm_packus_epi32(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
            __m128i* out = reinterpret_cast<__m128i*>(frame);
            _mm_storeu_si128(out, _mm_blendv_epi8(t, _mm_loadu_si128(out), _mm_cmpeq_epi16(t, _mm_setzero_si128())));
        }
    }
    scaledTail(frame, n - 16 * runs, l.qw[runs], l.q[runs], base, dqdx, texels, mask, rowEnd);
    return true;
}

// truncSaturated of eight lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i truncSaturated8(__m256 v)
{
    const __m256i t = _mm256_cvttps_epi32(v);
    return _mm256_xor_si256(t, _mm256_castps_si256(_mm256_cmp_ps(v, _mm256_set1_ps(2147483648.0f), _CMP_GE_OQ)));
}

// clampedColumn of eight lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i columns8(__m256 x, int pitch)
{
    return _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(x), _mm256_setzero_si256()),
                            _mm256_set1_epi32(pitch));
}

// divideShort of eight lanes, each by its own n (1 <= n <= 15): the
// truncated double quotient is the int one (see divideShort4).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i divideShort8(__m256i x, __m256i n)
{
    const __m128i low = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(x)),
                                                          _mm256_cvtepi32_pd(_mm256_castsi256_si128(n))));
    const __m128i high = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(x, 1)),
                                                           _mm256_cvtepi32_pd(_mm256_extracti128_si256(n, 1))));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// A row of at most 16 pixels made of two runs: lanes j < na step from qa by
// dua, lanes na <= j < total from qb by dub (as runs, counted from their own
// first pixel), keyed into frame. Texels come from one window of 32 of the
// texture row, permuted; false (nothing drawn) where some pixel's texel lies
// outside the window that starts at the first pixel's (so also where an
// index would wrap through the mask).
struct ShortRow {
    int total, na;
    uint32_t qa, dua, qb, dub;
};

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i shortRowU(const ShortRow& r, __m256i lane)
{
    const __m256i na = _mm256_set1_epi32(r.na);
    const __m256i a = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(r.qa)),
                                       _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(r.dua))));
    const __m256i b = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(r.qb)),
                                       _mm256_mullo_epi32(_mm256_sub_epi32(lane, na),
                                                          _mm256_set1_epi32(static_cast<int>(r.dub))));
    return _mm256_blendv_epi8(b, a, _mm256_cmpgt_epi32(na, lane));
}

// Window positions of the row's 16 pixels (low: 0..7, high: 8..15) and the
// window's first texel; false where a pixel of the row lies outside it.
[[gnu::target("avx2"), gnu::always_inline]] inline bool shortRowWindow(const ShortRow& r, uint32_t base,
                                                                        uint32_t mask, __m256i& low, __m256i& high,
                                                                        uint32_t& start)
{
    const __m256i lane0 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i lane1 = _mm256_add_epi32(lane0, _mm256_set1_epi32(8));
    const uint32_t first = base + ((r.na > 0 ? r.qa : r.qb) >> 16);
    start = first > mask - 31u ? mask - 31u : first;
    const __m256i offset = _mm256_set1_epi32(static_cast<int>(base - start));
    low = _mm256_add_epi32(_mm256_srli_epi32(shortRowU(r, lane0), 16), offset);
    high = _mm256_add_epi32(_mm256_srli_epi32(shortRowU(r, lane1), 16), offset);
    // Every pixel of the row at 0 .. 31 in the window (as unsigned).
    const __m256i total = _mm256_set1_epi32(r.total), last = _mm256_set1_epi32(31);
    const __m256i outLow = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(low, last), last),
                                               _mm256_cmpgt_epi32(total, lane0));
    const __m256i outHigh = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(high, last), last),
                                                _mm256_cmpgt_epi32(total, lane1));
    return _mm256_testz_si256(_mm256_or_si256(outLow, outHigh), _mm256_or_si256(outLow, outHigh)) != 0;
}

// Eight pixels from window positions at (0 .. 31) in the window w0 .. w3,
// keyed, those of lanes below total.
[[gnu::target("avx2"), gnu::always_inline]] inline void shortRowPut(uint32_t* out, __m256 w0, __m256 w1, __m256 w2,
                                                                     __m256 w3, __m256i at, __m256i total,
                                                                     __m256i lane)
{
    // Bits 3 and 4 of the position pick the window's quarter (by sign).
    const __m256 bit3 = _mm256_castsi256_ps(_mm256_slli_epi32(at, 28));
    const __m256 bit4 = _mm256_castsi256_ps(_mm256_slli_epi32(at, 27));
    const __m256 t01 = _mm256_blendv_ps(_mm256_permutevar8x32_ps(w0, at), _mm256_permutevar8x32_ps(w1, at), bit3);
    const __m256 t23 = _mm256_blendv_ps(_mm256_permutevar8x32_ps(w2, at), _mm256_permutevar8x32_ps(w3, at), bit3);
    const __m256i t = _mm256_castps_si256(_mm256_blendv_ps(t01, t23, bit4));
    const __m256i keep =
        _mm256_andnot_si256(_mm256_cmpeq_epi32(t, _mm256_setzero_si256()), _mm256_cmpgt_epi32(total, lane));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out), keep, t);
}

// Words of eight pixels from window positions at (0 .. 31) in w0, w1, as
// the low halves of lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i shortRowWords(__m256i w0, __m256i w1, __m256i at)
{
    // Each pixel takes its pair of words, then the half of it its word is.
    const __m256i pair = _mm256_srli_epi32(at, 1);
    const __m256 high = _mm256_castsi256_ps(_mm256_slli_epi32(at, 27));
    const __m256i both = _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(w0, pair)),
                                                              _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(w1, pair)),
                                                              high));
    return _mm256_and_si256(_mm256_srlv_epi32(both, _mm256_slli_epi32(_mm256_and_si256(at, _mm256_set1_epi32(1)), 4)),
                            _mm256_set1_epi32(0xFFFF));
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool shortRowKeyed(uint32_t* frame, const ShortRow& r,
                                                                       const uint32_t* texels, uint32_t base,
                                                                       uint32_t mask)
{
    __m256i low, high;
    uint32_t start;
    if (!shortRowWindow(r, base, mask, low, high, start))
        return false;
    const __m256 w0 = _mm256_loadu_ps(reinterpret_cast<const float*>(texels + start));
    const __m256 w1 = _mm256_loadu_ps(reinterpret_cast<const float*>(texels + start + 8));
    const __m256 w2 = _mm256_loadu_ps(reinterpret_cast<const float*>(texels + start + 16));
    const __m256 w3 = _mm256_loadu_ps(reinterpret_cast<const float*>(texels + start + 24));
    const __m256i lane0 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i total = _mm256_set1_epi32(r.total);
    shortRowPut(frame, w0, w1, w2, w3, low, total, lane0);
    if (r.total > 8)
        shortRowPut(frame + 8, w0, w1, w2, w3, high, total, _mm256_add_epi32(lane0, _mm256_set1_epi32(8)));
    return true;
}

// The 16-bit and 8-bit forms write all 16 pixels (those past the row as
// they were): the caller sees that they lie inside the frame's row.
[[gnu::target("avx2"), gnu::always_inline]] inline bool shortRowKeyed(uint16_t* frame, const ShortRow& r,
                                                                       const uint16_t* texels, uint32_t base,
                                                                       uint32_t mask)
{
    __m256i low, high;
    uint32_t start;
    if (!shortRowWindow(r, base, mask, low, high, start))
        return false;
    const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + start));
    const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + start + 16));
    const __m256i t = _mm256_permute4x64_epi64(_mm256_packus_epi32(shortRowWords(w0, w1, low), shortRowWords(w0, w1, high)), 0xD8);
    const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i keep = _mm256_andnot_si256(_mm256_cmpeq_epi16(t, _mm256_setzero_si256()),
                                             _mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<short>(r.total)), lanes));
    __m256i* out = reinterpret_cast<__m256i*>(frame);
    _mm256_storeu_si256(out, _mm256_blendv_epi8(_mm256_loadu_si256(out), t, keep));
    return true;
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool shortRowKeyed(uint8_t* frame, const ShortRow& r,
                                                                       const uint8_t* texels, uint32_t base,
                                                                       uint32_t mask)
{
    __m256i low, high;
    uint32_t start;
    if (!shortRowWindow(r, base, mask, low, high, start))
        return false;
    const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + start));
    const __m256i pairs = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
    const __m128i at = _mm_packus_epi16(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1));
    const __m128i t = _mm_blendv_epi8(_mm_shuffle_epi8(_mm256_castsi256_si128(window), at),
                                      _mm_shuffle_epi8(_mm256_extracti128_si256(window, 1), at),
                                      _mm_cmpgt_epi8(at, _mm_set1_epi8(15)));
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i keep = _mm_andnot_si128(_mm_cmpeq_epi8(t, _mm_setzero_si128()),
                                          _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(r.total)), lanes));
    __m128i* out = reinterpret_cast<__m128i*>(frame);
    _mm_storeu_si128(out, _mm_blendv_epi8(_mm_loadu_si128(out), t, keep));
    return true;
}

}  // namespace

template <class Pixel>
void SpriteFill::rectangleRowsWide(const Rectangle& r, const FrameTarget<Pixel>& target, const Pixel* texels,
                                   uint32_t shift, uint32_t mask)
{
    // The first triangle's parts all start on the left edge with the same u.
    const int left = clampedColumn(r.xLeft, target.pitch);
    const int right = clampedColumn(r.xRight, target.pitch);
    const float uLeft = r.uLeft + r.dudx * (1.0f - (r.xLeft - static_cast<float>(left)));
    const uint32_t qLeft = toFixed(uLeft * 65536.0f);
    // Rows of at most 16 pixels (a small sprite's) in one go where their
    // texels fit a window of 32 (and, below 32-bit pixels, 16 pixels from
    // the left edge lie inside the frame's row).
    const bool shortRows = right - left <= 16 && mask >= 31u && (sizeof(Pixel) == 4 || left + 16 <= target.pitch);
    // Rows whose first part holds runs of 16 take them found once.
    LeftRuns leftRuns;
    if constexpr (sizeof(Pixel) >= 2)
        if (!shortRows && right - left >= 32)
            findLeftRuns(leftRuns, right - left, uLeft, qLeft, r.dudx16);
    float diagonal = r.diagonal, uDiagonal = r.uDiagonal, v = r.v;
    Pixel* line = target.frame + static_cast<long>(target.lastRow - r.first) * target.pitch;
    for (int y0 = r.first; y0 < r.end; y0 += 8) {
        // Eight rows side by side: the values the triangles step row by row,
        // then each row's as segment<true> finds them.
        alignas(32) float diagonals[8], uDiagonals[8], vs[8];
        for (int i = 0; i < 8; ++i) {
            diagonals[i] = diagonal;
            uDiagonals[i] = uDiagonal;
            vs[i] = v;
            diagonal += r.slope;
            uDiagonal += r.uStep;
            v += r.vStep;
        }
        alignas(32) int32_t middles[8], bases[8], qbs[8], duas[8], dubs[8];
        alignas(32) float us[8];
        {
            const __m256 d = _mm256_load_ps(diagonals), scale = _mm256_set1_ps(65536.0f);
            const __m256 dudx = _mm256_set1_ps(r.dudx);
            const __m256i middle = columns8(d, target.pitch);
            // v steps by 0 across a row: its value at the first pixel is the row's.
            const __m256i base = _mm256_sll_epi32(
                _mm256_srli_epi32(truncSaturated8(_mm256_mul_ps(_mm256_load_ps(vs), scale)), 16),
                _mm_cvtsi32_si128(static_cast<int>(shift)));
            const __m256i na = _mm256_sub_epi32(middle, _mm256_set1_epi32(left));
            const __m256i nb = _mm256_sub_epi32(_mm256_set1_epi32(right), middle);
            const __m256 u = _mm256_add_ps(
                _mm256_load_ps(uDiagonals),
                _mm256_mul_ps(dudx, _mm256_sub_ps(_mm256_set1_ps(1.0f), _mm256_sub_ps(d, _mm256_cvtepi32_ps(middle)))));
            const __m256i qb = truncSaturated8(_mm256_mul_ps(u, scale));
            // Each part one run (below 16 pixels): its step, as divideShort
            // (a run of one pixel keeps its u: its step is never used).
            const __m256i qa = _mm256_set1_epi32(static_cast<int>(qLeft));
            const __m256i endA = truncSaturated8(
                _mm256_mul_ps(_mm256_add_ps(_mm256_set1_ps(uLeft), _mm256_mul_ps(dudx, _mm256_cvtepi32_ps(na))), scale));
            const __m256i endB =
                truncSaturated8(_mm256_mul_ps(_mm256_add_ps(u, _mm256_mul_ps(dudx, _mm256_cvtepi32_ps(nb))), scale));
            const __m256i one = _mm256_set1_epi32(1);
            _mm256_store_si256(reinterpret_cast<__m256i*>(duas),
                               divideShort8(_mm256_sub_epi32(endA, qa), _mm256_max_epi32(na, one)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(dubs),
                               divideShort8(_mm256_sub_epi32(endB, qb), _mm256_max_epi32(nb, one)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(middles), middle);
            _mm256_store_si256(reinterpret_cast<__m256i*>(bases), base);
            _mm256_store_si256(reinterpret_cast<__m256i*>(qbs), qb);
            _mm256_store_ps(us, u);
        }
        const int rows = std::min(8, r.end - y0);
        for (int i = 0; i < rows; ++i, line -= target.pitch) {
            const int middle = middles[i];
            const uint32_t base = static_cast<uint32_t>(bases[i]);
            if (shortRows && middle >= left && middle - left <= 15 && right - middle <= 15) {
                const ShortRow row{std::max(right, middle) - left,
                                   middle - left,
                                   qLeft,
                                   static_cast<uint32_t>(duas[i]),
                                   static_cast<uint32_t>(qbs[i]),
                                   static_cast<uint32_t>(dubs[i])};
                if (row.total <= 0 || shortRowKeyed(line + left, row, texels, base, mask))
                    continue;
            }
            // The parts' last groups may be laid down whole (the pixels past
            // them as they were) where the frame's row holds them.
            bool leftDone = middle <= left;
            if constexpr (sizeof(Pixel) >= 2)
                leftDone = leftDone || (leftRuns.runs > 0 && leftPart(line + left, middle - left, leftRuns, base,
                                                                      r.dudx, texels, mask, line + target.pitch));
            if (!leftDone)
                scaledRowWide(line + left, middle - left, uLeft, qLeft, base, r.dudx, r.dudx16, texels, mask,
                              line + target.pitch);
            if (right > middle)
                scaledRowWide(line + middle, right - middle, us[i], static_cast<uint32_t>(qbs[i]), base, r.dudx,
                              r.dudx16, texels, mask, line + target.pitch);
        }
    }
}

template void SpriteFill::rectangleRowsWide(const Rectangle&, const FrameTarget<uint32_t>&, const uint32_t*, uint32_t,
                                            uint32_t);
template void SpriteFill::rectangleRowsWide(const Rectangle&, const FrameTarget<uint16_t>&, const uint16_t*, uint32_t,
                                            uint32_t);
template void SpriteFill::rectangleRowsWide(const Rectangle&, const FrameTarget<uint8_t>&, const uint8_t*, uint32_t,
                                            uint32_t);
#endif
