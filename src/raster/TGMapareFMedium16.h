#pragma once
// RGB565 Gouraud intensity mapper: polygon colour times light colour times the interpolated intensity, composed without clamping.
// Medium depth: each pixel tested and stored with its own depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TGMapareFMedium16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TGMapareFMedium16 : public LitMapper<TGMapareFMedium16, uint16_t, DepthMedium, GouraudShading16> {};

extern template class LitMapper<TGMapareFMedium16, uint16_t, DepthMedium, GouraudShading16>;
