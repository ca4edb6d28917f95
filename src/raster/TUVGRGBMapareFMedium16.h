#pragma once
// RGB565 textured RGB Gouraud mapper: texel fields times three interpolated light channels, unclamped.
// Medium depth: each pixel tested and stored with its own depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TUVGRGBMapareFMedium16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TUVGRGBMapareFMedium16 : public LitMapper<TUVGRGBMapareFMedium16, uint16_t, DepthMedium, TexturedRgbShading16> {};

extern template class LitMapper<TUVGRGBMapareFMedium16, uint16_t, DepthMedium, TexturedRgbShading16>;
