#pragma once
// RGB565 flat-colour mapper: every drawn pixel gets the polygon's colour word.
// Sort: no depth buffer access, drawn far to near by the caller.
// Fields, operations and contracts: LitMapper.h, LitShadings.h. Singleton
// through getInstance(); the explicit instantiation lives in TColourMapareFSort16.cpp.
#include <cstdint>

#include "LitMapper.h"

class TColourMapareFSort16 : public LitMapper<TColourMapareFSort16, uint16_t, DepthSort, FlatColourShading<uint16_t>> {};

extern template class LitMapper<TColourMapareFSort16, uint16_t, DepthSort, FlatColourShading<uint16_t>>;
