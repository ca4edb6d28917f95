#include "TTransparentMapare.h"

#include "PixelBlend.h"

bool coversNoPixelColumnOrRow(const TPolytri& t)
{
    const int r0 = truncToInt(t.y0 + 0.5f), r1 = truncToInt(t.y1 + 0.5f), r2 = truncToInt(t.y2 + 0.5f);
    const int c0 = truncToInt(t.x0 + 0.5f), c1 = truncToInt(t.x1 + 0.5f), c2 = truncToInt(t.x2 + 0.5f);
    return (r0 == r1 && r1 == r2) || (c0 == c1 && c1 == c2);
}

void TTransparentMapare::drawtpolyperspsubtri(TPolytri* triangle)
{
    if (coversNoPixelColumnOrRow(*triangle))
        return;
    setupAndFill(triangle);
}

void TTransparentMapare::drawtpolyperspsubtriseg(int yStart, int yEnd)
{
    const uint32_t* source = texels;
    const int width = textureWidth;
    const DitherTables& d = dither;
    fillExactRows(target(), span, yStart, yEnd,
                  [source, width, &d](uint32_t& pixel, float& depth, int x, int row, float w, float uw, float vw) {
                      const float z = 1.0f / w;
                      if (!(z < depth))
                          return;
                      const int k = ((x + 1) & 1) + 2 * (row & 1);
                      const int u = truncToInt(uw * z + d.ditherUFinalTabel[k]);
                      const int v = truncToInt(vw * z + d.ditherVFinalTabel[k]);
                      const uint32_t texel = source[v * width + u];
                      if (texel == 0)
                          return;
                      pixel = blendRgb888(pixel, texel);
                      depth = z;
                  });
}
