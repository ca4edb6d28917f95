/*
 * Tests one keyed channel: Hermite and linear interpolation between keys, and the pre- and
 * post-behaviours that map a scene frame outside the keys to a local time and a value. It also
 * covers the wrap or hold at the frame before the scene's length, the key shift for a negative
 * first frame, and inputs with no keys, one key, no value list or frames beyond the int range.
 * giveKeys sets all six lists and calls init. channelWith then fixes the key length with a
 * 1000-frame scene from frame 0, so the scene frames in the tables map straight onto key frames.
 * Tension, continuity and bias are zero throughout, so tangents depend only on neighbouring keys
 * and their spacing.
 */
#include "SplineOrLinear.h"

#include "FloatArrayList.h"
#include "IntArrayList.h"
#include "ListFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Key {
    float frame;
    float value;
    // A nonzero flag makes the segment that starts at this key linear; 0 leaves it a spline.
    int linear = 0;
};

void giveKeys(SplineOrLinear& channel, std::vector<Key> const& keys)
{
    std::vector<float> frames, values, zeros(keys.size(), 0.0f);
    auto* linear = new IntArrayList(static_cast<int>(keys.size()));
    for (size_t i = 0; i < keys.size(); i++) {
        frames.push_back(keys[i].frame);
        values.push_back(keys[i].value);
        // setInt takes the value first and the index second.
        linear->setInt(keys[i].linear, static_cast<int>(i));
    }
    channel.setChannel(floats(values));
    channel.setMotionFrame(floats(frames));
    channel.setSplineOrLinear(linear);
    channel.setTension(floats(zeros));
    channel.setContinuity(floats(zeros));
    channel.setBias(floats(zeros));
    // init runs after all six lists are set; calling giveKeys again on the same channel swaps in
    // the new lists, as the keyless test does.
    channel.init();
}

// A channel as its motion leaves it after the first step of a scene starting
// at frame 0: keys given, key length fixed.
std::unique_ptr<SplineOrLinear> channelWith(std::vector<Key> const& keys, int pre = SplineOrLinear::Constant,
                                            int post = SplineOrLinear::Constant)
{
    auto channel = std::make_unique<SplineOrLinear>();
    giveKeys(*channel, keys);
    channel->preBehavior = pre;
    channel->postBehavior = post;
    // A 1000-frame scene from frame 0 gives offset 0 and never wraps at the scene frames used
    // here.
    channel->setFirstFrameInScene(0.0f, 1000.0f);
    return channel;
}

struct EvaluationCase {
    const char* name;
    std::vector<Key> keys;
    float frame;
    float expected;
};

class Evaluation : public testing::TestWithParam<EvaluationCase> {};

TEST_P(Evaluation, ValueAtSceneFrame)
{
    auto const& c = GetParam();
    auto channel = channelWith(c.keys);
    // setSceneFrame both moves the channel and updates its value, so getValue reads the result
    // directly.
    channel->setSceneFrame(c.frame);
    EXPECT_FLOAT_EQ(channel->getValue(), c.expected);
}

