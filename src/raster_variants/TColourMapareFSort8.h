#pragma once
// 8-bit flat-colour mapper: every covered pixel gets the triangle's palette
// index `colour` (0 included); the depth buffer is never touched.
// The clipped polygon record is not read (it may be null).
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TColourMapareFSort8.cpp.
#include <cstdint>

#include "LitMapper.h"

class TColourMapareFSort8 : public LitMapper<TColourMapareFSort8, uint8_t, DepthSort, FlatColourShading<uint8_t>> {};

extern template class LitMapper<TColourMapareFSort8, uint8_t, DepthSort, FlatColourShading<uint8_t>>;
