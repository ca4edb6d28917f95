#pragma once
// RGB565 flat-colour mapper: every drawn pixel gets the polygon's colour word.
// Low depth: every pixel of a perspective run tested and stored with the run-end depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TColourMapareFLow16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TColourMapareFLow16 : public LitMapper<TColourMapareFLow16, uint16_t, DepthLow, FlatColourShading<uint16_t>> {};

extern template class LitMapper<TColourMapareFLow16, uint16_t, DepthLow, FlatColourShading<uint16_t>>;
