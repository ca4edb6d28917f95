/*
 * Converts between decimal text and int or float without the C library. isItAInt gates
 * stringToInt, so any text it refuses converts to 0. intToString writes into a fixed 13-byte
 * buffer through writeDigits. floatToString builds integer text and fraction text as two temporary
 * buffers, joins them with StringTools::addStringTwoString into a buffer under the caller's
 * memoryId, then frees the two temporaries.
 */
#include "Parse.h"

#include <cmath>

#include "M.h"
#include "StringTools.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Writes the decimal digits of magnitude without leading zeros; returns the count.
int writeDigits(unsigned int magnitude, char* out)
{
    // Ten positions, so that every int magnitude is written as real digits.
    int n = 0;
    // Divisors run from 10^9 down to 1, and a zero digit is skipped only until the first non-zero
    // one. For 405, the divisors above 100 give zeros that are dropped, then 4, 0 and 5 are
    // written, so n is 3. The smallest int's magnitude 2147483648 gives all ten digits.
    for (unsigned int divisor = 1000000000u; divisor > 0; divisor /= 10) {
        unsigned int digit = magnitude / divisor;
        magnitude -= digit * divisor;
        if (digit != 0 || n > 0) {
            out[n++] = static_cast<char>('0' + digit);
        }
    }
    return n;
}

}  // namespace

int Parse::isItAInt(const char* s)
{
    if (s == nullptr) {
        return 0;
    }
    const char* digits = s[0] == '-' ? s + 1 : s;
    int count = 0;
    while (digits[count] != 0) {
        if (!isDigit(digits[count])) {
            return 0;
        }
        ++count;
    }
    // A leading zero is refused when more digits follow: "007" gives 0, while "0" alone passes.
    if (count > 1 && digits[0] == '0') {
        return 0;
    }
    // Ten or more digits are refused before the text comparison below.
    if (count > 9) {
        return 0;
    }
    // 214748364 is the largest nine-digit magnitude whose value times ten
    // still fits an int (the digit loop of stringToInt relies on that).
    int length = static_cast<int>(digits - s) + count;
    if (digits != s) {
        // The length covers the sign and the digits, so the bound text carries the same leading
        // minus.
        return StringTools::isStringValueLarger(s, length, "-214748364", 10) ? 0 : 1;
    }
    return StringTools::isStringValueLarger(s, length, "214748364", 9) ? 0 : 1;
}

int Parse::stringToInt(const char* s)
{
    if (isItAInt(s) == 0) {
        return 0;
    }
    bool negative = s[0] == '-';
    int acc = 0;
    for (const char* p = negative ? s + 1 : s; *p != 0; ++p) {
        // Multiplying after each add leaves one extra factor of ten, which the division below
        // removes. For "123": 10, then 120, then 1230, and 1230 / 10 = 123. This extra factor is
        // why a magnitude times ten must fit an int.
        acc = (acc + (*p - '0')) * 10;
    }
    acc /= 10;
    return negative ? -acc : acc;
}

float Parse::stringToFloat(const char* s)
{
    if (s == nullptr) {
        return 0.0f;
    }
    // Exponent notation is not understood: any lower-case e reads as 0.
    for (const char* p = s; *p != 0; ++p) {
        if (*p == 'e') {
            return 0.0f;
        }
    }
    float sign = 1.0f;
    const char* p = s;
    if (*p == '-') {
        sign = -1.0f;
        ++p;
    }
    float integer = 0.0f;
    // Digits are not checked, so any other character adds its offset from '0'. The same extra
    // factor of ten is removed below: for "12.5", the integer part is 120 before the division and
    // 12 after it.
    for (; *p != 0 && *p != '.'; ++p) {
        integer = (integer + static_cast<float>(*p - '0')) * 10.0f;
    }
    if (integer != 0.0f) {
        integer /= 10.0f;
    }
    float fraction = 0.0f;
    if (*p == '.') {
        float divisor = 1.0f;
        // Each fraction digit is scaled by a growing power of ten: ".25" gives 2/10 + 5/100.
        for (++p; *p != 0; ++p) {
            divisor *= 10.0f;
            fraction += static_cast<float>(*p - '0') / divisor;
        }
    }
    return (integer + fraction) * sign;
}

