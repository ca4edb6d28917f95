#pragma once
// RGB565 RGB Gouraud mapper: red, green and blue interpolated from the polygon record, each field the top bits of its channel, unclamped.
// Low depth: every pixel of a perspective run tested and stored with the run-end depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TGRGBMapareFLow16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TGRGBMapareFLow16 : public LitMapper<TGRGBMapareFLow16, uint16_t, DepthLow, RgbGouraudShading16> {};

extern template class LitMapper<TGRGBMapareFLow16, uint16_t, DepthLow, RgbGouraudShading16>;
