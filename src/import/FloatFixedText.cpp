#include "FloatFixedText.h"

#include <bit>
#include <cstdint>
#include <cstdio>

namespace {

// Up to 20 digits of n, no leading zeros (at least one digit).
int writeDigits(std::uint64_t n, char* out)
{
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = 0; i < count; ++i)
        out[i] = reversed[count - 1 - i];
    return count;
}

}  // namespace

int FloatFixedText::write(float value, char* out)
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
        return std::snprintf(out, maxLength + 1, "%f", static_cast<double>(value));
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
    n += writeDigits(scaled / million, out + n);
    out[n++] = '.';
    std::uint64_t fraction = scaled % million;
    for (int i = 5; i >= 0; --i) {
        out[n + i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    n += 6;
    out[n] = 0;
    return n;
}
