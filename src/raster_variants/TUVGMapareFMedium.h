#pragma once
// 32-bit textured Gouraud mapper: texel bytes times intensity and light colour, each wrapping at 8 bits; the pixel's top byte is kept.
// Medium depth: each pixel tested and stored with its own depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TUVGMapareFMedium.cpp.
#include <cstdint>

#include "LitMapper.h"

class TUVGMapareFMedium : public LitMapper<TUVGMapareFMedium, uint32_t, DepthMedium, TexturedGouraudShading32> {};

extern template class LitMapper<TUVGMapareFMedium, uint32_t, DepthMedium, TexturedGouraudShading32>;
