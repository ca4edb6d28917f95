// The twisted bar: sizes of the band and sine list, placement, OpenGL and
// software drawing, timing of angle and twist, faces per column, shading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine3dSettings.h"
#include "Gl.h"
#include "GlRecorder.h"
#include "ObjectArrayList.h"
#include "OverlayTestKit.h"
#include "ScratchDir.h"
#include "SgiWriter.h"
#include "Twisted2D.h"

namespace {

// The fixture for every Twisted2D test, including the parameterised suites below. TearDown puts
// back whatever record() saved in previous, and nullptr when record() was never called. It then
// resets the settings singleton, so a depth set by one test does not reach the next.
class Twisted2DTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Gl::use(previous);
        Engine3dSettings::getInstance()->reset();
    }
    // A bar over a w × h logo whose texels are all non-zero (value 5 + row
    // at 8 bits, in a palette copy for scene 0).
    std::unique_ptr<Twisted2D> make(int w, int h, bool openGL = false, int depth = 24)
    {
        // The bar is built first, and its logo is then swapped for a synthetic one. The logo made
        // by the constructor is deleted before the new SGI takes its place.
        auto t = std::make_unique<Twisted2D>(openGL, 640, depth);
        delete t->logo;
        t->logo = new SGI(w, h);
        // OR-ing in 1 keeps every texel non-zero, so any zero left in the bar or screen means
        // nothing was drawn there. For example, x = 0, y = 0 gives 0x00404041.
        fillImage(*t->logo, [](int x, int y) { return uint32_t(0x00404040 + x + (y << 8)) | 1u; });
        t->logo->createTextureSceneList(1);
        // An 8-bit copy stored as scene 0 of a one-entry scene list, with row r holding 5 + r.
        // Depth 8 draws from this copy, which is what the check at the end of
        // SoftwareBarTakesVFrom60To160 relies on.
        SGI* copy = new SGI(w, h, 8);
        for (int i = 0; i < w * h; ++i)
            copy->pixels8[i] = uint8_t(5 + i / w);
        t->logo->getTextureSceneList()->setObject(copy, 0);
        // This must run after the logo swap, because the sine list scales with the logo height. A
        // 64-row logo gives values 0..64, and a 4-row logo gives 0..4.
        t->calcSineList();
        return t;
    }
    // Only tests that call this have their GL calls logged; the software tests draw with no
    // recorder installed.
    void record() { previous = Gl::use(&gl); }

    ScratchDir scratch;
    GlRecorder gl;
    Gl* previous = nullptr;
};

// The logo file written here is what the constructor loads. Its 4 rows give sine values of
// sin(i°)·2 + 2: 2 at 0°, 4 at 90° and 0 at 270°. No bar image exists until the first draw.
TEST_F(Twisted2DTest, LoadsTheLogoAndFillsTheSineList)
{
    std::vector<SgiPixel> pixels(8 * 4, SgiPixel{1, 2, 3, 255});
    ASSERT_TRUE(SgiWriter::write("data/texturer/logo.rgb", 8, 4, pixels));
    Twisted2D t(false, 640, 0);
    ASSERT_EQ(t.logo->getWidth(), 8);
    EXPECT_DOUBLE_EQ(t.twistFactor, 0.05);
    EXPECT_DOUBLE_EQ(t.twistRate, 0.01);
    EXPECT_EQ(t.bar, nullptr);
    EXPECT_FLOAT_EQ(t.sineList->getFloat(0), 2.0f);
    EXPECT_FLOAT_EQ(t.sineList->getFloat(90), 4.0f);
    EXPECT_FLOAT_EQ(t.sineList->getFloat(270), 0.0f);
}

