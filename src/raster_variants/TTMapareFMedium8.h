#pragma once
// 8-bit transparent texture mapper, Medium depth: index 0 is a hole (pixel and
// depth unchanged); any other index that is strictly nearer is copied and
// stores its depth.
// Fields, operations and contracts: PaletteTexturedMapper.h. Singleton
// through getInstance(); the explicit instantiation lives in TTMapareFMedium8.cpp.
#include "PaletteTexturedMapper.h"

class TTMapareFMedium8 : public PaletteTexturedMapper<TTMapareFMedium8, DepthMedium, KeyedTexel> {};

extern template class TexturedMapper<TTMapareFMedium8, uint8_t, DepthMedium, KeyedTexel>;
