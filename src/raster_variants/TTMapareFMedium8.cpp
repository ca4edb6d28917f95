/*
 * Builds the TexturedMapper base of the 8-bit transparent mapper on KeyedTexel, because palette
 * indices cannot blend.
 */
#include "TTMapareFMedium8.h"

template class TexturedMapper<TTMapareFMedium8, uint8_t, DepthMedium, KeyedTexel>;
