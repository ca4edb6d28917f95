#pragma once
// 32-bit Gouraud intensity mapper: (polygon colour + light colour) times the interpolated intensity, each channel wrapping at 8 bits.
// Low depth: every pixel of a perspective run tested and stored with the run-end depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TGMapareFLow.cpp.
#include <cstdint>

#include "LitMapper.h"

class TGMapareFLow : public LitMapper<TGMapareFLow, uint32_t, DepthLow, GouraudShading32> {};

extern template class LitMapper<TGMapareFLow, uint32_t, DepthLow, GouraudShading32>;
