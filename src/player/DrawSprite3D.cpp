/*
 * Draws a textured screen rectangle, either into a software frame or as an OpenGL quad. The
 * software path checks its inputs and clips the rectangle to the screen, moving the texture start
 * and end fractions with it. It then fills through the drawer's mapper for the frame depth:
 * SpriteFill first tries one rectangle, and otherwise the shape is split into two triangles built
 * in the shared TPolytri. The OpenGL path binds the image's texture, optionally re-uploads its
 * pixels, and sends four textured vertices. The overloads only supply defaults: the whole image,
 * the screen width as pitch, or float screen sizes truncated to int.
 */
#include "DrawSprite3D.h"

#include <cmath>

#include "Gl.h"
#include "SpriteFill.h"
#include "TPolytri.h"

namespace {

// Created on the first getInstance call; nothing here deletes it.
DrawSprite3D* drawSprite3D = nullptr;

// Any NaN or infinity carries into the sum, so one isfinite test covers all four values; finite
// values whose sum overflows to infinity are rejected too.
bool finite(float a, float b, float c, float d) { return std::isfinite(a + b + c + d); }

}  // namespace

DrawSprite3D* DrawSprite3D::getInstance()
{
    if (drawSprite3D == nullptr)
        drawSprite3D = new DrawSprite3D();
    return drawSprite3D;
}

bool DrawSprite3D::clip(float x, float y, float width, float height, float uf, float vf, float sw, float sh,
                        SpriteClip* out)
{
    // Touching an edge exactly counts as off screen: a rectangle with x + width == 0 or x == sw
    // draws nothing.
    if (x + width <= 0.0f || x >= sw || y + height <= 0.0f || y >= sh)
        return false;
    float uEnd = 1.0f;
    float vEnd = 1.0f;
    if (x < 0.0f) {
        const float cut = -x;
        // The texture start moves by the cut share of the width. Example: x = -10, width = 40
        // gives uf += 0.25, width 30, x 0.
        uf = uf + cut / width;
        width = width - cut;
        x = 0.0f;
    }
    if (y < 0.0f) {
        const float cut = -y;
        vf = vf + cut / height;
        height = height - cut;
        y = 0.0f;
    }
    if (x + width >= sw) {
        // Example with no left cut: x = 300, width = 40, sw = 320 gives cut 20, uEnd 0.5 and width
        // 20. An edge that lands exactly on sw gives cut 0 and leaves uEnd at 1.
        const float cut = x + width - sw;
        uEnd = 1.0f - cut / width;
        width = width - cut;
    }
    if (y + height >= sh) {
        const float cut = y + height - sh;
        vEnd = 1.0f - cut / height;
        height = height - cut;
    }
    *out = SpriteClip{x, y, width, height, uf, vf, uEnd, vEnd};
    return true;
}

