/*
 * Checks fixed-point helpers whose values carry 16 fraction bits: splitting a value into integer
 * and fraction parts, the int limits, rounding multiplication, truncating division with its zero
 * and overflow cases, and saturating conversion from double.
 */
#include <gtest/gtest.h>

#include "FixPoint.h"

namespace {

// Scales by 2^16 and truncates toward zero through the cast, so fx(2.75) is 180224 and fx(-2.0) is
// -131072.
constexpr int fx(double v) { return static_cast<int>(v * 65536.0); }

TEST(FixPointTest, PartsOfANegativeValue) {
    const int v = -98304;  // -1.5
    // The integer part truncates toward zero (-1), floor rounds down to -2.0 (-131072), and the
    // raw fraction is the magnitude 0x8000, while the double form keeps the sign.
    EXPECT_EQ(FixPoint::fp_integer(v), -1);
    EXPECT_EQ(FixPoint::fp_floor(v), -131072);
    EXPECT_EQ(FixPoint::fp_fraction(v), 32768);
    EXPECT_DOUBLE_EQ(FixPoint::fp_fraction_double(v), -0.5);
    EXPECT_EQ(FixPoint::fp_integer(fx(-2.0)), -2);
    EXPECT_EQ(FixPoint::fp_integer(fx(2.75)), 2);
    // fp_min is -2^31, which is exactly -32768.0 here, so no fraction bits are set.
    EXPECT_EQ(FixPoint::fp_fraction(FixPoint::fp_min()), 0);
}

TEST(FixPointTest, Limits) {
    EXPECT_EQ(FixPoint::fp_max(), 2147483647);
    EXPECT_EQ(FixPoint::fp_min(), -2147483647 - 1);
}

struct BinaryCase {
    int a, b, expected;
};

TEST(FixPointTest, Multiply) {
    const BinaryCase cases[] = {{fx(1.5), fx(2.0), fx(3.0)},   {fx(-1.5), fx(2.0), fx(-3.0)},
                                {fx(-1.5), fx(-2.0), fx(3.0)}, {fx(0.5), fx(0.5), fx(0.25)},
                                {1, 1, 0},                     {fx(0.0), fx(7.0), 0},
                                {0x8000, 1, 1}};  // 0.5 * 2^-16 rounds up to 2^-16
    // {1, 1, 0} gives a product of 2^-32, below half a unit, so it drops to 0, while the last case
    // sits exactly at half and rounds up.
    for (const auto& c : cases) EXPECT_EQ(FixPoint::fp_multiply(c.a, c.b), c.expected) << c.a << " * " << c.b;
}

TEST(FixPointTest, DivideTruncatesTowardZero) {
    const BinaryCase cases[] = {{fx(3.0), fx(2.0), fx(1.5)},   {fx(-3.0), fx(2.0), fx(-1.5)},
                                {fx(3.0), fx(-2.0), fx(-1.5)}, {fx(1.0), fx(3.0), 21845},
                                {fx(-1.0), fx(3.0), -21845},   {0, fx(5.0), 0},
                                {fx(100.0), fx(0.001), 0}};  // quotient does not fit: 0
    for (const auto& c : cases) EXPECT_EQ(FixPoint::fp_floor_div(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(FixPointTest, DivideByZeroEndsAndSaturates) {
    // A zero divisor saturates toward the dividend's sign, and 0 / 0 gives 0.
    EXPECT_EQ(FixPoint::fp_floor_div(fx(3.0), 0), FixPoint::fp_max());
    EXPECT_EQ(FixPoint::fp_floor_div(fx(-3.0), 0), FixPoint::fp_min());
    EXPECT_EQ(FixPoint::fp_floor_div(0, 0), 0);
    // Extreme magnitudes end too.
    EXPECT_EQ(FixPoint::fp_floor_div(FixPoint::fp_max(), 1), 0);
    EXPECT_EQ(FixPoint::fp_floor_div(FixPoint::fp_min(), FixPoint::fp_min()), fx(1.0));
}

TEST(FixPointTest, Fix) {
    EXPECT_EQ(FixPoint::fp_fix(-2.25), -147456);
    EXPECT_EQ(FixPoint::fp_fix(1.5), 98304);
    EXPECT_EQ(FixPoint::fp_fix(0.0), 0);
    // Out-of-range doubles clamp to the int limits.
    EXPECT_EQ(FixPoint::fp_fix(1e12), FixPoint::fp_max());
    EXPECT_EQ(FixPoint::fp_fix(-1e12), FixPoint::fp_min());
}

}  // namespace
