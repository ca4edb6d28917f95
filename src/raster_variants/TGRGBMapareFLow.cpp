/*
 * Builds the one copy of the 32-bit RGB Gouraud mapper that uses Low depth, one depth per run.
 */
#include "TGRGBMapareFLow.h"

template class LitMapper<TGRGBMapareFLow, uint32_t, DepthLow, RgbGouraudShading32>;
