// The frame copy from the current scene's chunky buffer into the display
// surface, with nearest-neighbour resampling by running single-precision sums.
#include "Engine3dMain.h"
#include "Scene3d.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

struct CopyPlan {
    enum Kind { Plain, Rows, Resample };
    Kind kind = Plain;
    int stride = 0;  // source pixels between rows
    int sourceWidth = 0;
    int sourceHeight = 0;
};

CopyPlan planCopy(int mode, int sw, int sh, int ew, int eh, int w, int h)
{
    bool const scaled = sw != -1;
    switch (mode) {
    case 0:
        if (!scaled || (sw == ew && sh == eh))
            return {CopyPlan::Plain, ew, ew, eh};
        return {CopyPlan::Resample, sw, sw, sh};
    case 1:
        if (!scaled)
            return {CopyPlan::Resample, ew, ew, eh};
        if (sw == w && sh == h)
            return {CopyPlan::Rows, w, w, h};
        return {CopyPlan::Resample, sw, sw, sh};
    case 2:
        // The chunky buffer holds only the scale resolution when one is set.
        if (scaled)
            return {CopyPlan::Resample, sw, sw, sh};
        return {CopyPlan::Resample, ew, ew, eh};
    default:
        return {CopyPlan::Plain, ew, ew, eh};
    }
}

struct Same {
    template <class T>
    T operator()(T v) const { return v; }
};

struct To565 {
    uint16_t operator()(uint32_t v) const
    {
        uint32_t const r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        return static_cast<uint16_t>(((r << 8) & 0xF800) | ((g << 3) & 0x07E0) | (b >> 3));
    }
};

// One output row from one source row through the column table; a row that
// needs no resampling nor conversion is a plain copy.
template <class In, class Out, class Convert>
void resampleRow(In const* line, Out* target, int w, int const* columns, bool identity, Convert convert,
                 ResampleColumns const* table = nullptr, In const* ahead = nullptr)
{
    if (identity) {
        if constexpr (std::is_same_v<In, Out> && std::is_same_v<Convert, Same>) {
            std::memcpy(target, line, static_cast<size_t>(w) * sizeof(Out));
        } else {
            for (int x = 0; x < w; ++x)
                target[x] = convert(line[x]);
        }
        return;
    }
    if constexpr (std::is_same_v<In, Out> && std::is_same_v<Convert, Same> && sizeof(In) == 4) {
        table->row32(line, target, ahead);
    } else if constexpr (std::is_same_v<In, Out> && std::is_same_v<Convert, Same> && sizeof(In) == 2) {
        table->row16(line, target, ahead);
    } else {
        for (int x = 0; x < w; ++x)
            target[x] = convert(line[columns[x]]);
    }
}

// Resample: positions come from running sums, so a step of 1.0 is exact
// and other steps repeat or drop rows and columns as the sums round. An
// output row from the same source row as the one above is that row again.
template <class In, class Out, class Convert>
void resample(In const* src, int stride, int sw, int sh, Out* out, int w, int h, int pitch, Convert convert,
              ResampleColumns& table)
{
    if (h <= 0 || w <= 0 || sw <= 0 || sh <= 0)
        return;
    int const* columns = table.columnsFor(sw, w);
    bool const identity = table.identity();
    float const yStep = static_cast<float>(sh) / static_cast<float>(h);
    float fy = 0.0f;
    int previousRow = -1;
    Out const* previous = nullptr;
    int row = 0;
    for (int y = 0; y < h; ++y) {
        Out* target = out + static_cast<long>(y) * pitch;
        fy += yStep;
        // The next output row's source row, from the same running sum.
        int const next = std::min(static_cast<int>(fy), sh - 1);
        In const* ahead = y + 1 < h && next != row ? src + static_cast<long>(next) * stride : nullptr;
        if (row == previousRow)
            std::memmove(target, previous, static_cast<size_t>(w) * sizeof(Out));
        else
            resampleRow(src + static_cast<long>(row) * stride, target, w, columns, identity, convert, &table, ahead);
        previousRow = row;
        previous = target;
        row = next;
    }
}

template <class In, class Out, class Convert>
void copyRows(In const* src, int stride, Out* out, int w, int h, int pitch, Convert convert)
{
    for (int y = 0; y < h; ++y)
        resampleRow(src + static_cast<long>(y) * stride, out + static_cast<long>(y) * pitch, w, nullptr, true,
                    convert);
}

// In and Out are the pixel types as the buffers hold them.
template <class In, class Out, class Convert>
void copyFrame(Engine3dMain& main, void* outBuffer, int w, int h, int mode, int pitch, Convert convert,
               bool wordPlainCopy)
{
    Scene3d* scene = main.currentScene();
    if (!scene || !scene->chunkyBuffer || !outBuffer)
        return;
    In const* src = reinterpret_cast<In const*>(scene->chunkyBuffer);
    Out* out = static_cast<Out*>(outBuffer);
    if (pitch <= 0)
        pitch = w;
    CopyPlan const plan = planCopy(mode, scene->scaleResolutionWidth, scene->scaleResolutionHeight, main.width,
                                   main.height, w, h);
    switch (plan.kind) {
    case CopyPlan::Plain: {
        long const pixels = static_cast<long>(main.width) * main.height;
        if (pixels <= 0)
            return;
        if (wordPlainCopy) {
            // Whole 32-bit words only, as the frame copy always did.
            long const perWord = 4 / static_cast<long>(sizeof(In));
            std::memcpy(out, src, static_cast<size_t>(pixels / perWord) * 4);
        } else {
            copyRows(src, main.width, out, main.width, main.height, main.width, convert);
        }
        return;
    }
    case CopyPlan::Rows:
        copyRows(src, plan.stride, out, w, h, pitch, convert);
        return;
    case CopyPlan::Resample:
        resample(src, plan.stride, plan.sourceWidth, plan.sourceHeight, out, w, h, pitch, convert,
                 main.copyColumns);
        return;
    }
}

}  // namespace

void Engine3dMain::sceneDrawnSize(int* w, int* h)
{
    *w = width;
    *h = height;
    Scene3d* scene = currentScene();
    if (scene && scene->scaleResolutionWidth != -1) {
        *w = scene->scaleResolutionWidth;
        *h = scene->scaleResolutionHeight;
    }
}

void Engine3dMain::copyScreenBufferAndResize8(char* out, int w, int h, int mode, int pitch)
{
    copyFrame<uint8_t, uint8_t>(*this, out, w, h, mode, pitch, Same(), true);
}

void Engine3dMain::copyScreenBufferAndResize16(short* out, int w, int h, int mode, int pitch)
{
    copyFrame<uint16_t, uint16_t>(*this, out, w, h, mode, pitch, Same(), true);
}

void Engine3dMain::copyScreenBufferAndResize32(int* out, int w, int h, int mode, int pitch)
{
    if (scenePlayer != 1)
        return;
    copyFrame<uint32_t, uint32_t>(*this, out, w, h, mode, pitch, Same(), false);
}

void Engine3dMain::copyScreenBufferAndResize32to16(unsigned short* out, int w, int h, int mode, int pitch)
{
    copyFrame<uint32_t, uint16_t>(*this, out, w, h, mode, pitch, To565(), false);
}
