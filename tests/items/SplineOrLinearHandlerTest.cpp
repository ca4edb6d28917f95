/*
 * Tests the motion that holds one keyed channel per index. It covers adding channels from array or
 * linked lists, stepping every channel on each behaviorHandler call, and wrapping or holding at
 * the frame before the scene's length. It also covers the key shift for a negative first scene
 * frame and the commands that store, restore and reset the scene frame. Channels built by giveKeys
 * have zero tension, continuity and bias, so a two-key channel reads as a straight line and an
 * expected value is frame × value span / frame span. Other tests cover a one-key channel, a
 * keyless channel, a motion with no channels, out-of-range indices, and checkIfProportional(i),
 * which compares channels i to i + 2 key by key.
 */
#include "SplineOrLinearHandler.h"

#include "FloatArrayList.h"
#include "FloatLinkedList.h"
#include "IntArrayList.h"
#include "IntLinkedList.h"
#include "ListFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Channel i gets keys at the given frames and values, spline segments.
void giveKeys(SplineOrLinearHandler& motion, int i, std::vector<float> const& frames,
              std::vector<float> const& values)
{
    // The key count comes from values, so frames should hold as many entries; the linear-flag list
    // is sized to that count, and tension, continuity and bias each get that many zeros.
    const int n = static_cast<int>(values.size());
    std::vector<float> zeros(values.size(), 0.0f);
    motion.addChannel(i, floats(values), floats(frames), new IntArrayList(n), floats(zeros), floats(zeros),
                      floats(zeros));
}

// A motion as the scene reader leaves it: nine channels with keys at 0 and
// 30, initialised.
struct ReadMotion : testing::Test {
    SplineOrLinearHandler motion{SplineOrLinearHandler::StandardChannels};

    void SetUp() override
    {
        // Channel i runs from 0 at frame 0 to 30 + i at frame 30, so its value at frame f is f ×
        // (30 + i) / 30 and each channel can be told apart.
        for (int i = 0; i < SplineOrLinearHandler::StandardChannels; i++)
            giveKeys(motion, i, {0, 30}, {0, 30.0f + i});
        // init runs once, after every channel has its lists.
        motion.init();
    }
};

TEST_F(ReadMotion, StepsEveryChannelAndWrapsAtLengthMinusOne)
{
    motion.setEndBehavior(SplineOrLinear::Repeat);
    // Each call advances 0.5 frame in a scene that starts at frame 0 and is 100 frames long.
    motion.behaviorHandler(0.5f, 0.0f, 100.0f);
    for (int i = 0; i < SplineOrLinearHandler::StandardChannels; i++) {
        EXPECT_FLOAT_EQ(motion.getSplineOrLinear(i)->getSceneFrame(), 0.5f) << i;
        EXPECT_FLOAT_EQ(motion.getTime(i), 0.5f) << i;
    }
    // 196 more calls make 197 half steps, which is 98.5 and still below 99, the frame at which a
    // 100-frame scene wraps.
    for (int call = 2; call <= 197; call++)
        motion.behaviorHandler(0.5f, 0.0f, 100.0f);
    EXPECT_FLOAT_EQ(motion.getSplineOrLinear(0)->getSceneFrame(), 98.5f);
    motion.behaviorHandler(0.5f, 0.0f, 100.0f);  // 198th: 99 wraps to 0
    EXPECT_FLOAT_EQ(motion.getSplineOrLinear(0)->getSceneFrame(), 0.0f);
    EXPECT_FLOAT_EQ(motion.getChannelValue(0), 0.0f);
    // Two half steps from the wrapped 0 reach 1.0; the motion reports its own scene frame as the
    // whole number 1.
    motion.behaviorHandler(0.5f, 0.0f, 100.0f);
    motion.behaviorHandler(0.5f, 0.0f, 100.0f);
    EXPECT_FLOAT_EQ(motion.getSplineOrLinear(0)->getSceneFrame(), 1.0f);
    EXPECT_EQ(motion.getSceneFrame(), 1);
}

