/*
 * Drives Engine3dMain through scene lists and option files written into a scratch directory, then
 * checks the scenes, settings and counters it builds. SequencerTest swaps the clock for one read
 * from nowMs, so each frame lasts exactly the milliseconds a test adds between startLoop and
 * endLoop. Scenes advance at endLoop once the current scene's turnCounter has been raised, so
 * tests raise it between the two calls. The record reader and the default light option are tested
 * outside the fixture.
 */
#include <gtest/gtest.h>

#include "Clock.h"
#include "Engine3d.h"
#include "Engine3dMain.h"
#include "EngineObject3d.h"
#include "LastingScenes.h"
#include "Object3d.h"
#include "SampleDataSet.h"
#include "Scene3d.h"
#include "ScratchDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Read by the captureless clock lambda, so it sits at namespace scope; each test starts it at 5000
// ms.
uint64_t nowMs = 0;

// A sequencer started on the scene list given, with the clock in the test's hand.
class SequencerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nowMs = 5000;
        Clock::setSource([] {
            // 5034 ms reads as 5 s and 34000 µs.
            return ClockReading{static_cast<uint32_t>(nowMs / 1000), static_cast<uint32_t>(nowMs % 1000) * 1000u};
        });
    }
    void TearDown() override { Clock::setSource({}); }

    // Files go into the scratch directory before init and start read them.
    void startWith(std::string const& sceneList, int repeat = 0, bool openGL = false, int showFps = 1,
                   int scenePlayer = 1)
    {
        dir.write("data/scene.txt", sceneList);
        writeLastingScenes(dir);
        main.init(320, 240, 16, repeat, 0, 0, 1, openGL, 1, showFps, scenePlayer);
        main.start();
    }
    // One frame of ms milliseconds.
    void frame(int ms)
    {
        // The clock moves only between the two calls, so endLoop measures exactly ms; frame(20)
        // gives frameTime 20.
        main.startLoop();
        nowMs += static_cast<uint64_t>(ms);
        main.endLoop();
    }
    Scene3d* scene(const char* name) { return main.engine->getScene(String(name)); }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (int i = 0; i < main.sceneCount(); ++i)
            out.push_back(main.sceneNames->getString(i).getString());
        return out;
    }

    ScratchDir dir;
    Engine3dMain main;
};

TEST_F(SequencerTest, ARecordEndingTheFileIsDropped)
{
    // No line end follows "last", so it ends the file and is dropped: two names and two ready
    // flags.
    startWith("intro middle last");
    EXPECT_EQ(names(), (std::vector<std::string>{"intro", "middle"}));
    EXPECT_NE(scene("middle"), nullptr);
    EXPECT_EQ(scene("last"), nullptr);
    ASSERT_NE(main.sceneReady, nullptr);
    EXPECT_EQ(main.sceneReady->size, 2);
}

