/*
 * Builds the one copy of the RGB565 textured RGB Gouraud mapper that tests and stores depth at
 * every pixel.
 */
#include "TUVGRGBMapareFMedium16.h"

template class LitMapper<TUVGRGBMapareFMedium16, uint16_t, DepthMedium, TexturedRgbShading16>;
