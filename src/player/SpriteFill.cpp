// SpriteFill's keyed row copies and its scaled runs and rows for the mapper
// loop; the rows four at a time are in SpriteFillLanes.cpp, the scaled
// rectangles in SpriteFillRectangle.cpp.
#include "SpriteFill.h"

#include "CpuForms.h"
#include "SpriteFillWindows.h"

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
    // Lanes where t equals zero become all ones, so old shows through there and t everywhere else.
    // Zero is the transparent key.
    const __m128i hole = equal(t, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(hole, old), _mm_andnot_si128(hole, t));
}

template <class Pixel, class Equal>
int keyedBlocks(Pixel* frame, const Pixel* row, int n, Equal equal)
{
    // That is 4 pixels per block at 32 bits, 8 at 16 bits and 16 at 8 bits.
    constexpr int perBlock = 16 / sizeof(Pixel);
    int i = 0;
    for (; i + perBlock <= n; i += perBlock) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        __m128i* out = reinterpret_cast<__m128i*>(frame + i);
        _mm_storeu_si128(out, keyed(_mm_loadu_si128(out), t, equal));
    }
    // The first pixel not covered by a whole block is returned, so keyedTail can start there.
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
        // blendv takes the old frame word wherever t is zero.
        _mm256_storeu_si256(out, _mm256_blendv_epi8(t, _mm256_loadu_si256(out), _mm256_cmpeq_epi32(t, zero)));
    }
    if (i < n) {
        // With n - i = 3, lanes 0 to 2 become all ones. The maskload reads only those lanes, and
        // the maskstore writes only those that are also nonzero.
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i t = _mm256_maskload_epi32(reinterpret_cast<const int*>(row + i), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(frame + i), _mm256_andnot_si256(_mm256_cmpeq_epi32(t, zero), lanes),
                               t);
    }
}
#endif

#if defined(__x86_64__) || defined(__i386__)
using namespace spriteWindows;

template <class Pixel>
[[gnu::target("avx2")]] void keyedRunWide(Pixel* frame, int n, uint32_t u, uint32_t du, const Pixel* texels,
                                          uint32_t base, uint32_t mask)
{
    // This is reached only after CpuForms::wide(), because the avx2 target lets the code here use
    // those instructions.
    keyedRun(frame, n, u, du, texels, base, mask);
}
#endif

template <class Pixel>
bool scaledRunOf(Pixel* frame, int n, uint32_t u, uint32_t du, uint32_t base, const Pixel* texels, uint32_t mask)
{
#if defined(__x86_64__) || defined(__i386__)
    // The window needs at least 32 texels of bytes or 16 of wider pixels. Otherwise false is
    // returned, frame is left untouched, and the caller uses its own path.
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
        // Only the first entries of dqdx and dqdx16 are passed on.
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

void SpriteFill::keyedCopy(uint32_t* frame, const uint32_t* row, int n)
{
#if defined(__x86_64__) || defined(__i386__)
    // Only the 32-bit copy has an AVX2 form; the 16-bit and 8-bit copies use SSE2 blocks and the
    // tail.
    if (CpuForms::wide()) {
        keyedCopyWide(frame, row, n);
        return;
    }
#endif
    int i = 0;
#if defined(__SSE2__)
    // Without SSE2, i stays 0 and keyedTail copies the whole row.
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
