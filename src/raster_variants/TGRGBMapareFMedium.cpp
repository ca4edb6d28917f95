/*
 * Builds the one copy of the 32-bit RGB Gouraud mapper that tests and stores depth at every pixel.
 */
#include "TGRGBMapareFMedium.h"

template class LitMapper<TGRGBMapareFMedium, uint32_t, DepthMedium, RgbGouraudShading32>;
