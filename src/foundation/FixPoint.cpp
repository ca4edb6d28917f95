/*
 * Fixed-point 16.16 arithmetic done on unsigned magnitudes, with the sign restored last so
 * negatives and INT_MIN never overflow signed math.
 */
#include "FixPoint.h"

#include <cmath>
#include <cstdint>

namespace {

// Magnitude without the overflow of -INT_MIN.
uint32_t magnitude(int v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

int applySign(uint32_t mag, bool negative) {
    return static_cast<int>(negative ? 0u - mag : mag);
}

}  // namespace

int FixPoint::fp_integer(int v) {
    int whole = v >> 16;
    // The shift rounds toward minus infinity, so a negative value with a fraction steps up one:
    // -1.5 gives -2, then -1.
    if (v < 0 && (v & 0xffff) != 0) whole += 1;
    return whole;
}

int FixPoint::fp_fraction(int v) {
    return static_cast<int>(magnitude(v) & 0xffffu);
}

double FixPoint::fp_fraction_double(int v) {
    double f = fp_fraction(v) / 65536.0;
    return v < 0 ? -f : f;
}

int FixPoint::fp_floor(int v) {
    return static_cast<int>(static_cast<uint32_t>(v) & 0xffff0000u);
}

int FixPoint::fp_floor_div(int a, int b) {
    if (b == 0) {
        // Shift-and-subtract never ends on a zero divisor.
        if (a == 0) return 0;
        return a > 0 ? fp_max() : fp_min();
    }
    uint32_t rest = magnitude(a);
    uint64_t divisor = magnitude(b);  // wide, so doubling cannot wrap
    uint32_t bit = 0x10000u;          // 1.0; wraps to 0 when the quotient overflows
    // Doubles the divisor past rest while bit keeps its weight: 3.0 / 2.0 reaches 4.0 with bit
    // 2.0, then subtraction sets 1.0 and 0.5, giving 1.5.
    while (rest > divisor) {
        divisor <<= 1;
        bit <<= 1;
    }
    uint32_t result = 0;
    while (bit != 0) {
        if (rest >= divisor) {
            rest -= static_cast<uint32_t>(divisor);
            result |= bit;
        }
        divisor >>= 1;
        bit >>= 1;
    }
    result &= 0x7fffffffu;
    return applySign(result, (a < 0) != (b < 0));
}

int FixPoint::fp_multiply(int a, int b) {
    uint32_t ma = magnitude(a), mb = magnitude(b);
    uint32_t ah = ma >> 16, al = ma & 0xffffu;
    uint32_t bh = mb >> 16, bl = mb & 0xffffu;
    // Integer halves sit at scale 2^32 and shift up, cross terms already land at 16.16, and the
    // fraction product is rounded and shifted down: 1.5 * 2.0 = 0x20000 + 0x10000.
    uint32_t sum = ((ah * bh) << 16) + ah * bl + al * bh + ((al * bl + 0x8000u) >> 16);
    sum &= 0x7fffffffu;
    return applySign(sum, (a < 0) != (b < 0));
}

int FixPoint::fp_fix(double d) {
    if (std::isnan(d)) return 0;
    double m = std::fabs(d);
    if (m >= 32768.0) return d < 0 ? fp_min() : fp_max();
    double whole = std::floor(m);
    // The fraction is truncated, not rounded.
    uint32_t v = (static_cast<uint32_t>(whole) << 16) | static_cast<uint32_t>((m - whole) * 65536.0);
    return applySign(v, d < 0);
}
