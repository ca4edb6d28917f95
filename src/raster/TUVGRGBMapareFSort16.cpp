/*
 * Builds the one copy of the RGB565 textured RGB Gouraud mapper in Sort mode, with no depth buffer
 * access.
 */
#include "TUVGRGBMapareFSort16.h"

template class LitMapper<TUVGRGBMapareFSort16, uint16_t, DepthSort, TexturedRgbShading16>;
