#pragma once
// The one shared screen triangle handed to every texture mapper.
// Corners: screen column x and row y in pixels (rows counted from the bottom
// of the frame buffer) and camera depth z (> 0, larger is farther); texture
// coordinates tu/tv already in texels. texels points at the bound texture's
// first texel (RGB565 words, 32-bit 0x00RRGGBB words or palette bytes,
// whichever the called mapper draws); the record does not own it.
// extra0..2 are carried for the lit mappers and read by no plain mapper.
// The constructor leaves every field undefined: each user writes what the
// mapper it calls reads, right before the call. Main thread only.
#include <cstdint>

class TPolytri {
public:
    TPolytri() {}
    // The shared record, created on the first call and never destroyed.
    static TPolytri* getInstance();

    float x0, y0, z0;
    float x1, y1, z1;
    float x2, y2, z2;
    float tu0, tv0, tu1, tv1, tu2, tv2;
    void* texels;
    uint32_t extra0, extra1, extra2;
};