TEST_F(Twisted2DTest, BandAndSineListOfA256By64Logo)
{
    auto t = make(256, 64);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 4096; ++i) {
        low = std::min(low, t->sineList->getFloat(i));
        high = std::max(high, t->sineList->getFloat(i));
    }
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 64.0f);
    // The band is the logo's 64 rows centred in a 256-row bar: 96 = (256 − 64) / 2, and 96 / 256 =
    // 0.375. bandEnd reports the row 160, not a fraction.
    EXPECT_FLOAT_EQ(t->bandStart(), 0.375f);
    EXPECT_FLOAT_EQ(t->bandEnd(), 160.0f);

    GuardedScreen screen(24, 640, 480, 0);
    // twistedBar creates the bar image on first use, square at the logo width.
    t->twistedBar(30, reinterpret_cast<unsigned int*>(screen.buffer()), 640, 480, -1);
    ASSERT_NE(t->bar, nullptr);
    EXPECT_EQ(t->bar->getWidth(), 256);
    EXPECT_EQ(t->bar->getHeight(), 256);
    // Faces land only in rows 96..159 of the bar image.
    int inBand = 0;
    for (int row = 0; row < 256; ++row)
        for (int x = 0; x < 256; ++x) {
            const bool set = t->bar->pixels32[row * 256 + x] != 0;
            if (row < 96 || row >= 160) {
                EXPECT_FALSE(set) << row;
            }
            inBand += set;
        }
    // More than half of the 256 × 64 band must be covered by faces.
    EXPECT_GT(inBand, 256 * 32);
}

TEST_F(Twisted2DTest, OpenGLQuadShowsTheBandAt192And50)
{
    record();
    auto t = make(256, 64, true);
    t->createTwistedBarSGIOpenGL();
    ASSERT_NE(t->bar, nullptr);
    // The texture name is set after createTwistedBarSGIOpenGL, so the bind and upload that follow
    // can be matched in the log.
    t->bar->openGLTextureName = 9;
    t->twistedBar(0, nullptr, 640, 480, -1);
    const std::vector<std::string> names = gl.names();
    const std::vector<std::string> start = {"glViewport", "glMatrixMode", "glLoadIdentity", "glOrtho",
                                            "glMatrixMode", "glLoadIdentity", "glEnable", "glBlendFunc",
                                            "glEnable", "glBindTexture", "glTexSubImage2D", "glBegin"};
    ASSERT_GE(names.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + start.size()), start) << gl.text();
    // The whole 256 × 256 bar is re-uploaded as RGBA in every frame, not just the band.
    EXPECT_EQ(gl.calls()[10].args, (std::vector<double>{GL_TEXTURE_2D, 0, 0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE}));
    // The uploaded band pixels are opaque, the rest transparent.
    const std::vector<uint8_t>& up = gl.calls()[10].pixels;
    ASSERT_EQ(up.size(), 256u * 256u * 4u);
    EXPECT_EQ(up[(95 * 256 + 10) * 4 + 3], 0);
    std::vector<std::vector<double>> tex, vertex;
    for (const GlCall& c : gl.calls()) {
        if (c.name == "glTexCoord2f")
            tex.push_back(c.args);
        if (c.name == "glVertex4f")
            vertex.push_back(c.args);
    }
    ASSERT_EQ(vertex.size(), 4u);
    // The quad is 256 wide and centred, since (640 − 256) / 2 = 192. It is 128 tall from y = 50 to
    // 178, and v runs over the band only, from 0.375 to 0.625.
    EXPECT_EQ(vertex[0], (std::vector<double>{192, 50, 0, 1}));
    EXPECT_EQ(vertex[2], (std::vector<double>{448, 178, 0, 1}));
    EXPECT_EQ(tex[0], (std::vector<double>{0, 0.375}));
    EXPECT_EQ(tex[2], (std::vector<double>{1, 160.0 / 256.0}));
}

// This suite inherits the fixture, so TearDown also resets the frame depth after each depth.
class TwistedDepthTest : public Twisted2DTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Depths, TwistedDepthTest, ::testing::Values(24, 16, 8),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// The sprite maps bar rows 60..160 onto 128 screen rows from y = 50: rows
// above the band (60..95) are transparent, so nothing lands above row 96
// (50 + 36 × 1.28) and nothing outside columns 192..447.
TEST_P(TwistedDepthTest, SoftwareBarTakesVFrom60To160)
{
    auto t = make(256, 64, false, GetParam());
    GuardedScreen screen(GetParam(), 640, 480, 0);
    // The last argument picks the scene. Scene 0 has the 8-bit logo copy that depth 8 draws from.
    t->twistedbarLoop(screen.buffer(), 10.0f, 640, 480, 0);
    int drawn = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (screen.at(x, y) == 0)
                continue;
            ++drawn;
            // The bounds follow the sprite: columns 192..447 are the centred 256, and rows 96..177
            // run from the band start to the bottom of the 128-row sprite.
            EXPECT_TRUE(y >= 96 && y < 178 && x >= 192 && x < 448) << x << "," << y;
        }
    EXPECT_GT(drawn, 256 * 40);
    EXPECT_TRUE(screen.guardsIntact());
    if (GetParam() == 8) {
        // Copied unshaded from the scene's copy: logo row r has index 5 + r.
        for (int y = 96; y < 178; ++y)
            for (int x = 192; x < 448; ++x)
                if (screen.at(x, y) != 0) {
                    EXPECT_TRUE(screen.at(x, y) >= 5 && screen.at(x, y) < 5 + 64);
                }
    }
}

