#pragma once
// RGB565 plain texture mapper, Sort mode: every covered pixel gets its texel; the depth buffer is never touched (triangles come far to near).
// Fields, operations and contracts: TexturedMapper.h. Singleton through
// getInstance(); the explicit instantiation lives in TMapareFSort16.cpp.
#include <cstdint>

#include "TexturedMapper.h"

class TMapareFSort16 : public TexturedMapper<TMapareFSort16, uint16_t, DepthSort, CopyTexel> {};

extern template class TexturedMapper<TMapareFSort16, uint16_t, DepthSort, CopyTexel>;
