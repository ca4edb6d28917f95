#pragma once
// The twisted bar: the logo "data/texturer/logo.rgb" drawn as a square bar
// turning about its horizontal axis, its twist along the length growing and
// shrinking. Each frame the visible faces are rendered column by column
// into the logo band of a square work image (the bar image, logo width on
// each side), and the band is drawn as one sprite or OpenGL quad near the
// top of the screen (256 × 128 at (192, 50) on 640 × 480, scaled).
//
// Pixels of the bar image: 32-bit words at depth 24 and in OpenGL mode
// (alpha 0xFF where a face is drawn), RGB565 at 16, palette indices at 8;
// 0 is transparent. The faces are shaded at 24 and 16 bits, copied at 8
// (from the logo's copy for the scene palette).
// No bar is drawn while the logo is missing, empty, taller than wide, or
// lacks the buffer of the frame depth (at 8: the copy for the palette).
// Column phases and sine indices are taken modulo 360 degrees, so any twist
// factor or angle reads inside the sine list.
// The instance owns the logo, the sine list and the bar image. Main thread only.
#include "FloatArrayList.h"
#include "SGI.h"

class Twisted2D {
public:
    Twisted2D(bool openGL, int screenWidth, int bpp);
    ~Twisted2D();
    Twisted2D(Twisted2D const&) = delete;
    Twisted2D& operator=(Twisted2D const&) = delete;

    // OpenGL mode: the bar image at once (software mode: at the first frame).
    void createTwistedBarSGIOpenGL();
    void generateOpenGLTexture();

    // Draws the bar at the current angle, then advances angle and twist by
    // dt ms. buffer: the software frame (null in OpenGL mode); palette: the
    // scene palette whose logo copy is used at depth 8.
    void twistedbarLoop(int* buffer, float dt, int screenWidth, int screenHeight, int palette);
    void twistedBar(int angle, unsigned int* buffer, int screenWidth, int screenHeight, int palette);

    // One face column: the whole logo column squeezed onto band rows
    // top .. bottom-1; the three shades act on red, green and blue.
    void drawLine(unsigned int* source, unsigned int* band, int column, int top, int bottom, int shadeA, int shadeB,
                  int shadeC);
    void drawLine16(uint16_t* source, uint16_t* band, int column, int top, int bottom, int shadeA, int shadeB,
                    int shadeC);
    void drawLine8(unsigned char* source, unsigned char* band, int column, int top, int bottom);

    void calcSineList();
    // Copies 200 logo rows onto buffer, shifted down per column by the sine
    // list; rows screenWidth + 32 words apart. The caller's buffer must hold
    // (logo height + 200) such rows. Nothing in the player calls it.
    void twirl(int offset, unsigned int* buffer);

    // One visible face of a column: band rows top .. bottom-1 and its shade.
    struct Face {
        int top;
        int bottom;
        int shade;
    };
    // The faces of column x at angle (at most two by geometry); 0 without a logo.
    int columnFaces(int x, int angle, Face faces[4]) const;
    // Start of the logo band as a fraction of the bar image, and its end row.
    float bandStart() const;
    float bandEnd() const;

    double twistFactor = 0.05;
    double twistRate = 0.01;
    SGI* logo = nullptr;
    FloatArrayList* sineList = nullptr;
    float barAngle = 0.0f;
    bool openGL = false;
    int screenWidth = 0;
    SGI* bar = nullptr;
    int frameDepth = 0;

private:
    bool logoUsable() const;
    // The rows j of a face (band rows top .. bottom-1) that lie inside the
    // bar image: first .. end-1; false when there are none.
    bool faceRows(int column, int top, int bottom, int* first, int* end) const;
    // Clears the band and renders every column into it; false when no bar
    // can be drawn.
    bool renderBand(int angle, int palette);
};
