/*
 * Builds the one copy of the 32-bit flat-colour mapper that tests and stores depth at every pixel.
 */
#include "TColourMapareFMedium.h"

template class LitMapper<TColourMapareFMedium, uint32_t, DepthMedium, FlatColourShading<uint32_t>>;
