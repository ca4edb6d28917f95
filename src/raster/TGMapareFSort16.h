#pragma once
// RGB565 Gouraud intensity mapper: polygon colour times light colour times the interpolated intensity, composed without clamping.
// Sort: no depth buffer access, drawn far to near by the caller.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TGMapareFSort16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TGMapareFSort16 : public LitMapper<TGMapareFSort16, uint16_t, DepthSort, GouraudShading16> {};

extern template class LitMapper<TGMapareFSort16, uint16_t, DepthSort, GouraudShading16>;
