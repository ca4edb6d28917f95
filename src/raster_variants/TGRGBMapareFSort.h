#pragma once
// 32-bit RGB Gouraud mapper: red, green and blue interpolated from the polygon record, added into 0x00RRGGBB unmasked.
// Sort: no depth buffer access, drawn far to near by the caller.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TGRGBMapareFSort.cpp.
#include <cstdint>

#include "LitMapper.h"

class TGRGBMapareFSort : public LitMapper<TGRGBMapareFSort, uint32_t, DepthSort, RgbGouraudShading32> {};

extern template class LitMapper<TGRGBMapareFSort, uint32_t, DepthSort, RgbGouraudShading32>;
