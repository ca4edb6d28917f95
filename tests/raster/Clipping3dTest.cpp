// The triangle clipper: cuts against each plane with one and two corners
// kept, every channel set carried through every cut, early rejection, the
// screen test at the edges and the worst-case size of the work pool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "Clipping3d.h"

namespace {

struct Vec {
    double x, y, z;
};

// Per-vertex values are affine in the vertex position, so any linear
// interpolation along an edge must land on the same affine function: a
// channel value at a piece corner can be checked from its position alone.
// Rows: u, v, intensity, red, green, blue.
constexpr double kAffine[6][4] = {
    {0.25, -0.5, 0.125, 3.0}, {-0.75, 0.25, 0.5, -1.0}, {0.1, 0.2, 0.05, 0.5},
    {0.3, -0.1, 0.02, 0.7},   {-0.2, 0.4, 0.03, 0.9},   {0.15, 0.15, -0.01, 0.6},
};
constexpr int kColour = 0x00CC6633;  // triangle colour for the RGB Gouraud kind

double affine(int row, double x, double y, double z)
{
    const double* a = kAffine[row];
    return a[0] * x + a[1] * y + a[2] * z + a[3];
}

// A small mesh in the layout the clipper binds to.
struct Mesh {
    std::vector<float> x, y, z, intensity, red, green, blue;
    std::vector<float> u0, v0, u1, v1, u2, v2;
    std::vector<int> c0, c1, c2, colour;

    int add(Vec a, Vec b, Vec c)
    {
        const Vec corners[3] = {a, b, c};
        const int first = static_cast<int>(x.size());
        for (const Vec& p : corners) {
            x.push_back(static_cast<float>(p.x));
            y.push_back(static_cast<float>(p.y));
            z.push_back(static_cast<float>(p.z));
            intensity.push_back(static_cast<float>(affine(2, p.x, p.y, p.z)));
            red.push_back(static_cast<float>(affine(3, p.x, p.y, p.z)));
            green.push_back(static_cast<float>(affine(4, p.x, p.y, p.z)));
            blue.push_back(static_cast<float>(affine(5, p.x, p.y, p.z)));
        }
        std::vector<float>* us[3] = {&u0, &u1, &u2};
        std::vector<float>* vs[3] = {&v0, &v1, &v2};
        for (int k = 0; k < 3; ++k) {
            us[k]->push_back(static_cast<float>(affine(0, corners[k].x, corners[k].y, corners[k].z)));
            vs[k]->push_back(static_cast<float>(affine(1, corners[k].x, corners[k].y, corners[k].z)));
        }
        c0.push_back(first);
        c1.push_back(first + 1);
        c2.push_back(first + 2);
        colour.push_back(kColour);
        return static_cast<int>(c0.size()) - 1;
    }

