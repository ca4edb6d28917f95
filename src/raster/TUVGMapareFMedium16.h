#pragma once
// RGB565 textured Gouraud mapper: texel fields times light colour times the interpolated intensity, unclamped.
// Medium depth: each pixel tested and stored with its own depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TUVGMapareFMedium16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TUVGMapareFMedium16 : public LitMapper<TUVGMapareFMedium16, uint16_t, DepthMedium, TexturedGouraudShading16> {};

extern template class LitMapper<TUVGMapareFMedium16, uint16_t, DepthMedium, TexturedGouraudShading16>;
