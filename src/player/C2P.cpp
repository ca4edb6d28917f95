/*
 * Turns chunky 8-bit frames into bit planes and keeps the single instance. convert and convert3
 * read 32 bytes a group as big-endian words and transpose them with merge, a masked bit swap;
 * convert2 gathers bits one at a time. convert writes through the table setPlanes fills and takes
 * its count from state B, copied into state A, so setPlanes must come first.
 */
#include "C2P.h"

#include <algorithm>
#include <climits>

C2P* c2P = nullptr;

namespace {
// Four pixels, the first in the most significant byte.
uint32_t bigEndianWord(uint8_t const* p)
{
    // Reading byte by byte puts pixel 0 in bits 24 to 31 on any host.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Exchanges the bits of a selected by mask with those of b selected by mask << shift.
void merge(uint32_t& a, uint32_t& b, int shift, uint32_t mask, uint32_t& t)
{
    // t holds the bits that differ, and XOR into both sides exchanges them: with shift 4 and mask
    // 0x0F0F0F0F, each byte's low nibble in a trades with the high nibble of the matching byte in
    // b.
    t = ((b >> shift) ^ a) & mask;
    a ^= t;
    b ^= t << shift;
}
}  // namespace

C2P* C2P::getInstance()
{
    if (!c2P)
        c2P = new C2P();
    return c2P;
}

int C2P::pixelCount(int width, int height)
{
    // Only width's low 16 bits count, so 0x10280 acts as 640; the product is clamped to
    // 0..INT_MAX.
    long long n = static_cast<long long>(width & 0xFFFF) * height;
    return n > INT_MAX ? INT_MAX : n < 0 ? 0 : static_cast<int>(n);
}

void C2P::init(int width, int height)
{
    stateA.fill(0);
    stateB.fill(0);
    stateB[1] = 0;
    stateB[4] = pixelCount(width, height);
}

void C2P::copy()
{
    std::copy(stateB.begin(), stateB.end(), stateA.begin());
}

void C2P::setPlanes(uint32_t* plane0, uint32_t* plane1, uint32_t* plane2, uint32_t* plane3)
{
    planeTable[0] = plane0;
    planeTable[1] = plane1;
    planeTable[2] = plane2;
    planeTable[3] = plane3;
}

void C2P::convert3(uint8_t const* chunkyBuffer, uint32_t* const* planes, int width, int height)
{
    // Width is not masked here: 320 × 200 gives 2000 groups, and a remainder under 32 pixels is
    // skipped.
    long long n = static_cast<long long>(width) * height / 32;
    if (n <= 0)
        return;
    uint32_t* e = work.data();
    for (long long g = 0; g < n; ++g) {
        for (int i = 0; i < 8; ++i)
            e[i] = bigEndianWord(chunkyBuffer + 32 * g + 4 * i);
        uint32_t& t = scratch1;
        merge(e[0], e[1], 4, 0x0F0F0F0F, t);
        merge(e[2], e[3], 4, 0x0F0F0F0F, t);
        merge(e[4], e[5], 4, 0x0F0F0F0F, t);
        merge(e[6], e[7], 4, 0x0F0F0F0F, t);
        for (int i = 0; i < 4; ++i)
            merge(e[i], e[i + 4], 16, 0x0000FFFF, t);
        for (int i = 0; i < 4; ++i)
            merge(e[i], e[i + 4], 2, 0x33333333, t);
        merge(e[0], e[2], 8, 0x00FF00FF, t);
        merge(e[1], e[3], 8, 0x00FF00FF, t);
        merge(e[4], e[6], 8, 0x00FF00FF, t);
        merge(e[5], e[7], 8, 0x00FF00FF, t);
        merge(e[0], e[2], 1, 0x55555555, t);
        merge(e[1], e[3], 1, 0x55555555, t);
        merge(e[4], e[6], 1, 0x55555555, t);
        merge(e[5], e[7], 1, 0x55555555, t);
        scratch2 = t;
        // The network leaves the words out of plane order; these stores put each one into its
        // plane.
        planes[0][g] = e[7];
        planes[1][g] = e[5];
        planes[2][g] = e[3];
        planes[3][g] = e[1];
        planes[4][g] = e[6];
        planes[5][g] = e[4];
        planes[6][g] = e[2];
        planes[7][g] = e[0];
    }
}

void C2P::convert(uint8_t const* chunkyBuffer, int width, int height)
{
    for (int k = 0; k < 4; ++k)
        if (!planeTable[k])
            return;
    stateB[1] = 0;
    stateB[4] = pixelCount(width, height);
    copy();
    chunky = chunkyBuffer;
    firstPlane = planeTable[0];

    // State A's entry 4 was just filled by copy from the count set above.
    int groups = stateA[4] / 32;
    constexpr uint32_t low = 0x0F0F0F0F;
    uint32_t t = 0;
    for (int g = 0; g < groups; ++g) {
        uint8_t const* p = chunkyBuffer + 32 * g;
        uint32_t a[4];
        for (int i = 0; i < 4; ++i)
            a[i] = ((bigEndianWord(p + 8 * i) & low) << 4) | (bigEndianWord(p + 8 * i + 4) & low);
        // Pairing halves of a[0] with a[2] and of a[1] with a[3] leaves four words for the swaps
        // below.
        uint32_t x = (a[0] & 0xFFFF0000) | (a[2] >> 16);
        uint32_t y = (a[1] & 0xFFFF0000) | (a[3] >> 16);
        uint32_t u = (a[0] << 16) | (a[2] & 0xFFFF);
        uint32_t v = (a[1] << 16) | (a[3] & 0xFFFF);
        merge(y, v, 2, 0x33333333, t);
        merge(x, u, 2, 0x33333333, t);
        merge(u, v, 8, 0x00FF00FF, t);
        merge(x, y, 8, 0x00FF00FF, t);
        merge(u, v, 1, 0x55555555, t);
        merge(x, y, 1, 0x55555555, t);
        planeTable[0][g] = v;
        planeTable[1][g] = u;
        planeTable[2][g] = y;
        planeTable[3][g] = x;
    }
}

// Gathers one bit per pixel: an inner loop over 16 pixels per plane word.
void C2P::convert2(uint8_t const* chunkyBuffer, uint16_t* const* planes, int width, int height)
{
    if (height == 0)
        return;
    // With width 100, groups is 6, so each row's last 4 pixels are skipped and each row advances
    // 96 bytes.
    int groups = width / 16;
    if (groups <= 0)
        return;
    uint8_t const* row = chunkyBuffer;
    long long planeOffset = 0;
    for (int r = 0; r < height; ++r) {
        for (int j = 0; j < groups; ++j) {
            uint8_t const* p = row + 16 * j;
            for (int k = 0; k < 8; ++k) {
                uint32_t word = 0;
                for (int i = 0; i < 16; ++i)
                    word |= ((p[i] >> k) & 1u) << (15 - i);
                planes[k][planeOffset + j] = static_cast<uint16_t>(word);
            }
        }
        row += 16 * groups;
        planeOffset += groups;
    }
}
