/*
 * Compiles the single explicit LitMapper instantiation for the RGB Gouraud DepthLow mapper,
 * TGRGBMapareFLow16.
 */
#include "TGRGBMapareFLow16.h"

template class LitMapper<TGRGBMapareFLow16, uint16_t, DepthLow, RgbGouraudShading16>;
