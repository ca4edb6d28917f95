// Motion blocks of both versions, key times, end behaviour and the camera.
#include "SceneTestKit.h"

#include <gtest/gtest.h>

namespace {

// Builds a scene of one null object named "N" carrying the given motion, in version 3 unless told
// otherwise.
LwsScene nullWithMotion(LwsMotion const& motion, int version = 3)
{
    LwsScene scene;
    scene.version = version;
    LwsObject null;
    null.kind = LwsObject::Kind::Null;
    null.path = "N";
    null.motion = motion;
    scene.objects.push_back(null);
    return scene;
}

// Nine envelopes, as LightWave writes them; the given channel's one key is
// (value, time, span).
LwsMotion oneKey(int channel, double value, double time, int span)
{
    // Only the chosen channel's keys are replaced; the other channels keep what still() gives
    // them.
    LwsMotion motion = LwsMotion::still();
    motion.channel(channel).keys = {LwsKey{value, time, span}};
    return motion;
}

SplineOrLinear* channel(SceneKit const& kit, int i)
{
    // The i-th channel of the first group's motion.
    return kit.motion(0)->getSplineOrLinear(i);
}

}  // namespace

struct KeyCase {
    int channel;
    float fps;  // 0: no "FramesPerSecond" entry
    double seconds;
    float value, frame;
};

class LwsLoaderVersion3Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(LwsLoaderVersion3Keys, ValueAndFrame)
{
    const KeyCase c = GetParam();
    SceneKit kit;
    // In the table, channels 3, 4 and 5 turn 1.5707963 into 90, while channels 1 and 6 keep it as
    // written.
    LwsScene scene = nullWithMotion(oneKey(c.channel, 1.5707963, c.seconds, 3));
    // A zero fps drops the entry; the channel-5 row then gives the same frame for 1 second as 30
    // fps does, 29.999994, while 25 fps gives 25 and 60 fps at 0.5 seconds gives 30.
    if (c.fps > 0)
        scene.framesPerSecond = c.fps;
    else
        scene.framesPerSecond.reset();
    kit.loadScene(scene);
    SplineOrLinear* ch = channel(kit, c.channel);
    ASSERT_NE(ch, nullptr);
    ASSERT_EQ(ch->keyCount, 1);
    // The values are compared exactly, so 29.999994 rather than 30 pins the float result for 1
    // second.
    EXPECT_EQ(ch->keyValues->getFloat(0), c.value);
    EXPECT_EQ(ch->keyFrames->getFloat(0), c.frame);
    EXPECT_EQ(ch->keyLinear->getInt(0), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, LwsLoaderVersion3Keys,
                         ::testing::Values(KeyCase{4, 30, 1.0, 90.0f, 29.999994f},
                                           KeyCase{1, 30, 1.0, 1.5707963f, 29.999994f},
                                           KeyCase{5, 0, 1.0, 90.0f, 29.999994f},
                                           KeyCase{3, 25, 1.0, 90.0f, 25.0f},
                                           KeyCase{6, 60, 0.5, 1.5707963f, 30.0f}));

TEST(LwsLoaderMotions, KeysTwoSecondsApartGiveKeyLength59)
{
    SceneKit kit;
    LwsMotion motion = oneKey(0, 0, 0, 0);
    // A second key, value 5, at 2 seconds; the frame for it is just under 60, since 1 second gives
    // 29.999994, and the test expects keyLength 59.
    motion.envelopes[0].keys.push_back(LwsKey{5.0, 2.0, 0});
    kit.loadScene(nullWithMotion(motion));
    SplineOrLinear* ch = channel(kit, 0);
    ASSERT_EQ(ch->keyCount, 2);
    ch->setFirstFrameInScene(0.0f, 200.0f);
    EXPECT_EQ(ch->keyLength, 59);
}

TEST(LwsLoaderMotions, KeyCountZeroReadsOneKey)
{
    SceneKit kit;
    LwsMotion motion = LwsMotion::still(7, 8, 9);
    // The envelope announces no keys but one key still follows in the words, and the loader is
    // expected to read it.
    motion.envelopes[0].keyCount = 0;
    LwsScene scene = nullWithMotion(motion);
    // The pivot comes after the motion block, so pivotZ 3 shows the words after the motion were
    // read in the right place.
    scene.objects[0].pivot = std::vector<double>{1, 2, 3};
    kit.loadScene(scene);
    EXPECT_EQ(channel(kit, 0)->keyCount, 1);
    EXPECT_EQ(channel(kit, 0)->keyValues->getFloat(0), 7.0f);
    EXPECT_EQ(channel(kit, 2)->keyValues->getFloat(0), 9.0f);  // later envelopes stay in step
    EXPECT_EQ(kit.motion(0)->pivotZ, 3.0f);
}

TEST(LwsLoaderMotions, EqualSizeEnvelopesAreProportional)
{
    SceneKit kit;
    LwsMotion motion = LwsMotion::still();
    // Each of the last three channels gets a second key of 2.5 at 1 second, making them equal in
    // size; raising channel 7's to 3.0 makes them unequal, and proportional drops to 0.
    for (int i = 6; i < 9; ++i)
        motion.channel(i).keys.push_back(LwsKey{2.5, 1.0});
    kit.loadScene(nullWithMotion(motion));
    EXPECT_EQ(kit.motion(0)->proportional, 1);

    SceneKit other;
    motion.channel(7).keys[1].value = 3.0;
    other.loadScene(nullWithMotion(motion));
    EXPECT_EQ(other.motion(0)->proportional, 0);
}

TEST(LwsLoaderMotions, Version1BlockOfTwoKeysReadsExactly28Words)
{
    SceneKit kit;
    // Layout: 9 channels, 2 keys, each key being nine values, one per channel, then five words,
    // the first being the frame and the second the linear flag; 2 keys × (9 + 5) gives the 28
    // words.
    kit.loadText("LWSC\n1\n\nAddNullObject N\nObjectMotion (unnamed)\n  9\n  2\n"
                 "  1 2 3 4 5 6 7 8 9\n  10 1 0.5 0.25 0.125\n"
                 "  11 12 13 14 15 16 17 18 19\n  24 0 0 0 0\n"
                 "PivotPosition 4 5 6\nEndBehavior 2\n");
    SplineOrLinearHandler* m = kit.motion(0);
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < 9; ++i) {
        SplineOrLinear* ch = m->getSplineOrLinear(i);
        ASSERT_EQ(ch->keyCount, 2) << i;
        EXPECT_EQ(ch->keyValues->getFloat(0), float(i + 1));
        EXPECT_EQ(ch->keyValues->getFloat(1), float(i + 11));
        EXPECT_EQ(ch->keyFrames->getFloat(0), 10.0f);
        EXPECT_EQ(ch->keyFrames->getFloat(1), 24.0f);
        EXPECT_EQ(ch->keyLinear->getInt(0), 1);
        EXPECT_EQ(ch->postBehavior, 2) << i;  // "EndBehavior 2": repeat
    }
    EXPECT_EQ(m->pivotX, 4.0f);
    EXPECT_EQ(m->pivotZ, 6.0f);
}

