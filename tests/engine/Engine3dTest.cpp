#include <gtest/gtest.h>

#include "Engine3d.h"

namespace {

TEST(Engine3dTest, GetInstanceIsTheOneSettingsRecord)
{
    EXPECT_EQ(Engine3d::getInstance(), Engine3dSettings::getInstance());
    EXPECT_EQ(Engine3d::getInstance(), Engine3d::getInstance());
}

TEST(Engine3dTest, AWorkingEngineKeepsItsOwnDefaultSettings)
{
    Engine3d::getInstance()->frameDepth = 8;
    Engine3d::getInstance()->openGLMode = 1;
    Engine3d engine;
    EXPECT_NE(static_cast<Engine3dSettings*>(&engine), Engine3d::getInstance());
    EXPECT_EQ(engine.frameDepth, 0);
    EXPECT_EQ(engine.openGLMode, 0);
    EXPECT_EQ(engine.mipMap, 1);
    EXPECT_EQ(engine.backFaceCull, 1);
    engine.frameDepth = 24;
    engine.reset();
    EXPECT_EQ(engine.frameDepth, 0);
    EXPECT_EQ(Engine3d::getInstance()->frameDepth, 8);
}

}  // namespace
