#pragma once
// 32-bit textured Gouraud mapper: texel bytes times intensity and light colour, each wrapping at 8 bits; the pixel's top byte is kept.
// Low depth: every pixel of a perspective run tested and stored with the run-end depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TUVGMapareFLow.cpp.
#include <cstdint>

#include "LitMapper.h"

class TUVGMapareFLow : public LitMapper<TUVGMapareFLow, uint32_t, DepthLow, TexturedGouraudShading32> {};

extern template class LitMapper<TUVGMapareFLow, uint32_t, DepthLow, TexturedGouraudShading32>;