template <class Mapper>
void DrawSprite3D::fill(Mapper& mapper, void* frame, int pitch, int screenHeight, const void* texels, SGI* image,
                        const SpriteClip& c, float sh, float us, float vs)
{
    mapper.frameBuffer = static_cast<decltype(mapper.frameBuffer)>(frame);
    mapper.zBuffer = nullptr;
    mapper.pitch = pitch;
    // lastRow is the index of the last frame row, e.g. 199 for a 200-row frame.
    mapper.lastRow = screenHeight - 1;
    mapper.textureWidth = image->getWidth();
    mapper.textureHeight = image->getHeight();

    // The mappers count rows from the bottom of the frame.
    const float top = sh - c.y;
    // Example: sh = 200, c.y = 20, c.height = 50 gives top 180 and bottom 130.
    const float bottom = sh - c.y - c.height;
    const float left = c.x;
    const float right = c.x + c.width;
    // Fractions become texel coordinates here: with us = 64 and a left cut that left uf = 0.25, uA
    // is 16.
    const float uA = c.uf * us, uB = c.uEnd * us;
    const float vA = c.vf * vs, vB = c.vEnd * vs;

    // When rectangle reports that it drew the shape, TPolytri is never written.
    if (SpriteFill::rectangle(mapper, texels, left, bottom, right, top, uA, uB, vA, vB))
        return;
    TPolytri* t = TPolytri::getInstance();
    t->z0 = t->z1 = t->z2 = 1.0f;
    t->texels = const_cast<void*>(texels);
    auto corners = [t](float xa, float ya, float ua, float va, float xb, float yb, float ub, float vb, float xc,
                       float yc, float uc, float vc) {
        t->x0 = xa, t->y0 = ya, t->tu0 = ua, t->tv0 = va;
        t->x1 = xb, t->y1 = yb, t->tu1 = ub, t->tv1 = vb;
        t->x2 = xc, t->y2 = yc, t->tu2 = uc, t->tv2 = vc;
    };
    // First triangle: bottom-left, top-left, top-right. v runs against y, so the bottom row gets
    // vB and the top row gets vA, because y counts up from the frame bottom here.
    corners(left, bottom, uA, vB, left, top, uA, vA, right, top, uB, vA);
    // The first triangle is copied out before corners overwrites it, since both triangles are
    // built in the same singleton.
    const TPolytri first = *t;
    // Second triangle: top-right, bottom-right, bottom-left, sharing the bottom-left to top-right
    // diagonal with the first.
    corners(right, top, uB, vA, right, bottom, uB, vB, left, bottom, uA, vB);
    SpriteFill::pair(mapper, first, *t);
}

void DrawSprite3D::drawSpritePitch(int* buffer, int pitch, SGI* image, float x, float y, float width, float height,
                                   float uf, float vf, float us, float vs, int screenWidth, int screenHeight,
                                   int depth, int palette)
{
    if (buffer == nullptr || image == nullptr || image->getWidth() < 1 || image->getHeight() < 1)
        return;
    // A pitch below the width would make rows overlap, so it is rejected along with an empty
    // screen.
    if (screenWidth < 1 || screenHeight < 1 || pitch < screenWidth)
        return;
    if (!finite(x, y, width, height) || !finite(uf, vf, us, vs))
        return;
    const float sw = static_cast<float>(screenWidth);
    const float sh = static_cast<float>(screenHeight);
    SpriteClip c;
    // The clipped fractions are tested again because clip divides by the rectangle's width and
    // height.
    if (!clip(x, y, width, height, uf, vf, sw, sh, &c) || !finite(c.uf, c.vf, c.uEnd, c.vEnd))
        return;

    // The frame arrives as int* at every depth; fill casts it to the chosen mapper's own pixel
    // type.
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
        // Any palette other than -1 asks the image for its copy made with that palette, which may
        // be null and then draws nothing.
        const uint8_t* texels = palette == -1 ? image->getBuffer8() : image->getBuffer8(palette);
        if (texels != nullptr)
            fill(sprite8, buffer, pitch, screenHeight, texels, image, c, sh, us, vs);
        break;
    }
    default:
        break;
    }
}

void DrawSprite3D::drawSpritePitch(int* buffer, int pitch, SGI* image, float x, float y, float width, float height,
                                   int screenWidth, int screenHeight, int depth, int palette)
{
    if (image == nullptr)
        return;
    // Whole image: start fractions 0 and the image's pixel size as the scale, so u runs over
    // 0..width and v over 0..height texels.
    drawSpritePitch(buffer, pitch, image, x, y, width, height, 0.0f, 0.0f, static_cast<float>(image->getWidth()),
                    static_cast<float>(image->getHeight()), screenWidth, screenHeight, depth, palette);
}

void DrawSprite3D::drawSprite(int* buffer, SGI* image, float x, float y, float width, float height, float uf,
                              float vf, float us, float vs, int screenWidth, int screenHeight, int depth, int palette)
{
    // The screen width doubles as the pitch, so rows lie back to back.
    drawSpritePitch(buffer, screenWidth, image, x, y, width, height, uf, vf, us, vs, screenWidth, screenHeight, depth,
                    palette);
}

