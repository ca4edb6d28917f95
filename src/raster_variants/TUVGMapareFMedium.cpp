/*
 * Builds the one copy of the 32-bit textured Gouraud mapper that tests and stores depth at every
 * pixel.
 */
#include "TUVGMapareFMedium.h"

template class LitMapper<TUVGMapareFMedium, uint32_t, DepthMedium, TexturedGouraudShading32>;
