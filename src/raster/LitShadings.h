#pragma once
// The shading kinds of the lit and flat-colour mappers, one per kind and
// frame depth: the public fields their owners write (light colour, polygon
// colour, texture size), how a triangle's corner values are read from the
// clipped polygon record, and which pixel stage (LitStages.h) draws for a
// given depth mode. LitMapper.h turns one of these into a mapper class.
//  channels               - perspective channels carried across the span
//  bindTexture(triangle)  - texel pointer and wrap mask, textured kinds only
//  cornerValues(polygon)  - channel values of corners 0, 1, 2
//  stage<Depth>()         - the pixel stage for that depth mode
// Corner values: value k of channel list i belongs to corner k of the
// screen triangle. A channel list the record lacks, or one with fewer than
// three values, reads as 0.0 (a polygon record made for another kind draws
// dark instead of reading outside its lists); a null record reads as all 0.
// Light colours start at 0.0 and keep the last value written, across
// triangles, items and frames; the polygon colour is written before each
// triangle. Main thread only.
#include <array>
#include <cstdint>
#include <type_traits>

#include "DepthMode.h"
#include "LitStages.h"
#include "TMapareData.h"
#include "TPolytri.h"

namespace lit_detail {

// Three values of channel list `channel` times scale into slot of values.
template <int K>
inline void readChannel(const TMapareData* polygon, int channel, float scale, int slot,
                        std::array<std::array<float, K>, 3>& values)
{
    const FloatArrayList* list = polygon ? polygon->channelList->getObject(channel) : nullptr;
    const bool present = list && list->data && list->size >= TMapareData::kCorners;
    for (int k = 0; k < 3; ++k)
        values[k][slot] = present ? list->data[k] * scale : 0.0f;
}

template <class Depth>
inline constexpr bool isSort = std::is_same_v<Depth, DepthSort>;

}  // namespace lit_detail

// Untextured kinds have no texture to bind.
struct UntexturedShading {
    void bindTexture(const TPolytri*) {}
};

// Texture fields of the textured lit kinds. textureWidth and textureHeight
// (powers of two) are written by the polygon dispatch before each triangle.
template <class Texel>
struct TexturedShading {
    int textureWidth = 0;
    int textureHeight = 0;

    void bindTexture(const TPolytri* triangle)
    {
        texels = static_cast<const Texel*>(triangle->texels);
        wrapMask = textureWidth * textureHeight - 1;
    }

protected:
    TexelLookup<Texel> lookup() const
    {
        return texelLookup(texels, textureWidth, wrapMask);
    }
    // u and v of channels 0 and 1 are in texture widths and heights.
    template <int K>
    void readTextureCoordinates(const TMapareData* polygon, std::array<std::array<float, K>, 3>& values) const
    {
        lit_detail::readChannel<K>(polygon, 0, static_cast<float>(textureWidth), 0, values);
        lit_detail::readChannel<K>(polygon, 1, static_cast<float>(textureHeight), 1, values);
    }

    const Texel* texels = nullptr;
    int wrapMask = 0;
};

// Flat colour: the polygon's pixel word (RGB565, or 0x00RRGGBB with the top
// byte cleared by the caller); no channel is read.
template <class Pixel>
struct FlatColourShading : UntexturedShading {
    static constexpr int channels = 0;
    Pixel colour = 0;

    void cornerValues(const TMapareData*, std::array<std::array<float, 0>, 3>&) const {}
    template <class Depth>
    FlatColourStage<Pixel> stage() const
    {
        return {colour};
    }
};

// Gouraud intensity, both depths: channel 0 is the intensity (1.0 full).
struct GouraudFields : UntexturedShading {
    static constexpr int channels = 1;
    float lightRed = 0.0f, lightGreen = 0.0f, lightBlue = 0.0f;
    float colourRed = 0.0f, colourGreen = 0.0f, colourBlue = 0.0f;

