#pragma once
// Eight neighbouring pixels at once (AVX2), for the row filler's wide form
// only (LitSpanFill.h): lane i holds pixel i, in the same 16.16 fixed point
// and with the same lane-by-lane operations as the four-pixel forms of
// PixelQuads.h, so the words and depths are the same. A stage with
//   __m256 shade8Lanes(Pixel* pixels, const ChannelOcts<K>& q) const
// (declared [[gnu::target("avx2,bmi2")]]) shades pixels[0..7] and returns the
// lanes it drew as a mask. Nothing here is reached unless CpuForms::wide().
#include "PixelQuads.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

template <int K>
struct ChannelOcts {
    __m256i q[K > 0 ? K : 1];
};

#endif
