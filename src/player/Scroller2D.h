#pragma once
// The scrolling text: twenty glyphs of the bitmap font moving right to left
// while their heights follow a sine wave; the text is the whole of
// "data/scrollertext.txt" and repeats without a gap. Laid out for 640 × 480
// and scaled to the frame; it advances with the frame time in milliseconds
// (wave one degree per ms, scroll one scaled pixel per ms, a new character
// every 31 units of scroll).
// A missing or empty text file leaves the scroller without text: it then
// draws nothing and stands still. The instance owns its text, font image,
// glyph list and glyph images. Main thread only.
#include "ObjectArrayList.h"
#include "SGI.h"
#include "SGIObject.h"
#include "String.h"

class Scroller2D {
public:
    // Reads the text and the font image (both reads pass the loading hook);
    // the font image the loading screen holds at the same depth is taken
    // over from it instead of read again.
    Scroller2D(bool openGL, int bpp);
    ~Scroller2D();
    Scroller2D(Scroller2D const&) = delete;
    Scroller2D& operator=(Scroller2D const&) = delete;

    void createFonts();
    void generateOpenGLTexturesWithAlpha();
    // Draws one frame (buffer: the software frame of screenWidth ×
    // screenHeight pixels, null in OpenGL mode) and advances by dt ms.
    // palette is not read: glyphs come from their own 8-bit buffers.
    void updateScroller(unsigned int* buffer, float dt, int screenWidth, int screenHeight, int palette);

    String* text = nullptr;
    float wavePhase = 0.0f;       // degrees
    float characterOffset = 0.0f; // degrees, of the slot being drawn
    int startIndex = 0;           // text position shown in the first slot
    float scrollOffset = 0.0f;    // 0 up to 31 (more after a long frame)
    SGI* font = nullptr;
    ObjectArrayList<SGIObject>* glyphs = nullptr;
    bool openGL = false;
    int frameDepth = 0;

    static constexpr int slots = 20;
};
