/*
 * Checks how SGI drives OpenGL. A GlRecorder, installed through Gl::use, logs each call with its
 * arguments and pixel bytes, and the tests compare that log for uploads with and without a mipmap
 * chain, for deletion, alpha marking and fire redraws. Before each test the fixture switches on
 * OpenGL mode at frame depth 24. Afterwards it restores the previous Gl and resets the settings,
 * so tests that switch to software mode leave nothing behind. The last two tests use a real EGL
 * context and GlReal, and read the uploaded texture back with glGetTexImage.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "EglContext.h"
#include "RequireComponent.h"
#include "Engine3dSettings.h"
#include "Fire.h"
#include "Gl.h"
#include "GlReal.h"
#include "GlRecorder.h"
#include "IntArrayList.h"
#include "LeakCheckPause.h"
#include "ObjectArrayList.h"
#include "RgbaTestSupport.h"
#include "SGI.h"
#include "SGIObject.h"
#include "ScratchDir.h"
#include "SgiWriter.h"

namespace {

// Returns the fourth byte in memory order. That is where rgba places its alpha argument, as the
// byte check in the nearest-upload test shows.
uint8_t alphaOf(uint32_t pixel)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &pixel, 4);
    return bytes[3];
}

class SGIOpenGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine3dSettings::getInstance()->openGLMode = 1;
        Engine3dSettings::getInstance()->frameDepth = 24;
        // Gl::use returns the Gl it replaces, which is kept so that TearDown can restore it.
        previous = Gl::use(&gl);
    }
    void TearDown() override
    {
        Gl::use(previous);
        Engine3dSettings::getInstance()->reset();
    }
    // Returns the arguments of the index-th logged call as doubles; at throws when fewer calls
    // were logged.
    std::vector<double> args(size_t index) const { return gl.calls().at(index).args; }

    GlRecorder gl;
    Gl* previous = nullptr;
};

TEST_F(SGIOpenGLTest, ChainUploadSendsSevenLevelsAfterTheBuildCall)
{
    SGI image(256, 256, 24);
    image.createMipMaps();
    image.generateOpenGLTexture();
    // The recorder hands out texture names starting from 1, so the first texture is named 1.
    EXPECT_EQ(image.openGLTextureName, 1u);
    // Wrap and filter parameters come first. gluBuild2DMipmaps then uploads the full image between
    // switching GL_GENERATE_MIPMAP off and on, and after glFinish each counted level is sent with
    // glTexImage2D.
    const std::vector<std::string> expected = {
        "glGenTextures", "glBindTexture",     "glTexParameteri", "glTexParameteri", "glTexParameteri",
        "glTexParameteri", "glTexParameteri", "glTexParameteri", "gluBuild2DMipmaps", "glTexParameteri",
        "glFinish",       "glTexImage2D",      "glTexImage2D",    "glTexImage2D",    "glTexImage2D",
        "glTexImage2D",   "glTexImage2D",      "glTexImage2D"};
    ASSERT_EQ(gl.names(), expected) << gl.text();
    EXPECT_EQ(args(1), (std::vector<double>{GL_TEXTURE_2D, 1}));
    const GLenum wraps[3] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_R, GL_TEXTURE_WRAP_T};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(args(2 + i), (std::vector<double>{GL_TEXTURE_2D, double(wraps[i]), GL_REPEAT}));
    EXPECT_EQ(args(5), (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST}));
    EXPECT_EQ(args(6), (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR}));
    EXPECT_EQ(args(7), (std::vector<double>{GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0}));
    EXPECT_EQ(args(8), (std::vector<double>{GL_TEXTURE_2D, GL_RGBA, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE}));
    EXPECT_EQ(args(9), (std::vector<double>{GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1}));
    // The seven uploads match mipMapLevels 7: levels 0 to 6 run 256, 128 down to 4, so the 2 × 2
    // copy in slot 7 is never sent.
    for (int level = 0; level < 7; ++level) {
        const double size = 256 >> level;
        EXPECT_EQ(args(11 + level), (std::vector<double>{GL_TEXTURE_2D, double(level), GL_RGBA, size, size, 0, GL_RGBA,
                                                         GL_UNSIGNED_BYTE}));
    }

    gl.clearLog();
    image.generateOpenGLTexture();  // uploaded once while it holds a name
    EXPECT_TRUE(gl.calls().empty());
}

TEST_F(SGIOpenGLTest, WithoutAChainOneNearestUpload)
{
    SGI image(8, 4, 24);
    image.pixels32[0] = rgba(1, 2, 3, 4);
    image.generateOpenGLTexture();
    // Without a chain the minifying filter is also GL_NEAREST, set before the magnifying one, and
    // only level 0 is sent.
    ASSERT_EQ(gl.names(), (std::vector<std::string>{"glGenTextures", "glBindTexture", "glTexParameteri",
                                                     "glTexParameteri", "glTexParameteri", "glTexParameteri",
                                                     "glTexParameteri", "glTexParameteri", "glTexImage2D"}))
        << gl.text();
    EXPECT_EQ(args(5), (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST}));
    EXPECT_EQ(args(6), (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST}));
    EXPECT_EQ(args(7), (std::vector<double>{GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0}));
    EXPECT_EQ(args(8), (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 8, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE}));
    // The upload is 8 × 4 pixels of 4 bytes each. Pixel 0 arrives as the bytes 1, 2, 3, 4, so
    // words go out unchanged in memory order.
    const std::vector<uint8_t>& sent = gl.calls()[8].pixels;
    ASSERT_EQ(sent.size(), 8u * 4 * 4);
    EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(SGIOpenGLTest, SoftwareModeUploadsNothing)
{
    Engine3dSettings::getInstance()->openGLMode = 0;
    SGI image(4, 4, 24);
    image.generateOpenGLTexture();
    EXPECT_TRUE(gl.calls().empty());
    EXPECT_EQ(image.openGLTextureName, 0u);
}

TEST_F(SGIOpenGLTest, NoTextureNamePrintsAnErrorAndALaterCallRetries)
{
    SGI image(4, 4, 24);
    gl.failTextureNames = true;
    testing::internal::CaptureStdout();
    image.generateOpenGLTexture();
    // When glGenTextures yields no name, the upload prints the error and stops before binding. The
    // name stays 0, so the next call tries again.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error 0\n");
    EXPECT_EQ(image.openGLTextureName, 0u);
    EXPECT_EQ(gl.names(), (std::vector<std::string>{"glGenTextures"}));
    gl.failTextureNames = false;
    image.generateOpenGLTexture();
    EXPECT_EQ(image.openGLTextureName, 1u);
}

TEST_F(SGIOpenGLTest, DeletionUnbindsDeletesAndFinishes)
{
    {
        SGI image(4, 4, 24);
        image.generateOpenGLTexture();
        gl.clearLog();
        image.deleteOpenGLTexture();
        EXPECT_EQ(image.openGLTextureName, 0u);
        ASSERT_EQ(gl.names(), (std::vector<std::string>{"glBindTexture", "glDeleteTextures", "glFinish"}));
        EXPECT_EQ(args(0), (std::vector<double>{GL_TEXTURE_2D, 0}));
        // glDeleteTextures gets a count of 1 and the name 1.
        EXPECT_EQ(args(1), (std::vector<double>{1, 1}));
        gl.clearLog();
        // With the name back at 0, a second deletion makes no GL call.
        image.deleteOpenGLTexture();
        EXPECT_TRUE(gl.calls().empty());
        image.generateOpenGLTexture();  // uploaded again under a new name
        // The recorder's next name is 2.
        EXPECT_EQ(image.openGLTextureName, 2u);
        gl.clearLog();
    }
    // The destructor deletes the texture it still holds.
    EXPECT_EQ(gl.names(), (std::vector<std::string>{"glBindTexture", "glDeleteTextures", "glFinish"}));
    EXPECT_EQ(args(1), (std::vector<double>{1, 2}));
}

TEST_F(SGIOpenGLTest, AlphaMakesBlackTransparentOnceOnEveryUsedLevel)
{
    SGI image(8, 8, 24);
    // Pixel 0 is pure black and pixel 1 differs only by a blue of 1; changeALPHA gives alpha 0
    // only to the first.
    image.pixels32[0] = rgba(0, 0, 0, 9);
    image.pixels32[1] = rgba(0, 0, 1, 9);
    for (int i = 2; i < 64; ++i)
        image.pixels32[i] = rgba(5, 5, 5);
    image.createMipMaps();
    ASSERT_EQ(image.mipMapLevels, 2);
    image.changeALPHA(200);
    EXPECT_EQ(alphaOf(image.pixels32[0]), 0);
    EXPECT_EQ(alphaOf(image.pixels32[1]), 200);
    // Level 1 pixel 0 averages pixels 0, 1, 8 and 9: red (0+0+5+5)/4 = 2, so it is not black and
    // takes 200. Slot 2 lies past mipMapLevels 2 and keeps the 0 that the reduction left.
    EXPECT_EQ(alphaOf(image.mipMaps->getObject(1)->image->pixels32[0]), 200);
    EXPECT_EQ(alphaOf(image.mipMaps->getObject(2)->image->pixels32[0]), 0);  // built, not used
    // Because alphaDone is already set, a second call changes nothing and the alpha stays 200.
    image.changeALPHA(50);
    EXPECT_EQ(alphaOf(image.pixels32[1]), 200);
}

TEST_F(SGIOpenGLTest, AlphaOfATwoByTwoChainReachesTheImage)
{
    SGI image(2, 2, 24);
    image.pixels32[0] = rgba(9, 9, 9);
    image.createMipMaps();
    // A 2 × 2 image counts no levels, yet the alpha still reaches the image itself.
    ASSERT_EQ(image.mipMapLevels, 0);
    image.changeALPHA(77);
    EXPECT_EQ(alphaOf(image.pixels32[0]), 77);
}

TEST_F(SGIOpenGLTest, AlphaInSoftwareModeOnlyMarksItDone)
{
    Engine3dSettings::getInstance()->openGLMode = 0;
    SGI image(2, 2, 24);
    image.pixels32[0] = 0x00FFFFFFu;
    // In software mode the pixels keep their bytes but alphaDone is set, so the later call in
    // OpenGL mode also leaves them alone.
    image.changeALPHA(200);
    EXPECT_EQ(image.pixels32[0], 0x00FFFFFFu);
    EXPECT_EQ(image.alphaDone, 1);
    Engine3dSettings::getInstance()->openGLMode = 1;
    image.changeALPHA(200);
    EXPECT_EQ(image.pixels32[0], 0x00FFFFFFu);
}

TEST_F(SGIOpenGLTest, FireDrawsRgbaBytesAndReuploadsThePixels)
{
    SGI image(8, 8, 24);
    image.createMipMaps();
    // Starting a fire drops the mipmap chain, and a second initFire keeps the fire that is already
    // running.
    image.initFire(0, 300, 300, 2, 3, 1000.0f);
    ASSERT_NE(image.fire, nullptr);
    EXPECT_EQ(image.mipMaps, nullptr);
    Fire* fire = image.fire;
    image.initFire(1, 1, 1, 1, 1, 1.0f);  // already burning
    EXPECT_EQ(image.fire, fire);
    for (int i = 0; i < fire->heat->size; ++i)
        fire->heat->setInt(300, i);

    image.generateOpenGLTexture();
    gl.clearLog();
    // In OpenGL mode each fire step binds texture 1, replaces all 8 × 8 RGBA pixels with
    // glTexSubImage2D, and then unbinds.
    image.fireLoop(0.5f);
    ASSERT_EQ(gl.names(), (std::vector<std::string>{"glBindTexture", "glTexSubImage2D", "glBindTexture"}));
    EXPECT_EQ(args(0), (std::vector<double>{GL_TEXTURE_2D, 1}));
    EXPECT_EQ(args(1), (std::vector<double>{GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE}));
    EXPECT_EQ(args(2), (std::vector<double>{GL_TEXTURE_2D, 0}));
    const std::vector<uint8_t>& sent = gl.calls()[1].pixels;
    ASSERT_EQ(sent.size(), 8u * 8 * 4);
    // The byte offset is (4 × 8 + 1) × 4 = 132.
    const size_t firePixel = (4 * 8 + 1) * 4;  // row 4, column 1
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + firePixel, sent.begin() + firePixel + 4),
              (std::vector<uint8_t>{255, 0, 0, 0}));
}

TEST_F(SGIOpenGLTest, FireNeedsPixelsAndStopsDrawingAfterAResize)
{
    SGI empty;
    // Without pixels, initFire starts no fire, and fireLoop then makes no call, as the empty log
    // at the end of the test shows.
    empty.initFire(0, 300, 300, 2, 0, 1.0f);
    EXPECT_EQ(empty.fire, nullptr);
    empty.fireLoop(1.0f);

    Engine3dSettings::getInstance()->openGLMode = 0;
    SGI image(16, 16, 24);
    image.initFire(0, 300, 300, 1, 0, 1000.0f);
    // The fire keeps its 16 × 16 grid after resizeTexture shrinks the pixels to 4 × 4. The loop
    // must leave the cleared pixels at 0, and software mode keeps the GL log empty.
    image.resizeTexture(4, 4, 0);
    std::memset(image.pixels32, 0, 4 * 4 * 4);
    for (int i = 0; i < image.fire->heat->size; ++i)
        image.fire->heat->setInt(300, i);
    image.fireLoop(1.0f);  // a 16 × 16 fire must not draw into 4 × 4 pixels
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(image.pixels32[i], 0u);
    EXPECT_TRUE(gl.calls().empty());
}

// A texture read from an SGI file in OpenGL mode, uploaded to Mesa's
// software renderer and read back.
TEST(SGIOpenGLRealTest, UploadedPixelsReadBackAsRgbaBytes)
{
    EglContext context(4, 4);
    PLAYER_REQUIRE_COMPONENT(context.valid(), context.error());
    ScratchDir scratch;
    // Pixel 2 is pure black, so after changeALPHA(200) it alone reads back with alpha 0, while the
    // others read 200.
    ASSERT_TRUE(SgiWriter::write("data/texturer/tile.rgb", 2, 2,
                                 {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 0, 0}, {0x10, 0x20, 0x30, 0}}));
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    settings->openGLMode = 1;
    settings->frameDepth = 24;
    settings->mipMap = 0;
    Gl* previous = Gl::use(&GlReal::instance());
    {
        SGI image(String("data/texturer/tile.rgb"));
        ASSERT_EQ(image.getWidth(), 2);
        image.changeALPHA(200);
        image.generateOpenGLTexture();
        ASSERT_NE(image.openGLTextureName, 0u);
        std::vector<uint8_t> back(16);
        // Reads the texture that generateOpenGLTexture leaves bound.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
        EXPECT_EQ(back, (std::vector<uint8_t>{255, 0, 0, 200, 0, 255, 0, 200, 0, 0, 0, 0, 0x10, 0x20, 0x30, 200}));
    }
    Gl::use(previous);
    settings->reset();
}

TEST(SGIOpenGLRealTest, ChainLevelsReachTheTexture)
{
    EglContext context(4, 4);
    PLAYER_REQUIRE_COMPONENT(context.valid(), context.error());
    Engine3dSettings::getInstance()->openGLMode = 1;
    Gl* previous = Gl::use(&GlReal::instance());
    {
        SGI image(8, 8, 24);
        for (int i = 0; i < 64; ++i)
            image.pixels32[i] = rgba(static_cast<uint8_t>(i * 4), 100, 0, 255);
        image.createMipMaps();
        ASSERT_EQ(image.mipMapLevels, 2);
        {
            // Leak checking is paused only around the upload.
            LeakCheckPause mesaGeneratesLevelsByDrawing;
            image.generateOpenGLTexture();
        }
        std::vector<uint8_t> level1(4 * 4 * 4);
        // Level 1 pixel 0 averages the reds 0, 4, 32 and 36 to 18. Its alpha is 0 because chain
        // levels carry 0 and changeALPHA is never called here.
        glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1.data());
        // Top-left 2 × 2 block: pixels 0, 1, 8, 9; the chain's alpha is 0.
        EXPECT_EQ(std::vector<uint8_t>(level1.begin(), level1.begin() + 4), (std::vector<uint8_t>{18, 100, 0, 0}));
    }
    Gl::use(previous);
    Engine3dSettings::getInstance()->reset();
}

}  // namespace
