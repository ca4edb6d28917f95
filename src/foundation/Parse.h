#pragma once
// Stateless decimal text <-> number conversion.
// Integer texts are accepted in -214748364..214748364 only (nine digits whose
// value times ten still fits an int); everything else converts to 0.
// Float parsing validates nothing and reads any text holding a lower-case 'e'
// as 0. Buffers returned come from M::mallocx and belong to the caller.
// Every operation is static, so any instance (or none) serves.

class Parse {
public:
    Parse() = default;
    ~Parse() = default;

    static int isItAInt(const char* s);
    static int stringToInt(const char* s);
    static float stringToFloat(const char* s);

    // New 13-byte buffer with the decimal text of v; *len = its length.
    static char* intToString(int v, int* len, int* memoryId);
    // As above; v = 0 with negative set gives "-0".
    static char* intToString(int v, int* len, bool negative, int* memoryId);
    // Integer part, then the fraction as floatToStringDecimal writes it.
    static char* floatToString(float f, int* len, int* memoryId);
    // ".d..." with up to five digits; empty text for 0.
    static char* floatToStringDecimal(float fraction, int* len, int* memoryId);
    // *lenA characters of a followed by b and its NUL; *lenOut = *lenA + *lenB.
    static char* addIntToDecimal(const char* a, int* lenA, const char* b, int* lenB, int* lenOut, int* memoryId);
};
