#pragma once
// The loading screen: while the player loads, every whole-file read advances
// it, and it shows centred in the bitmap font either the percentage of the
// run's known number of reads ("42 PROCENT") or, without that number, the
// running count of reads, which it then stores in "data/fileCounter.txt" so
// that the next run knows its total.
//
// One instance (getInstance), created inactive by the first call; init()
// loads the font and the counter file and activates it. The file layer calls
// update() before every named read once installLoadingHook() has run; reads
// before init() finishes are not counted. Drawing goes through OpenGL
// (Gl::current(), then a buffer swap when the display has a screen) or into
// the display surface of SDL12, within the surface's own width, height and
// row pitch (which may differ from the configured size). Without a screen
// the software drawing does nothing.
// The counter file's count (decimal digits, leading zeros allowed) may have
// spaces and line ends around it; a file holding anything else, or a total
// of 0, counts as no file. A count too large for an int, or a file that is
// there but cannot be read, is named in one line, and the running count is
// shown but not written.
// The instance owns its font image, glyph list and glyph images. Main
// thread only.
#include "ObjectArrayList.h"
#include "SGI.h"
#include "SGIObject.h"
#include "String.h"

class File2D {
public:
    static File2D* getInstance();
    // Makes update() of the instance the file layer's loading-progress hook;
    // the hook first obeys a stop asked for by a signal (StopSignal).
    static void installLoadingHook();

    // width × height: the configured screen size; bpp 24, 16 or 8 (24 in
    // OpenGL mode).
    void init(int width, int height, bool openGL, int bpp);
    void update();
    // Draws text (glyph by glyph, stopping at a missing glyph) on the current
    // screen without clearing or presenting it.
    void drawText(String text);
    void createFonts();
    // Clears the display surface as the software drawing does.
    void clearScreen();
    void generateOpenGLTexturesWithAlpha();
    ~File2D();

    SGI* font = nullptr;
    ObjectArrayList<SGIObject>* glyphs = nullptr;
    bool openGL = false;
    int frameDepth = 0;
    void* screenBuffer = nullptr;  // pixels of the locked surface while drawing
    int width = -1;
    int height = -1;
    bool active = false;
    int total = -1;  // reads of a whole run; -1 unknown
    bool keepCounterFile = false;  // the counter file is not written this run
    int counted = 0;
    int lastShown = -1;
    String text;

private:
    File2D() = default;
    static void hook();
    void draw();
    void drawOpenGL();
    void drawSoftware();
    // The locked surface as this frame depth sees it; false without one.
    bool surfaceArea(int* w, int* h, int* pitch) const;
    void clearArea(int w, int h, int pitch);
    void drawTextIn(String const& text, int w, int h, int pitch);
};
