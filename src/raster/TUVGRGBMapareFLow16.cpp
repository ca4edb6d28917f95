/*
 * Builds the one copy of the RGB565 textured RGB Gouraud mapper that uses Low depth, one depth per
 * run.
 */
#include "TUVGRGBMapareFLow16.h"

template class LitMapper<TUVGRGBMapareFLow16, uint16_t, DepthLow, TexturedRgbShading16>;
