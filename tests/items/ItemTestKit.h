#pragma once
// Shared set-up of the scene-item tests: the rotation tables in a scratch
// folder, motions with constant or keyed channels, and matrix comparisons.
#include "EngineObject3d.h"
#include "FloatArrayList.h"
#include "IntArrayList.h"
#include "ListFixtures.h"
#include "Matris.h"
#include "Rotations.h"
#include "ScratchDir.h"
#include "SinCosTables.h"
#include "SplineOrLinearHandler.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// Channel values in motion order: X, Y, Z, H, P, B, SX, SY, SZ.
using Channels = std::array<float, SplineOrLinearHandler::StandardChannels>;

inline Channels placed(float x, float y, float z, float h = 0, float p = 0, float b = 0, float s = 1)
{
    return {x, y, z, h, p, b, s, s, s};
}

// Nine channels, each one key of the given value.
inline SplineOrLinearHandler* constantMotion(Channels const& values)
{
    auto* motion = new SplineOrLinearHandler(SplineOrLinearHandler::StandardChannels);
    for (int i = 0; i < SplineOrLinearHandler::StandardChannels; i++)
        motion->empty(i, values[static_cast<std::size_t>(i)]);
    return motion;
}

// Nine channels with keys at frames 0 and 100 (values 0 and 100 each, sizes
// 1 and 1), so a channel's value follows its frame.
inline SplineOrLinearHandler* keyedMotion()
{
    auto* motion = new SplineOrLinearHandler(SplineOrLinearHandler::StandardChannels);
    for (int i = 0; i < SplineOrLinearHandler::StandardChannels; i++) {
        const float end = i >= SplineOrLinearHandler::SizeX ? 1.0f : 100.0f;
        const float start = i >= SplineOrLinearHandler::SizeX ? 1.0f : 0.0f;
        motion->addChannel(i, floats({start, end}), floats({0, 100}), ints({1, 1}), floats({0, 0}),
                           floats({0, 0}), floats({0, 0}));
    }
    motion->init();
    return motion;
}

// An item made as the group and the scene reader make them.
inline EngineObject3d* newItem(int type, ObjectArrayList<EngineObject3d>* children = nullptr,
                               ObjectArrayList<Object3d>* groups = nullptr,
                               ObjectLinkedList<LwoLoader>* cache = nullptr, bool line = false)
{
    return new EngineObject3d(type, nullptr, nullptr, cache, groups, children, line, 0, 0, 0, 0, 0, 0, nullptr);
}

inline void expectMatrixNear(const float a[4][4], const float b[4][4], float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(a[r][c], b[r][c], tolerance) << "row " << r << " column " << c;
}

inline void expectIdentity3x3(const float m[4][4])
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(m[r][c], r == c ? 1.0f : 0.0f, 1e-6f) << r << "," << c;
}

// The rotation tables as the player reads them, from a scratch "data" folder.
struct WithTables : testing::Test {
    ScratchDir dir;
    void SetUp() override
    {
        ASSERT_TRUE(writeSinCosTables("data"));
        Rotations::createSinCosList();
    }
};
