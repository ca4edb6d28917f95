#include "ReferenceOverlays.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DrawSprite3D.h"
#include "Twisted2D.h"

namespace {

int clampChannel(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

bool logoUsable(const Twisted2D& t)
{
    const SGI* logo = t.logo;
    return logo != nullptr && logo->getWidth() > 0 && logo->getHeight() > 0 && logo->getHeight() <= logo->getWidth();
}

bool inBar(const Twisted2D& t, int column, int bandRow)
{
    const int b = t.logo->getWidth();
    const int row = (b - t.logo->getHeight()) / 2 + bandRow;
    return column >= 0 && column < b && row >= 0 && row < b;
}

}  // namespace

void ReferenceOverlays::drawLine(const Twisted2D& t, unsigned int* source, unsigned int* band, int column, int top,
                                 int bottom, int shadeA, int shadeB, int shadeC)
{
    const int n = bottom - top;
    if (n <= 0 || source == nullptr || band == nullptr || !logoUsable(t))
        return;
    const int lw = t.logo->getWidth();
    const int lh = t.logo->getHeight();
    const float step = static_cast<float>(lh) / static_cast<float>(n);
    const int tA = 2 * shadeA - 254, tB = 2 * shadeB - 254, tC = 2 * shadeC - 254;
    for (int j = 0; j < n; ++j) {
        if (!inBar(t, column, top + j))
            continue;
        const int r = std::min(static_cast<int>(static_cast<float>(j) * step), lh - 1);
        const uint32_t texel = source[r * lw + column];
        const uint32_t red = clampChannel(static_cast<int>((texel >> 16) & 0xFF) + tA);
        const uint32_t green = clampChannel(static_cast<int>((texel >> 8) & 0xFF) + tB);
        const uint32_t blue = clampChannel(static_cast<int>(texel & 0xFF) + tC);
        band[(top + j) * lw + column] = 0xFF000000u | (red << 16) | (green << 8) | blue;
    }
}

void ReferenceOverlays::drawLine16(const Twisted2D& t, uint16_t* source, uint16_t* band, int column, int top,
                                   int bottom, int shadeA, int shadeB, int shadeC)
{
    const int n = bottom - top;
    if (n <= 0 || source == nullptr || band == nullptr || !logoUsable(t))
        return;
    const int lw = t.logo->getWidth();
    const int lh = t.logo->getHeight();
    const float step = static_cast<float>(lh) / static_cast<float>(n);
    const int tA = 2 * shadeA - 254, tB = 2 * shadeB - 254, tC = 2 * shadeC - 254;
    for (int j = 0; j < n; ++j) {
        if (!inBar(t, column, top + j))
            continue;
        const int r = std::min(static_cast<int>(static_cast<float>(j) * step), lh - 1);
        const int texel = source[r * lw + column];
        const int red = clampChannel(((texel >> 11) & 31) * 8 + tA);
        const int green = clampChannel(((texel >> 5) & 63) * 4 + tB);
        const int blue = clampChannel((texel & 31) * 8 + tC);
        band[(top + j) * lw + column] = static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
    }
}

void ReferenceOverlays::drawLine8(const Twisted2D& t, unsigned char* source, unsigned char* band, int column, int top,
                                  int bottom)
{
    const int n = bottom - top;
    if (n <= 0 || source == nullptr || band == nullptr || !logoUsable(t))
        return;
    const int lw = t.logo->getWidth();
    const int lh = t.logo->getHeight();
    const float step = static_cast<float>(lh) / static_cast<float>(n);
    for (int j = 0; j < n; ++j) {
        if (!inBar(t, column, top + j))
            continue;
        const int r = std::min(static_cast<int>(static_cast<float>(j) * step), lh - 1);
        band[(top + j) * lw + column] = source[r * lw + column];
    }
}

bool ReferenceOverlays::renderBand(Twisted2D& t, int angle, int palette)
{
    if (!logoUsable(t))
        return false;
    SGI* logo = t.logo;
    const int lw = logo->getWidth();
    const int lh = logo->getHeight();
    const int bandOffset = (lw - lh) / 2 * lw;
    const size_t bandPixels = static_cast<size_t>(lh) * lw;
    const int depth = t.openGL ? 24 : t.frameDepth;
    uint32_t* source32 = nullptr;
    uint16_t* source16 = nullptr;
    uint8_t* source8 = nullptr;
    if (depth == 24)
        source32 = logo->getBuffer();
    else if (depth == 16)
        source16 = logo->getBuffer16();
    else if (depth == 8)
        source8 = logo->getBuffer8(palette);
    if (source32 == nullptr && source16 == nullptr && source8 == nullptr)
        return false;
    if (t.bar == nullptr)
        t.bar = new SGI(lw, lw);
    SGI* bar = t.bar;
    if (bar->getWidth() != lw || bar->getHeight() != lw)
        return false;
    uint32_t* band32 = bar->getBuffer() != nullptr ? bar->getBuffer() + bandOffset : nullptr;
    uint16_t* band16 = bar->getBuffer16() != nullptr ? bar->getBuffer16() + bandOffset : nullptr;
    uint8_t* band8 = bar->getBuffer8() != nullptr ? bar->getBuffer8() + bandOffset : nullptr;
    if ((source32 && !band32) || (source16 && !band16) || (source8 && !band8))
        return false;
    if (source32)
        std::memset(band32, 0, bandPixels * 4);
    else if (source16)
        std::memset(band16, 0, bandPixels * 2);
    else
        std::memset(band8, 0, bandPixels);

    Twisted2D::Face faces[4];
    for (int x = 0; x < lw; ++x) {
        const int n = t.columnFaces(x, angle, faces);
        for (int f = 0; f < n; ++f) {
            const Twisted2D::Face& face = faces[f];
            if (source32)
                drawLine(t, source32, band32, x, face.top, face.bottom, face.shade, face.shade, face.shade);
            else if (source16)
                drawLine16(t, source16, band16, x, face.top, face.bottom, face.shade, face.shade, face.shade);
            else
                drawLine8(t, source8, band8, x, face.top, face.bottom);
        }
    }
    return true;
}

void ReferenceOverlays::twistedBar(Twisted2D& t, int angle, unsigned int* buffer, int W, int H, int palette)
{
    if (!renderBand(t, angle, palette))
        return;
    const float xs = static_cast<float>(W) / 640.0f;
    const float ys = static_cast<float>(H) / 480.0f;
    const float bw = xs * 256.0f;
    const float bh = ys * 128.0f;
    const int bx = static_cast<int>(static_cast<float>(W / 2) - 0.5f * bw);
    const int by = static_cast<int>(ys * 50.0f);
    const float b = static_cast<float>(t.bar->getWidth());
    const float f0 = t.bandStart();
    const float e = t.bandEnd();
    DrawSprite3D::getInstance()->drawSpriteUpdateBuffer(reinterpret_cast<int*>(buffer), t.bar, static_cast<float>(bx),
                                                        static_cast<float>(by), bw, bh, 0.0f, f0, b, e,
                                                        static_cast<float>(W), static_cast<float>(H), t.frameDepth, -1);
}
