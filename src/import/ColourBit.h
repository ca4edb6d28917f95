#pragma once
// Pixel-row helpers every image carries (stateless). Pitches are in bytes;
// the caller guarantees that destination and source hold `rows` rows of
// `pitch` bytes (and, for the resize, that the source holds its stated size).
// Each returns 1 when it did its work, 0 for an unknown bit count.

class ColourBit {
public:
    ColourBit() = default;
    ~ColourBit() = default;

    // Fills rows with one colour. bits 32: words r·65536 + g·256 + b;
    // 16: 16-bit words with b in bits 11-15, g in 5-10, r in 0-4;
    // 15: 16-bit words with b in bits 10-14, g in 5-9, r in 0-4.
    int convert(unsigned int* destination, int rows, int pitch, int bits,
                unsigned char r, unsigned char g, unsigned char b);
    // Copies rows × pitch/4 words; the last argument is not used.
    int convert(unsigned int* destination, unsigned int* source, int pitch, int rows, int unused);
    int convert(unsigned int* destination, unsigned int* source, int pitch, int rows, int unused, bool unusedFlag);
    // Nearest-neighbour copy with integer steps: destination row y (pitch/4
    // words) samples source row y·(sourceHeight/rows), every
    // (sourceWidth/(pitch/4))-th word. Nothing is written when the
    // destination has no rows or no words per row.
    int convertAndResize(unsigned int* destination, unsigned int* source, int sourceWidth, int sourceHeight,
                         int pitch, int rows, int unused, bool unusedFlag);
};
