/*
 * Instantiates the 32-bit dithered transparent mapper. It also defines a test that reports
 * triangles whose shifted, truncated corners all share one row or one column.
 */
#include "TTransparentMapare.h"

bool coversNoPixelColumnOrRow(const TPolytri& t)
{
    const int r0 = truncToInt(t.y0 + 0.5f), r1 = truncToInt(t.y1 + 0.5f), r2 = truncToInt(t.y2 + 0.5f);
    const int c0 = truncToInt(t.x0 + 0.5f), c1 = truncToInt(t.x1 + 0.5f), c2 = truncToInt(t.x2 + 0.5f);
    return (r0 == r1 && r1 == r2) || (c0 == c1 && c1 == c2);
}

template class DitheredTransparentMapper<TTransparentMapare, uint32_t, blendRgb888>;