// At t = 0.5 the Hermite basis is 0.5, 0.5, 0.125 and −0.125 (checked below). So
// FirstSegmentHermite gives 0.5 × 0 + 0.5 × 10 + 0.125 × 10 − 0.125 × 0 = 6.25, and
// MiddleSegmentHermite gives 15 + 0.125 × 10 + 0.125 × 5 = 16.875. Two keys on one frame give the
// start key's value, and a lone key gives its value at any frame.
INSTANTIATE_TEST_SUITE_P(
    SplineOrLinear, Evaluation,
    testing::Values(
        EvaluationCase{"TwoKeysAreAStraightLine", {{0, 0}, {10, 10}}, 5, 5},
        // Start tangent 10 from the virtual previous key, end tangent 0 x 10 / 20.
        EvaluationCase{"FirstSegmentHermite", {{0, 0}, {10, 10}, {20, 0}}, 5, 6.25f},
        EvaluationCase{"LastSegmentHermite", {{0, 0}, {10, 10}, {20, 0}}, 15, 6.25f},
        // Tangents (20 - 0) x 10 / 20 = 10 and (0 - 10) x 10 / 20 = -5.
        EvaluationCase{"MiddleSegmentHermite", {{0, 0}, {10, 10}, {20, 20}, {30, 0}}, 15, 16.875f},
        // Uneven spacing: the end tangent (-10 - 10) is scaled by 20 / 40.
        EvaluationCase{"TangentScaledBySpacing", {{0, 0}, {10, 10}, {30, 0}}, 15, 8.90625f},
        EvaluationCase{"MiddleKeyFrameGivesKeyValue", {{0, 0}, {10, 10}, {20, 0}}, 10, 10},
        EvaluationCase{"FirstKeyFrameGivesKeyValue", {{0, 3}, {10, 10}, {20, 0}}, 0, 3},
        EvaluationCase{"LinearAfterLinearFlagKey", {{0, 0}, {10, 10, 1}, {20, 30}}, 15, 20},
        EvaluationCase{"LinearFlagOnFirstKey", {{0, 0, 1}, {10, 10}, {20, 30}}, 2.5f, 2.5f},
        EvaluationCase{"TwoKeysOnOneFrameGiveStartValue", {{5, 2}, {5, 6}}, 5, 2},
        EvaluationCase{"OneKeyAtAnyFrame", {{7, 4.5f}}, 50, 4.5f}),
    [](auto const& info) { return std::string(info.param.name); });

struct BehaviorCase {
    const char* name;
    int pre;
    int post;
    std::vector<Key> keys;
    float sceneFrame;
    float localTime;
    float expected;
};

class Behavior : public testing::TestWithParam<BehaviorCase> {};

TEST_P(Behavior, LocalTimeAndValue)
{
    // Each case checks the local time the behaviour maps the scene frame to, the value read there,
    // and that the scene frame is kept as given.
    auto const& c = GetParam();
    auto channel = channelWith(c.keys, c.pre, c.post);
    channel->setSceneFrame(c.sceneFrame);
    EXPECT_FLOAT_EQ(channel->getTime(), c.localTime);
    EXPECT_FLOAT_EQ(channel->getValue(), c.expected);
    EXPECT_FLOAT_EQ(channel->getSceneFrame(), c.sceneFrame);
}

// Short names keep each table row on one line.
constexpr int Rs = SplineOrLinear::Reset, Co = SplineOrLinear::Constant, Re = SplineOrLinear::Repeat,
              Os = SplineOrLinear::Oscillate, Of = SplineOrLinear::OffsetRepeat, Li = SplineOrLinear::Linear;

