// Whole scene frames through Mesa's OpenGL (EGL, no display) beside the
// software frame: where an object lands, the fire display and the text.
#include "SceneRunKit.h"

#include "EglContext.h"
#include "Fire.h"
#include "Gl.h"
#include "GlReal.h"
#include "LeakCheckPause.h"
#include "RequireComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The viewport and EGL surface are 64 by 48 for both renderers, so column 32 is the centre line
// the side test measures against.
constexpr int kW = 64, kH = 48;

// The real backend with texturing on, as the display set-up leaves it.
struct RealGl {
    // Members initialise in declaration order, so the real backend exists before `Gl::use`
    // installs it. The destructor puts the earlier backend back.
    GlReal real;
    Gl* previous = Gl::use(&real);
    // Texturing is switched on through the real backend, which is already installed by this point.
    RealGl() { real.enable(GL_TEXTURE_2D); }
    ~RealGl() { Gl::use(previous); }
};

// Mean column of the OpenGL pixels (rows bottom first) whose colour is not
// black; -1 without any.
double meanColumnGl(std::vector<uint8_t> const& rgba, int w, int h)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each read-back pixel is four bytes (RGBA). Because only columns are summed, the
            // bottom-first row order does not change the mean.
            const uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            // A pixel counts when any of red, green or blue is nonzero. Alpha is ignored.
            if (p[0] | p[1] | p[2]) {
                sum += x;
                ++n;
            }
        }
    // Returns -1 when nothing is lit, so callers can assert a non-negative result before comparing
    // sides.
    return n ? sum / n : -1.0;
}

double meanColumnSoftware(Scene3d const& s)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (pixelAt<uint32_t>(s, x, y) != 0) {
                sum += x;
                ++n;
            }
    return n ? sum / n : -1.0;
}

// Pixel (x, y) of the picture, y from the top, of an OpenGL read-back.
const uint8_t* glPixel(std::vector<uint8_t> const& rgba, int w, int h, int x, int y)
{
    // Flips the row: with h = 48, picture row 0 (top) is read-back row 47.
    return &rgba[static_cast<size_t>(((h - 1 - y) * w + x) * 4)];
}

}  // namespace

class Scene3dMesa : public ::testing::TestWithParam<double> {};

TEST_P(Scene3dMesa, ObjectLandsOnTheSameSideInSoftwareAndOpenGL)
{
    // The parameter is the cube's x position, so one run places it left and the other right.
    const double x = GetParam();
    double software;
    {
        // This block runs and then destroys the software kit before the EGL context exists. Its
        // settings differ from the OpenGL run only in the last argument.
        RunSettings settings(24, 1, 0);
        RunKit kit;
        kit.loadCubes({x});
        kit.scene->setViewPort(0, 0, kW, kH);
        kit.scene->run(0.0f);
        software = meanColumnSoftware(*kit.scene);
    }
    ASSERT_GE(software, 0.0);
    // The cube must lie more than 5 columns from the centre, otherwise the same-side check would
    // prove nothing.
    ASSERT_GT(std::abs(software - kW / 2.0), 5.0) << "the object should lie to one side";

    EglContext context(kW, kH);
    PLAYER_REQUIRE_COMPONENT(context.valid(), "no EGL/OpenGL context: " + context.error());
    RunSettings settings(24, 1, 1);
    RunKit kit;
    kit.loadCubes({x});
    kit.scene->setViewPort(0, 0, kW, kH);
    std::vector<uint8_t> picture;
    {
        // Both guards live only around the draw and read-back, so the earlier backend is restored
        // before any comparison.
        RealGl gl;
        LeakCheckPause mesaDrawPath;
        kit.scene->run(0.0f);
        picture = context.readPixels();
    }
    const double openGL = meanColumnGl(picture, kW, kH);
    ASSERT_GE(openGL, 0.0) << "renderer " << context.renderer();
    // Both means must fall on the same side of column 32.
    EXPECT_EQ(software < kW / 2.0, openGL < kW / 2.0) << "software " << software << ", OpenGL " << openGL;
    // The two means may also differ by at most 3 columns.
    EXPECT_NEAR(software, openGL, 3.0);
}

