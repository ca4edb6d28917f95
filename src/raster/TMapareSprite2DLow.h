#pragma once
// 32-bit sprite mapper of the 2D overlays: texel 0 is a hole, other texels are copied; no depth test or store (zBuffer may be null).
// Fields, operations and contracts: TexturedMapper.h. Singleton through
// getInstance(); the explicit instantiation lives in TMapareSprite2DLow.cpp.
#include <cstdint>

#include "TexturedMapper.h"

class TMapareSprite2DLow : public TexturedMapper<TMapareSprite2DLow, uint32_t, DepthSort, KeyedTexel> {};

extern template class TexturedMapper<TMapareSprite2DLow, uint32_t, DepthSort, KeyedTexel>;
