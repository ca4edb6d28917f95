/*
 * Builds the one copy of the 32-bit textured Gouraud mapper that uses Low depth, one depth per
 * run.
 */
#include "TUVGMapareFLow.h"

template class LitMapper<TUVGMapareFLow, uint32_t, DepthLow, TexturedGouraudShading32>;
