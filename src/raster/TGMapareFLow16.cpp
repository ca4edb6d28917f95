/*
 * Compiles the single explicit LitMapper instantiation for the Gouraud DepthLow mapper,
 * TGMapareFLow16.
 */
#include "TGMapareFLow16.h"

template class LitMapper<TGMapareFLow16, uint16_t, DepthLow, GouraudShading16>;
