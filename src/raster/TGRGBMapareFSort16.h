#pragma once
// RGB565 RGB Gouraud mapper: red, green and blue interpolated from the polygon record, each field the top bits of its channel, unclamped.
// Sort: no depth buffer access, drawn far to near by the caller.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TGRGBMapareFSort16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TGRGBMapareFSort16 : public LitMapper<TGRGBMapareFSort16, uint16_t, DepthSort, RgbGouraudShading16> {};

extern template class LitMapper<TGRGBMapareFSort16, uint16_t, DepthSort, RgbGouraudShading16>;
