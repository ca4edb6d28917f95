/*
 * Builds the one copy of the 32-bit plain texture mapper on DepthMedium, so its pixels draw
 * exactly as TMapareFMedium's do.
 */
#include "TMapareFLow.h"

template class TexturedMapper<TMapareFLow, uint32_t, DepthMedium, CopyTexel>;
