#pragma once
// The "%f" text of a float (as a double: six decimals, rounded to nearest,
// ties to even), written without printf for the values a vertex list holds;
// the rest (beyond 2^43, NaN, infinities) goes to snprintf. The text is the
// same byte for byte either way, so vertex-list caches do not depend on
// which route wrote them. The C locale's decimal point is assumed.

#include <cstdint>

class FloatFixedText {
public:
    // Longest text: a sign and 39 integer digits, the point, six decimals.
    static constexpr int maxLength = 47;

    // Writes the text and a NUL to out (at least maxLength + 1 bytes);
    // returns the text length.
    static int write(float value, char* out);
    // Also sets *readBack to readBack(out, length).
    static int write(float value, char* out, float* readBack);

    // What Parse::stringToFloat makes of a text write() made (n its length),
    // by the same float steps, with the fraction's first steps from a table.
    static float readBack(char const* text, int n);

    // The decimal digits of n (no leading zeros, at least one), no NUL;
    // returns their count.
    static int writeDigits(std::uint64_t n, char* out);
};
