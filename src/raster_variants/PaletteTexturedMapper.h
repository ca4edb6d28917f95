#pragma once
// The 8-bit textured mappers (plain, transparent, sprite): the shared
// textured mapper (TexturedMapper.h) on one-byte pixels and texels, both
// palette indices of the scene's palette. Indices are never blended or
// translated, so at this depth the transparent kind only keys: it uses the
// sprite's stage (index 0 a hole, any other index copied).
// A texture without an 8-bit copy for the scene's palette hands over a null
// texel buffer; such a triangle draws nothing instead of reading through
// null. Everything else as TexturedMapper.h.
#include <cstdint>

#include "TexturedMapper.h"

template <class Self, class Depth, template <class> class Stage>
class PaletteTexturedMapper : public TexturedMapper<Self, uint8_t, Depth, Stage> {
public:
    void drawtpolyperspsubtri(TPolytri* triangle)
    {
        if (triangle->texels != nullptr)
            TexturedMapper<Self, uint8_t, Depth, Stage>::drawtpolyperspsubtri(triangle);
    }
};
