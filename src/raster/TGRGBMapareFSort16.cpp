/*
 * Compiles the single explicit LitMapper instantiation for the RGB Gouraud DepthSort mapper,
 * TGRGBMapareFSort16.
 */
#include "TGRGBMapareFSort16.h"

template class LitMapper<TGRGBMapareFSort16, uint16_t, DepthSort, RgbGouraudShading16>;
