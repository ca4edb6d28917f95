#include "FloatFixedText.h"

#include "Parse.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>

namespace {

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of n (no leading zeros, at least one), written
// straight to their places; returns their count.
int writeDigits(std::uint64_t n, char* out)
{
    int count = 1;
    for (std::uint64_t bound = 10; count < 20 && n >= bound; bound *= 10)
        ++count;
    char* p = out + count;
    while (n >= 100) {
        const unsigned pair = static_cast<unsigned>(n % 100) * 2;
        n /= 100;
        *--p = digitPairs[pair + 1];
        *--p = digitPairs[pair];
    }
    if (n >= 10) {
        *--p = digitPairs[n * 2 + 1];
        *--p = digitPairs[n * 2];
    } else {
        *--p = static_cast<char>('0' + n);
    }
    return count;
}

// The fraction Parse::stringToFloat sums for ".abc": (a/10 + b/100) + c/1000,
// each quotient and sum rounded to float as it does.
std::array<float, 1000> const& firstThreeDecimals()
{
    static std::array<float, 1000> const table = [] {
        std::array<float, 1000> sums{};
        for (int k = 0; k < 1000; ++k) {
            const int digits[3] = {k / 100, k / 10 % 10, k % 10};
            float fraction = 0.0f;
            float divisor = 1.0f;
            for (int digit : digits) {
                divisor *= 10.0f;
                fraction += static_cast<float>(digit) / divisor;
            }
            sums[static_cast<std::size_t>(k)] = fraction;
        }
        return sums;
    }();
    return table;
}

// d / 10^4, d / 10^5 and d / 10^6 for each digit d, as the reader divides.
struct LastDecimals {
    float tenThousandths[10];
    float hundredThousandths[10];
    float millionths[10];
};

LastDecimals const& lastDecimals()
{
    static LastDecimals const table = [] {
        LastDecimals t{};
        for (int d = 0; d < 10; ++d) {
            t.tenThousandths[d] = static_cast<float>(d) / 10000.0f;
            t.hundredThousandths[d] = static_cast<float>(d) / 100000.0f;
            t.millionths[d] = static_cast<float>(d) / 1000000.0f;
        }
        return t;
    }();
    return table;
}

// The reader's sum for the six decimals (0 to 999999), step by step.
float fractionValue(unsigned decimals)
{
    LastDecimals const& last = lastDecimals();
    float fraction = firstThreeDecimals()[decimals / 1000];
    fraction += last.tenThousandths[decimals / 100 % 10];
    fraction += last.hundredThousandths[decimals / 10 % 10];
    fraction += last.millionths[decimals % 10];
    return fraction;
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
    int n = 0;
    if (negative)
        out[n++] = '-';
    const std::uint64_t whole = scaled / million;
    const int wholeDigits = writeDigits(whole, out + n);
    n += wholeDigits;
    out[n++] = '.';
    const unsigned fraction = static_cast<unsigned>(scaled % million);
    for (unsigned pair : {fraction / 10000 * 2, fraction / 100 % 100 * 2, fraction % 100 * 2}) {
        out[n++] = digitPairs[pair];
        out[n++] = digitPairs[pair + 1];
    }
    out[n] = 0;
    // While every step of the reader's integer sum stays below 2^24 it is
    // exact: the sum is whole * 10, divided back to whole.
    constexpr std::uint64_t exactWhole = (std::uint64_t{1} << 24) / 10;
    const float integer = whole <= exactWhole ? static_cast<float>(whole)
                                              : integerValue(out + n - 7 - wholeDigits, out + n - 7);
    *readBack = (integer + fractionValue(fraction)) * (negative ? -1.0f : 1.0f);
    return n;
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
