/*
 * Compiles the single explicit TexturedMapper instantiation for the RGB565 keyed sprite mapper.
 */
#include "TMapareSprite2DLow16.h"

template class TexturedMapper<TMapareSprite2DLow16, uint16_t, DepthSort, KeyedTexel>;
