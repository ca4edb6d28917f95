#pragma once
// 32-bit flat-colour mapper: every drawn pixel gets the polygon's colour word.
// Medium depth: each pixel tested and stored with its own depth.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TColourMapareFMedium.cpp.
#include <cstdint>

#include "LitMapper.h"

class TColourMapareFMedium : public LitMapper<TColourMapareFMedium, uint32_t, DepthMedium, FlatColourShading<uint32_t>> {};

extern template class LitMapper<TColourMapareFMedium, uint32_t, DepthMedium, FlatColourShading<uint32_t>>;
