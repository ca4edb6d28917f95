#pragma once
// 32-bit textured RGB Gouraud mapper: texel bytes times three interpolated light channels, each wrapping at 8 bits.
// Low depth: every pixel of a perspective run tested and stored with the run-end depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TUVGRGBMapareFLow.cpp.
#include <cstdint>

#include "LitMapper.h"

class TUVGRGBMapareFLow : public LitMapper<TUVGRGBMapareFLow, uint32_t, DepthLow, TexturedRgbShading32> {};

extern template class LitMapper<TUVGRGBMapareFLow, uint32_t, DepthLow, TexturedRgbShading32>;
