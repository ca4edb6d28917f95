#pragma once
// 32-bit Gouraud intensity mapper: (polygon colour + light colour) times the interpolated intensity, each channel wrapping at 8 bits.
// Sort: no depth buffer access, drawn far to near by the caller. Takes one intensity per perspective run.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TGMapareFSort.cpp.
#include <cstdint>

#include "LitMapper.h"

class TGMapareFSort : public LitMapper<TGMapareFSort, uint32_t, DepthSort, GouraudShading32> {};

extern template class LitMapper<TGMapareFSort, uint32_t, DepthSort, GouraudShading32>;
