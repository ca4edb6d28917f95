#pragma once
// 32-bit textured RGB Gouraud mapper: texel bytes times three interpolated light channels, each wrapping at 8 bits.
// Sort: no depth buffer access, drawn far to near by the caller.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TUVGRGBMapareFSort.cpp.
#include <cstdint>

#include "LitMapper.h"

class TUVGRGBMapareFSort : public LitMapper<TUVGRGBMapareFSort, uint32_t, DepthSort, TexturedRgbShading32> {};

extern template class LitMapper<TUVGRGBMapareFSort, uint32_t, DepthSort, TexturedRgbShading32>;
