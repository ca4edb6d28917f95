#pragma once
// The overlays' bitmap font: 54 glyphs of 32 × 32 pixels cut from a font
// image laid out as 6 rows of 9 cells, cell (r, k) at x = 33·k, y = 32·r
// (one unused pixel column between the cells of a row). Glyph n is
// 9·r + k. File2D and Scroller2D each cut their own glyphs from their own
// copy of the image with these helpers.
// Glyph lists are ObjectArrayList<SGIObject> of 256 slots; slot n wraps
// glyph n. The wrappers belong to the list; the glyph images belong to the
// list's owner, which deletes them with deleteGlyphs. Main thread only.
#include "ObjectArrayList.h"
#include "SGI.h"
#include "SGIObject.h"

class BitmapFont {
public:
    static constexpr int glyphSize = 32;   // pixels, both ways
    static constexpr int cellStride = 33;  // glyph plus the unused column
    static constexpr int rows = 6;
    static constexpr int columns = 9;
    static constexpr int glyphCount = rows * columns;
    static constexpr int listSize = 256;

    // Glyph of byte b: digits 38..47, '.' 26, ',' 27, any other byte b - 65
    // ('A'..'Z' 0..25); a result outside 0..53 gives 53, the blank cell.
    static int glyphIndex(unsigned char b);

    // Cuts every glyph of font into slots 0..53 of glyphs as new SGI(32, 32)
    // images, filling only the buffer of depth: 24 and 16 with the image's
    // top-left pixel as key colour (it becomes 0, transparent), 8 copied
    // as it is. A cell outside the image, a missing font or a missing buffer
    // leaves the glyph blank. Old glyph images in those slots are deleted.
    static void cutGlyphs(SGI* font, ObjectArrayList<SGIObject>* glyphs, int depth);

    // The glyph image of byte b, or null when the list, slot or image is missing.
    static SGI* glyph(ObjectArrayList<SGIObject>* glyphs, unsigned char b);

    // Alpha 255 and an OpenGL texture for every glyph image (OpenGL mode only;
    // the image operations leave software pixels alone).
    static void prepareOpenGL(ObjectArrayList<SGIObject>* glyphs);

    // Deletes the glyph images of every slot (not the wrappers or the list).
    static void deleteGlyphs(ObjectArrayList<SGIObject>* glyphs);

    // Glyph size on a screen of width × height pixels: 32 × 32 at 640 × 480.
    static float glyphWidth(int screenWidth) { return static_cast<float>(screenWidth) / 640.0f * 32.0f; }
    static float glyphHeight(int screenHeight) { return static_cast<float>(screenHeight) / 480.0f * 32.0f; }
};
