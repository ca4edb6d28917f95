#pragma once
// 32-bit plain texture mapper named Low: draws exactly as TMapareFMedium (per-pixel depth test and store).
// Fields, operations and contracts: TexturedMapper.h. Singleton through
// getInstance(); the explicit instantiation lives in TMapareFLow.cpp.
#include <cstdint>

#include "TexturedMapper.h"

class TMapareFLow : public TexturedMapper<TMapareFLow, uint32_t, DepthMedium, CopyTexel> {};

extern template class TexturedMapper<TMapareFLow, uint32_t, DepthMedium, CopyTexel>;
