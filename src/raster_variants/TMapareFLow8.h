#pragma once
// 8-bit plain texture mapper named Low: draws exactly as TMapareFMedium8 (per-
// pixel depth test and store).
// Fields, operations and contracts: PaletteTexturedMapper.h. Singleton
// through getInstance(); the explicit instantiation lives in TMapareFLow8.cpp.
#include "PaletteTexturedMapper.h"

class TMapareFLow8 : public PaletteTexturedMapper<TMapareFLow8, DepthMedium, CopyTexel> {};

extern template class TexturedMapper<TMapareFLow8, uint8_t, DepthMedium, CopyTexel>;
