// Triangle-triangle and segment-triangle tests of the collision rules.
#include "Collision.h"

#include <gtest/gtest.h>

namespace {

// Plain triple so the case tables can list corners as brace lists; point() turns it into an
// FPoint.
struct V3 {
    float x, y, z;
};

// Copies only x, y and z. FPoint's other words, extra1 and extra2 among them, keep whatever
// FPoint's construction leaves, so a caller that checks them sets them first.
FPoint point(V3 v)
{
    FPoint p;
    p.x = v.x;
    p.y = v.y;
    p.z = v.z;
    return p;
}

struct TrianglePair {
    // Becomes the test's name through the generator at the end of the suite, so each case needs a
    // distinct name made only of letters and digits.
    char const* name;
    V3 v[3];
    V3 u[3];
    // The value tri_tri_intersect must return in both argument orders. It is 1 where the triangles
    // touch, even at one shared corner or with a corner 5e-7 off V's plane. It is 0 for coplanar
    // overlap, a corner 2e-6 off the plane, or a triangle without area.
    int expected;
};

class TriangleTest : public testing::TestWithParam<TrianglePair> {};

TEST_P(TriangleTest, Intersects)
{
    TrianglePair const& c = GetParam();
    // The member takes plain float[3] corners, so the V3 corners are unpacked into arrays first.
    float v[3][3], u[3][3];
    for (int i = 0; i < 3; ++i) {
        float const vi[3] = {c.v[i].x, c.v[i].y, c.v[i].z};
        float const ui[3] = {c.u[i].x, c.u[i].y, c.u[i].z};
        for (int k = 0; k < 3; ++k) {
            v[i][k] = vi[k];
            u[i][k] = ui[k];
        }
    }
    // Each test builds its own Collision, so nothing can carry over between cases.
    Collision collision;
    EXPECT_EQ(collision.tri_tri_intersect(v[0], v[1], v[2], u[0], u[1], u[2]), c.expected);
    // The answer does not depend on which triangle comes first.
    EXPECT_EQ(collision.tri_tri_intersect(u[0], u[1], u[2], v[0], v[1], v[2]), c.expected);
}

// V is the unit right triangle in the plane z = 0 unless a case says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Collision, TriangleTest,
    testing::Values(
        TrianglePair{"SharedCornerOnly", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 0, 1}, {-1, 0, 0}}, 1},
        TrianglePair{"ParallelPlanesApart", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, 0},
        TrianglePair{"Crossing", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0.2f, 0.2f, -1}, {0.2f, 0.2f, 1}, {0.3f, 0.2f, 1}},
                     1},
        TrianglePair{"PlanesCrossOutsideTheTriangles", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                     {{5, 0.2f, -1}, {5, 0.2f, 1}, {6, 0.2f, 1}}, 0},
        TrianglePair{"CornerWithinTheSnapOfThePlane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                     {{0.2f, 0.2f, 5e-7f}, {0.2f, 0.2f, 1}, {0.3f, 0.2f, 1}}, 1},
        TrianglePair{"CornerJustBeyondTheSnap", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                     {{0.2f, 0.2f, 2e-6f}, {0.2f, 0.2f, 1}, {0.3f, 0.2f, 1}}, 0},
        TrianglePair{"CoplanarOverlapping", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                     {{0.1f, 0.1f, 0}, {2, 0.1f, 0}, {0.1f, 2, 0}}, 0},
        TrianglePair{"DegenerateAcrossThePlane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                     {{0.2f, 0.2f, -1}, {0.2f, 0.2f, 0}, {0.2f, 0.2f, 1}}, 0},
        TrianglePair{"BothDegenerate", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0}),
    [](testing::TestParamInfo<TrianglePair> const& info) { return std::string(info.param.name); });

// Picks which of the four Collision members a Segment case calls with the same triangle and
// segment.
enum class Member { CalcPosition, SP, CheckObject, Triangle };

// A segment against the triangle A (-1, 0, -1), B (0, 0, 1), C (1, 0, -1) in
// the plane y = 0, N (0, 1, 0), d 0. `out` starts at 9 in every word, so a
// case sees which words a member wrote.
struct Segment {
    char const* name;
    Member member;
    V3 p1, p2;
    bool cornersSwapped;  // A, C, B instead of A, B, C
    // Expected return value of the chosen member.
    int expected;
    // Expected out.x, out.y and out.z afterwards; kUntouched where the member must not write them.
    V3 hit;
    // Expected out.extra1 and out.extra2. Where written they equal N·P2 − d and N·P1 − d, so in
    // Through, P1 (0, 1, 0) to P2 (0, −1, 0) gives −1 and 1; a 9 marks a word left alone.
    float fourth, fifth;
};

class SegmentTest : public testing::TestWithParam<Segment> {};

