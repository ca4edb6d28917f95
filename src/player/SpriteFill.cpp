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

#if defined(__x86_64__) || defined(__i386__)
// The texel windows below: n (1 <= n <= 16) pixels from u stepping by du in
// the texture row at index base, keyed into frame, from windows of the
// texture row loaded whole and permuted. Only where u steps forwards by at
// most two texels a pixel, without a wrap of u or of the index (false,
// nothing drawn, otherwise): eight pixels then span at most 15 texels and
// sixteen at most 31, and a window moved back from the texture's end still
// holds them.
inline bool windowFits(int n, uint32_t u, uint32_t du, uint32_t base, uint32_t mask)
{
    // n <= 16: the run's growth fits in 32 bits, so a wrap of u is a carry.
    if (du > 0x20000u)
        return false;
    const uint32_t last = u + du * static_cast<uint32_t>(n - 1);
    return last >= u && uint64_t{base} + (last >> 16) <= mask;
}

// First texel of the window of size texels for a group from u on.
inline uint32_t windowStart(uint32_t u, uint32_t base, uint32_t mask, uint32_t size)
{
    const uint32_t start = base + (u >> 16);
    return start > mask - (size - 1u) ? mask - (size - 1u) : start;
}

// Window positions of four pixels from u on (steps: 0, du, 2du, 3du).
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i windowLanes(uint32_t u, __m128i steps, uint32_t offset)
{
    return _mm_add_epi32(_mm_srli_epi32(_mm_add_epi32(_mm_set1_epi32(static_cast<int>(u)), steps), 16),
                         _mm_set1_epi32(static_cast<int>(offset)));
}

// The window of 16 texels for eight pixels from u = first on (steps: 0,
// du, .. 7du): its first texel, and each pixel's place in it.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i windowAt(uint32_t first, __m256i steps, uint32_t base,
                                                                     uint32_t mask, uint32_t& start)
{
    start = base + (first >> 16);
    if (start <= mask - 15u)
        // Starting at the first pixel's texel: only its fraction moves the
        // places (u does not wrap within the run).
        return _mm256_srli_epi32(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first & 0xFFFFu)), steps), 16);
    start = mask - 15u;
    return _mm256_add_epi32(_mm256_srli_epi32(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first)), steps), 16),
                            _mm256_set1_epi32(static_cast<int>(base - start)));
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool windowRun(uint32_t* frame, int n, uint32_t u, uint32_t du,
                                                                   const uint32_t* texels, uint32_t base,
                                                                   uint32_t mask, const uint32_t*)
{
    if (!windowFits(n, u, du, base, mask))
        return false;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i steps = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(du)), lane);
    for (int i = 0; i < n; i += 8) {
        const uint32_t first = u + static_cast<uint32_t>(i) * du;
        uint32_t start;
        const __m256i at = windowAt(first, steps, base, mask, start);
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + start));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + start + 8));
        const __m256i t = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, at),
                                             _mm256_permutevar8x32_epi32(high, at),
                                             _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7)));
        const __m256i hole = _mm256_cmpeq_epi32(t, _mm256_setzero_si256());
        __m256i* out = reinterpret_cast<__m256i*>(frame + i);
        if (n - i >= 8) {
            _mm256_storeu_si256(out, _mm256_blendv_epi8(t, _mm256_loadu_si256(out), hole));
        } else {
            const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out), _mm256_andnot_si256(hole, valid), t);
        }
    }
    return true;
}

