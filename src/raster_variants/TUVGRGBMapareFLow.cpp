/*
 * Compiles the low-depth 32-bit textured RGB mapper's template code here, once.
 */
#include "TUVGRGBMapareFLow.h"

template class LitMapper<TUVGRGBMapareFLow, uint32_t, DepthLow, TexturedRgbShading32>;
