/*
 * Builds the one compiled copy of the RGB565 textured Gouraud mapper with per-pixel depth; the
 * header's extern template stops other files from building their own.
 */
#include "TUVGMapareFMedium16.h"

template class LitMapper<TUVGMapareFMedium16, uint16_t, DepthMedium, TexturedGouraudShading16>;