// The first m pixels of a group's texels t, laid down one by one (the
// group's last ones would pass the run).
template <class Pixel>
[[gnu::always_inline]] inline void keyedPart(Pixel* frame, __m128i t, int m)
{
    alignas(16) Pixel words[16 / sizeof(Pixel)];
    _mm_store_si128(reinterpret_cast<__m128i*>(words), t);
    for (int j = 0; j < m; ++j)
        if (words[j] != 0)
            frame[j] = words[j];
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool windowRun(uint16_t* frame, int n, uint32_t u, uint32_t du,
                                                                   const uint16_t* texels, uint32_t base,
                                                                   uint32_t mask, const uint16_t* rowEnd)
{
    if (!windowFits(n, u, du, base, mask))
        return false;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i steps = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(du)), lane);
    for (int i = 0; i < n; i += 8) {
        const uint32_t first = u + static_cast<uint32_t>(i) * du;
        uint32_t start;
        const __m256i at = windowAt(first, steps, base, mask, start);
        // The window as eight pairs of words: each pixel takes its pair, then
        // the half of it its word is.
        const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + start));
        const __m256i words = _mm256_and_si256(
            _mm256_srlv_epi32(_mm256_permutevar8x32_epi32(pairs, _mm256_srli_epi32(at, 1)),
                              _mm256_slli_epi32(_mm256_and_si256(at, _mm256_set1_epi32(1)), 4)),
            _mm256_set1_epi32(0xFFFF));
        const __m128i t = _mm_packus_epi32(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        if (n - i >= 8) {
            __m128i* out = reinterpret_cast<__m128i*>(frame + i);
            _mm_storeu_si128(out, _mm_blendv_epi8(t, _mm_loadu_si128(out), _mm_cmpeq_epi16(t, _mm_setzero_si128())));
        } else if (rowEnd != nullptr && frame + i + 8 <= rowEnd) {
            // The group whole, the pixels past the run as they were.
            __m128i* out = reinterpret_cast<__m128i*>(frame + i);
            const __m128i keep =
                _mm_andnot_si128(_mm_cmpeq_epi16(t, _mm_setzero_si128()),
                                 _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(n - i)),
                                                 _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7)));
            _mm_storeu_si128(out, _mm_blendv_epi8(_mm_loadu_si128(out), t, keep));
        } else {
            keyedPart<uint16_t>(frame + i, t, n - i);
        }
    }
    return true;
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool windowRun(uint8_t* frame, int n, uint32_t u, uint32_t du,
                                                                   const uint8_t* texels, uint32_t base,
                                                                   uint32_t mask, const uint8_t* rowEnd)
{
    if (!windowFits(n, u, du, base, mask))
        return false;
    const uint32_t start = windowStart(u, base, mask, 32u);
    const uint32_t offset = base - start;
    const __m128i steps = _mm_mullo_epi32(_mm_set1_epi32(static_cast<int>(du)), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i at = _mm_packus_epi16(
        _mm_packus_epi32(windowLanes(u, steps, offset), windowLanes(u + 4u * du, steps, offset)),
        _mm_packus_epi32(windowLanes(u + 8u * du, steps, offset), windowLanes(u + 12u * du, steps, offset)));
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + start));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + start + 16));
    const __m128i t = _mm_blendv_epi8(_mm_shuffle_epi8(low, at), _mm_shuffle_epi8(high, at),
                                      _mm_cmpgt_epi8(at, _mm_set1_epi8(15)));
    if (n == 16) {
        __m128i* out = reinterpret_cast<__m128i*>(frame);
        _mm_storeu_si128(out, _mm_blendv_epi8(t, _mm_loadu_si128(out), _mm_cmpeq_epi8(t, _mm_setzero_si128())));
    } else if (rowEnd != nullptr && frame + 16 <= rowEnd) {
        // The group whole, the pixels past the run as they were.
        __m128i* out = reinterpret_cast<__m128i*>(frame);
        const __m128i keep = _mm_andnot_si128(
            _mm_cmpeq_epi8(t, _mm_setzero_si128()),
            _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(n)),
                           _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)));
        _mm_storeu_si128(out, _mm_blendv_epi8(_mm_loadu_si128(out), t, keep));
    } else {
        keyedPart<uint8_t>(frame, t, n);
    }
    return true;
}

template <class Pixel>
[[gnu::target("avx2"), gnu::always_inline]] inline void keyedRun(Pixel* frame, int n, uint32_t u, uint32_t du,
                                                                  const Pixel* texels, uint32_t base, uint32_t mask,
                                                                  const Pixel* rowEnd = nullptr)
{
    if (windowRun(frame, n, u, du, texels, base, mask, rowEnd))
        return;
    for (int i = 0; i < n; ++i, u += du) {
        const Pixel t = texels[(base + (u >> 16)) & mask];
        if (t != 0)
            frame[i] = t;
    }
}

// segment<true>'s runs with their pixels laid down at once.
// The last run of a row of segment<true> (n < 16 pixels from u = qw, q).
template <class Pixel>
[[gnu::target("avx2"), gnu::always_inline]] inline void scaledTail(Pixel* frame, int n, float qw, uint32_t q,
                                                                    uint32_t base, float dqdx, const Pixel* texels,
                                                                    uint32_t mask, const Pixel* rowEnd)
{
    if (n == 1) {
        keyedRun(frame, 1, q, 0u, texels, base, mask, rowEnd);
    } else if (n > 0) {
        const uint32_t qEnd = toFixed((qw + dqdx * static_cast<float>(n)) * 65536.0f);
        keyedRun(frame, n, q, static_cast<uint32_t>(divideShort(static_cast<int32_t>(qEnd - q), n)), texels, base,
                 mask, rowEnd);
    }
}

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