TEST_P(SegmentTest, CrossesTheTriangle)
{
    Segment const& c = GetParam();
    FPoint n = point({0, 1, 0});
    FPoint a = point({-1, 0, -1}), b = point({0, 0, 1}), cc = point({1, 0, -1});
    FPoint p1 = point(c.p1), p2 = point(c.p2);
    FPoint out = point({9, 9, 9});
    // point() does not set these two words, so they are filled here to make untouched ones
    // detectable.
    out.extra1 = out.extra2 = 9.0f;
    // Swapping B and C reverses the winding. The Through segment then returns 0 while still
    // writing the crossing at the origin, as CornersReversed expects.
    FPoint& second = c.cornersSwapped ? cc : b;
    FPoint& third = c.cornersSwapped ? b : cc;
    Collision collision;
    // Starts outside 0 and 1, so a member that is never called fails the result check.
    int result = -1;
    switch (c.member) {
    case Member::CalcPosition:
        result = collision.lineIntersectTriangleCalcPosition(n, 0.0f, a, second, third, p1, p2, out);
        break;
    case Member::SP:
        result = collision.lineIntersectTriangleCalcPositionSP(n, 0.0f, a, second, third, p1, p2, out);
        break;
    case Member::CheckObject:
        result = collision.lineIntersectTriangleCalcPositionCheckObject(n, 0.0f, a, second, third, p1, p2, out);
        break;
    case Member::Triangle:
        // This member has no out parameter, so its cases expect every word still 9.
        result = collision.lineIntersectTriangle(n, 0.0f, a, second, third, p1, p2);
        break;
    }
    EXPECT_EQ(result, c.expected);
    EXPECT_FLOAT_EQ(out.x, c.hit.x);
    EXPECT_FLOAT_EQ(out.y, c.hit.y);
    EXPECT_FLOAT_EQ(out.z, c.hit.z);
    EXPECT_FLOAT_EQ(out.extra1, c.fourth);
    EXPECT_FLOAT_EQ(out.extra2, c.fifth);
}

// The prefill of out, as expected from a member that writes nothing.
constexpr V3 kUntouched{9, 9, 9};
// Where the segments along x = z = 0 meet the plane y = 0.
constexpr V3 kOrigin{0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Collision, SegmentTest,
    testing::Values(
        Segment{"Through", Member::CalcPosition, {0, 1, 0}, {0, -1, 0}, false, 1, kOrigin, -1, 1},
        Segment{"ThroughFromBehind", Member::CalcPosition, {0, -1, 0}, {0, 1, 0}, false, 1, kOrigin, 1, -1},
        Segment{"CornersReversed", Member::CalcPosition, {0, 1, 0}, {0, -1, 0}, true, 0, kOrigin, -1, 1},
        Segment{"BesideTheTriangle", Member::CalcPosition, {5, 1, 0}, {5, -1, 0}, false, 0, {5, 0, 0}, -1, 1},
        Segment{"InFront", Member::CalcPosition, {0, 2, 0}, {0, 1, 0}, false, 0, kUntouched, 1, 2},
        Segment{"InFrontSP", Member::SP, {0, 2, 0}, {0, 1, 0}, false, 1, kOrigin, 1, 2},
        Segment{"InFrontCheckObject", Member::CheckObject, {0, 2, 0}, {0, 1, 0}, false, 0, kUntouched, 1, 2},
        Segment{"InFrontLine", Member::Triangle, {0, 2, 0}, {0, 1, 0}, false, 1, kUntouched, 9, 9},
        Segment{"Behind", Member::CalcPosition, {0, -1, 0}, {0, -2, 0}, false, 0, kUntouched, -2, -1},
        Segment{"BehindSP", Member::SP, {0, -1, 0}, {0, -2, 0}, false, 0, kUntouched, -2, 9},
        Segment{"BehindCheckObject", Member::CheckObject, {0, -1, 0}, {0, -2, 0}, false, 1, kOrigin, -2, -1},
        Segment{"BehindLine", Member::Triangle, {0, -1, 0}, {0, -2, 0}, false, 1, kUntouched, 9, 9},
        Segment{"InThePlane", Member::CalcPosition, {0, 0, -0.5f}, {0, 0, 0.5f}, false, 0, kUntouched, 0, 0},
        Segment{"StartsOnThePlane", Member::CalcPosition, {0, 0, 0}, {0, -1, 0}, false, 1, kOrigin, -1, 0},
        Segment{"EndsOnThePlaneFromTheFront", Member::CalcPosition, {0, 1, 0}, {0, 0, 0}, false, 0, kUntouched, 0,
                1},
        Segment{"ParallelInFrontSP", Member::SP, {0, 1, 0}, {0.5f, 1, 0}, false, 1, {0, 1, 0}, 1, 1},
        Segment{"ParallelLine", Member::Triangle, {0, 1, 0}, {0.5f, 1, 0}, false, 0, kUntouched, 9, 9},
        Segment{"InThePlaneLine", Member::Triangle, {0, 0, -0.5f}, {0, 0, 0.5f}, false, 0, kUntouched, 9, 9}),
    [](testing::TestParamInfo<Segment> const& info) { return std::string(info.param.name); });