// Each unusable logo must leave the screen blank and the guard bytes around it intact.
TEST_P(TwistedDepthTest, UnusableLogosDrawNoBar)
{
    std::vector<std::unique_ptr<Twisted2D>> bars;
    bars.push_back(make(16, 32, false, GetParam()));  // taller than wide
    auto missing = std::make_unique<Twisted2D>(false, 640, GetParam());  // no logo file
    bars.push_back(std::move(missing));
    auto noBuffers = make(64, 16, false, GetParam());
    delete noBuffers->logo;
    noBuffers->logo = new SGI(64, 16, 99);  // no pixel buffer at any depth
    bars.push_back(std::move(noBuffers));
    for (auto& t : bars) {
        GuardedScreen screen(GetParam(), 64, 48, 0);
        t->twistedbarLoop(screen.buffer(), 10.0f, 64, 48, 0);
        EXPECT_EQ(screen.countNot(0), 0);
        EXPECT_TRUE(screen.guardsIntact());
    }
    // At depth 8 a scene without a logo copy gets no bar.
    auto t = make(64, 16, false, GetParam());
    GuardedScreen screen(GetParam(), 64, 48, 0);
    // Scene 3 is outside the one-entry scene list. Only depth 8 consults that list, so only depth
    // 8 draws nothing.
    t->twistedbarLoop(screen.buffer(), 10.0f, 64, 48, 3);
    EXPECT_EQ(screen.countNot(0) == 0, GetParam() == 8);
}

TEST_F(Twisted2DTest, AngleWrapsAbove360AndTwistBounces)
{
    auto t = make(32, 8);
    // An angle past 360 restarts at 0 rather than keeping the remainder: 0 + 400 gives 0, and then
    // 0 + 360 stays at 360.
    t->twistedbarLoop(nullptr, 400.0f, 640, 480, -1);
    EXPECT_EQ(t->barAngle, 0.0f);
    t->twistedbarLoop(nullptr, 360.0f, 640, 480, -1);
    EXPECT_EQ(t->barAngle, 360.0f);  // not above 360
    double low = 1e9, high = -1e9;
    bool up = false, down = false;
    for (int f = 0; f < 400; ++f) {
        t->twistedbarLoop(nullptr, 10.0f, 640, 480, -1);
        low = std::min(low, t->twistFactor);
        high = std::max(high, t->twistFactor);
        // The rate flips sign at each end of the bounce, and its size becomes 0.05 where the
        // constructor had 0.01. The loop of 400 frames of dt 10 sees both directions and a range
        // of about 0..19.5.
        up |= t->twistRate == 0.05;
        down |= t->twistRate == -0.05;
    }
    EXPECT_TRUE(up && down);
    EXPECT_GT(high, 19.0);
    EXPECT_LE(high, 19.5);
    EXPECT_LT(low, 0.5);
    EXPECT_GE(low, 0.0);
}

TEST_F(Twisted2DTest, AtMostTwoFacesPerColumnAtAnyTwist)
{
    auto t = make(256, 64);
    // The array has room for four faces, one per edge pair, although at most two are ever
    // returned.
    Twisted2D::Face faces[4];
    // The extreme twists and angles check that column phases stay finite and in range, so the face
    // count and shade bounds still hold.
    for (double twist : {0.05, 0.5, 3.0, 19.0, 0.0, -2.5, 1e-300, -1e300}) {
        t->twistFactor = twist;
        for (int angle : {0, 45, 90, 200, 359, 360, -30, 2000000000})
            for (int x = 0; x < 256; ++x) {
                const int n = t->columnFaces(x, angle, faces);
                EXPECT_GE(n, 1);
                EXPECT_LE(n, 2) << twist << " " << angle << " " << x;
                for (int f = 0; f < n; ++f) {
                    EXPECT_LT(faces[f].top, faces[f].bottom);
                    EXPECT_GE(faces[f].shade, 76);
                    EXPECT_LE(faces[f].shade, 255);
                }
            }
    }
    // A huge frame time drives the twist factor below 0: the bar still draws safely.
    GuardedScreen screen(24, 640, 480, 0);
    t->twistFactor = 0.05;
    // Two frames of 1e6 take the twist factor below zero. Drawing must then still keep within the
    // screen guards.
    t->twistedbarLoop(screen.buffer(), 1e6f, 640, 480, -1);
    t->twistedbarLoop(screen.buffer(), 1e6f, 640, 480, -1);
    EXPECT_TRUE(screen.guardsIntact());
}

