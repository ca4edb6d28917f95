#pragma once
// 32-bit textured RGB Gouraud mapper: texel bytes times three interpolated light channels, each wrapping at 8 bits.
// Medium depth: each pixel tested and stored with its own depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TUVGRGBMapareFMedium.cpp.
#include <cstdint>

#include "LitMapper.h"

class TUVGRGBMapareFMedium : public LitMapper<TUVGRGBMapareFMedium, uint32_t, DepthMedium, TexturedRgbShading32> {};

extern template class LitMapper<TUVGRGBMapareFMedium, uint32_t, DepthMedium, TexturedRgbShading32>;