// Keys 0..30 have a key length of 30, so repeat gives local time 15 at frame 45 and 5 at frame 95.
// OffsetRepeat at 75 reads local time 15, value 2.5, and adds 5 for each of the two cycles passed:
// 12.5. Linear after (0,0),(30,15) extends the slope of 0.5 by 10 frames: 20. Pre-repeat from
// frame 5 lands 5 frames before the end key at 40, giving local time 25; offset-repeat then
// subtracts the 30 gained per cycle: 25 − 30 = −5.
INSTANTIATE_TEST_SUITE_P(
    SplineOrLinear, Behavior,
    testing::Values(
        // After the last key: the frame before the last key, not the key.
        BehaviorCase{"PostConstant", Co, Co, {{0, 0}, {30, 30}}, 40, 29, 29},
        BehaviorCase{"PostReset", Co, Rs, {{0, 0}, {30, 30}}, 40, 29, 29},
        BehaviorCase{"PostRepeat", Co, Re, {{0, 0}, {30, 30}}, 45, 15, 15},
        BehaviorCase{"PostRepeatSecondCycle", Co, Re, {{0, 0}, {30, 30}}, 95, 5, 5},
        // Continuous with the last key: addend 5, local time 0.
        BehaviorCase{"PostOffsetRepeatAtLastKey", Co, Of, {{0, 0}, {30, 5}}, 30, 0, 5},
        BehaviorCase{"PostOffsetRepeatSecondCycle", Co, Of, {{0, 0}, {30, 5}}, 75, 15, 12.5f},
        BehaviorCase{"PostOscillate", Co, Os, {{0, 0}, {30, 30}}, 40, 10, 20},
        BehaviorCase{"PostOscillateNextCycle", Co, Os, {{0, 0}, {30, 30}}, 70, 10, 20},
        BehaviorCase{"PostLinear", Co, Li, {{0, 0}, {30, 15}}, 40, 0, 20},
        BehaviorCase{"PreConstant", Co, Co, {{10, 2}, {20, 4}}, 5, 0, 2},
        BehaviorCase{"PreReset", Rs, Co, {{10, 2}, {20, 4}}, 5, 0, 2},
        BehaviorCase{"PreLinear", Li, Co, {{10, 2}, {20, 4}}, 5, 0, 1},
        BehaviorCase{"PreRepeat", Re, Co, {{10, 0}, {40, 30}}, 5, 25, 25},
        // Mirrored about the first key: frame 5 shows frame 15.
        BehaviorCase{"PreOscillate", Os, Co, {{10, 0}, {40, 30}}, 5, 25, 5},
        BehaviorCase{"PreOffsetRepeat", Of, Co, {{10, 0}, {40, 30}}, 5, 25, -5}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(SplineOrLinear, OscillateZeroesTheEndTangent)
{
    // Last segment of keys (0, 0), (10, 10), (20, 30) at frame 15: start tangent
    // 30 x 10 / 20 = 15; end tangent 0 under oscillate, else from the virtual
    // next key (50 - 10) x 10 / 20 = 20.
    auto turning = channelWith({{0, 0}, {10, 10}, {20, 30}}, Co, Os);
    auto repeating = channelWith({{0, 0}, {10, 10}, {20, 30}}, Co, Re);
    turning->setSceneFrame(15);
    repeating->setSceneFrame(15);
    // With end tangent 0 the value is 20 + 0.125 × 15 = 21.875; repeat's end tangent of 20 takes
    // 0.125 × 20 more away, giving 19.375.
    EXPECT_FLOAT_EQ(turning->getValue(), 21.875f);
    EXPECT_FLOAT_EQ(repeating->getValue(), 19.375f);
}

struct EndCase {
    int post;
    float expectedSceneFrame;
};

class EndOfScene : public testing::TestWithParam<EndCase> {};

TEST_P(EndOfScene, WrapsOrHoldsAtLengthMinusOne)
{
    // Keys 0..300 keep frame 99.5 inside them, so the value equals the scene frame.
    auto channel = channelWith({{0, 0}, {300, 300}}, Co, GetParam().post);
    channel->setSceneFrame(99.5f);
    // 99.5 reaches 99, one less than the 100-frame length, so resetEndOfTime reports 1. Every post
    // behaviour but Constant wraps to 99.5 − 99 = 0.5; Constant holds at 99.
    EXPECT_EQ(channel->resetEndOfTime(100.0f), 1);
    EXPECT_FLOAT_EQ(channel->getSceneFrame(), GetParam().expectedSceneFrame);
    EXPECT_FLOAT_EQ(channel->getValue(), GetParam().expectedSceneFrame);
}

INSTANTIATE_TEST_SUITE_P(SplineOrLinear, EndOfScene,
                         testing::Values(EndCase{Rs, 0.5f}, EndCase{Co, 99.0f}, EndCase{Re, 0.5f},
                                         EndCase{Os, 0.5f}, EndCase{Of, 0.5f}, EndCase{Li, 0.5f}));

TEST(SplineOrLinear, BelowLengthMinusOneNothingWraps)
{
    auto channel = channelWith({{0, 0}, {300, 300}}, Co, Re);
    channel->setSceneFrame(98.9f);
    // 98.9 is below 99, so nothing wraps and 0 is returned.
    EXPECT_EQ(channel->resetEndOfTime(100.0f), 0);
    EXPECT_FLOAT_EQ(channel->getSceneFrame(), 98.9f);
}

TEST(SplineOrLinear, NegativeFirstFrameShiftsTheKeys)
{
    SplineOrLinear channel;
    giveKeys(channel, {{-10, 0}, {20, 30}});
    channel.postBehavior = SplineOrLinear::Repeat;
    // A first frame of −10 gives an offset of 10, and keys −10..20 span 30 frames.
    channel.setFirstFrameInScene(-10.0f, 100.0f);
    EXPECT_EQ(channel.firstFrameOffset, 10);
    EXPECT_EQ(channel.keyLength, 30);
    channel.setSceneFrame(0.0f);
    EXPECT_FLOAT_EQ(channel.getTime(), 0.0f);
    EXPECT_FLOAT_EQ(channel.getValue(), 0.0f);  // key frame -10
    channel.setSceneFrame(15.0f);
    EXPECT_FLOAT_EQ(channel.getValue(), 15.0f);  // key frame 5

    // Fixed once: a later scene does not move the keys again.
    channel.setFirstFrameInScene(-50.0f, 10.0f);
    EXPECT_EQ(channel.firstFrameOffset, 10);
    // The scene frame count from the first call, 100, also stays.
    EXPECT_FLOAT_EQ(channel.sceneFrameCount, 100.0f);
}

TEST(SplineOrLinear, OneKeyNeverMoves)
{
    auto channel = channelWith({{12, 7}}, Co, Re);
    // A one-key channel ignores each clock command: scene frame and local time stay 0 and the
    // value stays 7.
    channel->increaseTime(5.0f);
    channel->setSceneFrame(40.0f);
    channel->forceResetTime(3.0f);
    EXPECT_FLOAT_EQ(channel->getSceneFrame(), 0.0f);
    EXPECT_FLOAT_EQ(channel->getTime(), 0.0f);
    EXPECT_FLOAT_EQ(channel->getValue(), 7.0f);
}

TEST(SplineOrLinear, IncreaseTimeMovesBothClocksAndForceResetRewinds)
{
    auto channel = channelWith({{0, 0}, {30, 30}}, Co, Re);
    // increaseTime moves scene frame and local time together; keys 0..30 make the value equal the
    // frame.
    channel->increaseTime(12.0f);
    EXPECT_FLOAT_EQ(channel->getTime(), 12.0f);
    EXPECT_FLOAT_EQ(channel->getSceneFrame(), 12.0f);
    EXPECT_FLOAT_EQ(channel->getValue(), 12.0f);
    // forceResetTime rewinds to 0 whatever its argument, here 99.
    channel->forceResetTime(99.0f);
    EXPECT_FLOAT_EQ(channel->getSceneFrame(), 0.0f);
    EXPECT_FLOAT_EQ(channel->getTime(), 0.0f);
    EXPECT_FLOAT_EQ(channel->getValue(), 0.0f);
}

TEST(SplineOrLinear, ChannelWithoutKeysReadsAsZero)
{
    // A key count of 0 in a scene file leaves empty lists: nothing may be read
    // through them and the value is 0.0, as a missing key reads.
    auto channel = channelWith({{0, 4}, {10, 8}});
    // At frame 0 the channel reads its first key, 4.
    EXPECT_FLOAT_EQ(channel->getValue(), 4.0f);
    // Giving no keys swaps in empty lists, so the count becomes 0, whereas a channel never given
    // lists reports −1.
    giveKeys(*channel, {});
    EXPECT_EQ(channel->getNumberOfKeys(), 0);
    EXPECT_FLOAT_EQ(channel->getValue(), 0.0f);
    // Each clock and behaviour call below runs on the empty lists before the value is read again.
    channel->setFirstFrameInScene(-5.0f, 100.0f);
    channel->increaseTime(3.0f);
    channel->setSceneFrame(50.0f);
    channel->forceResetTime(0.0f);
    channel->calcPreTime();
    channel->calcEndTime();
    EXPECT_EQ(channel->resetEndOfTime(100.0f), 0);
    channel->update();
    EXPECT_FLOAT_EQ(channel->getValue(), 0.0f);
    EXPECT_EQ(channel->endOfTime(), 0);

    SplineOrLinear fresh;
    fresh.update();
    EXPECT_FLOAT_EQ(fresh.getValue(), 0.0f);
    EXPECT_EQ(fresh.getNumberOfKeys(), -1);
}

TEST(SplineOrLinear, MissingValueListLeavesTheValue)
{
    auto channel = channelWith({{0, 0}, {10, 10}});
    channel->setSceneFrame(4.0f);
    // Without a value list the value stays what frame 4 gave, even after moving to frame 6.
    channel->setChannel(nullptr);
    channel->setSceneFrame(6.0f);
    EXPECT_FLOAT_EQ(channel->getValue(), 4.0f);
}

TEST(SplineOrLinear, SetChannelValueOnlyInsideTheKeys)
{
    auto channel = channelWith({{0, 0}, {10, 10}});
    channel->setSceneFrame(5.0f);
    // Each write already shows in the value read right after it: at frame 5, keys 0 and 20 give
    // 10.
    channel->setChannelValue(20.0f, 1);
    EXPECT_FLOAT_EQ(channel->getValue(), 10.0f);
    // Indices 2 and −1 lie outside keys 0..1, and both writes leave the keys as they were.
    channel->setChannelValue(99.0f, 2);
    channel->setChannelValue(99.0f, -1);
    EXPECT_FLOAT_EQ(channel->getKeyValue(0), 0.0f);
    EXPECT_FLOAT_EQ(channel->getKeyValue(1), 20.0f);
    // With every key set to 3, the value is 3 at any frame.
    channel->setChannelAllValues(3.0f);
    EXPECT_FLOAT_EQ(channel->getValue(), 3.0f);
}

TEST(SplineOrLinear, EmptyMakesOneKeyChannel)
{
    auto channel = channelWith({{0, 0}, {10, 10}}, Co, Re);
    channel->increaseTime(4.0f);
    // empty turns the two-key channel into one key holding 2.5, whatever time it had reached.
    channel->empty(2.5f);
    EXPECT_EQ(channel->getNumberOfKeys(), 1);
    EXPECT_FLOAT_EQ(channel->getValue(), 2.5f);
    channel->increaseTime(4.0f);
    EXPECT_FLOAT_EQ(channel->getSceneFrame(), 4.0f);
    EXPECT_FLOAT_EQ(channel->getValue(), 2.5f);
}

TEST(SplineOrLinear, HermiteBasisAndZeroSpacing)
{
    float h1, h2, h3, h4;
    // At t = 0.5 the cubic Hermite basis gives 2t³ − 3t² + 1 = 0.5, −2t³ + 3t² = 0.5, t³ − 2t² + t
    // = 0.125 and t³ − t² = −0.125.
    SplineOrLinear::hermite(0.5f, &h1, &h2, &h3, &h4);
    EXPECT_FLOAT_EQ(h1, 0.5f);
    EXPECT_FLOAT_EQ(h2, 0.5f);
    EXPECT_FLOAT_EQ(h3, 0.125f);
    EXPECT_FLOAT_EQ(h4, -0.125f);
    // div gives 0 for a zero or a negative divisor instead of dividing.
    EXPECT_FLOAT_EQ(SplineOrLinear::div(1.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(SplineOrLinear::div(1.0f, -2.0f), 0.0f);

    SplineOrLinear channel;
    channel.localTime = 5.0f;
    // Zero-length segment: the start key's value.
    EXPECT_FLOAT_EQ(channel.calculateSpline(0, 5, 5, 10, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0), 2.0f);
    // With local time 5, frames 0..10 and values 0..20 give half of 20.
    EXPECT_FLOAT_EQ(channel.calculateLinear(0, 10, 0, 20), 10.0f);
    // A zero-length segment from frame 5 to frame 5 gives the start value, 7.
    EXPECT_FLOAT_EQ(channel.calculateLinear(5, 5, 7, 20), 7.0f);
}

TEST(SplineOrLinear, HugeFramesSaturateInsteadOfOverflowing)
{
    // Corrupt key frames far beyond int range.
    SplineOrLinear channel;
    // Keys at ±3e38 span far more frames than an int holds.
    giveKeys(channel, {{-3e38f, 0}, {3e38f, 1}});
    channel.preBehavior = SplineOrLinear::OffsetRepeat;
    channel.postBehavior = SplineOrLinear::OffsetRepeat;
    channel.setFirstFrameInScene(-3e38f, 100.0f);
    // Key length and offset must come out positive, as saturated values do.
    EXPECT_GT(channel.keyLength, 0);
    EXPECT_GT(channel.firstFrameOffset, 0);
    // A scene frame near the float maximum must give a positive repeat count; the step to the
    // negative extreme only has to complete.
    channel.setSceneFrame(3.4e38f);
    EXPECT_GT(channel.postRepeatCount, 0);
    channel.setSceneFrame(-3.4e38f);
}

} // namespace
