/*
 * Compiles the single explicit TexturedMapper instantiation for the 32-bit keyed sprite mapper.
 */
#include "TMapareSprite2DLow.h"

template class TexturedMapper<TMapareSprite2DLow, uint32_t, DepthSort, KeyedTexel>;