    void bind(Clipping3d& clip)  // after the last add: the lists must not move
    {
        clip.vertexX = x.data(), clip.vertexY = y.data(), clip.vertexZ = z.data();
        clip.corner0 = c0.data(), clip.corner1 = c1.data(), clip.corner2 = c2.data();
        clip.cornerU0 = u0.data(), clip.cornerV0 = v0.data();
        clip.cornerU1 = u1.data(), clip.cornerV1 = v1.data();
        clip.cornerU2 = u2.data(), clip.cornerV2 = v2.data();
        clip.vertexIntensity = intensity.data();
        clip.vertexRed = red.data(), clip.vertexGreen = green.data(), clip.vertexBlue = blue.data();
        clip.triangleColour = colour.data();
    }
};

TMapareData* piece(Clipping3d& clip, int k)
{
    return clip.workList->getObject(k);
}

Vec corner(TMapareData* r, int k)
{
    return {r->xList->getFloat(k), r->yList->getFloat(k), r->zList->getFloat(k)};
}

float channel(TMapareData* r, int c, int k)
{
    return r->channelList->getObject(c)->getFloat(k);
}

// Expected value of channel c at a position, for (channels, kind).
double expectedChannel(int channels, int kind, int c, const Vec& p)
{
    const double r = ((kColour >> 16) & 0xFF) / 255.0, g = ((kColour >> 8) & 0xFF) / 255.0, b = (kColour & 0xFF) / 255.0;
    if (channels == 2)
        return affine(c, p.x, p.y, p.z);
    switch (kind) {
    case 1: return affine(3 + c, p.x, p.y, p.z) * (c == 0 ? r : c == 1 ? g : b);
    case 2: return affine(c, p.x, p.y, p.z);  // u, v, intensity
    case 3: return affine(2, p.x, p.y, p.z);
    case 5: return c < 2 ? affine(c, p.x, p.y, p.z) : affine(1 + c, p.x, p.y, p.z);
    default: return 0.0;
    }
}

double distance(const Vec& a, const Vec& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool same(const Vec& a, const Vec& b, double tolerance = 1e-4)
{
    return distance(a, b) <= tolerance;
}

class ClipperTest : public testing::Test {
protected:
    Clipping3d clip;
    Mesh mesh;

    // Clips one triangle with the texture-only set, as the player's near and
    // far planes would not cut it otherwise.
    int clipOne(Vec a, Vec b, Vec c, int channels = 2, int kind = -1)
    {
        const int t = mesh.add(a, b, c);
        mesh.bind(clip);
        clip.clipPolygonAgainst6Planes(t, channels, kind);
        return t;
    }
};

TEST_F(ClipperTest, InitSetsTheProjectionAndSidePlanes)
{
    EXPECT_EQ(clip.width, 0.0f);  // unbound until init
    clip.init(320, 240, 0.0f, 1060.0f);
    EXPECT_NEAR(clip.sinX, 0.894427f, 1e-6f);
    EXPECT_NEAR(clip.sinY, 0.894427f, 1e-6f);
    EXPECT_NEAR(clip.cosX, 0.447214f, 1e-6f);
    EXPECT_NEAR(clip.cosY, 0.447214f, 1e-6f);
    EXPECT_EQ(clip.halfWidth, 160.0f);
    EXPECT_EQ(clip.halfHeight, 120.0f);
    EXPECT_EQ(clip.widthCopy, 320.0f);
    EXPECT_EQ(clip.farZ, 1060.0f);
    EXPECT_EQ(clip.capacity, Clipping3d::kWorkRecords);
    EXPECT_EQ(clip.workList->size, Clipping3d::kWorkRecords);
}

TEST_F(ClipperTest, TriangleInsideGivesOneUnchangedPiece)
{
    clip.init(320, 240, 0.0f, 1060.0f);
    const Vec a{-1, -1, 5}, b{1.5, 0.5, 6}, c{0.2, 2, 7};
    clipOne(a, b, c, 5, 5);
    ASSERT_EQ(clip.resultCount, 1);
    TMapareData* r = piece(clip, 0);
    EXPECT_EQ(r->active, 1);
    EXPECT_EQ(r->cutKind, -1);
    const Vec in[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r->xList->getFloat(k), static_cast<float>(in[k].x));
        EXPECT_EQ(r->yList->getFloat(k), static_cast<float>(in[k].y));
        EXPECT_EQ(r->zList->getFloat(k), static_cast<float>(in[k].z));
    }
    EXPECT_EQ(piece(clip, 1)->active, 0);

    TPolytri t{};
    ASSERT_EQ(clip.getClippedData(&t, 0, 0), 1);
    EXPECT_EQ(clip.lastPiece, r);
    EXPECT_FLOAT_EQ(t.x0, 320.0f * -1.0f / 5.0f + 160.0f);
    EXPECT_FLOAT_EQ(t.y2, 240.0f * 2.0f / 7.0f + 120.0f);
    EXPECT_EQ(t.z1, 6.0f);  // camera z, not 1/z
    EXPECT_EQ(t.tu1, channel(r, 0, 1));
    EXPECT_EQ(t.tv2, channel(r, 1, 2));
}

// Near and far cuts. Corner 0 alone on one side of the plane, or corners 0
// and 1 on the kept side; everything well inside the side planes.
struct DepthCut {
    const char* name;
    int which;  // 0 near, 1 far
    Vec a, b, c;
    int pieces;
};

class DepthCutTest : public ClipperTest, public testing::WithParamInterface<DepthCut> {};

TEST_P(DepthCutTest, CutsOnThePlaneAlongTheEdges)
{
    const DepthCut p = GetParam();
    clip.init(320, 240, 1.0f, 20.0f);
    const float plane = p.which == 0 ? clip.nearZ : clip.farZ;
    clipOne(p.a, p.b, p.c);
    ASSERT_EQ(clip.resultCount, p.pieces);
    const Vec in[3] = {p.a, p.b, p.c};
    auto inside = [&](const Vec& v) { return p.which == 0 ? v.z >= plane : v.z <= plane; };
    // Crossing point of edge i-j with the plane.
    auto cross = [&](int i, int j) {
        const double t = (plane - in[i].z) / (in[j].z - in[i].z);
        return Vec{in[i].x + t * (in[j].x - in[i].x), in[i].y + t * (in[j].y - in[i].y), plane};
    };
    TMapareData* r0 = piece(clip, 0);
    EXPECT_EQ(r0->cutPlane, p.which + 10);
    if (p.pieces == 1) {  // corner 0 kept, 1 and 2 moved towards it
        EXPECT_EQ(r0->cutKind, 1);
        EXPECT_TRUE(same(corner(r0, 0), in[0]));
        EXPECT_TRUE(same(corner(r0, 1), cross(1, 0)));
        EXPECT_TRUE(same(corner(r0, 2), cross(2, 0)));
        EXPECT_EQ(r0->zList->getFloat(1), plane);
    } else {  // corner 2 cut off: the piece keeps 0 and 1, the second piece is (I_20, 1, I_21)
        ASSERT_FALSE(inside(in[2]));
        TMapareData* r1 = piece(clip, 1);
        EXPECT_EQ(r0->cutKind, 2);
        EXPECT_EQ(r1->cutKind, 2);
        EXPECT_TRUE(same(corner(r0, 2), cross(2, 0)));
        EXPECT_TRUE(same(corner(r0, 0), in[0]));
        EXPECT_TRUE(same(corner(r0, 1), in[1]));
        EXPECT_TRUE(same(corner(r1, 2), cross(2, 1)));
        EXPECT_TRUE(same(corner(r1, 0), cross(2, 0)));  // shares the first edge's crossing point
        EXPECT_TRUE(same(corner(r1, 1), in[1]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Planes, DepthCutTest,
    testing::Values(DepthCut{"NearOneInFront", 0, {0.2, 0.1, 4}, {0.1, -0.1, 0.5}, {-0.2, 0.05, 0.6}, 1},
                    DepthCut{"NearTwoInFront", 0, {0.2, 0.1, 4}, {-0.3, 0.2, 3}, {-0.1, 0.05, 0.5}, 2},
                    DepthCut{"FarOneInFront", 1, {0.5, 0.5, 10}, {1, -1, 30}, {-2, 1, 40}, 1},
                    DepthCut{"FarTwoInFront", 1, {0.5, 0.5, 10}, {-1, 1, 15}, {1, -2, 40}, 2}),
    [](const testing::TestParamInfo<DepthCut>& info) { return std::string(info.param.name); });

TEST_F(ClipperTest, CornerOnAPlaneCountsAsInsideAndStays)
{
    clip.init(320, 240, 1.0f, 20.0f);
    // Corner 0 on the near plane, corner 1 on the far plane, corner 2 exactly
    // on the left side plane (2/√5 · -1 + 1/√5 · 2 is exactly 0 in float).
    const Vec a{0.1, 0.1, 1}, b{0.5, -0.5, 20}, c{-1, 0.2, 2};
    clipOne(a, b, c);
    ASSERT_EQ(clip.resultCount, 1);
    TMapareData* r = piece(clip, 0);
    EXPECT_EQ(r->cutKind, -1);
    const Vec in[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(same(corner(r, k), in[k], 1e-7)) << "corner " << k;
}

// Every channel set through every kind of cut: the carried values must stay
// the affine functions of the corner positions.
struct ChannelSet {
    int channels, kind, inUse;
};

class ChannelCarryTest : public ClipperTest, public testing::WithParamInterface<ChannelSet> {};

TEST_P(ChannelCarryTest, EveryCutCarriesEveryChannelInUse)
{
    const ChannelSet s = GetParam();
    clip.init(320, 240, 1.0f, 50.0f);
    // One triangle per cut: near, far, left, right, bottom, top, each with
    // one corner and with two corners on the kept side, and one crossing all.
    const std::vector<std::array<Vec, 3>> triangles = {
        {{{0.2, 0.1, 4}, {0.1, -0.1, 0.5}, {-0.2, 0.05, 0.6}}},
        {{{0.2, 0.1, 4}, {-0.3, 0.2, 3}, {-0.1, 0.05, 0.5}}},
        {{{0.5, 0.5, 10}, {1, -1, 60}, {-2, 1, 70}}},
        {{{0.5, 0.5, 10}, {-1, 1, 15}, {1, -2, 70}}},
        {{{0, 0, 10}, {-9, 1, 10}, {-8, -1, 12}}},
        {{{0, 0, 10}, {1, 1, 10}, {-8, -1, 12}}},
        {{{0, 0, 10}, {9, 1, 10}, {8, -1, 12}}},
        {{{0, 0, 10}, {1, 1, 10}, {8, -1, 12}}},
        {{{0, 0, 10}, {1, -9, 10}, {-1, -8, 12}}},
        {{{0, 0, 10}, {1, 1, 10}, {-1, -8, 12}}},
        {{{0, 0, 10}, {1, 9, 10}, {-1, 8, 12}}},
        {{{0, 0, 10}, {1, 1, 10}, {-1, 8, 12}}},
        {{{-30, -25, 0.5}, {40, -30, 60}, {5, 45, 30}}},
    };
    for (const auto& tri : triangles)
        mesh.add(tri[0], tri[1], tri[2]);
    mesh.bind(clip);
    for (size_t t = 0; t < triangles.size(); ++t) {
        clip.clipPolygonAgainst6Planes(static_cast<int>(t), s.channels, s.kind);
        EXPECT_EQ(clip.channelsInUse, s.inUse);
        ASSERT_GE(clip.resultCount, 1);
        bool cut = false;
        for (int k = 0; k < clip.resultCount; ++k) {
            TMapareData* r = piece(clip, k);
            cut |= r->cutKind != -1;
            for (int i = 0; i < 3; ++i) {
                const Vec p = corner(r, i);
                for (int c = 0; c < s.inUse; ++c) {
                    const double want = expectedChannel(s.channels, s.kind, c, p);
                    EXPECT_NEAR(channel(r, c, i), want, 2e-4 * (1.0 + std::fabs(want)))
                        << "triangle " << t << " piece " << k << " corner " << i << " channel " << c;
                }
            }
        }
        EXPECT_TRUE(cut) << "triangle " << t << " was meant to be cut";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChannelCarryTest,
                         testing::Values(ChannelSet{2, -1, 2}, ChannelSet{2, 3, 2},  // u, v whatever the kind
                                         ChannelSet{1, 3, 1}, ChannelSet{3, 2, 3}, ChannelSet{3, 1, 3},
                                         ChannelSet{5, 5, 5}, ChannelSet{0, 4, 0}));

// Early rejection: all three corners beyond one side plane by more than the
// 0.1 margin drop the triangle; within the margin it goes on to the cuts.
struct Rejection {
    int plane;
    double outside;
    bool rejected;
};

class RejectionTest : public ClipperTest, public testing::WithParamInterface<Rejection> {};

TEST_P(RejectionTest, OnlyBeyondTheMargin)
{
    const Rejection p = GetParam();
    clip.init(320, 240, 0.0f, 1060.0f);
    // Outward unit normal of each side plane and a direction along it.
    const double s = 2 / std::sqrt(5.0), c = 1 / std::sqrt(5.0);
    const Vec out[4] = {{-s, 0, -c}, {s, 0, -c}, {0, -s, -c}, {0, s, -c}};
    const Vec along[4] = {{-0.5, 0, 1}, {0.5, 0, 1}, {0, -0.5, 1}, {0, 0.5, 1}};
    const Vec side[4] = {{0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}};
    const Vec& n = out[p.plane];
    auto at = [&](double depth, double sideways) {
        const Vec& a = along[p.plane];
        const Vec& w = side[p.plane];
        return Vec{a.x * depth + w.x * sideways + n.x * p.outside, a.y * depth + w.y * sideways + n.y * p.outside,
                   a.z * depth + w.z * sideways + n.z * p.outside};
    };
    // First a triangle that makes two pieces, so resultCount stays 2.
    mesh.add({0.2, 0.1, 4}, {-0.3, 0.2, 3}, {-0.1, 0.05, -0.5});
    const int t = mesh.add(at(4, 0), at(6, 1), at(8, -1));
    mesh.bind(clip);
    clip.clipPolygonAgainst6Planes(0, 2, -1);
    const int before = clip.resultCount;
    ASSERT_GE(before, 2);
    clip.clipPolygonAgainst6Planes(t, 2, -1);
    EXPECT_EQ(piece(clip, 0)->active, p.rejected ? 0 : 1);
    TPolytri tri{};
    if (p.rejected) {
        EXPECT_EQ(clip.resultCount, before);  // kept from the last clip
        for (int k = 0; k < clip.resultCount; ++k)
            EXPECT_EQ(clip.getClippedData(&tri, k, t), 0);
    } else {
        EXPECT_EQ(clip.resultCount, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Margin, RejectionTest,
                         testing::Values(Rejection{0, 0.15, true}, Rejection{0, 0.05, false},
                                         Rejection{1, 0.15, true}, Rejection{1, 0.05, false},
                                         Rejection{2, 0.15, true}, Rejection{2, 0.05, false},
                                         Rejection{3, 0.15, true}, Rejection{3, 0.05, false}));

// The reject test against the one-plane-at-a-time walk (removePolygonXY)
// on the same corners, and the plane state a rejection leaves behind, for
// triangles around every side plane and the margin (also ±0, NaN, ±inf).
TEST(ClipperReject, SameDecisionAndPlaneStateAsThePlaneWalk)
{
    Clipping3d clip, walk;
    clip.init(320, 240, 1.0f, 1060.0f);
    walk.init(320, 240, 1.0f, 1060.0f);
    Mesh mesh;
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), depth(0.5, 50.0);
    constexpr int kTriangles = 4000;
    const double specials[] = {0.0, -0.0, NAN, INFINITY, -INFINITY};
    for (int i = 0; i < kTriangles; ++i) {
        const double cz = depth(rng), cx = 0.8 * cz * unit(rng), cy = 0.8 * cz * unit(rng);
        const double size = (i % 2 ? 0.1 : 0.01) * cz;
        Vec c[3];
        for (Vec& v : c)
            v = {cx + size * unit(rng), cy + size * unit(rng), cz + size * unit(rng)};
        if (i % 97 == 0)
            c[i % 3].x = specials[(i / 97) % 5];
        if (i % 89 == 0)
            c[(i + 1) % 3].z = specials[(i / 89) % 5];
        mesh.add(c[0], c[1], c[2]);
    }
    mesh.bind(clip);
    int rejected = 0;
    TMapareData* reference = piece(walk, 0);
    for (int t = 0; t < kTriangles; ++t) {
        clip.clipPolygonAgainst6Planes(t, 2, -1);
        for (int k = 0; k < 3; ++k) {
            const int n = 3 * t + k;
            reference->xList->setFloat(mesh.x[n], k);
            reference->yList->setFloat(mesh.y[n], k);
            reference->zList->setFloat(mesh.z[n], k);
        }
        const int out = walk.removePolygonXY(reference);
        rejected += out;
        ASSERT_EQ(piece(clip, 0)->active, out ? 0 : 1) << "triangle " << t;
        if (!out)
            continue;  // the cuts go on from there
        ASSERT_EQ(clip.planeA, walk.planeA) << "triangle " << t;
        ASSERT_EQ(clip.planeB, walk.planeB) << "triangle " << t;
        ASSERT_EQ(clip.planeC, walk.planeC) << "triangle " << t;
        for (int k = 0; k < 3; ++k) {
            const float a = clip.planeDistances->getFloat(k), b = walk.planeDistances->getFloat(k);
            ASSERT_TRUE(std::memcmp(&a, &b, sizeof a) == 0) << "triangle " << t << " corner " << k;
        }
    }
    EXPECT_GT(rejected, 400);
    EXPECT_LT(rejected, kTriangles - 400);
}

// The screen test on one corner, with the other two well inside: with
// W = 320 (H = 240) a column passes from just above -1.5 to just below 320.5.
struct ScreenEdge {
    bool column;
    float screen;
    bool passes;
};

class ScreenEdgeTest : public ClipperTest, public testing::WithParamInterface<ScreenEdge> {};

TEST_P(ScreenEdgeTest, PassesWithinHalfAPixelBeyondTheEdge)
{
    const ScreenEdge p = GetParam();
    clip.init(320, 240, 0.0f, 1060.0f);
    // A corner (v, z) that projects onto exactly the wanted value: not every
    // float is a product of the projection, so search a few depths and
    // neighbouring floats for one that is.
    const float size = p.column ? clip.width : clip.height, half = size * 0.5f;
    float v = 0.0f, z = 0.0f;
    bool found = false;
    for (float depth : {1.0f, 2.0f, 0.5f, 3.0f, 5.0f, 3.75f, 6.0f, 7.0f, 10.0f, 12.0f}) {
        float candidate = (p.screen - half) * depth / size;
        for (int i = 0; i < 8; ++i)
            candidate = std::nextafter(candidate, -1e9f);
        for (int i = 0; i < 17 && !found; ++i, candidate = std::nextafter(candidate, 1e9f)) {
            if (size * candidate * (1.0f / depth) + half == p.screen)
                v = candidate, z = depth, found = true;
        }
    }
    const bool onBoundary = p.screen - std::floor(p.screen) == 0.5f;
    ASSERT_TRUE(found || !onBoundary);  // the boundaries themselves must be hit exactly
    if (!found)
        v = (p.screen - half) / size, z = 1.0f;  // e.g. -1.4 lies between two products
    TMapareData* r = piece(clip, 0);
    const float xs[3] = {p.column ? v : 0.0f, 0.1f, -0.1f};
    const float ys[3] = {p.column ? 0.0f : v, 0.1f, 0.05f};
    for (int k = 0; k < 3; ++k) {
        r->xList->setFloat(xs[k], k);
        r->yList->setFloat(ys[k], k);
        r->zList->setFloat(z, k);
    }
    r->active = 1;
    TPolytri t{};
    EXPECT_EQ(clip.getClippedChannelData(&t, 0, 0), p.passes ? 1 : 0);
    ASSERT_NEAR(p.column ? t.x0 : t.y0, p.screen, 1e-4);  // written whether or not it passes
    EXPECT_EQ(clip.removePolygon2d(&t, 0), p.passes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Edges, ScreenEdgeTest,
                         testing::Values(ScreenEdge{true, -1.4f, true}, ScreenEdge{true, -1.5f, false},
                                         ScreenEdge{true, 320.4f, true}, ScreenEdge{true, 320.5f, false},
                                         ScreenEdge{true, 0.0f, true}, ScreenEdge{true, 320.0f, true},
                                         ScreenEdge{false, -1.4f, true}, ScreenEdge{false, -1.5f, false},
                                         ScreenEdge{false, 240.4f, true}, ScreenEdge{false, 240.5f, false}));

TEST_F(ClipperTest, CornerAtZeroDepthNeverPasses)
{
    clip.init(320, 240, 0.0f, 1060.0f);
    TMapareData* r = piece(clip, 0);
    r->active = 1;
    TPolytri t{};
    for (float x : {0.0f, 0.01f, -0.01f}) {  // NaN, +inf and -inf on screen
        const float xs[3] = {x, 0.1f, -0.1f}, ys[3] = {0.0f, 0.1f, 0.05f}, zs[3] = {0.0f, 1.0f, 1.0f};
        for (int k = 0; k < 3; ++k)
            r->xList->setFloat(xs[k], k), r->yList->setFloat(ys[k], k), r->zList->setFloat(zs[k], k);
        EXPECT_EQ(clip.getClippedData(&t, 0, 0), 0) << x;
    }
    EXPECT_EQ(clip.getClippedData(&t, -1, 0), 0);
    EXPECT_EQ(clip.getClippedData(&t, Clipping3d::kWorkRecords, 0), 0);
}

// --- the work pool ---------------------------------------------------------

struct Polygon {
    std::vector<Vec> points;
};

// Sutherland-Hodgman in double against the six planes: the reference for
// the part of a triangle the pieces must cover.
Polygon clipReference(Polygon poly, double near, double far)
{
    auto plane = [](int p, const Vec& v, double near, double far) {
        switch (p) {
        case 0: return v.z - near;
        case 1: return far - v.z;
        case 2: return v.x + v.z / 2;
        case 3: return v.z / 2 - v.x;
        case 4: return v.y + v.z / 2;
        default: return v.z / 2 - v.y;
        }
    };
    for (int p = 0; p < 6 && !poly.points.empty(); ++p) {
        Polygon out;
        const size_t n = poly.points.size();
        for (size_t i = 0; i < n; ++i) {
            const Vec& a = poly.points[i];
            const Vec& b = poly.points[(i + 1) % n];
            const double da = plane(p, a, near, far), db = plane(p, b, near, far);
            if (da >= 0)
                out.points.push_back(a);
            if ((da >= 0) != (db >= 0)) {
                const double t = da / (da - db);
                out.points.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
            }
        }
        poly = out;
    }
    return poly;
}

double area(const std::vector<Vec>& p)
{
    double x = 0, y = 0, z = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec& a = p[i];
        const Vec& b = p[(i + 1) % p.size()];
        x += a.y * b.z - a.z * b.y;
        y += a.z * b.x - a.x * b.z;
        z += a.x * b.y - a.y * b.x;
    }
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

bool insideFrustum(const Vec& v, double near, double far)
{
    const double e = 1e-3 * std::max(1.0, std::fabs(v.z));
    return v.z >= near - e && v.z <= far + e && std::fabs(v.x) <= v.z / 2 + e && std::fabs(v.y) <= v.z / 2 + e;
}

TEST(ClipperPool, LargeTrianglesNeverRunOutOfRecordsAndLoseNothing)
{
    // Screen-spanning triangles crossing several planes at once; about 1 in
    // 2,500 of them needs more than 16 pieces.
    Clipping3d clip;
    clip.init(320, 240, 1.0f, 1060.0f);
    Mesh mesh;
    std::mt19937 rng(1234567);
    std::uniform_real_distribution<double> xy(-3000, 3000), z(-200, 1500);
    constexpr int kTriangles = 60000;
    for (int i = 0; i < kTriangles; ++i)
        mesh.add({xy(rng), xy(rng), z(rng)}, {xy(rng), xy(rng), z(rng)}, {xy(rng), xy(rng), z(rng)});
    mesh.bind(clip);

    int most = 0, beyondSixteen = 0;
    for (int t = 0; t < kTriangles; ++t) {
        clip.clipPolygonAgainst6Planes(t, 2, -1);
        const TMapareData* first = clip.workList->getObject(0);
        if (!first->active)
            continue;  // early rejection
        most = std::max(most, clip.resultCount);
        beyondSixteen += clip.resultCount > 16;

        Polygon poly;
        for (int k = 0; k < 3; ++k)
            poly.points.push_back({mesh.x[3 * t + k], mesh.y[3 * t + k], mesh.z[3 * t + k]});
        const double want = area(clipReference(poly, clip.nearZ, clip.farZ).points);
        double got = 0;
        for (int k = 0; k < clip.resultCount; ++k) {
            TMapareData* r = clip.workList->getObject(k);
            const Vec c[3] = {corner(r, 0), corner(r, 1), corner(r, 2)};
            const Vec centroid{(c[0].x + c[1].x + c[2].x) / 3, (c[0].y + c[1].y + c[2].y) / 3,
                               (c[0].z + c[1].z + c[2].z) / 3};
            if (insideFrustum(centroid, clip.nearZ, clip.farZ))
                got += area({c[0], c[1], c[2]});
        }
        ASSERT_NEAR(got, want, 1e-3 * want + 1e-2) << "triangle " << t << " in " << clip.resultCount << " pieces";
    }
    EXPECT_GT(most, 16);
    EXPECT_GT(beyondSixteen, 0);
    EXPECT_LE(most, Clipping3d::kWorkRecords);
    RecordProperty("mostPieces", most);
    RecordProperty("trianglesBeyond16", beyondSixteen);
}

// A null item's clipper never clips: its records wait for the first set-up,
// which makes them once.
TEST(ClipperPool, RecordsAreMadeOnceByTheFirstSetUp)
{
    Clipping3d clip;
    ASSERT_EQ(clip.workList->size, Clipping3d::kWorkRecords);
    EXPECT_EQ(clip.workList->getObject(0), nullptr);
    clip.init(320, 240, 0.0f, 1060.0f);
    TMapareData* last = clip.workList->getObject(Clipping3d::kWorkRecords - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->id, Clipping3d::kWorkRecords - 1);
    EXPECT_EQ(last->channelCount, Clipping3d::kChannels);
    clip.init(640, 480, 1.0f, 100.0f);
    EXPECT_EQ(clip.workList->getObject(Clipping3d::kWorkRecords - 1), last);
}

TEST(ClipperPool, SplitWithNoFreeRecordWritesNothing)
{
    Clipping3d clip;
    clip.init(320, 240, 0.0f, 1060.0f);
    for (int i = 0; i < Clipping3d::kWorkRecords; ++i)
        clip.workList->getObject(i)->active = 1;
    TMapareData* r = clip.workList->getObject(0);
    const float xs[3] = {0.0f, -9.0f, 1.0f}, zs[3] = {10.0f, 10.0f, 12.0f};  // corner 1 beyond the left plane
    for (int k = 0; k < 3; ++k)
        r->xList->setFloat(xs[k], k), r->zList->setFloat(zs[k], k);
    clip.channelsInUse = 5;
    EXPECT_EQ(clip.newPolygonClipXY(r), nullptr);
    clip.planeA = clip.sinX, clip.planeB = 0.0f, clip.planeC = clip.cosX, clip.planeD = 0.0f;
    clip.clipXY(r, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(r->xList->getFloat(k), xs[k]);
    EXPECT_EQ(r->cutKind, -1);
}

// Triangles wholly inside skip the cutting passes: every kind of channel
// set, on triangles inside, partly outside and crossing the near plane, must
// give the same pieces, bit for bit, and the same projection as the full walk.
TEST(ClipperTrivialAccept, SamePiecesAsTheFullWalk)
{
    Clipping3d fast, full;
    fast.init(320, 240, 1.0f, 1060.0f);
    full.init(320, 240, 1.0f, 1060.0f);
    full.trivialAccept = false;
    Mesh mesh;
    std::mt19937 rng(8086);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), depth(2.0, 1000.0);
    constexpr int kTriangles = 3000;
    for (int i = 0; i < kTriangles; ++i) {
        const double cz = depth(rng), cx = 0.4 * cz * unit(rng), cy = 0.4 * cz * unit(rng);
        const double size = (i % 3 == 0 ? 0.6 : 0.05) * cz;
        Vec c[3];
        for (Vec& v : c)
            v = {cx + size * unit(rng), cy + size * unit(rng), cz + size * unit(rng)};
        if (i % 7 == 0)
            c[0].z = -0.5 * cz;  // behind the eye
        mesh.add(c[0], c[1], c[2]);
    }
    mesh.bind(fast);
    mesh.bind(full);
    const int sets[][2] = {{2, -1}, {3, 1}, {3, 2}, {1, 3}, {0, 4}, {5, 5}};
    int accepted = 0, cut = 0;
    for (int t = 0; t < kTriangles; ++t) {
        const auto& set = sets[t % 6];
        fast.clipPolygonAgainst6Planes(t, set[0], set[1]);
        full.clipPolygonAgainst6Planes(t, set[0], set[1]);
        ASSERT_EQ(fast.resultCount, full.resultCount) << "triangle " << t;
        const TMapareData* first = full.workList->getObject(0);
        accepted += first->active && full.resultCount == 1 && first->xList->getFloat(0) == mesh.x[3 * t] &&
                    first->zList->getFloat(2) == mesh.z[3 * t + 2];
        cut += full.resultCount > 1;
        for (int k = 0; k < full.resultCount; ++k) {
            TMapareData* a = fast.workList->getObject(k);
            TMapareData* b = full.workList->getObject(k);
            ASSERT_EQ(a->active, b->active) << "triangle " << t << " piece " << k;
            for (int j = 0; j < 3; ++j) {
                ASSERT_EQ(a->xList->getFloat(j), b->xList->getFloat(j));
                ASSERT_EQ(a->yList->getFloat(j), b->yList->getFloat(j));
                ASSERT_EQ(a->zList->getFloat(j), b->zList->getFloat(j));
                for (int c = 0; c < std::min(set[0], Clipping3d::kChannels); ++c)
                    ASSERT_EQ(channel(a, c, j), channel(b, c, j)) << "triangle " << t << " channel " << c;
            }
            TPolytri pa, pb;
            const int drawn = full.getClippedData(&pb, k, t);
            ASSERT_EQ(fast.getClippedData(&pa, k, t), drawn);
            const float TPolytri::*fields[] = {&TPolytri::x0, &TPolytri::y0, &TPolytri::x1, &TPolytri::y1,
                                               &TPolytri::x2, &TPolytri::y2, &TPolytri::z0, &TPolytri::z1,
                                               &TPolytri::z2, &TPolytri::tu0, &TPolytri::tv0, &TPolytri::tu1,
                                               &TPolytri::tv1, &TPolytri::tu2, &TPolytri::tv2};
            for (size_t f = 0; f < (drawn ? std::size(fields) : 6); ++f)
                ASSERT_EQ(pa.*fields[f], pb.*fields[f]) << "triangle " << t << " piece " << k << " field " << f;
            // The projection itself, one scalar division per corner.
            for (int j = 0; j < 3 && b->active; ++j) {
                const float iz = 1.0f / b->zList->getFloat(j);
                ASSERT_EQ(pb.*fields[2 * j], 320.0f * b->xList->getFloat(j) * iz + 160.0f);
                ASSERT_EQ(pb.*fields[2 * j + 1], 240.0f * b->yList->getFloat(j) * iz + 120.0f);
            }
        }
        ASSERT_EQ(fast.planeA, full.planeA);
        ASSERT_EQ(fast.planeB, full.planeB);
        ASSERT_EQ(fast.planeC, full.planeC);
    }
    EXPECT_GT(accepted, 500);
    EXPECT_GT(cut, 100);
}

}  // namespace
