/*
 * Builds the one copy of the 32-bit Gouraud intensity mapper in Sort mode, with no depth access.
 */
#include "TGMapareFSort.h"

template class LitMapper<TGMapareFSort, uint32_t, DepthSort, GouraudShading32>;
