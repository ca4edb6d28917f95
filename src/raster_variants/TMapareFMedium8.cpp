/*
 * Builds the TexturedMapper base of the 8-bit plain mapper; its null-texel check stays inline in
 * the header.
 */
#include "TMapareFMedium8.h"

template class TexturedMapper<TMapareFMedium8, uint8_t, DepthMedium, CopyTexel>;
