/*
 * Copies rectangles of 8-bit or 32-bit pixels between buffers, either from given start offsets
 * with explicit pitches or placed at a screen position and clipped. Both routes work row by row:
 * they find each row's start in the source and the destination, then copy each pixel that the
 * format's key test does not reject, so a rejected pixel leaves the destination as it was.
 */
#include "DrawSprite.h"

#include <algorithm>

namespace {

// The mask drops bits 24-31, so 0xFFFFFFFF and 0x00FFFFFF are both keyed, while 0 is keyed only as
// the whole word: 0xFF000000 is copied.
bool keyed32(uint32_t word) { return word == 0 || (word & 0x00FFFFFFu) == 0x00FFFFFFu; }

// Skip takes one source pixel and returns true to leave the destination pixel untouched; the keyed
// and plain copies differ only in it.
template <class Pixel, class Skip>
void copyBlock(Pixel* dst, const Pixel* src, int w, int h, int srcPitch, int dstPitch, int dstStart, int srcStart,
               Skip skip)
{
    for (int j = 0; j < h; ++j) {
        // Row offsets are widened to long before multiplying, so j times pitch cannot overflow int
        // on a large buffer.
        Pixel* d = dst + dstStart + static_cast<long>(j) * dstPitch;
        const Pixel* s = src + srcStart + static_cast<long>(j) * srcPitch;
        for (int i = 0; i < w; ++i)
            if (!skip(s[i]))
                d[i] = s[i];
    }
}

}  // namespace

void DrawSprite::sprite_8(uint8_t* dst, const uint8_t* src, int w, int h, int srcPitch, int dstPitch, int dstStart,
                          int srcStart)
{
    copyBlock(dst, src, w, h, srcPitch, dstPitch, dstStart, srcStart, [](uint8_t p) { return p == 0; });
}

void DrawSprite::sprite_32(uint32_t* dst, const uint32_t* src, int w, int h, int, int dstPitch, int dstStart,
                           int srcStart, int srcPitch)
{
    copyBlock(dst, src, w, h, srcPitch, dstPitch, dstStart, srcStart, keyed32);
}

void DrawSprite::sprite2_8(uint8_t* dst, const uint8_t* src, int w, int h, int srcPitch, int dstPitch, int dstStart,
                           int srcStart)
{
    copyBlock(dst, src, w, h, srcPitch, dstPitch, dstStart, srcStart, [](uint8_t) { return false; });
}

void DrawSprite::sprite2_32(uint32_t* dst, const uint32_t* src, int w, int h, int srcPitch, int dstPitch,
                            int dstStart, int srcStart)
{
    copyBlock(dst, src, w, h, srcPitch, dstPitch, dstStart, srcStart, [](uint32_t) { return false; });
}

void DrawSprite::clearScreen(void* buffer, int w, int h, uint32_t value, int depth)
{
    if (buffer == nullptr || w < 1 || h < 1)
        return;
    // n counts pixels and the element type decides the bytes, e.g. 320 × 200 fills 64000 bytes at
    // depth 8 and 256000 at depth 32.
    const long n = static_cast<long>(w) * h;
    if (depth == 8)
        std::fill_n(static_cast<uint8_t*>(buffer), n, static_cast<uint8_t>(value));
    else if (depth == 32)
        std::fill_n(static_cast<uint32_t*>(buffer), n, value);
}

void DrawSprite::placed(void* dst, int x, int y, int clipW, int clipH, const void* src, int srcW, int srcH,
                        int dstPitch, int dstH, int xOff, int yOff, int depth, int srcPitch32, bool keyed8)
{
    if (dst == nullptr || src == nullptr || x >= dstPitch || x < -srcW || y >= dstH || y < -srcH)
        return;
    // Source columns and rows whose place lies inside the clip rectangle.
    const int i0 = std::max(0, -x), i1 = std::min(srcW, clipW - x);
    // Example: x = -3, srcW = 10, clipW = 320 gives source columns 3..9; y = 195, srcH = 10, clipH
    // = 200 gives rows 0..4.
    const int j0 = std::max(0, -y), j1 = std::min(srcH, clipH - y);
    for (int j = j0; j < j1; ++j) {
        // d is where source column 0 of row j lands; the clip is worked out on x and y before xOff
        // and yOff shift the result.
        const long d = static_cast<long>(y + j + yOff) * dstPitch + x + xOff;
        if (depth == 8) {
            // The 8-bit source always steps srcW bytes per row; only the 32-bit branch uses the
            // passed pitch.
            const uint8_t* s = static_cast<const uint8_t*>(src) + static_cast<long>(j) * srcW;
            uint8_t* out = static_cast<uint8_t*>(dst) + d;
            for (int i = i0; i < i1; ++i)
                if (!keyed8 || s[i] != 0)
                    out[i] = s[i];
        } else if (depth == 32) {
            const uint32_t* s = static_cast<const uint32_t*>(src) + static_cast<long>(j) * srcPitch32;
            uint32_t* out = static_cast<uint32_t*>(dst) + d;
            for (int i = i0; i < i1; ++i)
                if (!keyed32(s[i]))
                    out[i] = s[i];
        }
    }
}

void DrawSprite::sprite2(void* dst, int x, int y, int clipW, int clipH, const void* src, int srcW, int srcH,
                         int dstPitch, int dstH, int xOff, int yOff, int depth)
{
    placed(dst, x, y, clipW, clipH, src, srcW, srcH, dstPitch, dstH, xOff, yOff, depth, srcW, false);
}

void DrawSprite::sprite(void* dst, int x, int y, int clipW, int clipH, const void* src, int srcW, int srcH,
                        int dstPitch, int dstH, int xOff, int yOff, int depth, int srcPitch)
{
    placed(dst, x, y, clipW, clipH, src, srcW, srcH, dstPitch, dstH, xOff, yOff, depth, srcPitch, true);
}
