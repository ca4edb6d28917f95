/*
 * Builds the one copy of the 32-bit blending transparent mapper that tests and stores depth at
 * every pixel.
 */
#include "TTMapareFMedium.h"

template class TexturedMapper<TTMapareFMedium, uint32_t, DepthMedium, BlendTexel>;
