#pragma once
// RGB565 textured Gouraud mapper: texel fields times light colour times the interpolated intensity, unclamped.
// Sort: no depth buffer access, drawn far to near by the caller.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TUVGMapareFSort16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TUVGMapareFSort16 : public LitMapper<TUVGMapareFSort16, uint16_t, DepthSort, TexturedGouraudShading16> {};

extern template class LitMapper<TUVGMapareFSort16, uint16_t, DepthSort, TexturedGouraudShading16>;
