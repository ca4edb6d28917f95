#pragma once
// RGB565 textured RGB Gouraud mapper: texel fields times three interpolated light channels, unclamped.
// Low depth: every pixel of a perspective run tested and stored with the run-end depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TUVGRGBMapareFLow16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TUVGRGBMapareFLow16 : public LitMapper<TUVGRGBMapareFLow16, uint16_t, DepthLow, TexturedRgbShading16> {};

extern template class LitMapper<TUVGRGBMapareFLow16, uint16_t, DepthLow, TexturedRgbShading16>;