// The faces of every column worked out here from their definition: the
// column's phase (322 / logo width · x / twist, in degrees, reduced with
// fmod), the four edge rows read off the sine at 90° apart, a face where an
// edge row lies above the next, shaded by its direction. Twists put phases
// below one turn, between one and two, past two and below zero.
TEST_F(Twisted2DTest, FacesFollowTheColumnPhase)
{
    for (int width : {256, 100}) {
        auto t = make(width, 64);
        const int h = 32;
        // An edge row is sin(degrees) · h + h, where h is half the logo height, clamped at 0. For
        // 64 rows this spans 0..64, which matches the sine list.
        auto edge = [&](int degrees) {
            return std::clamp(static_cast<int>(std::sin(static_cast<float>(degrees) * 3.14159265 / 180.0) * h + h), 0,
                              2000);
        };
        Twisted2D::Face faces[4];
        for (double twist : {19.0, 1.0, 0.5, 0.45, 0.05, 1e-9, -2.5, 0.0})
            for (int angle : {0, 45, 359, -30}) {
                t->twistFactor = twist;
                for (int x = 0; x < width; ++x) {
                    const float k = 322.0f / static_cast<float>(width);
                    double phase = twist == 0.0 ? x : static_cast<double>(k * static_cast<float>(x)) / twist;
                    phase = std::fmod(phase, 360.0);
                    if (phase < 0.0)
                        phase += 360.0;
                    const float p = static_cast<float>(phase);
                    // Negative angles are folded into 0..359: −30 becomes 330.
                    const int turn = ((angle % 360) + 360) % 360;
                    const int i = (static_cast<int>(p) + turn) % 360;
                    std::vector<Twisted2D::Face> expected;
                    for (int f = 0; f < 4; ++f) {
                        const int top = edge(i + 90 * f), bottom = edge(i + 90 * ((f + 1) % 4));
                        if (top < bottom) {
                            // The shade is 255 − (q mod 360) / 2. It therefore lies between 255
                            // and 76, since 359 / 2 = 179. That range is the one
                            // AtMostTwoFacesPerColumnAtAnyTwist checks.
                            const int q = static_cast<int>((static_cast<float>(turn) + p + 90.0f * f + 135.0f) * 2.0f);
                            expected.push_back({top, bottom, 255 - (q % 360) / 2});
                        }
                    }
                    const int n = t->columnFaces(x, angle, faces);
                    ASSERT_EQ(n, static_cast<int>(expected.size()))
                        << width << " " << twist << " " << angle << " " << x;
                    for (int f = 0; f < n; ++f) {
                        EXPECT_EQ(faces[f].top, expected[f].top) << width << " " << twist << " " << x;
                        EXPECT_EQ(faces[f].bottom, expected[f].bottom) << width << " " << twist << " " << x;
                        EXPECT_EQ(faces[f].shade, expected[f].shade) << width << " " << twist << " " << x;
                    }
                }
            }
    }
}

TEST_F(Twisted2DTest, FourEqualEdgeRowsDrawNothing)
{
    // With no face in any column, the loop below has nothing to draw.
    auto t = make(16, 1);  // sine list all 0: every edge row is 0
    Twisted2D::Face faces[4];
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(t->columnFaces(x, 77, faces), 0);
    GuardedScreen screen(24, 64, 48, 0);
    t->twistedbarLoop(screen.buffer(), 1.0f, 64, 48, -1);
    EXPECT_EQ(screen.countNot(0), 0);
}

