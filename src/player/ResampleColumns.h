#pragma once
// The source column of every output pixel of a nearest-neighbour resample,
// kept between frames: the frame copy steps through this table in integers
// instead of running a float sum per pixel. The columns come from the same
// single-precision running sum (column = (int)(x * step summed), clamped to
// the last source column) that the rows use, so the pixels do not change.
//
// For CPUs with AVX2 (CpuForms::wide()) the table also holds, for each block
// of eight output pixels whose columns lie within sixteen source pixels that
// the row holds, the lane moves that gather the block from one or two
// unaligned loads; other blocks, and the row's tail, take the table one
// pixel at a time. A table of exactly every other column (the render size
// twice the display's) takes a loop of its own: sixteen pixels from four
// loads with no table. Rebuilt only when the sizes change; main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

class ResampleColumns {
public:
    // Columns for sourceWidth -> width (both > 0); valid until the next call.
    int const* columnsFor(int sourceWidth, int width);
    // True when the last table maps every pixel to its own column.
    bool identity() const { return identity_; }

    // One output row of the last table's width from one source row, through
    // the wide forms where the CPU has them.
    // ahead: the source row the next output row reads, null for none; the
    // every-other-column loop fetches it while it works.
    void row32(uint32_t const* line, uint32_t* target, void const* ahead = nullptr) const;
    void row16(uint16_t const* line, uint16_t* target, void const* ahead = nullptr) const;

private:
    enum BlockKind : uint8_t { Lookup, OneLoad, TwoLoads, EveryOther };
    void planBlocks();
    void row32Wide(uint32_t const* line, uint32_t* target) const;
    void row16Wide(uint16_t const* line, uint16_t* target) const;
    void halfRow32(uint32_t const* line, uint32_t* target, char const* ahead) const;
    void halfRow16(uint16_t const* line, uint16_t* target, char const* ahead) const;

    // Pixels from..to of a row, one column at a time.
    template <class T>
    void lookup(T const* line, T* target, std::size_t from, std::size_t to) const
    {
        for (std::size_t x = from; x < to; ++x)
            target[x] = line[columns_[x]];
    }

    std::vector<int> columns_;
    int sourceWidth_ = -1;
    int width_ = -1;
    bool identity_ = false;
    // Output pixels whose groups of sixteen the every-other-column loop may
    // take (their loads stay inside the row); 0 when the table is not every
    // other column.
    std::size_t halfPixels_ = 0;
    // Per block of eight: its kind, its first column, and the lane moves:
    // 32-bit lane indices within a load (0-7) with a mask of the lanes taken
    // from the second load, and byte shuffles of 16-bit pixels, one per load
    // (0x80 clears a byte taken from the other).
    std::vector<BlockKind> blockKind_;
    std::vector<int> blockBase_;
    std::vector<int32_t> lanes32_;
    std::vector<int32_t> second32_;
    std::vector<uint8_t> bytes16First_;
    std::vector<uint8_t> bytes16Second_;
};