char* Parse::intToString(int v, int* len, int* memoryId)
{
    return intToString(v, len, false, memoryId);
}

char* Parse::intToString(int v, int* len, bool negative, int* memoryId)
{
    // A sign, ten digits and the NUL need 12 of the 13 bytes.
    char* out = static_cast<char*>(M::mallocx(13, memoryId));
    if (out == nullptr) {
        *len = 0;
        return nullptr;
    }
    int n = 0;
    // The flag matters only for v == 0, because v < 0 already gets its sign. floatToString uses it
    // to keep the minus on -0.5.
    if (v < 0 || (v == 0 && negative)) {
        out[n++] = '-';
    }
    if (v == 0) {
        out[n++] = '0';
    } else {
        // Magnitude in unsigned arithmetic: -v would overflow for the smallest int.
        unsigned int magnitude = v < 0 ? 0u - static_cast<unsigned int>(v) : static_cast<unsigned int>(v);
        n += writeDigits(magnitude, out + n);
    }
    out[n] = 0;
    *len = n;
    return out;
}

char* Parse::floatToStringDecimal(float fraction, int* len, int* memoryId)
{
    // A dot, five digits and the NUL need 7 of the 12 bytes.
    char* out = static_cast<char*>(M::mallocx(12, memoryId));
    *len = 0;
    if (out == nullptr) {
        return nullptr;
    }
    out[0] = 0;
    // Only a fraction in (0, 1) has digits; anything else would make non-digits.
    if (!(fraction > 0.0f && fraction < 1.0f)) {
        return out;
    }
    int n = 0;
    out[n++] = '.';
    bool seenNonZero = false;
    // The zero that stops the loop has already been written, so 0.5 gives ".50". Digits stop after
    // the first zero that follows a non-zero digit, or after five digits.
    for (int i = 0; i < 5; ++i) {
        fraction *= 10.0f;
        int digit = static_cast<int>(fraction);
        fraction -= static_cast<float>(digit);
        out[n++] = static_cast<char>('0' + digit);
        if (digit != 0) {
            seenNonZero = true;
        } else if (seenNonZero) {
            break;
        }
    }
    // If all five digits are zero (a fraction below 0.00001), the text is empty and has no dot.
    if (!seenNonZero) {
        n = 0;
    }
    out[n] = 0;
    *len = n;
    return out;
}

char* Parse::floatToString(float f, int* len, int* memoryId)
{
    // The whole part is truncated toward zero and the fraction is made non-negative: -2.25 gives
    // whole -2 and fraction 0.25.
    float whole = f >= 0.0f ? std::floor(f) : std::ceil(f);
    float fraction = f >= 0.0f ? f - whole : whole - f;
    // Out-of-range or non-finite values would overflow the int conversion.
    int integer = 0;
    // 2147483520 is the largest float below 2^31. A whole part beyond it, or a NaN, leaves integer
    // at 0.
    if (whole >= -2147483520.0f && whole <= 2147483520.0f) {
        integer = static_cast<int>(whole);
    }
    int lenI = 0;
    int lenD = 0;
    int tempId = -1;
    // Both temporaries share tempId and are freed with it after the join. Passing f < 0 turns -0.5
    // into "-0" followed by ".50".
    char* integerText = intToString(integer, &lenI, f < 0.0f, &tempId);
    char* decimalText = floatToStringDecimal(fraction, &lenD, &tempId);
    char* out = StringTools::addStringTwoString(integerText, lenI, decimalText, lenD, memoryId);
    M::freex(integerText, tempId);
    M::freex(decimalText, tempId);
    *len = out == nullptr ? 0 : lenI + lenD;
    return out;
}

char* Parse::addIntToDecimal(const char* a, int* lenA, const char* b, int* lenB, int* lenOut, int* memoryId)
{
    char* out = StringTools::addStringTwoString(a, *lenA, b, *lenB, memoryId);
    *lenOut = *lenA + *lenB;
    return out;
}
