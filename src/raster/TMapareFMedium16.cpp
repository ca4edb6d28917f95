/*
 * Compiles the single explicit TexturedMapper instantiation for the plain DepthMedium mapper,
 * TMapareFMedium16.
 */
#include "TMapareFMedium16.h"

template class TexturedMapper<TMapareFMedium16, uint16_t, DepthMedium, CopyTexel>;
