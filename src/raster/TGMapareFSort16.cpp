/*
 * Compiles the single explicit LitMapper instantiation for the Gouraud DepthSort mapper,
 * TGMapareFSort16.
 */
#include "TGMapareFSort16.h"

template class LitMapper<TGMapareFSort16, uint16_t, DepthSort, GouraudShading16>;
