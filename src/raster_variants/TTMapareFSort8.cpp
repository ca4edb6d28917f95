/*
 * Builds the TexturedMapper base of the 8-bit Sort-mode transparent mapper, using the same
 * KeyedTexel stage as the sprite mapper.
 */
#include "TTMapareFSort8.h"

template class TexturedMapper<TTMapareFSort8, uint8_t, DepthSort, KeyedTexel>;
