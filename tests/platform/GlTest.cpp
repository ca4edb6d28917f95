/*
 * Exercises the Gl facade. Gl::current() is the GlNull backend until Gl::use installs another; use
 * returns the one it replaced, and nullptr goes back to GlNull. GlRecorder logs each call with its
 * arguments as doubles, and keeps pixel bytes only for RGBA uploads. RgbaBytes turns 0xAARRGGBB
 * words into R, G, B, A bytes and back. GlRealTest installs GlReal over a 4 × 4 EGL context and
 * reinstalls the previous backend in TearDown; its tests upload, draw and read back through real
 * OpenGL.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "EglContext.h"
#include "RequireComponent.h"
#include "Gl.h"
#include "GlNull.h"
#include "GlReal.h"
#include "GlRecorder.h"
#include "LeakCheckPause.h"
#include "RgbaBytes.h"

namespace {

TEST(GlTest, NoOpBackendUntilAnotherIsInstalled)
{
    // Before any install the current backend is the GlNull singleton, whose genTextures writes 0
    // over the 7s.
    EXPECT_EQ(&Gl::current(), &GlNull::instance());
    GLuint names[2] = {7, 7};
    Gl::current().genTextures(2, names);
    EXPECT_EQ(names[0], 0u);
    EXPECT_EQ(names[1], 0u);

    GlRecorder recorder;
    EXPECT_EQ(Gl::use(&recorder), &GlNull::instance());
    EXPECT_EQ(&Gl::current(), &recorder);
    EXPECT_EQ(Gl::use(nullptr), &recorder);
    EXPECT_EQ(&Gl::current(), &GlNull::instance());
}

TEST(GlTest, RecorderLogsCallsInOrderWithTheirArguments)
{
    GlRecorder gl;
    GLuint names[2] = {};
    gl.genTextures(2, names);
    gl.bindTexture(GL_TEXTURE_2D, names[1]);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.clearColor(0.5f, 0.25f, 0.0f, 1.0f);
    gl.deleteTextures(2, names);
    gl.finish();

    // The recorder hands out texture names counting from 1.
    EXPECT_EQ(names[0], 1u);
    EXPECT_EQ(names[1], 2u);
    EXPECT_EQ(gl.names(), (std::vector<std::string>{"glGenTextures", "glBindTexture", "glTexParameteri",
                                                     "glClearColor", "glDeleteTextures", "glFinish"}));
    // Enums are logged by value. bindTexture keeps the target and name 2; deleteTextures keeps the
    // count and then each name.
    EXPECT_EQ(gl.calls()[1].args, (std::vector<double>{GL_TEXTURE_2D, 2}));
    EXPECT_EQ(gl.calls()[2].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST}));
    EXPECT_EQ(gl.calls()[3].args, (std::vector<double>{0.5, 0.25, 0.0, 1.0}));
    EXPECT_EQ(gl.calls()[4].args, (std::vector<double>{2, 1, 2}));
    EXPECT_EQ(gl.count("glFinish"), 1);

    // With failTextureNames set, genTextures gives name 0.
    gl.failTextureNames = true;
    gl.genTextures(1, names);
    EXPECT_EQ(names[0], 0u);
}

TEST(GlTest, RecorderKeepsTheBytesOfRgbaUploadsOnly)
{
    GlRecorder gl;
    const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl.texSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 1, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    ASSERT_EQ(gl.calls().size(), 2u);
    // The GL_RGBA upload keeps its 8 bytes; the GL_RGB sub-upload is logged without any.
    EXPECT_EQ(gl.calls()[0].pixels, std::vector<uint8_t>(pixels, pixels + 8));
    EXPECT_TRUE(gl.calls()[1].pixels.empty());
}

TEST(GlTest, WordsBecomeRgbaBytesInMemoryOrder)
{
    // 0xC8112233 becomes bytes 11 22 33 C8, so the top byte is alpha and the word reads
    // 0xAARRGGBB; toWord undoes it.
    const uint32_t words[2] = {0xC8112233u, 0x00FF8001u};
    uint32_t converted[2];
    RgbaBytes::fromWords(words, converted, 2);
    uint8_t bytes[8];
    std::memcpy(bytes, converted, sizeof bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0xC8, 0xFF, 0x80, 0x01, 0}));
    EXPECT_EQ(RgbaBytes::toWord(converted[0]), words[0]);
    EXPECT_EQ(RgbaBytes::toWord(converted[1]), words[1]);
}

// Real OpenGL on Mesa's software renderer, without a display.
class GlRealTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Guarded by context.valid(), with context.error() as the message. The backend replaced
        // here is kept for TearDown to reinstall.
        PLAYER_REQUIRE_COMPONENT(context.valid(), context.error());
        previous = Gl::use(&GlReal::instance());
    }
    void TearDown() override { Gl::use(previous); }

    EglContext context{4, 4};
    Gl* previous = nullptr;
};

TEST_F(GlRealTest, UploadedTextureReadsBackAsRgbaBytes)
{
    Gl& gl = Gl::current();
    GLuint name = 0;
    gl.genTextures(1, &name);
    ASSERT_NE(name, 0u);
    gl.bindTexture(GL_TEXTURE_2D, name);
    // Words with alpha 0 in red, green, blue and 0x102030, as the bytes read back show.
    std::vector<uint32_t> words = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00102030u};
    std::vector<uint32_t> rgba(words.size());
    RgbaBytes::fromWords(words.data(), rgba.data(), words.size());
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

    std::vector<uint8_t> back(16);
    // Read back with plain glGetTexImage, outside the facade, into 2 × 2 × 4 bytes.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
    EXPECT_EQ(back, (std::vector<uint8_t>{255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0x10, 0x20, 0x30, 0}));

    // Drawn through the facade's immediate mode onto the 4 × 4 frame: each
    // texel covers a 2 × 2 block, texture row 0 at the bottom.
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.enable(GL_TEXTURE_2D);
    gl.matrixMode(GL_PROJECTION);
    gl.loadIdentity();
    // Maps the unit square onto the whole 4 × 4 frame.
    gl.ortho(0, 1, 0, 1, -1, 1);
    gl.matrixMode(GL_MODELVIEW);
    gl.loadIdentity();
    gl.color4f(1, 1, 1, 1);
    {
        LeakCheckPause mesaDrawPath;
        gl.begin(GL_QUADS);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            gl.texCoord2f(c[0], c[1]);
            gl.vertex4f(c[0], c[1], 0, 1);
        }
        gl.end();
        gl.finish();
    }
    const std::vector<uint8_t> frame = context.readPixels();
    auto pixel = [&](int x, int y) {
        // The frame has four bytes per pixel in rows of four, so pixel(3, 1) starts at byte (1 × 4
        // + 3) × 4 = 28. Only R, G and B are compared.
        const size_t at = (static_cast<size_t>(y) * 4 + x) * 4;
        return std::vector<uint8_t>(frame.begin() + at, frame.begin() + at + 3);
    };
    // (0, 0) lies in texel 0, (3, 1) in texel 1, (1, 3) in texel 2 and (2, 2) in texel 3.
    EXPECT_EQ(pixel(0, 0), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ(pixel(3, 1), (std::vector<uint8_t>{0, 255, 0}));
    EXPECT_EQ(pixel(1, 3), (std::vector<uint8_t>{0, 0, 255}));
    EXPECT_EQ(pixel(2, 2), (std::vector<uint8_t>{0x10, 0x20, 0x30}));

    gl.deleteTextures(1, &name);
}

TEST_F(GlRealTest, Build2DMipmapsUploadsEveryLevelDownToOnePixel)
{
    Gl& gl = Gl::current();
    GLuint name = 0;
    gl.genTextures(1, &name);
    gl.bindTexture(GL_TEXTURE_2D, name);
    // 4 × 2: left half white, right half black.
    std::vector<uint8_t> pixels(4 * 2 * 4, 0);
    // Four bytes a pixel in rows of four: x 0 and 1 of both rows get 255 in every channel, alpha
    // included.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c)
                pixels[(y * 4 + x) * 4 + c] = 255;
    // A return of 0 is success. The same data described as GL_RGB gives a nonzero result, and the
    // reads below still find the levels of the first call.
    EXPECT_EQ(gl.build2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()), 0);
    EXPECT_NE(gl.build2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 4, 2, GL_RGB, GL_UNSIGNED_BYTE, pixels.data()), 0);

    GLint w = 0, h = 0;
    // The levels halve 4 × 2 to 2 × 1 to 1 × 1, so level 2 is the last.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    std::vector<uint8_t> level1(2 * 1 * 4), level2(4);
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1.data());
    glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, level2.data());
    // Level 1 keeps the white and black halves apart; level 2 averages them to 127.5, read as 128.
    EXPECT_EQ(level1, (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 0, 0}));
    EXPECT_EQ(level2, (std::vector<uint8_t>{128, 128, 128, 128}));
    gl.deleteTextures(1, &name);
}

}  // namespace
