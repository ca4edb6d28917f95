// The scroller: slots and wrap of the text, scroll and wave timing, layout
// per screen size, software drawing at every depth, missing text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BitmapFont.h"
#include "Engine3dSettings.h"
#include "Gl.h"
#include "GlRecorder.h"
#include "OverlayTestKit.h"
#include "Scroller2D.h"
#include "ScratchDir.h"

namespace {

// One drawn glyph as the recorder saw it: texture name and top-left corner
// with its size.
struct Quad {
    int glyph;
    double x, y, w, h;
};

class Scroller2DTest : public ::testing::Test {
protected:
    void SetUp() override { previous = Gl::use(&gl); }
    void TearDown() override
    {
        Gl::use(previous);
        Engine3dSettings::getInstance()->reset();
    }

    // An OpenGL scroller over text; glyph n's texture name is 100 + n.
    std::unique_ptr<Scroller2D> make(const std::string& text, bool openGL = true, int depth = 24)
    {
        Engine3dSettings::getInstance()->frameDepth = depth;
        scratch.write("data/scrollertext.txt", text);
        auto scroller = std::make_unique<Scroller2D>(openGL, depth);
        scroller->createFonts();
        for (int n = 0; n < 54; ++n)
            scroller->glyphs->getObject(n)->image->openGLTextureName = 100 + n;
        return scroller;
    }
    std::vector<Quad> frame(Scroller2D& s, float dt, int w = 640, int h = 480)
    {
        gl.clearLog();
        s.updateScroller(nullptr, dt, w, h, -1);
        std::vector<Quad> quads;
        const auto& calls = gl.calls();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].name != "glBindTexture")
                continue;
            const auto& a = calls[i + 4].args;  // first corner
            const auto& c = calls[i + 10].args; // third corner
            quads.push_back({int(calls[i].args[1]) - 100, a[0], a[1], c[0] - a[0], c[1] - a[1]});
        }
        return quads;
    }
    static std::vector<int> glyphsOf(const std::vector<Quad>& quads)
    {
        std::vector<int> out;
        for (const Quad& q : quads)
            out.push_back(q.glyph);
        return out;
    }

    ScratchDir scratch;
    GlRecorder gl;
    Gl* previous = nullptr;
};

TEST_F(Scroller2DTest, OneCharacterFillsAllTwentySlots)
{
    auto s = make("B");
    EXPECT_EQ(glyphsOf(frame(*s, 10.0f)), std::vector<int>(20, 1));
}

TEST_F(Scroller2DTest, TheTextWrapsWithoutAGap)
{
    auto s = make("ABC");
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(i % 3);
    EXPECT_EQ(glyphsOf(frame(*s, 0.0f)), expected);
    s->startIndex = 2;
    expected.clear();
    for (int i = 0; i < 20; ++i)
        expected.push_back((i + 2) % 3);
    EXPECT_EQ(glyphsOf(frame(*s, 0.0f)), expected);
}

TEST_F(Scroller2DTest, ScrollAdvancesByDtAndWrapsAt31)
{
    auto s = make("AB");
    const float offsets[] = {0, 40, 9, 49, 18};
    const int starts[] = {0, 0, 1, 1, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(s->scrollOffset, offsets[i]) << i;
        EXPECT_EQ(s->startIndex, starts[i]) << i;
        const std::vector<Quad> quads = frame(*s, 40.0f);
        EXPECT_FLOAT_EQ(quads[0].x, -offsets[i]);
    }
}

// An offset of exactly 31 is a whole character: the next frame moves to the
// next one instead of scrolling on.
TEST_F(Scroller2DTest, AnOffsetOfExactly31MovesToTheNextCharacter)
{
    auto s = make("AB");
    s->scrollOffset = 31.0f;
    EXPECT_EQ(glyphsOf(frame(*s, 5.0f))[0], 0);
    EXPECT_FLOAT_EQ(s->scrollOffset, 0.0f);
    EXPECT_EQ(s->startIndex, 1);
    const std::vector<Quad> quads = frame(*s, 5.0f);
    EXPECT_EQ(quads[0].glyph, 1);
    EXPECT_FLOAT_EQ(quads[0].x, 0.0f);
    EXPECT_FLOAT_EQ(s->scrollOffset, 5.0f);
}

TEST_F(Scroller2DTest, WavePhaseRestartsAfter360)
{
    auto s = make("A");
    s->wavePhase = 359.0f;
    frame(*s, 5.0f);
    EXPECT_FLOAT_EQ(s->wavePhase, 364.0f);
    frame(*s, 5.0f);
    EXPECT_FLOAT_EQ(s->wavePhase, 5.0f);
}

