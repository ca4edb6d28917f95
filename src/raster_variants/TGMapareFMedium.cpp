/*
 * Builds the one copy of the 32-bit Gouraud intensity mapper that tests and stores depth at every
 * pixel.
 */
#include "TGMapareFMedium.h"

template class LitMapper<TGMapareFMedium, uint32_t, DepthMedium, GouraudShading32>;
