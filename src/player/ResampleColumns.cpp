/*
 * Builds and caches the nearest-neighbour column table, then the per-block plans the AVX2 row
 * copies use. columnsFor rebuilds columns_, identity_ and halfPixels_ only when either width
 * changes, and then calls planBlocks, which sorts every whole block of eight output pixels into a
 * kind. row32 and row16 read that state, so columnsFor must run before them. Each row call chooses
 * the every-other-column loop, the block loop or the plain lookup by CpuForms::wide() and
 * halfPixels_.
 */
#include "ResampleColumns.h"

#include "CpuForms.h"

#include <algorithm>
#include <cstddef>

int const* ResampleColumns::columnsFor(int sourceWidth, int width)
{
    if (sourceWidth == sourceWidth_ && width == width_)
        return columns_.data();
    columns_.resize(static_cast<std::size_t>(width));
    // For 640 → 320, step is 2.0 and fx runs 0, 2, 4, so the columns are 0, 2, 4: everyOther stays
    // true, and identity_ turns false at x = 1.
    float const step = static_cast<float>(sourceWidth) / static_cast<float>(width);
    float fx = 0.0f;
    identity_ = true;
    bool everyOther = true;
    for (int x = 0; x < width; ++x) {
        int column = static_cast<int>(fx);
        // The clamp keeps every column at most sourceWidth - 1, whatever the float sum reaches.
        if (column > sourceWidth - 1)
            column = sourceWidth - 1;
        columns_[static_cast<std::size_t>(x)] = column;
        identity_ = identity_ && column == x;
        everyOther = everyOther && column == 2 * x;
        fx += step;
    }
    // Each group of sixteen loads 32 source pixels, all inside the row.
    halfPixels_ = everyOther ? static_cast<std::size_t>(std::min(width, sourceWidth / 2)) : 0;
    sourceWidth_ = sourceWidth;
    width_ = width;
    // planBlocks reads width_ and sourceWidth_, so they are stored first.
    planBlocks();
    return columns_.data();
}

void ResampleColumns::planBlocks()
{
    // Only whole blocks are planned; the last width_ % 8 pixels go through lookup.
    std::size_t const blocks = static_cast<std::size_t>(width_ / 8);
    blockKind_.assign(blocks, Lookup);
    blockBase_.assign(blocks, 0);
    lanes32_.assign(blocks * 8, 0);
    second32_.assign(blocks * 8, 0);
    // A shuffle byte of 0x80 yields zero, so each load fills only its own lanes and the two
    // results can be ORed.
    bytes16First_.assign(blocks * 16, 0x80);
    bytes16Second_.assign(blocks * 16, 0x80);
    for (std::size_t b = 0; b < blocks; ++b) {
        int const* c = columns_.data() + b * 8;
        int const base = c[0];
        int low = base, high = base;
        for (int i = 1; i < 8; ++i) {
            low = c[i] < low ? c[i] : low;
            high = c[i] > high ? c[i] : high;
        }
        // The loads must stay inside the source row.
        int const span = high - base;
        // For example, columns 10 to 13 give a span of 3, which makes OneLoad only if 10 + 8 <=
        // sourceWidth_; a falling column or a span over 15 stays Lookup.
        if (low < base || span > 15 || base + (span > 7 ? 16 : 8) > sourceWidth_)
            continue;
        blockKind_[b] = span > 7 ? TwoLoads : OneLoad;
        bool everyOther = true;
        for (int i = 0; i < 8; ++i)
            everyOther = everyOther && c[i] - base == 2 * i;
        if (everyOther)
            blockKind_[b] = EveryOther;
        blockBase_[b] = base;
        for (int i = 0; i < 8; ++i) {
            int const relative = c[i] - base;
            std::size_t const lane = b * 8 + static_cast<std::size_t>(i);
            // Column base + 9 has relative 9: it becomes lane 1 of the second load, with mask -1
            // and bytes 2 and 3 of bytes16Second_.
            lanes32_[lane] = relative & 7;
            second32_[lane] = relative > 7 ? -1 : 0;
            std::vector<uint8_t>& bytes = relative > 7 ? bytes16Second_ : bytes16First_;
            bytes[2 * lane] = static_cast<uint8_t>(2 * (relative & 7));
            bytes[2 * lane + 1] = static_cast<uint8_t>(2 * (relative & 7) + 1);
        }
    }
}

void ResampleColumns::row32(uint32_t const* line, uint32_t* target, void const* ahead) const
{
    if (CpuForms::wide() && halfPixels_ > 0)
        halfRow32(line, target, static_cast<char const*>(ahead));
    else if (CpuForms::wide())
        row32Wide(line, target);
    else
        lookup(line, target, 0, static_cast<std::size_t>(width_));
}

void ResampleColumns::row16(uint16_t const* line, uint16_t* target, void const* ahead) const
{
    if (CpuForms::wide() && halfPixels_ > 0)
        halfRow16(line, target, static_cast<char const*>(ahead));
    else if (CpuForms::wide())
        row16Wide(line, target);
    else
        lookup(line, target, 0, static_cast<std::size_t>(width_));
}
