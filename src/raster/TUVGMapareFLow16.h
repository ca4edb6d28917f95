#pragma once
// RGB565 textured Gouraud mapper: texel fields times light colour times the interpolated intensity, unclamped.
// Low depth: every pixel of a perspective run tested and stored with the run-end depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TUVGMapareFLow16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TUVGMapareFLow16 : public LitMapper<TUVGMapareFLow16, uint16_t, DepthLow, TexturedGouraudShading16> {};

extern template class LitMapper<TUVGMapareFLow16, uint16_t, DepthLow, TexturedGouraudShading16>;