TEST(Collision, LineMeetsPlane)
{
    Collision collision;
    // With N (0, 2, 0) and d 2 the plane is 2y = 2, that is y = 1. N·P1 = 6 and N·P2 = −2, so t =
    // (6 − 2)/(6 − (−2)) = 0.5 and the point is P1 + 0.5(P2 − P1) = (1, 1, 2).
    FPoint n = point({0, 2, 0});  // not of unit length: t does not change
    FPoint p1 = point({1, 3, 0}), p2 = point({1, -1, 4});
    FPoint out;
    EXPECT_FLOAT_EQ(collision.lineIntersectPlane(n, 2.0f, p1, p2, out), 0.5f);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 1.0f);
    EXPECT_FLOAT_EQ(out.z, 2.0f);

    // The plane y = 1 through three corners, in either winding.
    FPoint a = point({0, 1, 0}), b = point({0, 1, 1}), c = point({1, 1, 0});
    // Reset so the three-corner form's own write is seen rather than the previous one.
    out = FPoint();
    EXPECT_EQ(collision.lineIntersectPlane(a, b, c, p1, p2, out), 1);
    EXPECT_FLOAT_EQ(out.y, 1.0f);
    EXPECT_FLOAT_EQ(out.z, 2.0f);
    out = FPoint();
    EXPECT_EQ(collision.lineIntersectPlane(a, c, b, p1, p2, out), 1);
    EXPECT_FLOAT_EQ(out.y, 1.0f);

    // A line parallel to the plane, or a triangle without area, gives P1.
    FPoint level = point({5, 3, 7});
    // level has P1's y, so N·(level − P1) = 0: the normal form returns 0 and writes P1 (1, 3, 0)
    // to out.
    EXPECT_FLOAT_EQ(collision.lineIntersectPlane(n, 2.0f, p1, level, out), 0.0f);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 3.0f);
    // Unlike the normal form, the three-corner form still returns 1 here.
    EXPECT_EQ(collision.lineIntersectPlane(a, a, c, p1, p2, out), 1);
    EXPECT_FLOAT_EQ(out.y, 3.0f);
    EXPECT_FLOAT_EQ(out.z, 0.0f);
}

TEST(Collision, SameClockDirectionIncludesTheEdge)
{
    Collision collision;
    FPoint n = point({0, 0, 1});
    FPoint x1 = point({0, 0, 0}), x2 = point({1, 0, 0});
    // With x1 → x2 along +x and N along +z, x3 at (0, 1, 0) makes x1, x2, x3 counter-clockwise
    // about N and gives 1. x3 at (0, −1, 0) gives 0. The collinear (2, 0, 0) gives 1, so a point
    // on the edge line counts as the same direction.
    struct Case {
        V3 x3;
        int expected;
    } const cases[] = {{{0, 1, 0}, 1}, {{0, -1, 0}, 0}, {{2, 0, 0}, 1}};
    for (auto const& c : cases) {
        FPoint x3 = point(c.x3);
        EXPECT_EQ(collision.checkSameClockDirection(x1, x2, x3, n), c.expected) << c.x3.y;
    }
}

TEST(Collision, IntervalHelpers)
{
    Collision collision;
    float a = 3.0f, b = -1.0f;
    // Orders the two floats in place, smaller first.
    collision.SORT(&a, &b);
    EXPECT_EQ(a, -1.0f);
    EXPECT_EQ(b, 3.0f);

    float out0 = 9.0f, out1 = 9.0f;
    // Projections 0, 2, 4 and distances 1, −1, −3. Each output goes from the first projection
    // toward another by where the distance reaches zero: 0 + 2·1/(1 + 1) = 1 and 0 + 4·1/(1 + 3) =
    // 1.
    collision.ISECT(0.0f, 2.0f, 4.0f, 1.0f, -1.0f, -3.0f, &out0, &out1);
    EXPECT_FLOAT_EQ(out0, 1.0f);  // halfway to the corner at distance -1
    EXPECT_FLOAT_EQ(out1, 1.0f);  // a quarter of the way to the one at -3

    out0 = out1 = 9.0f;
    // With every distance zero there is no crossing, so it returns 0 and leaves the outputs at 9.
    EXPECT_EQ(collision.COMPUTE_INTERVALS(0, 1, 2, 0, 0, 0, 0, 0, &out0, &out1), 0);
    EXPECT_EQ(out0, 9.0f);
    // Worked: out0 = 2 + (0 − 2)·(−1)/(−1 − 1) = 1 and out1 = 2 + (1 − 2)·(−1)/(−1 − 1) = 1.5.
    EXPECT_EQ(collision.COMPUTE_INTERVALS(0, 1, 2, 1, 1, -1, 1, -1, &out0, &out1), 1);
    EXPECT_FLOAT_EQ(out0, 1.0f);  // from the lone corner (2, distance -1) to each other one
    EXPECT_FLOAT_EQ(out1, 1.5f);

    float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3];
    // Writes x × y into its first argument: (1, 0, 0) × (0, 1, 0) = (0, 0, 1).
    collision.CROSS(z, x, y);
    EXPECT_EQ(z[2], 1.0f);
    EXPECT_EQ(collision.DOT(z, z), 1.0f);
    EXPECT_EQ(collision.FABS(-2.5f), 2.5f);
}

}  // namespace