TEST_F(Twisted2DTest, FaceShadeFollowsAngleAndPhase)
{
    auto t = make(256, 64);
    t->twistFactor = 0.0;  // phase = column
    Twisted2D::Face faces[4];
    const int n = t->columnFaces(0, 0, faces);
    ASSERT_GE(n, 1);
    // Column 0, angle 0: edges sine[0], [90], [180], [270] = 32, 64, 32, 0;
    // faces 0 (32..64) and 3 (0..32): q = 270 and 810.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(faces[0].top, 32);
    EXPECT_EQ(faces[0].bottom, 64);
    EXPECT_EQ(faces[0].shade, 255 - 270 / 2);
    EXPECT_EQ(faces[1].top, 0);
    EXPECT_EQ(faces[1].bottom, 32);
    EXPECT_EQ(faces[1].shade, 255 - (810 % 360) / 2);
}

// One texel in each format, the shade applied to all three channels, and the pixel each format
// should produce.
struct ShadeCase {
    uint32_t texel32;
    uint16_t texel16;
    int shade;
    uint32_t out32;
    uint16_t out16;
};

class TwistedShadeTest : public Twisted2DTest, public ::testing::WithParamInterface<ShadeCase> {};

TEST_P(TwistedShadeTest, ChannelsPlusTwiceTheShadeClamp)
{
    const ShadeCase& c = GetParam();
    auto t = make(4, 4);
    uint32_t source32[16];
    uint16_t source16[16];
    std::fill(std::begin(source32), std::end(source32), c.texel32);
    std::fill(std::begin(source16), std::end(source16), c.texel16);
    uint32_t band32[16] = {};
    uint16_t band16[16] = {};
    // The face fills column 1 of a 4-wide band over rows 0..3. Column 0 must stay zero.
    t->drawLine(source32, band32, 1, 0, 4, c.shade, c.shade, c.shade);
    t->drawLine16(source16, band16, 1, 0, 4, c.shade, c.shade, c.shade);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(band32[row * 4 + 1], c.out32);
        EXPECT_EQ(band16[row * 4 + 1], c.out16);
        EXPECT_EQ(band32[row * 4], 0u);
    }
}

// Each 32-bit channel becomes channel + 2·(shade − 127), clamped to 0..255, with alpha forced to
// 0xFF. For example, 0x80 at shade 100 gives 128 − 54 = 74 = 0x4A. Shade 127 leaves the colour
// unchanged, 255 saturates, and 76 clamps to black.
INSTANTIATE_TEST_SUITE_P(Cases, TwistedShadeTest,
                         ::testing::Values(ShadeCase{0x00102030, 0x8408, 127, 0xFF102030, 0x8408},
                                           ShadeCase{0x00807060, 0x8408, 100, 0xFF4A3A2A, 0x4A41},
                                           ShadeCase{0x00102030, 0x8408, 255, 0xFFFFFFFF, 0xFFFF},
                                           ShadeCase{0x00102030, 0x8408, 76, 0xFF000000, 0x18C0}));

TEST_F(Twisted2DTest, ColumnsStretchAndSqueezeTheLogo)
{
    auto t = make(4, 4);
    uint8_t source[16], band[16 * 4] = {};
    for (int i = 0; i < 16; ++i)
        source[i] = uint8_t(10 * (i / 4) + 1);  // row r holds 10r + 1
    // The arguments are the band column, then the top and bottom rows. The logo rows are resampled
    // over that span.
    t->drawLine8(source, band, 2, 0, 8);  // 8 rows from 4: each row twice
    // The band starts at bar row 0 for a square logo; rows past the bar (4..7) are not written.
    EXPECT_EQ(band[0 * 4 + 2], 1);
    EXPECT_EQ(band[1 * 4 + 2], 1);
    EXPECT_EQ(band[2 * 4 + 2], 11);
    EXPECT_EQ(band[3 * 4 + 2], 11);
    EXPECT_EQ(band[4 * 4 + 2], 0);
    // Squeezing 4 rows into rows 1..2 samples logo rows 0 and 2.
    t->drawLine8(source, band, 3, 1, 3);  // 2 rows from 4: every other row
    EXPECT_EQ(band[1 * 4 + 3], 1);
    EXPECT_EQ(band[2 * 4 + 3], 21);
    // When top equals bottom, no row is written.
    t->drawLine8(source, band, 0, 3, 3);  // empty face
    EXPECT_EQ(band[3 * 4], 0);
}

}  // namespace