TEST_F(ReadMotion, ConstantPostBehaviourHoldsAtLengthMinusOne)
{
    // Every channel repeats except channel 4, which holds once it passes its keys.
    motion.setEndBehavior(SplineOrLinear::Repeat);
    motion.setEndBehavior(4, SplineOrLinear::Constant);
    // 250 half steps are 125 frames, past the 99 at which a repeating channel wraps.
    for (int call = 1; call <= 250; call++)
        motion.behaviorHandler(0.5f, 0.0f, 100.0f);
    EXPECT_FLOAT_EQ(motion.getSplineOrLinear(4)->getSceneFrame(), 99.0f);
    // Past the keys: the frame before the last key (29 of 0..34 over 30).
    EXPECT_FLOAT_EQ(motion.getChannelValue(4), 29.0f * 34.0f / 30.0f);
    // Channel 3 repeats, so it wrapped to 0 at 99 and then moved 125 − 99 = 26 more frames.
    EXPECT_FLOAT_EQ(motion.getSplineOrLinear(3)->getSceneFrame(), 26.0f);
    // endOfTime reports 1 for the held channel, and the scene stays 100 frames long.
    EXPECT_EQ(motion.endOfTime(4), 1);
    EXPECT_EQ(motion.getNumberOfSceneFrames(), 100);
}

TEST_F(ReadMotion, NegativeFirstSceneFrameShiftsTheKeys)
{
    // Scene from -10: scene frame 0 shows key frame 0 of the file at frame 10.
    motion.behaviorHandler(0.0f, -10.0f, 100.0f);
    EXPECT_EQ(motion.getSplineOrLinear(0)->firstFrameOffset, 10);
    // A 15-frame step lands on scene frame 15, which is key frame 5 after the offset of 10;
    // channel 0 runs 0..30 over 30 frames, so its value and local time are both 5.
    motion.behaviorHandler(15.0f, -10.0f, 100.0f);
    EXPECT_FLOAT_EQ(motion.getChannelValue(0), 5.0f);
    EXPECT_FLOAT_EQ(motion.getTime(0), 5.0f);
}

TEST_F(ReadMotion, SceneFrameCommands)
{
    // The motion reports only the whole frame 12, but the values use the fraction; channel 2 runs
    // 0..32 over 30 frames.
    motion.setSceneFrame(12.7f);
    EXPECT_EQ(motion.getSceneFrame(), 12);
    EXPECT_FLOAT_EQ(motion.getChannelValue(2), 12.7f * 32.0f / 30.0f);
    motion.tempStoreSceneFrame();
    // forceResetTime rewinds to frame 0 whatever its argument, here 50.
    motion.forceResetTime(50.0f);
    EXPECT_EQ(motion.getSceneFrame(), 0);
    EXPECT_FLOAT_EQ(motion.getChannelValue(2), 0.0f);
    // Restoring brings back the 12.7 stored before the rewind, fraction included.
    motion.tempRestoreSceneFrame();
    EXPECT_FLOAT_EQ(motion.getTime(2), 12.7f);
}

TEST(SplineOrLinearHandler, OneKeyChannelNeverAdvances)
{
    SplineOrLinearHandler motion(2);
    giveKeys(motion, 0, {5}, {3});
    giveKeys(motion, 1, {0, 30}, {0, 30});
    motion.init();
    motion.setEndBehavior(SplineOrLinear::Repeat);
    // 300 half steps are 150 frames.
    for (int call = 0; call < 300; call++)
        motion.behaviorHandler(0.5f, 0.0f, 100.0f);
    // The one-key channel keeps scene frame and local time at 0 and always reads its single value
    // 3, although that key sits at frame 5.
    EXPECT_FLOAT_EQ(motion.getSplineOrLinear(0)->getSceneFrame(), 0.0f);
    EXPECT_FLOAT_EQ(motion.getTime(0), 0.0f);
    EXPECT_FLOAT_EQ(motion.getChannelValue(0), 3.0f);
    // The two-key channel beside it moved on: 150 frames wrapped once at 99.
    EXPECT_FLOAT_EQ(motion.getSplineOrLinear(1)->getSceneFrame(), 51.0f);
    // The local time is 51 folded into the channel's 30-frame key span: 51 − 30 = 21.
    EXPECT_FLOAT_EQ(motion.getTime(1), 21.0f);
}

