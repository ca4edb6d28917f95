#pragma once
// 32-bit Gouraud intensity mapper: (polygon colour + light colour) times the interpolated intensity, each channel wrapping at 8 bits.
// Medium depth: each pixel tested and stored with its own depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TGMapareFMedium.cpp.
#include <cstdint>

#include "LitMapper.h"

class TGMapareFMedium : public LitMapper<TGMapareFMedium, uint32_t, DepthMedium, GouraudShading32> {};

extern template class LitMapper<TGMapareFMedium, uint32_t, DepthMedium, GouraudShading32>;
