/*
 * Tests the Engine3dSettings singleton: getInstance returns the same record every time, and reset
 * restores the software defaults for every scalar setting. viewPort scales a rectangle from layout
 * coordinates to window coordinates. The instance is shared, so each test resets it, and the view
 * port test checks at its end that reset also clears the window and layout sizes.
 */
#include <gtest/gtest.h>

#include "Engine3dSettings.h"

#include <vector>

namespace {

void expectSoftwareDefaults(Engine3dSettings* settings)
{
    EXPECT_EQ(settings->openGLMode, 0);
    EXPECT_EQ(settings->lightOption, 0);
    EXPECT_EQ(settings->textureMemory, 0);
    EXPECT_EQ(settings->mipMap, 1);
    EXPECT_EQ(settings->frameDepth, 0);
    EXPECT_EQ(settings->depthBuffer, 0);
    EXPECT_EQ(settings->backFaceCull, 1);
    EXPECT_EQ(settings->getFps(), 0.0f);
}

TEST(Engine3dSettingsTest, OneRecordWithSoftwareDefaults)
{
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(Engine3dSettings::getInstance(), settings);
    settings->reset();
    expectSoftwareDefaults(settings);
}

TEST(Engine3dSettingsTest, ResetRestoresTheScalarSettings)
{
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    settings->openGLMode = 1;
    settings->lightOption = 2;
    settings->textureMemory = 12;
    settings->mipMap = 0;
    settings->frameDepth = 16;
    settings->depthBuffer = 1;
    settings->backFaceCull = 0;
    settings->setFps(50.0f);
    settings->reset();
    expectSoftwareDefaults(settings);
}

}  // namespace

// OpenGL view ports: as laid out until both sizes are known, then scaled by
// the window over the layout, a part of the picture with its offset too.
TEST(Engine3dSettingsTest, ViewPortsScaleFromTheLayoutToTheWindow)
{
    struct Case {
        int window[2], layout[2], part[4], expected[4];
    };
    // Zero sizes, or a window equal to the layout, return the part unchanged. Otherwise each value
    // is scaled by window over layout and truncated, for example 21 * 200 / 400 = 10.5 gives 10,
    // and 1 * 481 / 962 = 0.5 gives 0.
    Case const cases[] = {
        {{0, 0}, {640, 400}, {10, 6, 40, 20}, {10, 6, 40, 20}},
        {{320, 200}, {0, 0}, {10, 6, 40, 20}, {10, 6, 40, 20}},
        {{320, 200}, {320, 200}, {10, 6, 40, 20}, {10, 6, 40, 20}},
        {{320, 200}, {640, 400}, {0, 0, 640, 400}, {0, 0, 320, 200}},
        {{320, 200}, {640, 400}, {10, 6, 40, 21}, {5, 3, 20, 10}},
        {{641, 481}, {1282, 962}, {1282, 962, 3, 1}, {641, 481, 1, 0}},
    };
    Engine3dSettings* s = Engine3dSettings::getInstance();
    for (Case const& c : cases) {
        s->windowWidth = c.window[0];
        s->windowHeight = c.window[1];
        s->layoutWidth = c.layout[0];
        s->layoutHeight = c.layout[1];
        Engine3dSettings::ViewPort const v = s->viewPort(c.part[0], c.part[1], c.part[2], c.part[3]);
        EXPECT_EQ((std::vector<int>{v.x, v.y, v.width, v.height}),
                  (std::vector<int>{c.expected[0], c.expected[1], c.expected[2], c.expected[3]}))
            << c.window[0] << "x" << c.window[1] << " from " << c.layout[0] << "x" << c.layout[1];
    }
    // Resetting here keeps the sizes set in this test from leaking into any later use of the
    // shared instance.
    s->reset();
    EXPECT_EQ(s->layoutWidth, 0);
    EXPECT_EQ(s->windowWidth, 0);
}
