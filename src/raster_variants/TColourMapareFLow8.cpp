/*
 * Builds the one copy of the 8-bit palette flat-colour mapper that uses Low depth.
 */
#include "TColourMapareFLow8.h"

template class LitMapper<TColourMapareFLow8, uint8_t, DepthLow, FlatColourShading<uint8_t>>;
