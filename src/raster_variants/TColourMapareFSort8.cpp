/*
 * Builds the one copy of the 8-bit flat-colour mapper in Sort mode, which leaves the depth buffer
 * alone.
 */
#include "TColourMapareFSort8.h"

template class LitMapper<TColourMapareFSort8, uint8_t, DepthSort, FlatColourShading<uint8_t>>;
