/*
 * Builds the one copy of the 32-bit plain texture mapper that tests and stores depth at every
 * pixel.
 */
#include "TMapareFMedium.h"

template class TexturedMapper<TMapareFMedium, uint32_t, DepthMedium, CopyTexel>;
