// The front text: one string in the 8 × 8 font of the font image, laid out in
// a text space 320 units wide and scaled to the picture.
#include "Scene3d.h"

#include "Engine3dSettings.h"
#include "Gl.h"
#include "SGI.h"

#include <GL/gl.h>

namespace {

// Glyph cells of the font image: 16 × 16 cells of 16 × 16 pixels, the glyph
// the 8 × 8 block at (5, 4) of its cell.
constexpr int cellSize = 16;
// Example: code 65 is cell (1, 4), so its glyph starts at pixel (21, 68).
constexpr int glyphSize = 8;
constexpr int glyphColumn = 5;
constexpr int glyphRow = 4;
constexpr float textSpaceWidth = 320.0f;
constexpr int advance = 6;      // text units from one character to the next
constexpr int lineAdvance = 10; // and from one line to the next
// One texel of a 256-wide texture, which is 16 cells of 16 pixels.
constexpr float texelStep = 1.0f / 256.0f;

// Draws one glyph block into the frame, clipped to it. src points at the
// glyph's top-left pixel in an image of the given pitch.
template <class Pixel>
void drawGlyph(Pixel* frame, int W, int H, const Pixel* src, int pitch, int X, int Y, int n, float glyph, bool exact)
{
    // The exact path copies the 8 × 8 block one to one. Otherwise an n × n block is drawn by
    // nearest pixel: with glyph 16, step is 0.5 and each source pixel covers two columns and two
    // rows.
    if (exact) {
        for (int b = 0; b < glyphSize; ++b) {
            const int y = Y + b;
            if (y < 0 || y >= H)
                continue;
            for (int a = 0; a < glyphSize; ++a) {
                const int x = X + a;
                if (x >= 0 && x < W)
                    frame[static_cast<long long>(y) * W + x] = src[b * pitch + a];
            }
        }
        return;
    }
    const float step = glyphSize / glyph;
    float fy = 0.0f;
    for (int b = 0; b < n; ++b, fy += step) {
        const int y = Y + b;
        int gy = static_cast<int>(fy);
        // Clamping to 7 keeps the float sum from reading past the glyph when step × n goes over 8.
        gy = gy < glyphSize ? gy : glyphSize - 1;
        if (y >= 0 && y < H) {
            float fx = 0.0f;
            for (int a = 0; a < n; ++a, fx += step) {
                const int x = X + a;
                int gx = static_cast<int>(fx);
                gx = gx < glyphSize ? gx : glyphSize - 1;
                if (x >= 0 && x < W)
                    frame[static_cast<long long>(y) * W + x] = src[gy * pitch + gx];
            }
        }
    }
}

}  // namespace

// In OpenGL mode the 2D projection and state are set before the empty-text check, so they change
// even when nothing is drawn. The ortho range has y growing downward, the same way as the text
// units.
void Scene3d::drawText()
{
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    const int W = width, H = height;
    const bool openGL = settings->openGLMode == 1;
    if (openGL) {
        Gl& gl = Gl::current();
        const Engine3dSettings::ViewPort v = settings->viewPort(viewPortX, viewPortY, W, H);
        gl.viewport(v.x, v.y, v.width, v.height);
        gl.matrixMode(GL_PROJECTION);
        gl.loadIdentity();
        gl.ortho(0, W, H, 0, 0, 2);
        gl.matrixMode(GL_MODELVIEW);
        gl.loadIdentity();
        gl.disable(GL_DEPTH_TEST);
        gl.disable(GL_BLEND);
    }
    const int length = frontText.getLength();
    SGI* font = fontImageList && fontImageList->getSize() > 0 ? fontImageList->getObject(0) : nullptr;
    if (length == 0 || !font || W < 1 || H < 1)
        return;
    const int x0 = frontTextX + fontXAdd;
    const int y0 = frontTextY + fontYAdd;
    // Example: W 640 gives scale 2 and a 16-pixel glyph; W 320 gives scale 1, the exact copy.
    const float scale = static_cast<float>(W) / textSpaceWidth;
    const float glyph = glyphSize * scale;
    const int n = static_cast<int>(glyph);
    // Example: x0 0 gives 320 / 6 = 53 characters per line. An x0 of 320 or more leaves no room,
    // and nothing is drawn.
    const int perLine = (static_cast<int>(textSpaceWidth) - x0) / advance;
    if (perLine <= 0)
        return;
    const int depth = settings->frameDepth;
    const int fontW = font->getWidth(), fontH = font->getHeight();
    const unsigned char* text = reinterpret_cast<const unsigned char*>(frontText.getString());

    for (int i = 0; i < length; ++i) {
        const int code = text[i];
        // Characters wrap by count alone, with no word breaks.
        const int line = i / perLine, column = i % perLine;
        const float tx = static_cast<float>(x0 + advance * column) * scale;
        const float ty = static_cast<float>(y0 + lineAdvance * line) * scale;
        const int cellX = cellSize * (code % 16) + glyphColumn;
        const int cellY = cellSize * (code / 16) + glyphRow;
        if (openGL) {
            Gl& gl = Gl::current();
            const float s0 = cellX * texelStep, s1 = s0 + glyphSize * texelStep;
            const float t0 = cellY * texelStep, t1 = t0 + glyphSize * texelStep;
            // Each character binds the font texture and draws its own quad, all in opaque white.
            gl.bindTexture(GL_TEXTURE_2D, font->openGLTextureName);
            gl.begin(GL_POLYGON);
            const float corners[4][4] = {{s0, t0, tx, ty},
                                         {s1, t0, tx + glyph, ty},
                                         {s1, t1, tx + glyph, ty + glyph},
                                         {s0, t1, tx, ty + glyph}};
            for (auto const& c : corners) {
                gl.color4f(1.0f, 1.0f, 1.0f, 1.0f);
                gl.texCoord2f(c[0], c[1]);
                gl.vertex4f(c[2], c[3], 0.0f, 1.0f);
            }
            gl.end();
            continue;
        }
        // A font image too small for this glyph draws nothing of it.
        if (!chunkyBuffer || cellX + glyphSize > fontW || cellY + glyphSize > fontH)
            continue;
        // Truncation puts the block on whole pixels; a negative X or Y is kept and clipped inside
        // drawGlyph.
        const int X = static_cast<int>(tx), Y = static_cast<int>(ty);
        // Blocks wholly outside the picture are skipped at once.
        if (X >= W || Y >= H || X + n <= 0 || Y + n <= 0)
            continue;
        // Index of the glyph's top-left pixel, with the font width as pitch.
        const long long origin = static_cast<long long>(cellY) * fontW + cellX;
        const bool exact = scale == 1.0f;
        if (depth == 24) {
            if (const uint32_t* src = font->getBuffer())
                drawGlyph(reinterpret_cast<uint32_t*>(chunkyBuffer), W, H, src + origin, fontW, X, Y, n, glyph, false);
        } else if (depth == 16) {
            if (const uint16_t* src = font->getBuffer16())
                drawGlyph(reinterpret_cast<uint16_t*>(chunkyBuffer), W, H, src + origin, fontW, X, Y, n, glyph, exact);
        } else if (depth == 8) {
            if (const uint8_t* src = font->getBuffer8(paletteNumber))
                drawGlyph(reinterpret_cast<uint8_t*>(chunkyBuffer), W, H, src + origin, fontW, X, Y, n, glyph, exact);
        }
    }
}
