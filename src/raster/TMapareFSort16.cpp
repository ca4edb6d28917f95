/*
 * Compiles the single explicit TexturedMapper instantiation for the plain DepthSort mapper,
 * TMapareFSort16.
 */
#include "TMapareFSort16.h"

template class TexturedMapper<TMapareFSort16, uint16_t, DepthSort, CopyTexel>;