    void cornerValues(const TMapareData* polygon, std::array<std::array<float, 1>, 3>& values) const
    {
        lit_detail::readChannel<1>(polygon, 0, 1.0f, 0, values);
    }
};

// 16 bits: colour* in RGB565 field units (red, blue × 0.125, green × 0.25 of
// the 8-bit components); light colour multiplies.
struct GouraudShading16 : GouraudFields {
    template <class Depth>
    GouraudStage16<> stage() const
    {
        return {lightRed, lightGreen, lightBlue, colourRed, colourGreen, colourBlue};
    }
};

// 32 bits: colour* the 8-bit components (0..255); light colour adds. The
// Sort class takes one intensity per perspective run.
struct GouraudShading32 : GouraudFields {
    template <class Depth>
    GouraudStage32<lit_detail::isSort<Depth> ? 1u : 0u> stage() const
    {
        return {lightRed, lightGreen, lightBlue, colourRed, colourGreen, colourBlue};
    }
};

// RGB Gouraud, both depths: channels 0..2 red, green, blue (1.0 full, the
// polygon colour already folded in), carried on the scale 0..255.
template <class Stage>
struct RgbGouraudShading : UntexturedShading {
    static constexpr int channels = 3;

    void cornerValues(const TMapareData* polygon, std::array<std::array<float, 3>, 3>& values) const
    {
        for (int i = 0; i < 3; ++i)
            lit_detail::readChannel<3>(polygon, i, 255.0f, i, values);
    }
    template <class Depth>
    Stage stage() const
    {
        return {};
    }
};
using RgbGouraudShading16 = RgbGouraudShading<RgbGouraudStage16>;
using RgbGouraudShading32 = RgbGouraudShading<RgbGouraudStage32>;

// Textured Gouraud, both depths: channels u, v, intensity, and the light
// colour (owners write it blue, green, red).
template <class Texel>
struct TexturedGouraudFields : TexturedShading<Texel> {
    static constexpr int channels = 3;
    float lightBlue = 0.0f, lightGreen = 0.0f, lightRed = 0.0f;

    void cornerValues(const TMapareData* polygon, std::array<std::array<float, 3>, 3>& values) const
    {
        this->template readTextureCoordinates<3>(polygon, values);
        lit_detail::readChannel<3>(polygon, 2, 1.0f, 2, values);
    }
};

struct TexturedGouraudShading16 : TexturedGouraudFields<uint16_t> {
    template <class Depth>
    TexturedGouraudStage16<> stage() const
    {
        return {lookup(), lightRed, lightGreen, lightBlue};
    }
};

// 32 bits: the Sort class holds the intensity over each perspective run.
struct TexturedGouraudShading32 : TexturedGouraudFields<uint32_t> {
    template <class Depth>
    TexturedGouraudStage32<lit_detail::isSort<Depth> ? 4u : 0u> stage() const
    {
        return {lookup(), lightRed, lightGreen, lightBlue};
    }
};

// Textured RGB Gouraud, both depths: channels u, v, red, green, blue light
// (1.0 full); no light colour of its own.
template <class Texel, class Stage>
struct TexturedRgbShading : TexturedShading<Texel> {
    static constexpr int channels = 5;

    void cornerValues(const TMapareData* polygon, std::array<std::array<float, 5>, 3>& values) const
    {
        this->template readTextureCoordinates<5>(polygon, values);
        for (int i = 2; i < 5; ++i)
            lit_detail::readChannel<5>(polygon, i, 1.0f, i, values);
    }
    template <class Depth>
    Stage stage() const
    {
        return {this->lookup()};
    }
};
using TexturedRgbShading16 = TexturedRgbShading<uint16_t, TexturedRgbStage16>;

// 32 bits also offer the unshaded texture walk over the same edge state.
struct TexturedRgbShading32 : TexturedRgbShading<uint32_t, TexturedRgbStage32> {
    CopyTexelOf5<uint32_t> copyStage() const { return {lookup()}; }
};
