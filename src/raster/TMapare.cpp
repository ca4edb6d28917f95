/*
 * Triangle drawing passes the record to setupAndFill. Each row segment is then filled by a
 * per-pixel lambda, which recovers z = 1/w, depth-tests it and fetches the texel.
 */
#include "TMapare.h"

void TMapare::drawtpolyperspsubtri(TPolytri* triangle) { setupAndFill(triangle); }

void TMapare::drawtpolyperspsubtriseg(int yStart, int yEnd)
{
    const uint32_t* source = texels;
    const int width = textureWidth;
    fillExactRows(target(), span, yStart, yEnd,
                  [source, width](uint32_t& pixel, float& depth, int, int, float w, float uw, float vw) {
                      const float z = 1.0f / w;
                      // Written as !(z < depth), this test also rejects a NaN z, so only strictly
                      // nearer pixels are drawn.
                      if (!(z < depth))
                          return;
                      depth = z;
                      pixel = source[truncToInt(vw * z) * width + truncToInt(uw * z)];
                  });
}
