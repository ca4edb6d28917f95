#pragma once
// 8-bit plain texture mapper, Sort mode: every covered pixel gets its texel's
// palette index; the depth buffer is never touched.
// Fields, operations and contracts: PaletteTexturedMapper.h. Singleton
// through getInstance(); the explicit instantiation lives in TMapareFSort8.cpp.
#include "PaletteTexturedMapper.h"

class TMapareFSort8 : public PaletteTexturedMapper<TMapareFSort8, DepthSort, CopyTexel> {};

extern template class TexturedMapper<TMapareFSort8, uint8_t, DepthSort, CopyTexel>;
