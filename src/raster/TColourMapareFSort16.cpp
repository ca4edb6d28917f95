/*
 * Compiles the one explicit LitMapper instantiation for the flat-colour DepthSort mapper,
 * TColourMapareFSort16.
 */
#include "TColourMapareFSort16.h"

template class LitMapper<TColourMapareFSort16, uint16_t, DepthSort, FlatColourShading<uint16_t>>;
