/*
 * Compiles the single explicit TexturedMapper instantiation for the blended DepthMedium mapper,
 * TTMapareFMedium16.
 */
#include "TTMapareFMedium16.h"

template class TexturedMapper<TTMapareFMedium16, uint16_t, DepthMedium, BlendTexel>;
