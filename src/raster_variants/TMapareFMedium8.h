#pragma once
// 8-bit plain texture mapper, Medium depth: a pixel gets its texel's palette
// index (0 included) only where its per-pixel depth is strictly nearer, and
// stores that depth.
// Fields, operations and contracts: PaletteTexturedMapper.h. Singleton
// through getInstance(); the explicit instantiation lives in TMapareFMedium8.cpp.
#include "PaletteTexturedMapper.h"

class TMapareFMedium8 : public PaletteTexturedMapper<TMapareFMedium8, DepthMedium, CopyTexel> {};

extern template class TexturedMapper<TMapareFMedium8, uint8_t, DepthMedium, CopyTexel>;