void DrawSprite3D::drawSprite(int* buffer, SGI* image, float x, float y, float width, float height, int screenWidth,
                              int screenHeight, int depth, int palette)
{
    drawSpritePitch(buffer, screenWidth, image, x, y, width, height, screenWidth, screenHeight, depth, palette);
}

void DrawSprite3D::drawSpriteUpdateBuffer(int* buffer, SGI* image, float x, float y, float width, float height,
                                          float uf, float vf, float us, float vs, float screenWidth,
                                          float screenHeight, int depth, int palette)
{
    // Only the screen size is checked here, because converting a NaN or infinite float to int is
    // undefined; the rest is checked further down. Truncation turns 320.9 into 320.
    if (!finite(screenWidth, screenHeight, 0.0f, 0.0f))
        return;
    drawSprite(buffer, image, x, y, width, height, uf, vf, us, vs, static_cast<int>(screenWidth),
               static_cast<int>(screenHeight), depth, palette);
}

void DrawSprite3D::drawSpriteUpdateBuffer(int* buffer, SGI* image, float x, float y, float width, float height,
                                          float screenWidth, float screenHeight, int depth, int palette)
{
    if (!finite(screenWidth, screenHeight, 0.0f, 0.0f))
        return;
    drawSprite(buffer, image, x, y, width, height, static_cast<int>(screenWidth), static_cast<int>(screenHeight),
               depth, palette);
}

void DrawSprite3D::drawSpriteOpenGL(SGI* image, float x, float y, float width, float height, float s0, float t0,
                                    float s1, float t1)
{
    if (image == nullptr)
        return;
    Gl::current().bindTexture(GL_TEXTURE_2D, image->openGLTextureName);
    quad(x, y, width, height, s0, t0, s1, t1);
}

void DrawSprite3D::quad(float x, float y, float width, float height, float s0, float t0, float s1, float t1)
{
    Gl& gl = Gl::current();
    gl.begin(GL_POLYGON);
    // Each row holds s, t, x, y, from the top-left corner clockwise for y growing downwards; every
    // vertex gets opaque white as its color.
    const float corners[4][4] = {{s0, t0, x, y},
                                 {s1, t0, x + width, y},
                                 {s1, t1, x + width, y + height},
                                 {s0, t1, x, y + height}};
    for (const auto& c : corners) {
        gl.color4f(1.0f, 1.0f, 1.0f, 1.0f);
        gl.texCoord2f(c[0], c[1]);
        gl.vertex4f(c[2], c[3], 0.0f, 1.0f);
    }
    gl.end();
}

void DrawSprite3D::drawSpriteOpenGL(SGI* image, float x, float y, float width, float height)
{
    // s and t from 0 to 1 cover the whole texture.
    drawSpriteOpenGL(image, x, y, width, height, 0.0f, 0.0f, 1.0f, 1.0f);
}

void DrawSprite3D::drawSpriteOpenGLUpdateBuffer(SGI* image, float x, float y, float width, float height, float s0,
                                                float t0, float s1, float t1)
{
    if (image == nullptr)
        return;
    Gl& gl = Gl::current();
    gl.bindTexture(GL_TEXTURE_2D, image->openGLTextureName);
    // Without pixels there is nothing to upload; the quad shows the old texture.
    if (image->getBuffer() != nullptr)
        gl.texSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image->getWidth(), image->getHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                         image->getBuffer());
    quad(x, y, width, height, s0, t0, s1, t1);
}

void DrawSprite3D::drawSpriteOpenGLUpdateBuffer(SGI* image, float x, float y, float width, float height)
{
    drawSpriteOpenGLUpdateBuffer(image, x, y, width, height, 0.0f, 0.0f, 1.0f, 1.0f);
}