TEST_F(SequencerTest, ARepeatedNameIsListedTwiceAndRegisteredOnce)
{
    // The duplicate "a" keeps its list slot, but the engine holds only two scenes, so index 2 is
    // null.
    startWith("a\nb\na\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(main.engine->getScene(2), nullptr);
    EXPECT_EQ(scene("b")->paletteNumber, 1);
}

TEST_F(SequencerTest, ScenePlayerZeroCreatesOnlyTheEngine)
{
    startWith("a\nb\n", 0, false, 1, 0);
    EXPECT_NE(main.engine, nullptr);
    EXPECT_EQ(main.sceneCount(), 0);
    EXPECT_EQ(main.engine->getScene(0), nullptr);
    EXPECT_EQ(main.sceneReady, nullptr);
}

TEST_F(SequencerTest, ScaleResolutionIsReadInSoftwareModeOnly)
{
    dir.write("data/Config/sceneScaleResolution.txt", "a 160 120\n");
    // Each pass builds a fresh sequencer on the same file; with openGL the scale stays -1 in both
    // sides.
    for (bool openGL : {false, true}) {
        Engine3dMain sequencer;
        dir.write("data/scene.txt", "a\n");
        sequencer.init(320, 240, 16, 0, 0, 0, 1, openGL, 1, 1, 1);
        sequencer.start();
        Scene3d* a = sequencer.engine->getScene(String("a"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->scaleResolutionWidth, openGL ? -1 : 160) << openGL;
        EXPECT_EQ(a->scaleResolutionHeight, openGL ? -1 : 120) << openGL;
    }
}

TEST_F(SequencerTest, SceneTimesTakeTheirFile)
{
    // Entries match by name, so the file's order is free and "nosuch" adds nothing.
    dir.write("data/Config/scenetimesync.txt", "b 12.5\nnosuch 3\na 7\n");
    startWith("a\nb\n");
    ASSERT_NE(main.sceneTimes, nullptr);
    EXPECT_EQ(main.sceneTimes->getObjectByName(String("a"))->value, 7.0f);
    EXPECT_EQ(main.sceneTimes->getObjectByName(String("b"))->value, 12.5f);
    EXPECT_EQ(main.sceneTimes->getSize(), 2);
}

TEST_F(SequencerTest, OverlayFlagsFollowTheirFiles)
{
    // A listed scene's flag becomes 1; an unlisted one keeps 0.
    dir.write("data/Config/sceneTwisted2D.txt", "b\nnosuch\n");
    dir.write("data/Config/sceneScroller2D.txt", "a\nb");  // "b" ends the file: dropped
    startWith("a\nb\n");
    EXPECT_EQ(scene("a")->twisted, 0);
    EXPECT_EQ(scene("b")->twisted, 1);
    EXPECT_EQ(scene("a")->scroller, 1);
    EXPECT_EQ(scene("b")->scroller, 0);
}

TEST_F(SequencerTest, TextureBudgetComesFromItsFile)
{
    struct Case {
        const char* file;  // null: no file
        int budget;
    };
    // No file gives 5; "key 12" without a line end is dropped, also giving 5; of two records the
    // later, 7, wins.
    for (Case c : {Case{nullptr, 5}, Case{"key 12\n", 12}, Case{"key 12", 5}, Case{"a 3\nb 7\n", 7}}) {
        ScratchDir own;
        if (c.file)
            own.write("data/textureMemory.txt", c.file);
        Engine3dMain sequencer;
        sequencer.init(320, 240, 8, 0, 1, 2, 1, false, 0, 0, 1);
        // The fifth, sixth and ninth init arguments return as depthBuffer, lightOption and mipMap.
        Engine3dSettings* settings = Engine3d::getInstance();
        EXPECT_EQ(settings->textureMemory, c.budget) << (c.file ? c.file : "(none)");
        EXPECT_EQ(settings->frameDepth, 8);
        EXPECT_EQ(settings->depthBuffer, 1);
        EXPECT_EQ(settings->lightOption, 2);
        EXPECT_EQ(settings->mipMap, 0);
        EXPECT_EQ(settings->openGLMode, 0);
    }
}

TEST_F(SequencerTest, ThirtyFramesOf34MillisecondsWrite30)
{
    startWith("a\n");
    // 29 frames make 986 ms, so no text yet; the 30th reaches 1020 ms, writing "30" and zeroing
    // both counters.
    for (int i = 0; i < 29; ++i)
        frame(34);
    EXPECT_EQ(scene("a")->frontText.getString(), nullptr);
    EXPECT_EQ(main.frameTime, 34.0f);
    frame(34);
    ASSERT_NE(scene("a")->frontText.getString(), nullptr);
    EXPECT_STREQ(scene("a")->frontText.getString(), "30");
    EXPECT_EQ(main.fpsFrames, 0);
    EXPECT_EQ(main.fpsMilliSeconds, 0);
}

TEST_F(SequencerTest, WithoutShowFpsTheTextNeverChanges)
{
    startWith("a\n", 0, false, 0);
    // 60 frames of 34 ms pass two seconds, yet showFps 0 writes nothing.
    for (int i = 0; i < 60; ++i)
        frame(34);
    EXPECT_EQ(scene("a")->frontText.getString(), nullptr);
}

TEST_F(SequencerTest, TheFirstFrameRunsWithOneMillisecond)
{
    startWith("a\n");
    // Before any measured frame, frameTime is 1 ms.
    EXPECT_EQ(main.frameTime, 1.0f);
    frame(20);
    EXPECT_EQ(main.frameTime, 20.0f);
}

TEST_F(SequencerTest, RepeatOffRaisesTheEndCounterAfterTheLastScene)
{
    startWith("a\nb\n");
    frame(10);
    EXPECT_EQ(main.sceneIndex, 0);
    scene("a")->turnCounter = 1;
    frame(10);
    EXPECT_EQ(main.sceneIndex, 1);
    EXPECT_EQ(main.endCounter, 0);
    main.startLoop();  // b's first frame restarts it
    EXPECT_EQ(scene("b")->turnCounter, 0);
    scene("b")->turnCounter = 1;
    main.endLoop();
    // b is last and repeat is off, so endLoop raises endCounter and keeps index 1.
    EXPECT_EQ(main.endCounter, 1);
    EXPECT_EQ(main.sceneIndex, 1);
}

TEST_F(SequencerTest, RepeatOnSetsEverySceneUpAgain)
{
    startWith("a\nb\n", 1);
    frame(10);
    scene("a")->turnCounter = 1;
    frame(10);
    main.startLoop();
    scene("b")->turnCounter = 3;
    main.endLoop();
    // Leaving the last scene with repeat on returns to index 0 and resets every turnCounter and
    // ready flag; startLoop then marks the first scene ready.
    EXPECT_EQ(main.endCounter, 0);
    EXPECT_EQ(main.sceneIndex, 0);
    EXPECT_EQ(scene("a")->turnCounter, 0);
    EXPECT_EQ(scene("b")->turnCounter, 0);
    EXPECT_EQ(main.sceneReady->getInt(0), 0);
    EXPECT_EQ(main.sceneReady->getInt(1), 0);
    main.startLoop();
    EXPECT_EQ(main.sceneReady->getInt(0), 1);
}

TEST_F(SequencerTest, ARepeatedNameStillAdvancesAndEnds)
{
    startWith("a\nb\na\n");
    // Each pass ends one list slot, so the second "a" ends the list and raises endCounter once.
    for (int i = 0; i < 3; ++i) {
        main.startLoop();
        main.currentScene()->turnCounter = 1;
        main.endLoop();
    }
    EXPECT_EQ(main.endCounter, 1);
}

TEST_F(SequencerTest, OpenGLLoadsTheNextScenesTexturesAtItsFirstFrame)
{
    startWith("a\nb\n", 1, true);
    frame(10);
    EXPECT_FALSE(main.loadTextures);
    scene("a")->turnCounter = 1;
    frame(10);
    // In OpenGL mode a finished scene requests the next one's textures by name; the next startLoop
    // clears the request.
    EXPECT_TRUE(main.loadTextures);
    EXPECT_STREQ(main.currentSceneNameToLoad.getString(), "b");
    main.startLoop();
    EXPECT_FALSE(main.loadTextures);
    scene("b")->turnCounter = 1;
    main.endLoop();  // wraps to the first scene
    EXPECT_TRUE(main.loadTextures);
    EXPECT_STREQ(main.currentSceneNameToLoad.getString(), "a");
}

TEST_F(SequencerTest, SoftwareModeLoadsNoTexturesWhenTheSceneChanges)
{
    startWith("a\nb\n");
    frame(10);
    scene("a")->turnCounter = 1;
    frame(10);
    EXPECT_EQ(main.sceneIndex, 1);
    EXPECT_FALSE(main.loadTextures);
}

TEST_F(SequencerTest, AnEmptyListNeverAdvances)
{
    startWith("");
    for (int i = 0; i < 5; ++i)
        frame(10);
    EXPECT_EQ(main.sceneIndex, 0);
    EXPECT_EQ(main.endCounter, 0);
    // With no scenes, frames never advance and the buffer and twisted queries give null and 0.
    EXPECT_EQ(main.getSceneChunkyBuffer(), nullptr);
    EXPECT_EQ(main.getTwisted2D(), 0);
}

TEST_F(SequencerTest, ScenePlayerTwoShowsTheFirstScenesBuffer)
{
    startWith("a\nb\n", 0, false, 1, 2);
    int pixels[4] = {};
    scene("a")->setChunkyBuffer(pixels);
    // scenePlayer 2 returns a's buffer even at index 1; without a raised turnCounter, the frame
    // keeps the index.
    main.sceneIndex = 1;
    EXPECT_EQ(main.getSceneChunkyBuffer(), pixels);
    frame(10);
    EXPECT_EQ(main.sceneIndex, 1);
}

// Option files are read as records counted in words: a last record cut
// short or ending the file is dropped, a short one borrows the next line's word.
TEST(OptionRecordsTest, RecordsAreCountedInWords)
{
    struct Case {
        const char* name;
        int words;
        const char* text;
        std::vector<std::string> firstWords;  // the first word of each record applied
        std::vector<std::string> lastWords;
    };
    // In the first case the eight-word second line ends the file and is dropped. In the second,
    // the first line takes "b" as its ninth word, leaving eight words at the file's end. With one
    // word per record, a final "z" needs a blank after it to count.
    Case const cases[] = {
        {"fire, eight-word last record", 9, "a none 1 2 3 4 5 0.5 0.5\nb fire 1 2 3 4 5 0.5\n", {"a"}, {"0.5"}},
        {"fire, short record borrows", 9, "a none 1 2 3 4 5 0.5\nb fire 1 2 3 4 5 0.5 0.5\n", {"a"}, {"b"}},
        {"no line end after the last", 1, "x y z", {"x", "y"}, {"x", "y"}},
        {"trailing blank keeps it", 1, "x y z ", {"x", "y", "z"}, {"x", "y", "z"}},
        {"pairs", 2, "s 1\nt 2\n", {"s", "t"}, {"1", "2"}},
        {"empty", 2, "", {}, {}},
    };
    for (Case const& c : cases) {
        ScratchDir dir;
        dir.write("data/Config/file.txt", c.text);
        std::vector<std::string> first, last;
        // The callback gets c.words Strings; a null word is kept as empty so the vectors stay
        // aligned.
        int n = Engine3dMain::readRecords(c.words, String("data/Config/file.txt"), [&](String* w) {
            first.push_back(w[0].getString() ? w[0].getString() : "");
            last.push_back(w[c.words - 1].getString() ? w[c.words - 1].getString() : "");
        });
        EXPECT_EQ(n, static_cast<int>(c.firstWords.size())) << c.name;
        EXPECT_EQ(first, c.firstWords) << c.name;
        EXPECT_EQ(last, c.lastWords) << c.name;
    }
    // A missing file yields no records.
    int missing = Engine3dMain::readRecords(1, String("data/none.txt"), [](String*) {});
    EXPECT_EQ(missing, 0);
}

}  // namespace

// On the sample scene, whose groups have children to take the option.
TEST(DefaultLightOptionTest, OnlyTheFirstRecordCounts)
{
    struct Case {
        const char* file;
        int option;
    };
    // The first record applies whatever its name, so "x 2" beats "all 1"; a lone "all 2" ends the
    // file and is dropped, leaving 0.
    for (Case c : {Case{"all 1\nall 2\n", 1}, Case{"x 2\nall 1\n", 2}, Case{"all 2", 0}}) {
        ScratchDir dir;
        ASSERT_TRUE(SampleDataSet::write("data").empty());
        dir.write("data/Config/sceneDefaultLightOptionType.txt", c.file);
        Engine3dMain sequencer;
        sequencer.init(320, 240, 16, 0, 0, 0, 1, false, 1, 0, 1);
        sequencer.start();
        Scene3d* scene = sequencer.currentScene();
        ASSERT_NE(scene, nullptr);
        int children = 0;
        ObjectArrayList<Object3d>* groups = scene->getGroupList();
        for (int g = 0; groups && g < groups->size; ++g)
            if (Object3d* group = groups->getObject(g))
                for (int i = 0; group->children && i < group->children->size; ++i)
                    if (EngineObject3d* child = group->children->getObject(i)) {
                        EXPECT_EQ(child->lightOption, c.option) << c.file;
                        ++children;
                    }
        // At least one child must be checked, or the loops would pass on an empty scene.
        EXPECT_GT(children, 0);
    }
}
