// Sprite drawing: clipping, the software fill at every frame depth into
// guarded buffers, the OpenGL quad's calls and its real pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "DrawSprite3D.h"
#include "EglContext.h"
#include "Engine3dSettings.h"
#include "Gl.h"
#include "GlReal.h"
#include "GlRecorder.h"
#include "LeakCheckPause.h"
#include "ObjectArrayList.h"
#include "OverlayTestKit.h"
#include "SGI.h"

namespace {

class SpriteDepthTest : public ::testing::TestWithParam<int> {
protected:
    int depth() const { return GetParam(); }
    DrawSprite3D* drawer = DrawSprite3D::getInstance();
};

INSTANTIATE_TEST_SUITE_P(Depths, SpriteDepthTest, ::testing::Values(24, 16, 8),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// Texel value = column + 1, so a pixel tells which texture column it shows.
TEST_P(SpriteDepthTest, LeftCutShowsTheRightHalfFromColumnZero)
{
    SGI image(32, 32);
    fillImage(image, [](int x, int) { return uint32_t(x + 1); });
    GuardedScreen screen(depth(), 640, 480, 0xEE);
    // The sprite starts 16 pixels left of the screen and is 32 wide, so only screen columns 0 to
    // 15 are drawn, showing texture columns 16 to 31 (values 17 to 32); rows 10 to 41 are covered,
    // so exactly 16 × 32 = 512 pixels change.
    drawer->drawSprite(screen.buffer(), &image, -16.0f, 10.0f, 32.0f, 32.0f, 640, 480, depth(), -1);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(screen.at(x, 10), uint32_t(17 + x)) << x;
        EXPECT_EQ(screen.at(x, 41), uint32_t(17 + x)) << x;
    }
    // Probes just right of the cut sprite's edge and one row above and below it: none of these may
    // be touched.
    EXPECT_EQ(screen.at(16, 20), 0xEEu);
    EXPECT_EQ(screen.at(5, 9), 0xEEu);
    EXPECT_EQ(screen.at(5, 42), 0xEEu);
    EXPECT_EQ(screen.countNot(0xEE), 16 * 32);
    EXPECT_TRUE(screen.guardsIntact());
}

TEST_P(SpriteDepthTest, TexelZeroLeavesTheFrame)
{
    SGI image(4, 4);
    // A checkerboard of 7 and 0: a zero texel is skipped, so the fill 0xEE stays there and only 8
    // of the 16 covered pixels change.
    fillImage(image, [](int x, int y) { return uint32_t((x + y) % 2 ? 7 : 0); });
    GuardedScreen screen(depth(), 16, 16, 0xEE);
    drawer->drawSprite(screen.buffer(), &image, 4.0f, 4.0f, 4.0f, 4.0f, 16, 16, depth(), -1);
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            EXPECT_EQ(screen.at(x, y), (x + y) % 2 ? 7u : 0xEEu) << x << "," << y;
    EXPECT_EQ(screen.countNot(0xEE), 8);
    EXPECT_TRUE(screen.guardsIntact());
}

// Sprites larger than the screen or hanging over any edge write exactly the
// screen's pixels, never the guard bands.
TEST_P(SpriteDepthTest, CoveringSpritesWriteExactlyTheScreen)
{
    SGI image(8, 8);
    fillImage(image, [](int, int) { return 3u; });
    // An exact fit, an overhang on every side, a huge sprite and fractional edges; each must
    // change all 64 × 48 = 3072 pixels and nothing outside them.
    const float rects[][4] = {{0, 0, 64, 48}, {-10, -7, 90, 70}, {-1000, -1000, 3000, 3000}, {-0.3f, -0.7f, 64.6f, 49}};
    for (const auto& r : rects) {
        GuardedScreen screen(depth(), 64, 48, 0xEE);
        drawer->drawSprite(screen.buffer(), &image, r[0], r[1], r[2], r[3], 64, 48, depth(), -1);
        EXPECT_EQ(screen.countNot(0xEE), 64 * 48) << r[0] << " " << r[1];
        EXPECT_TRUE(screen.guardsIntact());
    }
}

TEST_P(SpriteDepthTest, SpritesOffTheScreenDrawNothing)
{
    SGI image(8, 8);
    fillImage(image, [](int, int) { return 3u; });
    // Each rectangle ends exactly at an edge (y -8 with height 8 ends at row 0) or starts exactly
    // at one (y 48 on a 48-row screen), or lies wholly above; none may write a pixel.
    const float rects[][4] = {{0, -8, 8, 8}, {0, 48, 8, 8}, {-8, 0, 8, 8}, {64, 0, 8, 8}, {0, -20, 8, 8}};
    for (const auto& r : rects) {
        GuardedScreen screen(depth(), 64, 48, 0xEE);
        drawer->drawSprite(screen.buffer(), &image, r[0], r[1], r[2], r[3], 64, 48, depth(), -1);
        EXPECT_EQ(screen.countNot(0xEE), 0) << r[0] << " " << r[1];
        EXPECT_TRUE(screen.guardsIntact());
    }
}

// A wider row keeps its padding: the sprite is clipped at the screen width.
TEST_P(SpriteDepthTest, PitchPaddingStaysUntouched)
{
    SGI image(8, 8);
    fillImage(image, [](int, int) { return 3u; });
    // Rows are 26 wide, but the drawing width is 20: the sprite at x 10, width 16 is cut to
    // columns 10 to 19, and y -2, height 16 to rows 0 to 9, so 10 × 10 pixels change.
    GuardedScreen screen(depth(), 20, 10, 0xEE, 26);
    drawer->drawSpritePitch(screen.buffer(), 26, &image, 10.0f, -2.0f, 16.0f, 16.0f, 20, 10, depth(), -1);
    EXPECT_EQ(screen.countNot(0xEE, true), 10 * 10);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(screen.at(19, y), 3u);
    EXPECT_TRUE(screen.guardsIntact());
}

TEST_P(SpriteDepthTest, MissingTexelsDrawNothing)
{
    // Each call below must leave the screen alone: an image with no pixel buffer, a null image,
    // palette 4 at depth 8 with no scene list, a null screen, and a NaN position.
    SGI image(8, 8, 99);  // no buffer at all
    GuardedScreen screen(depth(), 16, 16, 0xEE);
    drawer->drawSprite(screen.buffer(), &image, 0.0f, 0.0f, 8.0f, 8.0f, 16, 16, depth(), -1);
    drawer->drawSprite(screen.buffer(), nullptr, 0.0f, 0.0f, 8.0f, 8.0f, 16, 16, depth(), -1);
    SGI full(8, 8);
    fillImage(full, [](int, int) { return 3u; });
    if (depth() == 8)
        drawer->drawSprite(screen.buffer(), &full, 0.0f, 0.0f, 8.0f, 8.0f, 16, 16, 8, 4);  // no copy for palette 4
    drawer->drawSprite(nullptr, &full, 0.0f, 0.0f, 8.0f, 8.0f, 16, 16, depth(), -1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    drawer->drawSprite(screen.buffer(), &full, nan, 0.0f, 8.0f, 8.0f, 16, 16, depth(), -1);
    EXPECT_EQ(screen.countNot(0xEE), 0);
    EXPECT_TRUE(screen.guardsIntact());
}

TEST(DrawSprite3D, Depth32AndOtherDepthsDrawNothing)
{
    SGI image(8, 8);
    fillImage(image, [](int, int) { return 3u; });
    // Depths 32, 0 and 15 draw nothing; the screen is always made at 24 bits so any write would
    // show.
    for (int depth : {32, 0, 15}) {
        GuardedScreen screen(24, 16, 16, 0xEE);
        DrawSprite3D::getInstance()->drawSprite(screen.buffer(), &image, 0.0f, 0.0f, 8.0f, 8.0f, 16, 16, depth, -1);
        EXPECT_EQ(screen.countNot(0xEE), 0) << depth;
    }
}

TEST(DrawSprite3D, PaletteSelectsTheScenesCopyAtDepth8)
{
    SGI image(4, 4);
    fillImage(image, [](int, int) { return 1u; });
    // Slot 1 of a two-slot scene list holds an 8-bit copy filled with 9: palette 1 draws the copy
    // (9), palette -1 draws the image itself (1).
    image.createTextureSceneList(2);
    SGI* copy = new SGI(4, 4, 8);
    std::memset(copy->pixels8, 9, 16);
    image.getTextureSceneList()->setObject(copy, 1);
    GuardedScreen screen(8, 8, 8, 0xEE);
    DrawSprite3D::getInstance()->drawSprite(screen.buffer(), &image, 0.0f, 0.0f, 4.0f, 4.0f, 8, 8, 8, 1);
    EXPECT_EQ(screen.at(0, 0), 9u);
    DrawSprite3D::getInstance()->drawSprite(screen.buffer(), &image, 4.0f, 4.0f, 4.0f, 4.0f, 8, 8, 8, -1);
    EXPECT_EQ(screen.at(5, 5), 1u);
}

// Input rectangle and screen size, whether anything is drawn, and the expected clipped rectangle
// with its texture range uf, vf to uEnd, vEnd.
struct ClipCase {
    const char* name;
    float x, y, width, height, sw, sh;
    bool drawn;
    SpriteClip expected;
};

class SpriteClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SpriteClipTest, ClipsLeftTopRightBottom)
{
    const ClipCase& c = GetParam();
    SpriteClip out{};
    // The clip area starts at 0, 0, so sw and sh are its right and bottom edges; out is only read
    // when clip returns true.
    ASSERT_EQ(DrawSprite3D::clip(c.x, c.y, c.width, c.height, 0.0f, 0.0f, c.sw, c.sh, &out), c.drawn);
    if (!c.drawn)
        return;
    EXPECT_FLOAT_EQ(out.x, c.expected.x);
    EXPECT_FLOAT_EQ(out.y, c.expected.y);
    EXPECT_FLOAT_EQ(out.width, c.expected.width);
    EXPECT_FLOAT_EQ(out.height, c.expected.height);
    EXPECT_FLOAT_EQ(out.uf, c.expected.uf);
    EXPECT_FLOAT_EQ(out.vf, c.expected.vf);
    EXPECT_FLOAT_EQ(out.uEnd, c.expected.uEnd);
    EXPECT_FLOAT_EQ(out.vEnd, c.expected.vEnd);
}

// HalfLeft: x -16, width 32 leaves x 0, width 16 and uf 16 / 32 = 0.5; EndsAtTheRightEdge (608 +
// 32 = 640) is drawn uncut; AtTheBottomRow and RightOfTheScreen start exactly at the far edge and
// draw nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteClipTest,
    ::testing::Values(ClipCase{"HalfLeft", -16, 0, 32, 32, 640, 480, true, {0, 0, 16, 32, 0.5f, 0, 1, 1}},
                      ClipCase{"WideBothSides", -100, 0, 1000, 10, 640, 480, true,
                               {0, 0, 640, 10, 0.1f, 0, 1.0f - 260.0f / 900.0f, 1}},
                      ClipCase{"EndsAtTheRightEdge", 608, 0, 32, 32, 640, 480, true, {608, 0, 32, 32, 0, 0, 1, 1}},
                      ClipCase{"TopAndBottom", 0, -10, 8, 500, 640, 480, true,
                               {0, 0, 8, 480, 0, 0.02f, 1, 1.0f - 10.0f / 490.0f}},
                      ClipCase{"AboveTheScreen", 0, -32, 32, 32, 640, 480, false, {}},
                      ClipCase{"AtTheBottomRow", 0, 480, 32, 32, 640, 480, false, {}},
                      ClipCase{"RightOfTheScreen", 640, 0, 32, 32, 640, 480, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each test draws through a GlRecorder made current in SetUp; TearDown puts back the Gl that was
// current before.
class SpriteOpenGLTest : public ::testing::Test {
protected:
    void SetUp() override { previous = Gl::use(&gl); }
    void TearDown() override { Gl::use(previous); }
    GlRecorder gl;
    Gl* previous = nullptr;
};

TEST_F(SpriteOpenGLTest, QuadCallsInOrder)
{
    SGI image(4, 4);
    image.openGLTextureName = 7;
    // Position 10, 20, size 30 × 40, texture range u 0 to 1 and v 0.25 to 0.75; the corners
    // expected below run 10..40 across and 20..60 down.
    DrawSprite3D::getInstance()->drawSpriteOpenGL(&image, 10.0f, 20.0f, 30.0f, 40.0f, 0.0f, 0.25f, 1.0f, 0.75f);
    std::vector<std::string> expected = {"glBindTexture", "glBegin"};
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), {"glColor4f", "glTexCoord2f", "glVertex4f"});
    expected.push_back("glEnd");
    ASSERT_EQ(gl.names(), expected) << gl.text();
    // The bind uses the image's texture name, 7.
    EXPECT_EQ(gl.calls()[0].args, (std::vector<double>{GL_TEXTURE_2D, 7}));
    EXPECT_EQ(gl.calls()[1].args, (std::vector<double>{GL_POLYGON}));
    const std::vector<std::vector<double>> tex = {{0, 0.25}, {1, 0.25}, {1, 0.75}, {0, 0.75}};
    const std::vector<std::vector<double>> vertex = {{10, 20, 0, 1}, {40, 20, 0, 1}, {40, 60, 0, 1}, {10, 60, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        // Each corner is a group of three calls from index 2: an opaque white colour, then its
        // texture coordinate, then its vertex with z 0 and w 1.
        EXPECT_EQ(gl.calls()[2 + 3 * i].args, (std::vector<double>{1, 1, 1, 1}));
        EXPECT_EQ(gl.calls()[3 + 3 * i].args, tex[i]);
        EXPECT_EQ(gl.calls()[4 + 3 * i].args, vertex[i]);
    }
}

TEST_F(SpriteOpenGLTest, UpdateUploadsThePixelsBetweenBindAndQuad)
{
    // A 2 × 2, 24-bit image whose first pixel word is 0x11223344; the test expects the upload to
    // begin with that word's low byte, 0x44.
    SGI image(2, 2, 24);
    image.openGLTextureName = 3;
    image.pixels32[0] = 0x11223344u;
    DrawSprite3D::getInstance()->drawSpriteOpenGLUpdateBuffer(&image, 0.0f, 0.0f, 8.0f, 8.0f);
    ASSERT_GE(gl.calls().size(), 3u);
    EXPECT_EQ(gl.names()[0], "glBindTexture");
    EXPECT_EQ(gl.names()[1], "glTexSubImage2D");
    EXPECT_EQ(gl.names()[2], "glBegin");
    // The texture is bound once, before the upload, which comes before the quad begins.
    EXPECT_EQ(gl.count("glBindTexture"), 1);
    EXPECT_EQ(gl.calls()[1].args, (std::vector<double>{GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE}));
    EXPECT_EQ(gl.calls()[1].pixels[0], 0x44);
    EXPECT_EQ(gl.calls()[2].args, (std::vector<double>{GL_POLYGON}));
    // Index 4 is the first corner's texture coordinate and index 10 the third's: without a range
    // the whole texture, 0,0 to 1,1, is used.
    EXPECT_EQ(gl.calls()[4].args, (std::vector<double>{0, 0}));
    EXPECT_EQ(gl.calls()[10].args, (std::vector<double>{1, 1}));
}

// Real pixels: a 2 × 2 texture (red, green / blue, white) stretched over
// an 8 × 8 frame under the overlays' top-down projection.
TEST(SpriteOpenGLRealTest, QuadShowsTheTextureTopDown)
{
    // Needs an 8 × 8 EGL surface; openGLMode is set for the drawing and the settings are reset at
    // the end.
    EglContext context(8, 8);
    REQUIRE_EGL(context);
    Engine3dSettings::getInstance()->openGLMode = 1;
    Gl* previous = Gl::use(&GlReal::instance());
    {
        LeakCheckPause mesa;
        SGI image(2, 2, 24);
        // Bytes in memory order: red, green, blue, white, each fully opaque.
        const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        std::memcpy(image.pixels32, rgba, 16);
        image.generateOpenGLTexture();
        Gl& gl = Gl::current();
        gl.viewport(0, 0, 8, 8);
        gl.matrixMode(GL_PROJECTION);
        gl.loadIdentity();
        // Top at 0 and bottom at 8 put y downward, as the overlays draw.
        gl.ortho(0, 8, 8, 0, 0, 2);
        gl.matrixMode(GL_MODELVIEW);
        gl.loadIdentity();
        gl.clearColor(0, 0, 0, 0);
        gl.clear(GL_COLOR_BUFFER_BIT);
        gl.enable(GL_TEXTURE_2D);
        // The quad is 8 wide and 4 tall from the top, so rows 0 to 3 show the texture and rows 4
        // to 7 keep the black clear colour.
        DrawSprite3D::getInstance()->drawSpriteOpenGL(&image, 0.0f, 0.0f, 8.0f, 4.0f);
        gl.finish();
        const std::vector<uint8_t> pixels = context.readPixels();  // bottom row first
        // readPixels returns the bottom row first, so a row counted from the top sits at 7 − yTop,
        // with 4 bytes per pixel.
        auto at = [&](int x, int yTop) { return std::vector<uint8_t>(&pixels[((7 - yTop) * 8 + x) * 4],
                                                                     &pixels[((7 - yTop) * 8 + x) * 4 + 4]); };
        EXPECT_EQ(at(0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
        EXPECT_EQ(at(7, 0), (std::vector<uint8_t>{0, 255, 0, 255}));
        EXPECT_EQ(at(0, 3), (std::vector<uint8_t>{0, 0, 255, 255}));
        EXPECT_EQ(at(7, 3), (std::vector<uint8_t>{255, 255, 255, 255}));
        EXPECT_EQ(at(3, 5), (std::vector<uint8_t>{0, 0, 0, 0}));  // below the quad
    }
    // Put back the Gl that was current before.
    Gl::use(previous);
    Engine3dSettings::getInstance()->reset();
}

}  // namespace
