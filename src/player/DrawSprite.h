#pragma once
// Plain block copies between 8-bit and 32-bit pixel buffers (nothing in the
// player calls them). Pitches and start positions are in pixels; the caller
// guarantees that every row it asks for lies inside both buffers.
// Keyed copies skip source pixel 0 and, for 32-bit words, white (red, green
// and blue all 255, whatever bits 24-31 hold). Main thread only.
#include <cstdint>

class SGI;

class DrawSprite {
public:
    DrawSprite() {}
    ~DrawSprite() {}

    void sprite(SGI*, int, int) {}

    // h rows of w pixels from src[srcStart] to dst[dstStart]; source 0 skipped.
    static void sprite_8(uint8_t* dst, const uint8_t* src, int w, int h, int srcPitch, int dstPitch, int dstStart,
                         int srcStart);
    // As sprite_8 on words; 0 and white skipped. unused is not read.
    static void sprite_32(uint32_t* dst, const uint32_t* src, int w, int h, int unused, int dstPitch, int dstStart,
                          int srcStart, int srcPitch);
    // Every pixel copied.
    static void sprite2_8(uint8_t* dst, const uint8_t* src, int w, int h, int srcPitch, int dstPitch, int dstStart,
                          int srcStart);
    static void sprite2_32(uint32_t* dst, const uint32_t* src, int w, int h, int srcPitch, int dstPitch,
                           int dstStart, int srcStart);
    // w × h bytes (depth 8) or words (depth 32) set to value; other depths nothing.
    static void clearScreen(void* buffer, int w, int h, uint32_t value, int depth);

    // The part of a srcW × srcH source placed at (x, y) that lies inside
    // 0..clipW-1 × 0..clipH-1, written at (x + xOff, y + yOff) in rows of
    // dstPitch pixels. Nothing when x >= dstPitch, x < -srcW, y >= dstH or
    // y < -srcH. Depth 8 copies every byte, depth 32 skips 0 and white.
    // The source advances srcW pixels per row.
    static void sprite2(void* dst, int x, int y, int clipW, int clipH, const void* src, int srcW, int srcH,
                        int dstPitch, int dstH, int xOff, int yOff, int depth);
    // As sprite2, but depth 8 skips source 0 and the 32-bit source advances
    // srcPitch words per row.
    static void sprite(void* dst, int x, int y, int clipW, int clipH, const void* src, int srcW, int srcH,
                       int dstPitch, int dstH, int xOff, int yOff, int depth, int srcPitch);

private:
    static void placed(void* dst, int x, int y, int clipW, int clipH, const void* src, int srcW, int srcH,
                       int dstPitch, int dstH, int xOff, int yOff, int depth, int srcPitch32, bool keyed8);
};