// Runs the test once at x = -1 and once at x = 1.
INSTANTIATE_TEST_SUITE_P(Sides, Scene3dMesa, ::testing::Values(-1.0, 1.0));

TEST(Scene3dMesaFire, FireFrameReachesTheScreenAsOneQuad)
{
    EglContext context(kW, kH);
    PLAYER_REQUIRE_COMPONENT(context.valid(), "no EGL/OpenGL context: " + context.error());
    RunSettings settings(24, 1, 1);
    RunKit kit;
    SGI square(64, 64);
    auto scene = std::make_unique<Scene3d>(&kit.images, &kit.textures, &kit.backgrounds, &kit.fonts, &square,
                                           &kit.screen, &kit.cache, true);
    Scene3d& s = *scene;
    s.setViewPort(0, 0, kW, kH);
    // Background 10, 20, 30 packs to the software word 0x0A141E, which the loop below treats as
    // non-fire.
    s.setBackGroundColour(10, 20, 30);
    s.setFire(0, 599, 599, 2, 1, 0.001f, kW, kH);
    s.fire->seedRandom(7);
    std::vector<uint8_t> picture;
    {
        RealGl gl;
        LeakCheckPause mesaDrawPath;
        // Ten runs at 10.0f give the fire time to draw before the read-back.
        for (int i = 0; i < 10; ++i)
            s.run(10.0f);
        picture = context.readPixels();
    }
    // The software frame, row for row, with the fire's pixels in it.
    int fire = 0, same = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t word = pixelAt<uint32_t>(s, x, y);
            const uint8_t* p = glPixel(picture, kW, kH, x, y);
            // The GL bytes red, green and blue must equal bits 16-23, 8-15 and 0-7 of the software
            // word at the same place.
            same += p[0] == ((word >> 16) & 0xFF) && p[1] == ((word >> 8) & 0xFF) && p[2] == (word & 0xFF);
            // Counts software pixels that differ from the background word.
            fire += word != 0x0A141Eu;
        }
    EXPECT_GT(fire, 0);
    // All 3072 pixels (64 x 48) must match, so the GL picture is the software frame copied over
    // whole.
    EXPECT_EQ(same, kW * kH);
    const uint8_t* top = glPixel(picture, kW, kH, 0, 0);
    // The top-left blue byte is the background's 30.
    EXPECT_EQ(top[2], 30);
}

TEST(Scene3dMesaText, FrontTextIsReadBackFromTheFontTexture)
{
    constexpr int w = 320, h = 40;
    EglContext context(w, h);
    PLAYER_REQUIRE_COMPONENT(context.valid(), "no EGL/OpenGL context: " + context.error());
    RunSettings settings(24, 1, 1);
    RunKit kit;
    SGI* font = makeFont(kit.fonts);
    Scene3d& s = *kit.scene;
    s.setViewPort(0, 0, w, h);
    s.initFrontText(String("AB"));
    std::vector<uint8_t> picture;
    {
        RealGl gl;
        LeakCheckPause mesaDrawPath;
        // The texture is generated inside the real-backend scope so it goes to the live context. A
        // zero name would mean no texture was made.
        font->generateOpenGLTexture();
        ASSERT_NE(font->openGLTextureName, 0u);
        s.run(0.0f);
        picture = context.readPixels();
    }
    // Font texels are the bytes of the words: red = row << 4 | column,
    // green = code + 1.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint8_t* p = glPixel(picture, w, h, x, y);
            // Red encodes the texel position: for x = 3, y = 2 it is 0x23 = 35.
            ASSERT_EQ(p[0], (y << 4) | x) << x << "," << y;
            // Green is the character code plus one: 'A' + 1 = 66.
            ASSERT_EQ(p[1], 'A' + 1) << x << "," << y;
        }
    // Column 6 already shows the second glyph, so 'A' covers columns 0 to 5.
    EXPECT_EQ(glPixel(picture, w, h, 6, 0)[1], 'B' + 1);
    // Column 14 carries no character code.
    EXPECT_EQ(glPixel(picture, w, h, 14, 0)[1], 0);
}
