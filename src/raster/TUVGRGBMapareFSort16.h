#pragma once
// RGB565 textured RGB Gouraud mapper: texel fields times three interpolated light channels, unclamped.
// Sort: no depth buffer access, drawn far to near by the caller.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TUVGRGBMapareFSort16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TUVGRGBMapareFSort16 : public LitMapper<TUVGRGBMapareFSort16, uint16_t, DepthSort, TexturedRgbShading16> {};

extern template class LitMapper<TUVGRGBMapareFSort16, uint16_t, DepthSort, TexturedRgbShading16>;
