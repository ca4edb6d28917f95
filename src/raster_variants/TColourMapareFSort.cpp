/*
 * Builds the one copy of the 32-bit flat-colour mapper in Sort mode, which leaves the depth buffer
 * alone.
 */
#include "TColourMapareFSort.h"

template class LitMapper<TColourMapareFSort, uint32_t, DepthSort, FlatColourShading<uint32_t>>;
