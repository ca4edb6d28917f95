#pragma once
// RGB565 RGB Gouraud mapper: red, green and blue interpolated from the polygon record, each field the top bits of its channel, unclamped.
// Medium depth: each pixel tested and stored with its own depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TGRGBMapareFMedium16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TGRGBMapareFMedium16 : public LitMapper<TGRGBMapareFMedium16, uint16_t, DepthMedium, RgbGouraudShading16> {};

extern template class LitMapper<TGRGBMapareFMedium16, uint16_t, DepthMedium, RgbGouraudShading16>;
