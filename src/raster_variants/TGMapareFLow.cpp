/*
 * Builds the one copy of the 32-bit Gouraud intensity mapper that uses Low depth, one depth per
 * run.
 */
#include "TGMapareFLow.h"

template class LitMapper<TGMapareFLow, uint32_t, DepthLow, GouraudShading32>;
