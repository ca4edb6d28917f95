#pragma once
// 32-bit RGB Gouraud mapper: red, green and blue interpolated from the polygon record, added into 0x00RRGGBB unmasked.
// Low depth: every pixel of a perspective run tested and stored with the run-end depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TGRGBMapareFLow.cpp.
#include <cstdint>

#include "LitMapper.h"

class TGRGBMapareFLow : public LitMapper<TGRGBMapareFLow, uint32_t, DepthLow, RgbGouraudShading32> {};

extern template class LitMapper<TGRGBMapareFLow, uint32_t, DepthLow, RgbGouraudShading32>;
