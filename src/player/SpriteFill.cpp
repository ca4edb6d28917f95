#include "SpriteFill.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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

}  // namespace

void SpriteFill::keyedCopy(uint32_t* frame, const uint32_t* row, int n)
{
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
