#include "TTransparentMapare16.h"

#include "PixelBlend.h"
#include "TTransparentMapare.h"

void TTransparentMapare16::drawtpolyperspsubtri(TPolytri* triangle)
{
    if (coversNoPixelColumnOrRow(*triangle))
        return;
    setupAndFill(triangle);
}

void TTransparentMapare16::drawtpolyperspsubtriseg(int yStart, int yEnd)
{
    const uint32_t* source = texels;
    const int width = textureWidth;
    const DitherTables& d = dither;
    fillExactRows(target(), span, yStart, yEnd,
                  [source, width, &d](uint16_t& pixel, float& depth, int x, int row, float w, float uw, float vw) {
                      const float z = 1.0f / w;
                      if (!(z < depth))
                          return;
                      const int k = ((x + 1) & 1) + 2 * (row & 1);
                      const int u = truncToInt(uw * z + d.ditherUFinalTabel[k]);
                      const int v = truncToInt(vw * z + d.ditherVFinalTabel[k]);
                      const uint32_t texel = source[v * width + u];
                      if (texel == 0)
                          return;
                      pixel = blendBytes16(pixel, texel);
                      depth = z;
                  });
}
