#pragma once
// Plain, slow reference of the perspective mappers' triangle walk, written
// straight from the rules with no templates, unrolling or shared code, so
// tests can check the fast span engine against it. It reports every covered
// pixel with what a pixel stage needs; the test applies the stage's rule.
// Rules: corners shifted by +0.5, sorted by Y, rows iP .. iR-1 sampled at the
// pixel centre; per row, columns (int)xLeft .. (int)xRight-1; channels in
// 16.16 fixed point exact at the span start, every 16 pixels and at the span
// end, linear in between. Allocates (std::function, vectors): tests only.
#include <cstdint>
#include <functional>
#include <vector>

struct ReferenceCorner {
    float x, y, z;
    std::vector<float> values;  // one per channel (u, v, light...)
};

struct ReferencePixel {
    int x;                      // column
    int row;                    // triangle row (buffer row is lastRow - row)
    std::vector<int32_t> q;     // channels in 16.16 fixed point
    float mediumDepth;          // 65536 / running w, truncated (Medium mode)
    float runDepth;             // 65536 / w at the run's or span's end (Low)
    int runIndex;               // 0, 1, ... for the runs of 16; -1 for the tail
};

class ReferenceRaster {
public:
    // Calls visit for each covered pixel in drawing order. Returns false when
    // the triangle is degenerate (D == 0) and nothing was visited.
    static bool fill(const ReferenceCorner corners[3], const std::function<void(const ReferencePixel&)>& visit);

    // The covered pixels as a mask of width × height (row-major by triangle
    // row, 1 where covered); pixels outside the mask are ignored.
    static std::vector<uint8_t> coverage(const ReferenceCorner corners[3], int width, int height);
};
