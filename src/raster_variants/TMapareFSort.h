#pragma once
// 32-bit plain texture mapper, Sort mode: every covered pixel gets its texel word; the depth buffer is never touched.
// Fields, operations and contracts: TexturedMapper.h. Singleton through
// getInstance(); the explicit instantiation lives in TMapareFSort.cpp.
#include <cstdint>

#include "TexturedMapper.h"

class TMapareFSort : public TexturedMapper<TMapareFSort, uint32_t, DepthSort, CopyTexel> {};

extern template class TexturedMapper<TMapareFSort, uint32_t, DepthSort, CopyTexel>;
