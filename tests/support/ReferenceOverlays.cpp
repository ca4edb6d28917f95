/*
 * Software drawing of the twisted bar and the sine scroller, both built on one textured-sprite
 * path. drawSprite clips a rectangle with DrawSprite3D::clip and fills it as two triangles with
 * the mapper for the frame depth. twistedBar calls renderBand, which clears the band rows of t.bar
 * and redraws each logo column from the faces Twisted2D::columnFaces reports, then draws the bar
 * scaled to the screen. updateScroller draws one glyph per slot along a sine path and advances s's
 * phase, scroll offset and start index.
 */
#include "ReferenceOverlays.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BitmapFont.h"
#include "DrawSprite3D.h"
#include "Scroller2D.h"
#include "TMapareSprite2DLow.h"
#include "TMapareSprite2DLow16.h"
#include "TMapareSprite2DLow8.h"
#include "TPolytri.h"
#include "Twisted2D.h"

namespace {

// Keeps a shaded channel within 0..255.
int clampChannel(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The band is centred in a square bar as wide as the logo, so a usable logo must exist, be
// non-empty and be no taller than it is wide.
bool logoUsable(const Twisted2D& t)
{
    const SGI* logo = t.logo;
    return logo != nullptr && logo->getWidth() > 0 && logo->getHeight() > 0 && logo->getHeight() <= logo->getWidth();
}

// bandRow counts from the top of the band and is shifted down by the band's offset in the bar of
// side b. For example, a 64x32 logo puts band row 0 at bar row 16.
bool inBar(const Twisted2D& t, int column, int bandRow)
{
    const int b = t.logo->getWidth();
    const int row = (b - t.logo->getHeight()) / 2 + bandRow;
    return column >= 0 && column < b && row >= 0 && row < b;
}

// The sum is non-finite whenever any value is NaN or infinite, so one test covers all four.
bool finite(float a, float b, float c, float d) { return std::isfinite(a + b + c + d); }

// One mapper per depth, reused by every drawSprite call.
TMapareSprite2DLow sprite32;
TMapareSprite2DLow16 sprite16;
TMapareSprite2DLow8 sprite8;

template <class Mapper>
void fill(Mapper& mapper, void* frame, int pitch, int screenHeight, const void* texels, SGI* image,
          const SpriteClip& c, float sh, float us, float vs)
{
    mapper.frameBuffer = static_cast<decltype(mapper.frameBuffer)>(frame);
    mapper.zBuffer = nullptr;
    mapper.pitch = pitch;
    mapper.lastRow = screenHeight - 1;
    mapper.textureWidth = image->getWidth();
    mapper.textureHeight = image->getHeight();
    // Screen y grows downward and the mapper's y upward, so rows are flipped against sh.
    const float top = sh - c.y;
    const float bottom = sh - c.y - c.height;
    const float left = c.x;
    const float right = c.x + c.width;
    // Texture coordinates are the clipped u and v scaled by us and vs.
    const float uA = c.uf * us, uB = c.uEnd * us;
    const float vA = c.vf * vs, vB = c.vEnd * vs;
    TPolytri* t = TPolytri::getInstance();
    // All corners sit at the same depth, so the interpolation across each triangle is affine.
    t->z0 = t->z1 = t->z2 = 1.0f;
    t->texels = const_cast<void*>(texels);
    // Sets position, u and v of all three TPolytri corners. The two calls below split the
    // rectangle along its bottom-left to top-right diagonal.
    auto corners = [t](float xa, float ya, float ua, float va, float xb, float yb, float ub, float vb, float xc,
                       float yc, float uc, float vc) {
        t->x0 = xa, t->y0 = ya, t->tu0 = ua, t->tv0 = va;
        t->x1 = xb, t->y1 = yb, t->tu1 = ub, t->tv1 = vb;
        t->x2 = xc, t->y2 = yc, t->tu2 = uc, t->tv2 = vc;
    };
    corners(left, bottom, uA, vB, left, top, uA, vA, right, top, uB, vA);
    mapper.drawtpolyperspsubtri(t);
    corners(right, top, uB, vA, right, bottom, uB, vB, left, bottom, uA, vB);
    mapper.drawtpolyperspsubtri(t);
}

}  // namespace

// Returns without drawing in any of these cases: a null buffer or image, an empty image or screen,
// a pitch below the width, any non-finite input, a rectangle the clip removes, or a clip with
// non-finite texture bounds.
void ReferenceOverlays::drawSprite(int* buffer, int pitch, SGI* image, float x, float y, float width, float height,
                                   float uf, float vf, float us, float vs, int screenWidth, int screenHeight,
                                   int depth, int palette)
{
    if (buffer == nullptr || image == nullptr || image->getWidth() < 1 || image->getHeight() < 1)
        return;
    if (screenWidth < 1 || screenHeight < 1 || pitch < screenWidth)
        return;
    if (!finite(x, y, width, height) || !finite(uf, vf, us, vs))
        return;
    const float sw = static_cast<float>(screenWidth);
    const float sh = static_cast<float>(screenHeight);
    SpriteClip c;
    if (!DrawSprite3D::clip(x, y, width, height, uf, vf, sw, sh, &c) || !finite(c.uf, c.vf, c.uEnd, c.vEnd))
        return;
    // Depth 24 draws from getBuffer, 16 from getBuffer16, and 8 from getBuffer8 (no argument when
    // palette is -1). Any other depth, or a missing texel buffer, draws nothing.
    switch (depth) {
    case 24:
        if (image->getBuffer() != nullptr)
            fill(sprite32, buffer, pitch, screenHeight, image->getBuffer(), image, c, sh, us, vs);
        break;
    case 16:
        if (image->getBuffer16() != nullptr)
            fill(sprite16, buffer, pitch, screenHeight, image->getBuffer16(), image, c, sh, us, vs);
        break;
    case 8: {
        const uint8_t* texels = palette == -1 ? image->getBuffer8() : image->getBuffer8(palette);
        if (texels != nullptr)
            fill(sprite8, buffer, pitch, screenHeight, texels, image, c, sh, us, vs);
        break;
    }
    default:
        break;
    }
}

// Stretches one logo column over the face's rows: row j samples logo row j·lh/n, capped at lh - 1,
// so lh 32 over n 64 shows each logo row twice. Each channel is shifted by 2·shade - 254: shade
// 127 keeps the colour, 0 darkens by 254, 255 brightens by 256.
void ReferenceOverlays::drawLine(const Twisted2D& t, unsigned int* source, unsigned int* band, int column, int top,
                                 int bottom, int shadeA, int shadeB, int shadeC)
{
    const int n = bottom - top;
    // An empty or inverted span, a null buffer or an unusable logo draws nothing.
    if (n <= 0 || source == nullptr || band == nullptr || !logoUsable(t))
        return;
    const int lw = t.logo->getWidth();
    const int lh = t.logo->getHeight();
    const float step = static_cast<float>(lh) / static_cast<float>(n);
    const int tA = 2 * shadeA - 254, tB = 2 * shadeB - 254, tC = 2 * shadeC - 254;
    for (int j = 0; j < n; ++j) {
        // Rows that fall outside the square bar are skipped.
        if (!inBar(t, column, top + j))
            continue;
        const int r = std::min(static_cast<int>(static_cast<float>(j) * step), lh - 1);
        const uint32_t texel = source[r * lw + column];
        const uint32_t red = clampChannel(static_cast<int>((texel >> 16) & 0xFF) + tA);
        const uint32_t green = clampChannel(static_cast<int>((texel >> 8) & 0xFF) + tB);
        const uint32_t blue = clampChannel(static_cast<int>(texel & 0xFF) + tC);
        // The source column and the band share the logo width as their row stride; alpha is forced
        // opaque.
        band[(top + j) * lw + column] = 0xFF000000u | (red << 16) | (green << 8) | blue;
    }
}

// The same stretch and shading for RGB565. Channels widen to 8 bits (5-bit values times 8, 6-bit
// times 4), are shaded and clamped, then narrowed again, so the low bits of a shaded channel are
// dropped.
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

// Palette indices are copied unshaded; only the stretch applies.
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
    // The band is the lh rows centred in the bar, starting (lw - lh)/2 rows down; e.g. lw 256 and
    // lh 64 start at row 96, pixel offset 24576.
    const int bandOffset = (lw - lh) / 2 * lw;
    const size_t bandPixels = static_cast<size_t>(lh) * lw;
    // Under OpenGL the band is built at 24 bits, otherwise at the frame depth. A missing logo
    // buffer at that depth, or a depth other than 8, 16 or 24, fails.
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
    // The bar is made lw by lw on first use. An existing bar of any other size makes the call
    // fail.
    if (t.bar == nullptr)
        t.bar = new SGI(lw, lw);
    SGI* bar = t.bar;
    if (bar->getWidth() != lw || bar->getHeight() != lw)
        return false;
    uint32_t* band32 = bar->getBuffer() != nullptr ? bar->getBuffer() + bandOffset : nullptr;
    uint16_t* band16 = bar->getBuffer16() != nullptr ? bar->getBuffer16() + bandOffset : nullptr;
    uint8_t* band8 = bar->getBuffer8() != nullptr ? bar->getBuffer8() + bandOffset : nullptr;
    // The bar needs a buffer at the same depth as the source.
    if ((source32 && !band32) || (source16 && !band16) || (source8 && !band8))
        return false;
    // Only the band rows are cleared; the bar rows above and below keep their contents.
    if (source32)
        std::memset(band32, 0, bandPixels * 4);
    else if (source16)
        std::memset(band16, 0, bandPixels * 2);
    else
        std::memset(band8, 0, bandPixels);

