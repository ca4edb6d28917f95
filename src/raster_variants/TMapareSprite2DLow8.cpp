/*
 * Builds the TexturedMapper base of the 8-bit sprite mapper: KeyedTexel stage, Sort depth, so a
 * null zBuffer works.
 */
#include "TMapareSprite2DLow8.h"

template class TexturedMapper<TMapareSprite2DLow8, uint8_t, DepthSort, KeyedTexel>;
