#pragma once
// RGB565 plain texture mapper named Low: the plain Low classes draw exactly as the Medium ones (per-pixel depth test and store).
// Fields, operations and contracts: TexturedMapper.h. Singleton through
// getInstance(); the explicit instantiation lives in TMapareFLow16.cpp.
#include <cstdint>

#include "TexturedMapper.h"

class TMapareFLow16 : public TexturedMapper<TMapareFLow16, uint16_t, DepthMedium, CopyTexel> {};

extern template class TexturedMapper<TMapareFLow16, uint16_t, DepthMedium, CopyTexel>;