TEST(SplineOrLinearHandler, ChannelWithoutKeysReadsAsZero)
{
    // A version-1 block with a key count of 0 gives empty key lists.
    SplineOrLinearHandler motion(2);
    giveKeys(motion, 0, {}, {});
    giveKeys(motion, 1, {0, 10}, {0, 10});
    motion.init();
    motion.setEndBehavior(SplineOrLinear::Repeat);
    // One-frame steps in a 20-frame scene from −5 take the keyless channel through stepping, the
    // wrap at 19 and the key shift before the reads below.
    for (int call = 0; call < 30; call++)
        motion.behaviorHandler(1.0f, -5.0f, 20.0f);
    motion.setSceneFrame(3.0f);
    motion.forceResetTime(0.0f);
    motion.resetTime(20.0f);
    EXPECT_FLOAT_EQ(motion.getChannelValue(0), 0.0f);
    // forceResetTime left the scene frame at 0, and resetTime(20) does not move it from there.
    EXPECT_EQ(motion.getSceneFrame(), 0);
    EXPECT_EQ(motion.checkIfProportional(0), 0);  // channel 2 missing
}

TEST(SplineOrLinearHandler, MotionWithoutChannels)
{
    SplineOrLinearHandler motion(0);
    // With no channels, every call below must cope with index 0 not existing.
    motion.behaviorHandler(0.5f, 0.0f, 100.0f);
    motion.init();
    motion.empty();
    // Each query on the absent channel gives its default: 0 value, frame 0, 0 frames, 1 for
    // endOfTime, behaviour 0, null and 0.
    EXPECT_FLOAT_EQ(motion.getChannelValue(0), 0.0f);
    EXPECT_EQ(motion.getSceneFrame(), 0);
    EXPECT_EQ(motion.getNumberOfSceneFrames(), 0);
    EXPECT_EQ(motion.endOfTime(0), 1);
    EXPECT_EQ(motion.getEndBehavior(0), 0);
    EXPECT_EQ(motion.getSplineOrLinear(0), nullptr);
    EXPECT_EQ(motion.checkIfProportional(0), 0);
}

TEST(SplineOrLinearHandler, FreshFields)
{
    SplineOrLinearHandler motion(9);
    // Parent and bone indices start at −1 and the flags at 0, except drawable, which starts at 1.
    EXPECT_EQ(motion.parentIndex, -1);
    EXPECT_EQ(motion.parentGroupIndex, -1);
    EXPECT_EQ(motion.parentChildNumber, -1);
    EXPECT_EQ(motion.parentNumber, -1);
    EXPECT_EQ(motion.boneOwnerNumber, -1);
    EXPECT_EQ(motion.parentType, 0);
    EXPECT_EQ(motion.parentByName, 0);
    EXPECT_EQ(motion.drawable, 1);
    EXPECT_EQ(motion.proportional, 0);
    EXPECT_EQ(motion.getEndBehavior(8), SplineOrLinear::Constant);
    EXPECT_EQ(motion.getPreBehavior(8), SplineOrLinear::Constant);
    // Channel 8 is filed under the text key "8".
    ASSERT_NE(motion.channelList->slots[8], nullptr);
    EXPECT_TRUE(*motion.channelList->slots[8]->key == "8");
}

TEST(SplineOrLinearHandler, AddChannelOutsideLeavesListsWithCaller)
{
    SplineOrLinearHandler motion(9);
    auto* values = floats({1});
    auto* frames = floats({0});
    auto* linear = new IntArrayList(1);
    auto* tension = floats({0});
    auto* continuity = floats({0});
    auto* bias = floats({0});
    // With nine channels, index 9 is one past the last and −1 is below the first; neither call
    // keeps the lists, so the deletes below free each list once.
    motion.addChannel(9, values, frames, linear, tension, continuity, bias);
    motion.addChannel(-1, values, frames, linear, tension, continuity, bias);
    // Still ours: the sanitizer reports a double free if the motion took them.
    delete values;
    delete frames;
    delete linear;
    delete tension;
    delete continuity;
    delete bias;
    // Channel 8 never got lists, so it reports −1 keys, as a fresh channel does.
    EXPECT_EQ(motion.getSplineOrLinear(8)->getNumberOfKeys(), -1);
}

