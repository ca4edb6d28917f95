#pragma once
// 8-bit sprite mapper of the 2D overlays: index 0 is a hole, other indices are
// copied; no depth test or store (zBuffer may be null). DrawSprite3D owns its
// instance; nothing uses getInstance().
// Fields, operations and contracts: PaletteTexturedMapper.h. Singleton
// through getInstance(); the explicit instantiation lives in TMapareSprite2DLow8.cpp.
#include "PaletteTexturedMapper.h"

class TMapareSprite2DLow8 : public PaletteTexturedMapper<TMapareSprite2DLow8, DepthSort, KeyedTexel> {};

extern template class TexturedMapper<TMapareSprite2DLow8, uint8_t, DepthSort, KeyedTexel>;