    Twisted2D::Face faces[4];
    for (int x = 0; x < lw; ++x) {
        // Each of the n faces of a column becomes one line call, with the face's shade on all
        // three channels.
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

// Layout is in 640x480 units scaled to the screen: a 256x128 bar, centred horizontally and 50
// units down. For example, W 1280 and H 960 give a 512x256 sprite at x 384, y 100.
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
    // u starts at 0 scaled by the bar width. bandStart is passed as the starting v and bandEnd as
    // the v scale.
    const float b = static_cast<float>(t.bar->getWidth());
    const float f0 = t.bandStart();
    const float e = t.bandEnd();
    drawSprite(reinterpret_cast<int*>(buffer), W, t.bar, static_cast<float>(bx), static_cast<float>(by), bw, bh, 0.0f,
               f0, b, e, W, H, t.frameDepth, -1);
}

void ReferenceOverlays::updateScroller(Scroller2D& s, unsigned int* buffer, float dt, int W, int H)
{
    const char* chars = s.text != nullptr ? s.text->getString() : nullptr;
    // A missing or empty text draws nothing and leaves s unchanged.
    if (chars == nullptr || s.text->getLength() <= 0)
        return;
    const float xs = static_cast<float>(W) / 640.0f;
    const float ys = static_cast<float>(H) / 480.0f;
    const float gw = xs * 32.0f;
    const float gh = ys * 32.0f;

    // The wrap test runs before dt is added, so the phase can briefly pass 360.
    if (s.wavePhase >= 360.0f)
        s.wavePhase = 0.0f;
    s.wavePhase = s.wavePhase + dt;

    const float amplitude = ys * 100.0f;
    const float centre = ys * 270.0f;
    const float step = ys * 4.0f;
    // characterOffset restarts on each call and grows by 4·ys per slot, so at 480 rows adjacent
    // glyphs sit 4 degrees apart on the wave.
    s.characterOffset = 0.0f;
    int pos = s.startIndex;
    for (int i = 0; i < Scroller2D::slots; ++i) {
        unsigned char ch = static_cast<unsigned char>(chars[pos]);
        // On the terminating zero the text wraps: the slot shows the first character and reading
        // continues from index 1, so the text repeats across the slots.
        if (ch == 0) {
            ch = static_cast<unsigned char>(chars[0]);
            pos = 1;
        } else {
            pos = pos + 1;
        }
        s.characterOffset = s.characterOffset + step;
        const float angle = (s.wavePhase + s.characterOffset) * 3.1415927f / 180.0f;
        // Slots are one glyph width apart, moved left by the sub-glyph scroll offset; y is centre
        // ± amplitude, 270 ± 100 units.
        const float x = static_cast<float>(i) * gw - xs * s.scrollOffset;
        const float y = static_cast<float>(std::sin(static_cast<double>(angle)) * amplitude + centre);
        SGI* glyph = BitmapFont::glyph(s.glyphs, ch);
        // A character without a glyph leaves its slot empty, but the wave still advances past it.
        if (glyph == nullptr)
            continue;
        drawSprite(reinterpret_cast<int*>(buffer), W, glyph, x, y, gw, gh, 0.0f, 0.0f,
                   static_cast<float>(glyph->getWidth()), static_cast<float>(glyph->getHeight()), W, H, s.frameDepth,
                   -1);
    }

    // After 31 units of scroll, the offset drops by 31 and the text start moves one character,
    // back to 0 at the terminator. The frame that wraps adds no dt.
    if (s.scrollOffset >= 31.0f) {
        s.scrollOffset = s.scrollOffset - 31.0f;
        s.startIndex = s.startIndex + 1;
        if (chars[s.startIndex] == 0)
            s.startIndex = 0;
    } else {
        s.scrollOffset = s.scrollOffset + dt;
    }
}
