#pragma once
// 32-bit plain texture mapper, Medium depth: a pixel is drawn (texel word copied, 0 included) only where its per-pixel depth is strictly nearer, and its depth is stored.
// Fields, operations and contracts: TexturedMapper.h. Singleton through
// getInstance(); the explicit instantiation lives in TMapareFMedium.cpp.
#include <cstdint>

#include "TexturedMapper.h"

class TMapareFMedium : public TexturedMapper<TMapareFMedium, uint32_t, DepthMedium, CopyTexel> {};

extern template class TexturedMapper<TMapareFMedium, uint32_t, DepthMedium, CopyTexel>;
