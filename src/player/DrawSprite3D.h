#pragma once
// Sprite drawer of the 2D overlays: a textured screen rectangle.
// Software: the rectangle is clipped to the frame and filled as two
// triangles with the rows and texels of the sprite mapper of the frame depth
// (SpriteFill; texel 0 leaves the frame untouched; no depth test or write). OpenGL: one textured quad
// through Gl::current(); the caller sets the projection and blending.
//
// Rectangle: top-left x, y and width, height in pixels, y growing
// downwards. Texture window: u from uf·us to us and v from vf·vs to vs
// (the whole image with uf = vf = 0 and us, vs its width and height).
// Frame: screenWidth × screenHeight pixels, rows screenWidth apart (the
// pitch overloads take a wider row), at depth 24 (0x00RRGGBB words),
// 16 (RGB565) or 8 (palette indices); any other depth draws nothing.
// palette -1 takes the image's own 8-bit buffer, else the copy for that
// scene palette. A null buffer or image, a missing texel buffer, an empty
// image or a non-finite rectangle draws nothing.
// The three mappers are the drawer's own (not the mapper singletons) and
// keep the buffer and sizes of the last fill. Main thread only; a fill
// through triangles overwrites the shared TPolytri (a scaled upright one,
// filled as one rectangle with the same pixels, leaves it as it was).
#include "SGI.h"
#include "TMapareSprite2DLow.h"
#include "TMapareSprite2DLow16.h"
#include "TMapareSprite2DLow8.h"

// The rectangle after clipping; uEnd and vEnd are the fractions of us and
// vs at the right and bottom edges.
struct SpriteClip {
    float x, y, width, height;
    float uf, vf, uEnd, vEnd;
};

class DrawSprite3D {
public:
    static DrawSprite3D* getInstance();

    void drawSprite(int* buffer, SGI* image, float x, float y, float width, float height, float uf, float vf,
                    float us, float vs, int screenWidth, int screenHeight, int depth, int palette);
    void drawSprite(int* buffer, SGI* image, float x, float y, float width, float height, int screenWidth,
                    int screenHeight, int depth, int palette);
    // As drawSprite, into a frame whose rows lie pitch pixels apart
    // (pitch >= screenWidth); pixels beyond screenWidth are never written.
    void drawSpritePitch(int* buffer, int pitch, SGI* image, float x, float y, float width, float height, float uf,
                         float vf, float us, float vs, int screenWidth, int screenHeight, int depth, int palette);
    void drawSpritePitch(int* buffer, int pitch, SGI* image, float x, float y, float width, float height,
                         int screenWidth, int screenHeight, int depth, int palette);

    // The same with the screen size given as floats (truncated).
    void drawSpriteUpdateBuffer(int* buffer, SGI* image, float x, float y, float width, float height, float uf,
                                float vf, float us, float vs, float screenWidth, float screenHeight, int depth,
                                int palette);
    void drawSpriteUpdateBuffer(int* buffer, SGI* image, float x, float y, float width, float height,
                                float screenWidth, float screenHeight, int depth, int palette);

    // Quad (s0, t0) at (x, y) .. (s1, t1) at (x + width, y + height).
    void drawSpriteOpenGL(SGI* image, float x, float y, float width, float height, float s0, float t0, float s1,
                          float t1);
    void drawSpriteOpenGL(SGI* image, float x, float y, float width, float height);
    // Uploads the image's 32-bit pixels into its texture, then the quad.
    void drawSpriteOpenGLUpdateBuffer(SGI* image, float x, float y, float width, float height, float s0, float t0,
                                      float s1, float t1);
    void drawSpriteOpenGLUpdateBuffer(SGI* image, float x, float y, float width, float height);

    // Kept for callers of the original interface; they do nothing.
    void init() {}
    void drawSpriteColorMaskOpenGL(float, float) {}
    void drawSpriteOpenGL2(SGI*, float, float, float, float, float, float, int) {}

    // Clips the rectangle to sw × sh: left, top, right, bottom in that order.
    // False when nothing of it is on the screen.
    static bool clip(float x, float y, float width, float height, float uf, float vf, float sw, float sh,
                     SpriteClip* out);

    TMapareSprite2DLow sprite32;
    TMapareSprite2DLow16 sprite16;
    TMapareSprite2DLow8 sprite8;

private:
    // glBegin .. glEnd of the quad, on the texture bound.
    static void quad(float x, float y, float width, float height, float s0, float t0, float s1, float t1);
    template <class Mapper>
    void fill(Mapper& mapper, void* frame, int pitch, int screenHeight, const void* texels, SGI* image,
              const SpriteClip& c, float screenHeightF, float us, float vs);
};
