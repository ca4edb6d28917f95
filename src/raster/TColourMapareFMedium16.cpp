/*
 * Compiles the single explicit LitMapper instantiation for TColourMapareFMedium16, matching its
 * extern declaration.
 */
#include "TColourMapareFMedium16.h"

template class LitMapper<TColourMapareFMedium16, uint16_t, DepthMedium, FlatColourShading<uint16_t>>;
