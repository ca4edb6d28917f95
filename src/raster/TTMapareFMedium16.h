#pragma once
// RGB565 transparent texture mapper, Medium depth: texel 0 is a hole (pixel and depth unchanged); other texels blend 119/255 over nearer-tested pixels, which then store their depth.
// Fields, operations and contracts: TexturedMapper.h. Singleton through
// getInstance(); the explicit instantiation lives in TTMapareFMedium16.cpp.
#include <cstdint>

#include "TexturedMapper.h"

class TTMapareFMedium16 : public TexturedMapper<TTMapareFMedium16, uint16_t, DepthMedium, BlendTexel> {};

extern template class TexturedMapper<TTMapareFMedium16, uint16_t, DepthMedium, BlendTexel>;
