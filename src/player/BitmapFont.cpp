/*
 * Cuts 32 × 32 glyphs out of a font image into a list of wrapped images, maps bytes to glyph
 * slots, and prepares or frees those images. cutGlyphs fills the slots that glyph reads;
 * prepareOpenGL works on what it cut, and deleteGlyphs frees the images but keeps the wrappers,
 * nulling their pointers.
 */
#include "BitmapFont.h"

#include <cstdint>

namespace {

// Copies one 32 × 32 cell whose top-left pixel is base; pixels equal to key
// become 0 when keyed.
template <class Pixel>
void copyCell(const Pixel* font, int fontWidth, int base, Pixel* glyph, bool keyed, Pixel key)
{
    const int n = BitmapFont::glyphSize;
    for (int j = 0; j < n; ++j) {
        // j × fontWidth is widened to long before the multiply; base already holds the cell's
        // top-left offset.
        const Pixel* row = font + base + static_cast<long>(j) * fontWidth;
        for (int i = 0; i < n; ++i) {
            const Pixel p = row[i];
            glyph[j * n + i] = keyed && p == key ? Pixel(0) : p;
        }
    }
}

}  // namespace

int BitmapFont::glyphIndex(unsigned char b)
{
    int index;
    if (b >= '0' && b <= '9')
        index = b - 10;
    else if (b == '.')
        index = 26;
    else if (b == ',')
        index = 27;
    else
        index = b - 65;
    // Example: '5' (53) gives 43, 'a' (97) gives 32, and space (32) gives -33, so 53.
    return index < 0 || index > 53 ? 53 : index;
}

void BitmapFont::cutGlyphs(SGI* font, ObjectArrayList<SGIObject>* glyphs, int depth)
{
    if (glyphs == nullptr)
        return;
    const int w = font != nullptr ? font->getWidth() : 0;
    const int h = font != nullptr ? font->getHeight() : 0;
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        // n advances in the loop header, so a skipped cell still moves on to the next slot; 6 × 9
        // cells fill slots 0 to 53.
        for (int k = 0; k < columns; ++k, ++n) {
            SGI* glyph = new SGI(glyphSize, glyphSize);
            SGIObject* old = glyphs->getObject(n);
            // Each slot gets a fresh image even when its cell is skipped below.
            if (old != nullptr && old->image != glyph)
                delete old->image;
            glyphs->setObject(new SGIObject(glyph), n);

            // Cell (r, k) starts at x = 33k, y = 32r, so the last cell, (5, 8), needs an image of
            // at least 296 × 192.
            const int x0 = cellStride * k;
            const int y0 = glyphSize * r;
            // A cell that does not lie wholly inside the image stays blank.
            if (x0 + glyphSize > w || y0 + glyphSize > h)
                continue;
            const int base = x0 + y0 * w;
            // The key is the font's first pixel; a depth with no matching buffer leaves the glyph
            // as constructed.
            if (depth == 24 && font->getBuffer() != nullptr && glyph->getBuffer() != nullptr)
                copyCell<uint32_t>(font->getBuffer(), w, base, glyph->getBuffer(), true, font->getBuffer()[0]);
            else if (depth == 16 && font->getBuffer16() != nullptr && glyph->getBuffer16() != nullptr)
                copyCell<uint16_t>(font->getBuffer16(), w, base, glyph->getBuffer16(), true, font->getBuffer16()[0]);
            else if (depth == 8 && font->getBuffer8() != nullptr && glyph->getBuffer8() != nullptr)
                copyCell<uint8_t>(font->getBuffer8(), w, base, glyph->getBuffer8(), false, 0);
        }
    }
}

SGI* BitmapFont::glyph(ObjectArrayList<SGIObject>* glyphs, unsigned char b)
{
    if (glyphs == nullptr)
        return nullptr;
    SGIObject* wrapper = glyphs->getObject(glyphIndex(b));
    return wrapper != nullptr ? wrapper->image : nullptr;
}

void BitmapFont::prepareOpenGL(ObjectArrayList<SGIObject>* glyphs)
{
    if (glyphs == nullptr)
        return;
    // All 256 slots are visited; the empty ones are skipped.
    for (int slot = 0; slot < listSize; ++slot) {
        SGIObject* wrapper = glyphs->getObject(slot);
        if (wrapper == nullptr || wrapper->image == nullptr)
            continue;
        wrapper->image->changeALPHA(255);
        wrapper->image->generateOpenGLTexture();
    }
}

void BitmapFont::deleteGlyphs(ObjectArrayList<SGIObject>* glyphs)
{
    if (glyphs == nullptr)
        return;
    for (int slot = 0; slot < glyphs->getSize(); ++slot) {
        SGIObject* wrapper = glyphs->getObject(slot);
        if (wrapper == nullptr)
            continue;
        // Nulling the pointer lets glyph and a later cutGlyphs treat the slot as empty.
        delete wrapper->image;
        wrapper->image = nullptr;
    }
}
