/*
 * Tests for Math3d's scalar helpers (safe division, distance from a point to a segment, a heading
 * angle in degrees, plain 2D distance, a signed point-to-line value) and for FPoint's zeroed
 * construction. Expected values are worked out by hand, and each test builds its own Math3d.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FPoint.h"
#include "Math3d.h"

namespace {

// divide gives 0 when either the numerator or the denominator is 0, so a zero divisor never yields
// infinity or NaN; otherwise it is the plain quotient, as in 1 / 4 = 0.25.
TEST(Math3dTest, DivideGivesZeroForEitherZero) {
    Math3d m;
    EXPECT_EQ(m.divide(0.0f, 5.0f), 0.0f);
    EXPECT_EQ(m.divide(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(m.divide(1.0f, 4.0f), 0.25f);
}

// One case: point P, segment ends A and B, and the expected distance; `what` names the case in
// failure output.
struct LineCase {
    const char* what;
    float p[3], a[3], b[3];
    float expected;
};

class DistanceFromLineTest : public ::testing::TestWithParam<LineCase> {};

// Each case checks first for NaN, since a squared distance that rounds below zero would give NaN
// under sqrt, and then the value within 1e-3.
TEST_P(DistanceFromLineTest, Distance) {
    const LineCase& c = GetParam();
    Math3d m;
    float d = m.distanceFromLine(c.p[0], c.p[1], c.p[2], c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]);
    EXPECT_FALSE(std::isnan(d)) << c.what;
    EXPECT_NEAR(d, c.expected, 1e-3f) << c.what;
}

// Points past an end measure to that end, not to the infinite line: "before A" gives |(-3,4,0)| =
// 5, where the line alone would give 4, and "beyond B" gives |(5,0,4) - (2,0,0)| = sqrt(9 + 16) =
// 5. Equal ends reduce to the distance to that point.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceFromLineTest,
    ::testing::Values(LineCase{"beside the middle", {1, 3, 0}, {0, 0, 0}, {2, 0, 0}, 3.0f},
                      LineCase{"before A", {-3, 4, 0}, {0, 0, 0}, {2, 0, 0}, 5.0f},
                      LineCase{"beyond B", {5, 0, 4}, {0, 0, 0}, {2, 0, 0}, 5.0f},
                      LineCase{"on the segment", {1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0.0f},
                      // On a slanted line rounding may make the squared distance negative.
                      LineCase{"on a slanted line", {0.3f, 0.7f, 1.1f}, {0.1f, 0.2f, 0.3f}, {0.5f, 1.2f, 1.9f}, 0.0f},
                      LineCase{"equal ends", {3, 4, 0}, {0, 0, 0}, {0, 0, 0}, 5.0f},
                      LineCase{"equal ends, P on them", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 0.0f}));

// Straight up (0,1) is exactly 90 and straight down (0,-1) exactly 270; every other direction is
// 90 or 270 plus a scaled offset. For example (1,0) expects 90 + 90 * scale, about 180.046.
TEST(Math3dTest, HeadingBetweenTwoPoints) {
    Math3d m;
    // The ratio is about 1.000507, so a 90 degree offset comes out about 0.046 degrees larger than
    // true.
    const float scale = 57.32484f / 57.29578f;  // 180/3.14 instead of 180/pi
    struct {
        float x2, y2, expected;
    } cases[] = {{-1, 0, 90.0f - 90.0f * scale}, {0, 1, 90.0f}, {1, 0, 90.0f + 90.0f * scale}, {0, -1, 270.0f},
                 {1, 1, 90.0f + 45.0f * scale}, {-1, 1, 90.0f - 45.0f * scale},
                 {1, -1, 270.0f - 45.0f * scale}, {-1, -1, 270.0f + 45.0f * scale}};
    for (const auto& c : cases)
        EXPECT_NEAR(m.calcXAngleBetween2Vertices(0, 0, c.x2, c.y2), c.expected, 1e-3f) << c.x2 << "," << c.y2;
    // Coincident points give exactly 0 rather than a 90 or 270 based value.
    EXPECT_EQ(m.calcXAngleBetween2Vertices(2, 3, 2, 3), 0.0f);
}

// getDist is two-dimensional: from (1,1) to (4,5) is the 3-4-5 triangle.
TEST(Math3dTest, PlainDistance) {
    Math3d m;
    EXPECT_EQ(m.getDist(1, 1, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(m.getDist(1, 1, 4, 5), 5.0f);
}

// The first expectation is negative, so the result carries a sign and is not a plain distance.
TEST(Math3dTest, DistBetweenPointAndLine) {
    Math3d m;
    // Only x differs: s = 0, A = 0, B = C = -1, D = 0 -> (-py - pz) / sqrt(2).
    EXPECT_FLOAT_EQ(m.getDistBetweenPointAndLine(7, 1, 1, 0, 1, 0, 0, 0, 0), -2.0f / std::sqrt(2.0f));
    // Later stage overwrites: x and z differ, the z stage wins.
    // s = (0) + (1) = 1, C = 1, A = B = -1, D = (0 + 0) - 1 * 0 = 0.
    EXPECT_FLOAT_EQ(m.getDistBetweenPointAndLine(1, 2, 5, 0, 1, 0, 0, 0, 1), (-1 - 2 + 5) / std::sqrt(3.0f));
    // Equal points: everything 0.
    EXPECT_EQ(m.getDistBetweenPointAndLine(1, 2, 3, 1, 1, 1, 1, 1, 1), 0.0f);
}

// The default constructor zeroes all five fields, the two extras included.
TEST(FPointTest, ZeroAfterConstruction) {
    FPoint p;
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.extra1, 0.0f);
    EXPECT_EQ(p.extra2, 0.0f);
}

}  // namespace
