#pragma once
// 8-bit flat-colour mapper: every drawn pixel gets the triangle's palette
// index `colour` (0 included). Medium depth: each pixel tested and stored with
// its own depth.
// The clipped polygon record is not read (it may be null).
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TColourMapareFMedium8.cpp.
#include <cstdint>

#include "LitMapper.h"

class TColourMapareFMedium8 : public LitMapper<TColourMapareFMedium8, uint8_t, DepthMedium, FlatColourShading<uint8_t>> {};

extern template class LitMapper<TColourMapareFMedium8, uint8_t, DepthMedium, FlatColourShading<uint8_t>>;
