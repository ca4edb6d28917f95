#pragma once
// 32-bit flat-colour mapper: every drawn pixel gets the polygon's colour word.
// Sort: no depth buffer access, drawn far to near by the caller.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TColourMapareFSort.cpp.
#include <cstdint>

#include "LitMapper.h"

class TColourMapareFSort : public LitMapper<TColourMapareFSort, uint32_t, DepthSort, FlatColourShading<uint32_t>> {};

extern template class LitMapper<TColourMapareFSort, uint32_t, DepthSort, FlatColourShading<uint32_t>>;
