/*
 * Compiles the depth-sorted 32-bit textured RGB mapper's template code here, once.
 */
#include "TUVGRGBMapareFSort.h"

template class LitMapper<TUVGRGBMapareFSort, uint32_t, DepthSort, TexturedRgbShading32>;
