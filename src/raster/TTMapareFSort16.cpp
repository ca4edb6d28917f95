/*
 * Compiles the single explicit TexturedMapper instantiation for the blended DepthSort mapper,
 * TTMapareFSort16.
 */
#include "TTMapareFSort16.h"

template class TexturedMapper<TTMapareFSort16, uint16_t, DepthSort, BlendTexel>;
