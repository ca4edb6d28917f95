#pragma once
// Chunky-to-planar conversion: a frame of one byte per pixel becomes bit
// planes, plane k holding bit k of every pixel, the leftmost pixel of each
// plane word in its most significant bit. Nothing in the player calls it;
// the display takes chunky frames directly.
//   convert3  8 planes of 32-bit words, 32-pixel groups, by a merge network
//   convert2  8 planes of 16-bit words, row by row, width / 16 words a row
//   convert   4 planes (pixel bits 0-3) of 32-bit words through the plane
//             table set with setPlanes
// The chunky buffer is read as bytes, so the result does not depend on the
// host's byte order. Plane words are stored in host order.
// Only whole groups are converted; the rest of a frame is left alone.
// One instance (getInstance, kept in c2P). Main thread only.

#include <array>
#include <cstdint>

class C2P {
public:
    C2P() = default;
    ~C2P() = default;
    C2P(C2P const&) = delete;
    C2P& operator=(C2P const&) = delete;

    static C2P* getInstance();

    // Clears both states; state B entry 4 = (width & 0xFFFF) × height.
    void init(int width, int height);
    // State B into entries 0 to 63 of state A.
    void copy();

    // The four planes that convert writes, each (width × height) / 32 words.
    void setPlanes(uint32_t* plane0, uint32_t* plane1, uint32_t* plane2, uint32_t* plane3);
    // Pixels (width & 0xFFFF) × height, in whole 32-pixel groups; nothing
    // while any of the four planes is missing.
    void convert(uint8_t const* chunkyBuffer, int width, int height);
    // Every row: width / 16 words into each plane; the rows step 16 × (width
    // / 16) pixels through the chunky buffer. Nothing when height is 0.
    void convert2(uint8_t const* chunkyBuffer, uint16_t* const* planes, int width, int height);
    // (width × height) / 32 groups; word g of each plane from pixels 32g to 32g + 31.
    void convert3(uint8_t const* chunkyBuffer, uint32_t* const* planes, int width, int height);
    // Kept for callers of the full interface; they do nothing.
    void convertMint(int*, int*, int, int) {}
    void convert4(int*, int*, int, int) {}

    uint8_t const* chunky = nullptr;  // given to the last convert
    uint32_t* firstPlane = nullptr;   // plane 0 at the last convert
    std::array<int, 120> stateA{};    // entry 4: pixels convert works to
    std::array<int, 64> stateB{};     // entry 4: pixel count of init / convert
    std::array<uint32_t*, 8> planeTable{};
    std::array<uint32_t, 8> secondTable{};
    uint32_t scratch1 = 0;  // merge temporaries of convert3
    uint32_t scratch2 = 0;
    std::array<uint32_t, 8> work{};  // the 32 pixels convert3 is converting

private:
    static int pixelCount(int width, int height);
};

extern C2P* c2P;
