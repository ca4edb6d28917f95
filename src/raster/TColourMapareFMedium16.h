#pragma once
// RGB565 flat-colour mapper: every drawn pixel gets the polygon's colour word.
// Medium depth: each pixel tested and stored with its own depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TColourMapareFMedium16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TColourMapareFMedium16 : public LitMapper<TColourMapareFMedium16, uint16_t, DepthMedium, FlatColourShading<uint16_t>> {};

extern template class LitMapper<TColourMapareFMedium16, uint16_t, DepthMedium, FlatColourShading<uint16_t>>;
