/*
 * Compiles the single explicit LitMapper instantiation for the RGB Gouraud DepthMedium mapper,
 * TGRGBMapareFMedium16.
 */
#include "TGRGBMapareFMedium16.h"

template class LitMapper<TGRGBMapareFMedium16, uint16_t, DepthMedium, RgbGouraudShading16>;
