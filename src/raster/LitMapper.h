#pragma once
// The lit and flat-colour mapper family (flat colour, Gouraud intensity, RGB
// Gouraud, textured Gouraud, textured RGB Gouraud, at every frame depth):
// one class template over the shared span engine, instantiated per named
// mapper class.
//  Self    - the named class (its own singleton and dither tables),
//  Pixel   - frame word (uint16_t RGB565, uint32_t 0x00RRGGBB),
//  Depth   - DepthMedium, DepthLow or DepthSort (DepthMode.h),
//  Shading - the kind at that frame depth (LitShadings.h): its public
//            fields (light colour, polygon colour, texture size) are the
//            mapper's.
// Owners set frameBuffer, zBuffer, pitch and lastRow every frame, the light
// colour per item, the polygon colour or texture size before each triangle.
// The mapper owns none of the buffers and keeps no pointer to the polygon
// record past the call. zBuffer may be null in Sort mode. Callers keep every
// covered pixel inside the buffers (the clipper's projection guarantees it).
// Singleton and frame fields: MapperBase.h.
// Main thread only; a mapper draws one triangle at a time.
#include <array>
#include <cstdint>
#include <type_traits>

#include "LitShadings.h"
#include "LitSpanFill.h"
#include "MapperBase.h"
#include "TMapareData.h"

template <class Self, class Pixel, class Depth, class Shading>
class LitMapper : public Shading, public MapperBase<Self, Pixel> {
public:
    static constexpr int K = Shading::channels;
    using DepthMode = Depth;
    using PixelWord = Pixel;

    // Draws one triangle: corners from triangle, channel values of its
    // corners from polygon. Collinear corners draw nothing.
    void drawtpolyperspsubtri(TPolytri* triangle, TMapareData* polygon)
    {
        this->bindTexture(triangle);
        std::array<std::array<float, K>, 3> values{};
        this->cornerValues(polygon, values);
        auto corners = triangleCorners<K>(*triangle, values);
        // One stage, and one choice of its form, for both halves.
        const auto stage = this->template stage<Depth>();
        if constexpr (requires { stage.inRangeForm(); })
            if (stage.inRange()) {
                fillTriangle(corners, stage.inRangeForm());
                return;
            }
        fillTriangle(corners, stage);
    }

    // Fills triangle rows yStart .. yEnd-1 from the edge state of the set-up.
    void drawtpolyperspsubtriseg(int yStart, int yEnd) { fillRows(yStart, yEnd, this->template stage<Depth>()); }

    // The 32-bit textured RGB kind's unshaded walk (Medium and Sort classes):
    // rows filled with the texel words themselves, in this class's depth
    // mode. Nothing draws with it.
    // A member template, so an explicit instantiation of the class never
    // instantiates it for kinds without the walk.
    template <typename S = Shading>
        requires(requires(const S& s) { s.copyStage(); } && !std::is_same_v<Depth, DepthLow>)
    void drawtpolyperspsubtriseg2(int yStart, int yEnd)
    {
        if (yStart >= yEnd)
            return;
        fillSpanRows<Depth, K>(this->target(), span, yStart, yEnd, static_cast<const S&>(*this).copyStage());
    }

    void setMipMapLevel(float level, float second)
    {
        mipLevel2 = second;
        dither.rescale(level, this->mipLevel);
    }

    float mipLevel2 = 0.0f;

private:
    template <class Stage>
    void fillTriangle(const std::array<SetupCorner<K>, 3>& corners, const Stage& stage)
    {
        const FrameTarget<Pixel> target = this->target();
        setupTriangle<K>(corners, span, [&](int first, int middle, int end, const auto& turn) {
            fillLitRows<Depth, K>(target, span, first, middle, end, stage, turn);
        });
    }

    template <class Stage>
    void fillRows(int yStart, int yEnd, const Stage& stage)
    {
        if (yStart >= yEnd)
            return;
        // Stages whose products need the saturating truncation only for
        // some lights offer a form without it, taken for the whole triangle.
        if constexpr (requires { stage.inRangeForm(); })
            if (stage.inRange()) {
                fillLitRows<Depth, K>(this->target(), span, yStart, yEnd, stage.inRangeForm());
                return;
            }
        fillLitRows<Depth, K>(this->target(), span, yStart, yEnd, stage);
    }

protected:
    using MapperBase<Self, Pixel>::dither;

    SpanSetup<K> span;
};
