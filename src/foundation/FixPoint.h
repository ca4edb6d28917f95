#pragma once
// 16.16 fixed point: a signed 32-bit int v stands for v / 65536 (upper 16
// bits the two's-complement integer part, lower 16 the fraction). Static
// helpers only; no state.

class FixPoint {
public:
    FixPoint() = default;
    ~FixPoint() = default;

    static int fp_max() { return 2147483647; }
    static int fp_min() { return -2147483647 - 1; }
    // Integer part, truncated toward zero.
    static int fp_integer(int v);
    // Magnitude of the fractional part (0 .. 0xffff).
    static int fp_fraction(int v);
    // Fractional part as a double with the sign of v.
    static double fp_fraction_double(int v);
    // Lower 16 bits cleared (toward minus infinity).
    static int fp_floor(int v);
    // a / b truncated toward zero; 0 when the quotient does not fit. A zero
    // divisor saturates to fp_max / fp_min by the sign of a (0 for a = 0).
    static int fp_floor_div(int a, int b);
    // a * b, the low partial product rounded to nearest.
    static int fp_multiply(int a, int b);
    // 16.16 value of d; saturates outside the representable range, NaN gives 0.
    static int fp_fix(double d);
};
