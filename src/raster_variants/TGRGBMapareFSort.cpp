/*
 * Builds the one copy of the 32-bit RGB Gouraud mapper in Sort mode, with no depth access.
 */
#include "TGRGBMapareFSort.h"

template class LitMapper<TGRGBMapareFSort, uint32_t, DepthSort, RgbGouraudShading32>;