TEST_F(Scroller2DTest, LayoutScalesWithTheScreen)
{
    auto s = make("HELLO");
    float low = 1e9f, high = -1e9f;
    for (int f = 0; f < 400; ++f) {
        for (const Quad& q : frame(*s, 7.0f, 320, 240)) {
            EXPECT_NEAR(q.w, 16.0, 1e-4);
            EXPECT_NEAR(q.h, 16.0, 1e-4);
            low = std::min(low, float(q.y));
            high = std::max(high, float(q.y));
        }
    }
    EXPECT_GE(low, 85.0f);
    EXPECT_LE(high, 185.0f);
    EXPECT_LT(low, 85.5f);
    EXPECT_GT(high, 184.5f);
    // Neighbouring slots 32 scaled pixels apart, the first at the left edge.
    s->scrollOffset = 0.0f;
    const std::vector<Quad> quads = frame(*s, 0.0f, 320, 240);
    EXPECT_FLOAT_EQ(quads[0].x, 0.0f);
    EXPECT_FLOAT_EQ(quads[19].x, 19 * 16.0f);
}

TEST_F(Scroller2DTest, OpenGLSetsTheTopDownProjection)
{
    auto s = make("A");
    frame(*s, 1.0f, 800, 600);
    const std::vector<std::string> names = gl.names();
    const std::vector<std::string> start = {"glViewport", "glMatrixMode", "glLoadIdentity", "glOrtho", "glMatrixMode",
                                            "glLoadIdentity", "glEnable", "glBlendFunc", "glEnable", "glBindTexture"};
    ASSERT_GE(names.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + start.size()), start);
    EXPECT_EQ(gl.calls()[3].args, (std::vector<double>{0, 800, 600, 0, 0, 2}));
    EXPECT_EQ(gl.count("glClear"), 0);
}

TEST_F(Scroller2DTest, MissingOrEmptyTextDrawsNothing)
{
    for (bool empty : {false, true}) {
        if (empty)
            scratch.write("data/scrollertext.txt", "");
        Scroller2D s(true, 24);
        s.createFonts();
        gl.clearLog();
        s.updateScroller(nullptr, 10.0f, 640, 480, -1);
        EXPECT_TRUE(gl.calls().empty());
        EXPECT_FLOAT_EQ(s.scrollOffset, 0.0f);
    }
}

// Any bytes may stand in the text file: a NUL ends the text early (the
// rest is never read), bytes from 128 up show the blank cell.
TEST_F(Scroller2DTest, OddBytesInTheText)
{
    auto s = make(std::string("\xFF\x80" "C\0" "DEF", 7));
    EXPECT_EQ(glyphsOf(frame(*s, 40.0f)),
              (std::vector<int>{53, 53, 2, 53, 53, 2, 53, 53, 2, 53, 53, 2, 53, 53, 2, 53, 53, 2, 53, 53}));
    for (int f = 0; f < 50; ++f)
        EXPECT_EQ(frame(*s, 40.0f).size(), 20u);
    EXPECT_LE(s->startIndex, 2);
}

class ScrollerSoftwareTest : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Depths, ScrollerSoftwareTest, ::testing::Values(24, 16, 8),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// The glyph blocks (texels 8..11 of every cell) land in the frame, the key
// colour does not, and a glyph hanging over the left edge stays inside.
TEST_P(ScrollerSoftwareTest, DrawsGlyphsIntoTheFrame)
{
    ScratchDir scratch;
    writeFontFiles(scratch);
    scratch.write("data/scrollertext.txt", "W");
    Engine3dSettings::getInstance()->frameDepth = GetParam();
    Scroller2D s(false, GetParam());
    s.createFonts();
    SGI* glyph = BitmapFont::glyph(s.glyphs, 'W');
    ASSERT_NE(glyph, nullptr);
    const int block = 8 * 32 + 8;
    const uint32_t colour = GetParam() == 24   ? glyph->pixels32[block]
                            : GetParam() == 16 ? glyph->pixels16[block]
                                               : glyph->pixels8[block];
    ASSERT_NE(colour, 0u);
    GuardedScreen screen(GetParam(), 640, 480, 0xEE);
    s.scrollOffset = 10.0f;  // the first glyph starts at x = -10
    s.wavePhase = 360.0f;    // restarts at 0: angle of slot 0 is 4 degrees
    s.updateScroller(reinterpret_cast<unsigned int*>(screen.buffer()), 0.0f, 640, 480, -1);
    const float y0 = float(std::sin(double(4.0f * 3.1415927f / 180.0f)) * 100.0f + 270.0f);
    const int top = int(y0) + 9;
    EXPECT_EQ(screen.at(0, top), colour);   // texels 8..11 are columns -2..1
    EXPECT_EQ(screen.at(1, top), colour);
    EXPECT_EQ(screen.at(2, top), 0xEEu);
    EXPECT_TRUE(screen.guardsIntact());
    Engine3dSettings::getInstance()->reset();
}

}  // namespace
