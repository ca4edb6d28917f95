#pragma once
// 8-bit flat-colour mapper: every drawn pixel gets the triangle's palette
// index `colour` (0 included). Low depth: the pixels of a 16-pixel run (or of
// the tail) are tested against, and store, the one depth at the run's (or
// span's) end.
// The clipped polygon record is not read (it may be null).
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TColourMapareFLow8.cpp.
#include <cstdint>

#include "LitMapper.h"

class TColourMapareFLow8 : public LitMapper<TColourMapareFLow8, uint8_t, DepthLow, FlatColourShading<uint8_t>> {};

extern template class LitMapper<TColourMapareFLow8, uint8_t, DepthLow, FlatColourShading<uint8_t>>;
