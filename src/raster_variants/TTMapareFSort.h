#pragma once
// 32-bit transparent texture mapper, Sort mode: texel word 0 is a hole, other texels blend 119/255 per byte (top byte 0); the depth buffer is never touched.
// Fields, operations and contracts: TexturedMapper.h. Singleton through
// getInstance(); the explicit instantiation lives in TTMapareFSort.cpp.
#include <cstdint>

#include "TexturedMapper.h"

class TTMapareFSort : public TexturedMapper<TTMapareFSort, uint32_t, DepthSort, BlendTexel> {};

extern template class TexturedMapper<TTMapareFSort, uint32_t, DepthSort, BlendTexel>;
