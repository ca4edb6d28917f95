#pragma once
// RGB565 transparent texture mapper, Sort mode: texel 0 is a hole, other texels blend 119/255 over the pixel; the depth buffer is never touched.
// Fields, operations and contracts: TexturedMapper.h. Singleton through
// getInstance(); the explicit instantiation lives in TTMapareFSort16.cpp.
#include <cstdint>

#include "TexturedMapper.h"

class TTMapareFSort16 : public TexturedMapper<TTMapareFSort16, uint16_t, DepthSort, BlendTexel> {};

extern template class TexturedMapper<TTMapareFSort16, uint16_t, DepthSort, BlendTexel>;
