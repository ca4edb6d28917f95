/*
 * Compiles the single explicit LitMapper instantiation for the textured Gouraud DepthLow mapper,
 * TUVGMapareFLow16.
 */
#include "TUVGMapareFLow16.h"

template class LitMapper<TUVGMapareFLow16, uint16_t, DepthLow, TexturedGouraudShading16>;
