#pragma once
// RGB565 Gouraud intensity mapper: polygon colour times light colour times the interpolated intensity, composed without clamping.
// Low depth: every pixel of a perspective run tested and stored with the run-end depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TGMapareFLow16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TGMapareFLow16 : public LitMapper<TGMapareFLow16, uint16_t, DepthLow, GouraudShading16> {};

extern template class LitMapper<TGMapareFLow16, uint16_t, DepthLow, GouraudShading16>;
