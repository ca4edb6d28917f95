#pragma once
// A 5 x 7 pixel font for the labels of the configuration window and the
// file requester: capital letters, digits, blank and the signs
// * ! . - / : _ ( ) | #. Lower-case letters are
// drawn as capitals, except 'x', a small x (as in 320x240x16); anything else
// draws as a blank. Each glyph advances 6 pixels.

#include <cstdint>
#include <string>

class TinyFont {
public:
    static constexpr int glyphWidth = 5;
    static constexpr int glyphHeight = 7;
    static constexpr int advance = 6;

    // Row r (0 at the top) of a character's glyph, bit 4 the leftmost pixel.
    static uint8_t row(char c, int r);
    static int textWidth(std::string const& text) { return static_cast<int>(text.size()) * advance; }
};
