#pragma once
// The overlays' software drawing as it was before its fast forms, kept as a
// plain twin: the tests compare the fast forms with it pixel for pixel and
// overlay_bench times it as the "before" side. It works on the overlay's own
// public state (logo, sine list, twist, bar image), so a twin instance and a
// fast one built alike draw the same frame. Do not speed it up.
#include <cstdint>

class SGI;
class Scroller2D;
class Twisted2D;

class ReferenceOverlays {
public:
    // Twisted2D::twistedBar in software mode: renders the band into t.bar
    // (created at first use) and draws it as a sprite into buffer.
    static void twistedBar(Twisted2D& t, int angle, unsigned int* buffer, int screenWidth, int screenHeight,
                           int palette);
    // The band alone (false when no bar can be drawn).
    static bool renderBand(Twisted2D& t, int angle, int palette);

    // DrawSprite3D::drawSpritePitch: the rectangle clipped and filled as two
    // triangles by the sprite mappers (the twin's own instances).
    static void drawSprite(int* buffer, int pitch, SGI* image, float x, float y, float width, float height, float uf,
                           float vf, float us, float vs, int screenWidth, int screenHeight, int depth, int palette);

    // Scroller2D::updateScroller in software mode: draws s's glyphs and
    // advances its state by dt ms.
    static void updateScroller(Scroller2D& s, unsigned int* buffer, float dt, int screenWidth, int screenHeight);

    // One face column at each depth, as Twisted2D::drawLine, drawLine16 and drawLine8.
    static void drawLine(const Twisted2D& t, unsigned int* source, unsigned int* band, int column, int top,
                         int bottom, int shadeA, int shadeB, int shadeC);
    static void drawLine16(const Twisted2D& t, uint16_t* source, uint16_t* band, int column, int top, int bottom,
                           int shadeA, int shadeB, int shadeC);
    static void drawLine8(const Twisted2D& t, unsigned char* source, unsigned char* band, int column, int top,
                          int bottom);
};
