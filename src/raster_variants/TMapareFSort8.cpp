/*
 * Builds the TexturedMapper base of the 8-bit Sort-mode plain mapper, which never touches the
 * depth buffer.
 */
#include "TMapareFSort8.h"

template class TexturedMapper<TMapareFSort8, uint8_t, DepthSort, CopyTexel>;
