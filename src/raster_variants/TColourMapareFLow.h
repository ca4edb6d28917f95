#pragma once
// 32-bit flat-colour mapper: every drawn pixel gets the polygon's colour word.
// Low depth: every pixel of a perspective run tested and stored with the run-end depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TColourMapareFLow.cpp.
#include <cstdint>

#include "LitMapper.h"

class TColourMapareFLow : public LitMapper<TColourMapareFLow, uint32_t, DepthLow, FlatColourShading<uint32_t>> {};

extern template class LitMapper<TColourMapareFLow, uint32_t, DepthLow, FlatColourShading<uint32_t>>;
