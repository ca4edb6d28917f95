/*
 * Compiles the single explicit LitMapper instantiation for TColourMapareFLow16, matching the
 * header's extern declaration.
 */
#include "TColourMapareFLow16.h"

template class LitMapper<TColourMapareFLow16, uint16_t, DepthLow, FlatColourShading<uint16_t>>;
