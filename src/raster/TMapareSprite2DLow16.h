#pragma once
// RGB565 sprite mapper of the 2D overlays: texel 0 is a hole, other texels are copied; no depth test or store (zBuffer may be null).
// Fields, operations and contracts: TexturedMapper.h. Singleton through
// getInstance(); the explicit instantiation lives in TMapareSprite2DLow16.cpp.
#include <cstdint>

#include "TexturedMapper.h"

class TMapareSprite2DLow16 : public TexturedMapper<TMapareSprite2DLow16, uint16_t, DepthSort, KeyedTexel> {};

extern template class TexturedMapper<TMapareSprite2DLow16, uint16_t, DepthSort, KeyedTexel>;
