/*
 * Builds the one copy of the 32-bit flat-colour mapper that uses Low depth, one depth per run.
 */
#include "TColourMapareFLow.h"

template class LitMapper<TColourMapareFLow, uint32_t, DepthLow, FlatColourShading<uint32_t>>;
