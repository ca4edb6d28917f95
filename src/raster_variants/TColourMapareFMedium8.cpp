/*
 * Builds the one copy of the 8-bit palette flat-colour mapper that tests and stores depth at every
 * pixel.
 */
#include "TColourMapareFMedium8.h"

template class LitMapper<TColourMapareFMedium8, uint8_t, DepthMedium, FlatColourShading<uint8_t>>;
