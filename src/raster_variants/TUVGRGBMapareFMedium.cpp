/*
 * Compiles the per-pixel-depth 32-bit textured RGB mapper's template code here, once.
 */
#include "TUVGRGBMapareFMedium.h"

template class LitMapper<TUVGRGBMapareFMedium, uint32_t, DepthMedium, TexturedRgbShading32>;