TEST(SplineOrLinearHandler, AddChannelFromLinkedListsCopies)
{
    FloatLinkedList values, frames, zeros;
    IntLinkedList linear;
    for (float f : {0.0f, 10.0f, 20.0f}) {
        frames.addLast(f);
        zeros.addLast(0.0f);
        // Only the key at frame 10 is flagged linear, so the segment from 10 to 20 is a straight
        // line.
        linear.addLast(f == 10.0f ? 1 : 0);
    }
    values.addLast(0.0f);
    values.addLast(10.0f);
    values.addLast(30.0f);
    SplineOrLinearHandler motion(1);
    motion.addChannel(0, values, frames, linear, zeros, zeros, zeros);
    motion.init();
    // The linked lists are copied, so the caller's value list still holds its three entries.
    EXPECT_EQ(values.count, 3);
    motion.setSceneFrame(15.0f);
    // Frame 15 lies halfway through the linear segment that goes from value 10 to value 30.
    EXPECT_FLOAT_EQ(motion.getChannelValue(0), 20.0f);
}

struct ProportionalCase {
    std::vector<float> x, y, z;
    int expected;
};

class Proportional : public testing::TestWithParam<ProportionalCase> {};

TEST_P(Proportional, SizeChannelsAgreeAtEveryKey)
{
    auto const& c = GetParam();
    SplineOrLinearHandler motion(9);
    // Channels 6, 7 and 8 get the X, Y and Z values. X and Z keys sit at frames 0 and 10 while all
    // of Y's sit at 0, yet the first case still expects 1.
    giveKeys(motion, 6, {0, 10}, c.x);
    giveKeys(motion, 7, std::vector<float>(c.y.size(), 0.0f), c.y);
    giveKeys(motion, 8, {0, 10}, c.z);
    // The flag starts at the opposite of the expected result, so the last check shows that
    // checkIfProportional wrote it.
    motion.proportional = static_cast<unsigned char>(1 - c.expected);
    EXPECT_EQ(motion.checkIfProportional(6), c.expected);
    EXPECT_EQ(motion.proportional, c.expected);
}

// In the fourth case Y's absent second key reads as 0 against 2, so the channels disagree.
INSTANTIATE_TEST_SUITE_P(SplineOrLinearHandler, Proportional,
                         testing::Values(ProportionalCase{{1, 2}, {1, 2}, {1, 2}, 1},
                                         ProportionalCase{{1, 2}, {1, 2}, {1, 3}, 0},
                                         // The missing second Y key reads as 0.0.
                                         ProportionalCase{{1, 0}, {1}, {1, 0}, 1},
                                         ProportionalCase{{1, 2}, {1}, {1, 2}, 0}));

TEST(SplineOrLinearHandler, ProportionalWithMissingChannelKeepsTheFlag)
{
    SplineOrLinearHandler motion(8);
    motion.proportional = 1;
    // The channels run 0..7, so channel 8 does not exist; the check gives 0 and leaves the flag at
    // 1.
    EXPECT_EQ(motion.checkIfProportional(6), 0);
    EXPECT_EQ(motion.proportional, 1);
}

TEST(SplineOrLinearHandler, LineItemMotionHoldsItsValues)
{
    SplineOrLinearHandler motion(9);
    for (int i = 0; i < 9; i++)
        motion.empty(i, i < 6 ? 0.0f : 1.0f);
    for (int call = 0; call < 10; call++)
        motion.behaviorHandler(3.0f, 0.0f, 20.0f);
    for (int i = 0; i < 9; i++)
        EXPECT_FLOAT_EQ(motion.getChannelValue(i), i < 6 ? 0.0f : 1.0f) << i;
    motion.setChannelValue(6, 2.0f, 0);
    motion.setChannelAllValues(7, 3.0f);
    // Channel 8 has only key 0, so writing key 1 leaves its value at 1.
    motion.setChannelValue(8, 9.0f, 1);
    EXPECT_FLOAT_EQ(motion.getChannelValue(6), 2.0f);
    EXPECT_FLOAT_EQ(motion.getChannelValue(7), 3.0f);
    EXPECT_FLOAT_EQ(motion.getChannelValue(8), 1.0f);
}

} // namespace
