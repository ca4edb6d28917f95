#pragma once
// RGB565 plain texture mapper, Medium depth: a pixel is drawn (texel copied, 0 included) only where its per-pixel depth is strictly nearer, and its depth is stored.
// Fields, operations and contracts: TexturedMapper.h. Singleton through
// getInstance(); the explicit instantiation lives in TMapareFMedium16.cpp.
#include <cstdint>

#include "TexturedMapper.h"

class TMapareFMedium16 : public TexturedMapper<TMapareFMedium16, uint16_t, DepthMedium, CopyTexel> {};

extern template class TexturedMapper<TMapareFMedium16, uint16_t, DepthMedium, CopyTexel>;
