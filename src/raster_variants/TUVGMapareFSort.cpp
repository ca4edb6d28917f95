/*
 * Compiles the depth-sorted 32-bit textured Gouraud mapper's template code here, once.
 */
#include "TUVGMapareFSort.h"

template class LitMapper<TUVGMapareFSort, uint32_t, DepthSort, TexturedGouraudShading32>;
