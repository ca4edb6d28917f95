#include "FloatFixedText.h"

#include "Parse.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int digitCount(std::uint64_t n)
{
    if (n < 100000)
        return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5;
    int count = 6;
    for (std::uint64_t bound = 1000000; count < 20 && n >= bound; bound *= 10)
        ++count;
    return count;
}

}  // namespace

int FloatFixedText::writeDigits(std::uint64_t n, char* out)
{
    const int count = digitCount(n);
    char* p = out + count;
    while (n >= 100) {
        p -= 2;
        std::memcpy(p, digitPairs + n % 100 * 2, 2);
        n /= 100;
    }
    if (n >= 10)
        std::memcpy(p - 2, digitPairs + n * 2, 2);
    else
        p[-1] = static_cast<char>('0' + n);
    return count;
}

namespace {

// The fraction Parse::stringToFloat sums for the six decimals, step by
// step: ((((a/10 + b/100) + c/1000) + d/10^4) + e/10^5) + f/10^6, each
// quotient and sum rounded to float as it does. The first four steps come
// whole from a table by the first four decimals, the last two by the last
// two decimals.
struct FractionTables {
    float firstFour[10000];
    float fifth[100];  // e/10^5 for the pair "ef"
    float sixth[100];  // f/10^6 for the pair "ef"
};

FractionTables const& fractionTables()
{
    static FractionTables const tables = [] {
        FractionTables t{};
        for (int k = 0; k < 10000; ++k) {
            const int digits[4] = {k / 1000, k / 100 % 10, k / 10 % 10, k % 10};
            float fraction = 0.0f;
            float divisor = 1.0f;
            for (int digit : digits) {
                divisor *= 10.0f;
                fraction += static_cast<float>(digit) / divisor;
            }
            t.firstFour[k] = fraction;
        }
        for (int pair = 0; pair < 100; ++pair) {
            t.fifth[pair] = static_cast<float>(pair / 10) / 100000.0f;
            t.sixth[pair] = static_cast<float>(pair % 10) / 1000000.0f;
        }
        return t;
    }();
    return tables;
}

// The reader's sum for the six decimals "abcdef" given as the pairs "ab",
// "cd" and "ef".
float fractionValue(unsigned high, unsigned middle, unsigned low)
{
    FractionTables const& t = fractionTables();
    float fraction = t.firstFour[high * 100 + middle];
    fraction += t.fifth[low];
    fraction += t.sixth[low];
    return fraction;
}

float fractionValue(unsigned decimals)
{
    return fractionValue(decimals / 10000, decimals / 100 % 100, decimals % 100);
}

// The reader's value of the integer digits at [p, point): each step
// (integer + digit) * 10, then one division by 10.
float integerValue(char const* p, char const* point)
{
    float integer = 0.0f;
    for (; p < point; ++p)
        integer = (integer + static_cast<float>(*p - '0')) * 10.0f;
    if (integer != 0.0f)
        integer /= 10.0f;
    return integer;
}

// What the reader makes of "[-]digits.dddddd" at text, point at the '.'.
float decimalValue(char const* text, char const* point)
{
    const char* p = text;
    float sign = 1.0f;
    if (*p == '-') {
        sign = -1.0f;
        ++p;
    }
    const float integer = integerValue(p, point);
    const char* d = point + 1;
    unsigned decimals = 0;
    for (int i = 0; i < 6; ++i)
        decimals = decimals * 10 + static_cast<unsigned>(d[i] - '0');
    return (integer + fractionValue(decimals)) * sign;
}

}  // namespace

int FloatFixedText::write(float value, char* out)
{
    float ignored;
    return write(value, out, &ignored);
}

int FloatFixedText::write(float value, char* out, float* readBack)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    std::uint64_t mantissa = bits & 0x7FFFFF;
    int exponent;  // |value| = mantissa * 2^exponent
    if (biased == 0) {
        exponent = -149;
    } else {
        mantissa |= 0x800000;
        exponent = biased - 150;
    }
    // Millionths, rounded to nearest with ties to even. mantissa * 10^6 is
    // below 2^44, so it and any left shift up to 19 fit 64 bits.
    constexpr std::uint64_t million = 1000000;
    std::uint64_t scaled;
    if (biased == 0xFF || exponent > 19) {
        const int n = std::snprintf(out, maxLength + 1, "%f", static_cast<double>(value));
        *readBack = Parse::stringToFloat(out);
        return n;
    } else if (exponent >= 0) {
        scaled = (mantissa * million) << exponent;
    } else if (exponent < -45) {
        scaled = 0;  // below half a millionth
    } else {
        const std::uint64_t exact = mantissa * million;
        const int shift = -exponent;
        scaled = exact >> shift;
        const std::uint64_t rest = exact & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (scaled & 1) != 0))
            ++scaled;
    }
    char* p = out;
    *p = '-';
    p += negative ? 1 : 0;
    char* const wholeText = p;
    const std::uint64_t whole = scaled / million;
    const unsigned fraction = static_cast<unsigned>(scaled - whole * million);
    if (whole < 10) {
        *p++ = static_cast<char>('0' + whole);
    } else if (whole < 100) {
        std::memcpy(p, digitPairs + whole * 2, 2);
        p += 2;
    } else {
        p += writeDigits(whole, p);
    }
    char* const point = p;
    *p++ = '.';
    const unsigned high = fraction / 10000;
    const unsigned rest = fraction - high * 10000;
    const unsigned middle = rest / 100;
    const unsigned low = rest - middle * 100;
    std::memcpy(p, digitPairs + high * 2, 2);
    std::memcpy(p + 2, digitPairs + middle * 2, 2);
    std::memcpy(p + 4, digitPairs + low * 2, 2);
    p += 6;
    *p = 0;
    // While every step of the reader's integer sum stays below 2^24 it is
    // exact: the sum is whole * 10, divided back to whole.
    constexpr std::uint64_t exactWhole = (std::uint64_t{1} << 24) / 10;
    const float integer = whole <= exactWhole ? static_cast<float>(whole) : integerValue(wholeText, point);
    *readBack = (integer + fractionValue(high, middle, low)) * (negative ? -1.0f : 1.0f);
    return static_cast<int>(p - out);
}

float FloatFixedText::readBack(char const* text, int n)
{
    // Only "[-]digits.dddddd" is taken here; anything else (NaN, infinities)
    // goes to the reader itself.
    const char* p = text[0] == '-' ? text + 1 : text;
    const char* point = text + n - 7;
    if (n < 8 || point <= p || *point != '.')
        return Parse::stringToFloat(text);
    for (const char* q = p; q < text + n; ++q)
        if (q != point && (*q < '0' || *q > '9'))
            return Parse::stringToFloat(text);
    return decimalValue(text, point);
}