template <class Pixel>
[[gnu::target("avx2")]] void scaledRowWide(Pixel* frame, int n, float qw, uint32_t q, uint32_t base, float dqdx,
                                           float dqdx16, const Pixel* texels, uint32_t mask,
                                           const Pixel* rowEnd = nullptr)
{
    while (n > 15) {
        qw += dqdx16;
        const uint32_t qEnd = toFixed(qw * 65536.0f);
        keyedRun(frame, 16, q, static_cast<uint32_t>(static_cast<int32_t>(qEnd - q) >> 4), texels, base, mask, rowEnd);
        q = qEnd;
        frame += 16;
        n -= 16;
    }
    scaledTail(frame, n, qw, q, base, dqdx, texels, mask, rowEnd);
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

template <class Pixel>
[[gnu::target("avx2")]] void keyedRunWide(Pixel* frame, int n, uint32_t u, uint32_t du, const Pixel* texels,
                                          uint32_t base, uint32_t mask)
{
    keyedRun(frame, n, u, du, texels, base, mask);
}
#endif

template <class Pixel>
bool scaledRunOf(Pixel* frame, int n, uint32_t u, uint32_t du, uint32_t base, const Pixel* texels, uint32_t mask)
{
#if defined(__x86_64__) || defined(__i386__)
    if (CpuForms::wide() && mask >= (sizeof(Pixel) == 1 ? 31u : 15u)) {
        keyedRunWide(frame, n, u, du, texels, base, mask);
        return true;
    }
#endif
    (void)frame, (void)n, (void)u, (void)du, (void)base, (void)texels, (void)mask;
    return false;
}

template <class Pixel>
bool scaledRowOf(Pixel* frame, int n, float qw, uint32_t q, uint32_t base, const SpanSetup<2>& s,
                 const Pixel* texels, uint32_t mask)
{
#if defined(__x86_64__) || defined(__i386__)
    // A window of 32 texels (16 of 32-bit or 16-bit ones) must fit.
    if (CpuForms::wide() && mask >= (sizeof(Pixel) == 1 ? 31u : 15u)) {
        scaledRowWide(frame, n, qw, q, base, s.dqdx[0], s.dqdx16[0], texels, mask);
        return true;
    }
#endif
    (void)frame, (void)n, (void)qw, (void)q, (void)base, (void)s, (void)texels, (void)mask;
    return false;
}

}  // namespace

bool SpriteFill::scaledRow(uint32_t* frame, int n, float qw, uint32_t q, uint32_t base, const SpanSetup<2>& s,
                           const uint32_t* texels, uint32_t mask)
{
    return scaledRowOf(frame, n, qw, q, base, s, texels, mask);
}

bool SpriteFill::scaledRow(uint16_t* frame, int n, float qw, uint32_t q, uint32_t base, const SpanSetup<2>& s,
                           const uint16_t* texels, uint32_t mask)
{
    return scaledRowOf(frame, n, qw, q, base, s, texels, mask);
}

bool SpriteFill::scaledRow(uint8_t* frame, int n, float qw, uint32_t q, uint32_t base, const SpanSetup<2>& s,
                           const uint8_t* texels, uint32_t mask)
{
    return scaledRowOf(frame, n, qw, q, base, s, texels, mask);
}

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

template void SpriteFill::flatRowsWide(Half*, int, int, int, const FrameTarget<uint32_t>&, Row<uint32_t>&);
template void SpriteFill::flatRowsWide(Half*, int, int, int, const FrameTarget<uint16_t>&, Row<uint16_t>&);
template void SpriteFill::flatRowsWide(Half*, int, int, int, const FrameTarget<uint8_t>&, Row<uint8_t>&);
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

bool SpriteFill::scaledRun(uint32_t* frame, int n, uint32_t u, uint32_t du, uint32_t base, const uint32_t* texels,
                           uint32_t mask)
{
    return scaledRunOf(frame, n, u, du, base, texels, mask);
}

bool SpriteFill::scaledRun(uint16_t* frame, int n, uint32_t u, uint32_t du, uint32_t base, const uint16_t* texels,
                           uint32_t mask)
{
    return scaledRunOf(frame, n, u, du, base, texels, mask);
}

bool SpriteFill::scaledRun(uint8_t* frame, int n, uint32_t u, uint32_t du, uint32_t base, const uint8_t* texels,
                           uint32_t mask)
{
    return scaledRunOf(frame, n, u, du, base, texels, mask);
}
