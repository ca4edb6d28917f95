#pragma once
// 32-bit textured Gouraud mapper: texel bytes times intensity and light colour, each wrapping at 8 bits; the pixel's top byte is kept.
// Sort: no depth buffer access, drawn far to near by the caller. Takes one intensity per perspective run.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TUVGMapareFSort.cpp.
#include <cstdint>

#include "LitMapper.h"

class TUVGMapareFSort : public LitMapper<TUVGMapareFSort, uint32_t, DepthSort, TexturedGouraudShading32> {};

extern template class LitMapper<TUVGMapareFSort, uint32_t, DepthSort, TexturedGouraudShading32>;
