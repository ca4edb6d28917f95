/*
 * Builds the shared TexturedMapper base on DepthMedium; PaletteTexturedMapper's inline null-texel
 * check wraps it.
 */
#include "TMapareFLow8.h"

template class TexturedMapper<TMapareFLow8, uint8_t, DepthMedium, CopyTexel>;
