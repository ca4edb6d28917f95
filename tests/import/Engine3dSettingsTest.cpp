#include <gtest/gtest.h>

#include "Engine3dSettings.h"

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
