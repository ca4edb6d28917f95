#pragma once
// The four dither tables every mapper class keeps for itself: base offsets
// for a 2 × 2 pixel pattern (u: 0.25, 0.5, 0.75, 0.0; v: 0.0, 0.75, 0.5,
// 0.25) and the final tables, the base rescaled for a mip level. Only the
// two dithering transparent mappers read the final tables.
#include <array>

struct DitherTables {
    std::array<float, 4> ditherUTabel{};
    std::array<float, 4> ditherVTabel{};
    std::array<float, 4> ditherUFinalTabel{};
    std::array<float, 4> ditherVFinalTabel{};

    // What every mapper constructor does: base tables written, final = base.
    void reset()
    {
        ditherUTabel = {0.25f, 0.5f, 0.75f, 0.0f};
        ditherVTabel = {0.0f, 0.75f, 0.5f, 0.25f};
        ditherUFinalTabel = ditherUTabel;
        ditherVFinalTabel = ditherVTabel;
    }

    // Rescales the final tables for level unless it equals mipLevel, then
    // stores it there: 0 restores the base, below 2 (negatives included)
    // divides by the level, 2 and above switches the dither off.
    void rescale(float level, float& mipLevel)
    {
        if (level == mipLevel)
            return;
        for (int i = 0; i < 4; ++i) {
            ditherUFinalTabel[i] = finalValue(ditherUTabel[i], level);
            ditherVFinalTabel[i] = finalValue(ditherVTabel[i], level);
        }
        mipLevel = level;
    }

private:
    static float finalValue(float base, float level)
    {
        if (level == 0.0f)
            return base;
        return level < 2.0f ? base / level : 0.0f;
    }
};
