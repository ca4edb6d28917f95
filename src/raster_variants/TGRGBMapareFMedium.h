#pragma once
// 32-bit RGB Gouraud mapper: red, green and blue interpolated from the polygon record, added into 0x00RRGGBB unmasked.
// Medium depth: each pixel tested and stored with its own depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TGRGBMapareFMedium.cpp.
#include <cstdint>

#include "LitMapper.h"

class TGRGBMapareFMedium : public LitMapper<TGRGBMapareFMedium, uint32_t, DepthMedium, RgbGouraudShading32> {};

extern template class LitMapper<TGRGBMapareFMedium, uint32_t, DepthMedium, RgbGouraudShading32>;