TEST(LwsLoaderMotions, EndBehaviorThatIsNoIntegerChangesNothing)
{
    SceneKit kit;
    kit.loadText("LWSC\n1\n\nAddNullObject N\nObjectMotion (unnamed)\n 9\n 1\n 0 0 0 0 0 0 1 1 1\n 0 0 0 0 0\n"
                 "EndBehavior two\n");
    // "two" is no integer, so the channel keeps postBehavior 1 rather than taking a new value.
    EXPECT_EQ(channel(kit, 0)->postBehavior, 1);
}

struct KeylessCase {
    const char* name;
    std::string text;
};

class LwsLoaderKeylessChannels : public ::testing::TestWithParam<KeylessCase> {};

TEST_P(LwsLoaderKeylessChannels, ReadZeroAndEvaluate)
{
    SceneKit kit;
    kit.loadText(GetParam().text);
    SplineOrLinearHandler* m = kit.motion(0);
    ASSERT_NE(m, nullptr);
    // Evaluating a motion whose channel has no keys must still give 0 for that channel.
    m->behaviorHandler(1.0f, 0.0f, 60.0f);
    m->update();
    EXPECT_EQ(m->getChannelValue(5), 0.0f);
    EXPECT_EQ(m->getSplineOrLinear(5)->keyCount, 0);
}

// One case announces 9 channels but holds one envelope, the others announce 0 or -3 keys; in each
// the next AddNullObject M is still read.
INSTANTIATE_TEST_SUITE_P(
    Table, LwsLoaderKeylessChannels,
    ::testing::Values(
        KeylessCase{"FewerEnvelopes",
                    "LWSC\n3\nAddNullObject N\nObjectMotion\nNumChannels 9\nChannel 0\n{ Envelope\n 1\n"
                    " Key 4 0 0 0 0 0 0 0 0\n Behaviors 1 1\n}\nAddNullObject M\n"},
        KeylessCase{"Version1NoKeys", "LWSC\n1\nAddNullObject N\nObjectMotion (unnamed)\n 9\n 0\nAddNullObject M\n"},
        KeylessCase{"Version1NegativeCount",
                    "LWSC\n1\nAddNullObject N\nObjectMotion (unnamed)\n 9\n -3\nAddNullObject M\n"}),
    [](auto const& info) { return std::string(info.param.name); });

// Counts of two billion must not be allocated up front: at most nine channels and one key result,
// no more than the words present.
TEST(LwsLoaderMotions, HugeCountsAllocateOnlyWhatTheWordsHold)
{
    SceneKit kit;
    kit.loadText("LWSC\n3\nAddNullObject N\nObjectMotion\nNumChannels 2000000000\nChannel 0\n{ Envelope\n"
                 " 2000000000\n Key 4 0 0 0 0 0 0 0 0\n Behaviors 1 1\n}\n");
    ASSERT_EQ(kit.groupCount(), 1);
    SplineOrLinearHandler* m = kit.motion(0);
    ASSERT_NE(m, nullptr);
    EXPECT_LE(m->channelList->size, 9);

    SceneKit v1;
    v1.loadText("LWSC\n1\nAddNullObject N\nObjectMotion (unnamed)\n 9\n 2000000000\n 1 2 3 4 5 6 7 8 9\n");
    ASSERT_EQ(v1.groupCount(), 1);
    EXPECT_LE(v1.motion(0)->getSplineOrLinear(0)->keyCount, 1);
}

