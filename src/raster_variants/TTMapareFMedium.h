#pragma once
// 32-bit transparent texture mapper, Medium depth: texel word 0 is a hole (pixel and depth unchanged); other texels blend 119/255 per byte over nearer-tested pixels (top byte 0), which then store their depth.
// Fields, operations and contracts: TexturedMapper.h. Singleton through
// getInstance(); the explicit instantiation lives in TTMapareFMedium.cpp.
#include <cstdint>

#include "TexturedMapper.h"

class TTMapareFMedium : public TexturedMapper<TTMapareFMedium, uint32_t, DepthMedium, BlendTexel> {};

extern template class TexturedMapper<TTMapareFMedium, uint32_t, DepthMedium, BlendTexel>;
