#pragma once
// 8-bit transparent texture mapper, Sort mode: index 0 is a hole, any other
// index is copied; the depth buffer is never touched. The same pixel stage as
// the 8-bit sprite mapper.
// Fields, operations and contracts: PaletteTexturedMapper.h. Singleton
// through getInstance(); the explicit instantiation lives in TTMapareFSort8.cpp.
#include "PaletteTexturedMapper.h"

class TTMapareFSort8 : public PaletteTexturedMapper<TTMapareFSort8, DepthSort, KeyedTexel> {};

extern template class TexturedMapper<TTMapareFSort8, uint8_t, DepthSort, KeyedTexel>;