// ObjectMotion before any object has nothing to belong to, so it reads nothing and the loop goes
// on to AddNullObject N, the only group.
TEST(LwsLoaderMotions, ObjectMotionWithoutGroupLeavesWordsToTheLoop)
{
    SceneKit kit;
    kit.loadText("LWSC\n3\nObjectMotion\nAddNullObject N\nNumChannels 1\n");
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.key(0), "N");
}

// The default camera comes back named "(unnamed)", as the key of the single group whose root it
// is, with a motion of its own.
TEST(LwsLoaderCamera, CameraNameCameraGivesUnnamed)
{
    SceneKit kit;
    LwsScene scene;
    scene.camera = LwsCamera();
    kit.loadScene(scene);
    EXPECT_EQ(text(kit.loader->cameraName), "(unnamed)");
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.key(0), "(unnamed)");
    EXPECT_EQ(kit.loader->camera, kit.group(0)->root);
    EXPECT_NE(kit.loader->camera->currentMotion, nullptr);
}

TEST(LwsLoaderCamera, CameraBeforeAnyGroupAndCameraJoiningAGroup)
{
    SceneKit kit;
    // The first CameraMotion creates the "Cam" group; EndBehavior and ZoomFactor after it belong
    // to that camera, and the second CameraMotion of the same name adds a second item to it.
    kit.loadText("LWSC\n1\nCameraMotion Cam\n 9\n 1\n 0 0 0 0 0 0 1 1 1\n 0 0 0 0 0\nEndBehavior 4\n"
                 "ZoomFactor 2.5\nCameraMotion Cam\n 9\n 0\nPixelAspect 1\n");
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_EQ(kit.key(0), "Cam");
    ASSERT_EQ(kit.group(0)->children->size, 2);  // the second camera joins the first one's group
    EXPECT_EQ(kit.item(0, 0)->zoomFactor, 2.5f);  // after the camera, "EndBehavior" is the camera's
    EXPECT_EQ(kit.item(0, 0)->currentMotion->getSplineOrLinear(0)->postBehavior, 4);
    // The loader's camera and current item both follow the newest camera.
    EXPECT_EQ(kit.loader->camera, kit.item(0, 1));
    EXPECT_EQ(kit.loader->currentItem, kit.item(0, 1));
}

namespace {

// The same text with CR LF line ends, as scene files from other systems have.
std::string withCrLf(std::string const& text)
{
    std::string out;
    // A CR goes in front of every LF, so "a\nb" becomes "a\r\nb"; a CR already present stays,
    // giving CR CR LF.
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

// A motion block that ends the file, its last line ending in a line feed or
// in CR LF, and that promises more than it holds (a tenth envelope; a second
// key): nothing is read past the last word, from the text or from the token
// cache written by that read; a trailing CR is no word.
TEST(LwsLoaderMotions, BlockAtTheEndOfTheFileReadsNothingPastTheLastWord)
{
    LwsMotion motion = oneKey(0, 5.0, 0, 0);
    // The motion promises a tenth envelope that the text never holds; the version-1 text likewise
    // promises two keys and holds one.
    motion.channelCount = 10;
    std::string const version3 = LwsWriter::text(nullWithMotion(motion));
    std::string const version1 =
        "LWSC\n1\nAddNullObject N\nObjectMotion (unnamed)\n 9\n 2\n 5 0 0 0 0 0 1 1 1\n 0 0 0 0 0\n";
    for (std::string const& scene : {version3, version1, withCrLf(version3), withCrLf(version1)}) {
        SceneKit kit;
        // Each scene is read twice in one kit, first from the text and then from the token cache
        // that first read left, with a restart before each.
        for (auto source : {LwsLoader::Source::SceneText, LwsLoader::Source::TokenCache}) {
            kit.restart();
            // stderr is captured so the test can check that neither read printed a "Damaged"
            // message.
            testing::internal::CaptureStderr();
            if (source == LwsLoader::Source::SceneText)
                kit.loadText(scene);
            else
                kit.load();
            const std::string errors = testing::internal::GetCapturedStderr();
            SCOPED_TRACE(scene);
            EXPECT_EQ(kit.loader->getSource(), source);
            EXPECT_EQ(errors.find("Damaged"), std::string::npos) << errors;
            ASSERT_EQ(kit.groupCount(), 1);
            SplineOrLinear* ch = channel(kit, 0);
            ASSERT_NE(ch, nullptr);
            // A single key of 5 shows the missing key and envelope were not filled from words
            // beyond the end.
            ASSERT_EQ(ch->keyCount, 1);
            EXPECT_EQ(ch->keyValues->getFloat(0), 5.0f);
        }
    }
}
