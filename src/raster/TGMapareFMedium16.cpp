/*
 * Compiles the single explicit LitMapper instantiation for the Gouraud DepthMedium mapper,
 * TGMapareFMedium16.
 */
#include "TGMapareFMedium16.h"

template class LitMapper<TGMapareFMedium16, uint16_t, DepthMedium, GouraudShading16>;
