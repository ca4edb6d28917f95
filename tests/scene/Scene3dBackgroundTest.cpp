// The scene file's backdrop colour, ambient light and background picture.
#include "Scene3dTestKit.h"
#include "SgiWriter.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// One backdrop case: the scene version, the text after BackdropColor, and the three bytes the
// scene should end up with.
struct BackdropCase {
    int version;
    const char* values;
    std::array<int, 3> bytes;
};

class Scene3dBackdrop : public ::testing::TestWithParam<BackdropCase> {};

}  // namespace

TEST_P(Scene3dBackdrop, GivesTheBackgroundBytes)
{
    Scene3dKit kit;
    const BackdropCase& c = GetParam();
    kit.loadText("LWSC\n" + std::to_string(c.version) + "\n\nBackdropColor " + c.values + "\nZoomFactor 1\n");
    Scene3d& s = *kit.scene;
    // Worked case: version 3 with 0.5 0.25 1 gives 127.5, 63.75 and 255 after the times-255 step,
    // and the expected 127, 63, 255 show that the fraction is dropped, not rounded. Likewise 127.9
    // in version 1 gives 127.
    EXPECT_EQ((std::array<int, 3>{s.backgroundRed, s.backgroundGreen, s.backgroundBlue}), c.bytes);
}

// Version 3 gives 0..1 (times 255), version 1 gives 0..255 as read; both
// clamp instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Cases, Scene3dBackdrop,
                         ::testing::Values(BackdropCase{3, "0.5 0.25 1", {127, 63, 255}},
                                           BackdropCase{3, "2.0 -1 0", {255, 0, 0}},
                                           BackdropCase{1, "127.9 300 63", {127, 255, 63}},
                                           BackdropCase{1, "-5 0 255", {0, 0, 255}}));

TEST(Scene3dBackdrop, TruncatedEntryChangesNothing)
{
    Scene3dKit kit;
    kit.scene->setBackGroundColour(1, 2, 3);
    // Only two values and no line end make the entry incomplete, so the colour 1, 2, 3 set before
    // stays.
    kit.loadText("LWSC\n3\n\nBackdropColor 0.5 0.5");
    EXPECT_EQ(kit.scene->backgroundRed, 1);
    EXPECT_EQ(kit.scene->backgroundBlue, 3);
}

TEST(Scene3dAmbient, Version3IsColourTimesIntensity)
{
    Scene3dKit kit;
    LwsScene s;
    s.ambientColour = std::vector<double>{1, 1, 1};
    s.ambientIntensity = 0.5;
    kit.loadScene(s);
    EXPECT_FLOAT_EQ(kit.scene->ambientRed, 0.5f);
    EXPECT_FLOAT_EQ(kit.scene->ambientGreen, 0.5f);
    EXPECT_FLOAT_EQ(kit.scene->ambientBlue, 0.5f);
}

TEST(Scene3dAmbient, Version1SceneTakesTheColourAsRead)
{
    Scene3dKit kit;
    LwsScene s;
    s.version = 1;
    s.ambientColour = std::vector<double>{255, 255, 255};
    s.ambientIntensity = 0.5;
    LwsLight l;
    l.colour[0] = l.colour[1] = l.colour[2] = 255;
    s.lights = {l};
    kit.loadScene(s);
    // 255 times 0.5 gives 127.5: the version-1 colour is not brought down to 0..1 first.
    EXPECT_FLOAT_EQ(kit.scene->ambientRed, 127.5f);
    EXPECT_FLOAT_EQ(kit.scene->ambientBlue, 127.5f);
    ASSERT_EQ(kit.groupCount(), 1);
    EXPECT_FLOAT_EQ(kit.group(0)->root->ambientRed, 0.5f);
}

TEST(Scene3dAmbient, WithoutEntriesStaysOne)
{
    Scene3dKit kit;
    kit.loadScene(LwsScene{});
    EXPECT_EQ(kit.scene->ambientRed, 1.0f);
}

namespace {

// An image named "data/<folder>/sky.rgb" is read from the image folder of
// its root, "data/texturer/sky.rgb", like every image.
void writeSky(Scene3dKit& kit)
{
    std::vector<SgiPixel> pixels(4 * 2, SgiPixel{10, 20, 30, 255});
    kit.dir.write("data/texturer/sky.rgb", SgiWriter::encode(4, 2, pixels));
    kit.dir.makeDir("data/texturerbin");
}

}  // namespace

TEST(Scene3dBackground, BGImageLoadsItsPictureFromTheBackgroundFolder)
{
    Scene3dKit kit;
    writeSky(kit);
    // The file names Images/sky.iff, yet the picture is listed as data/backGroundPictures/sky.rgb,
    // with both its folder and its extension replaced.
    kit.loadText("LWSC\n3\n\nBGImage a b c d Images/sky.iff\nZoomFactor 1\n");
    ASSERT_EQ(kit.backgrounds.getSize(), 1);
    SGI* image = kit.backgrounds.getObjectByName(String("data/backGroundPictures/sky.rgb"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(kit.scene->backgroundImage, image);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 2);
    // A loaded picture turns the plain colour clear off.
    EXPECT_EQ(kit.scene->clearWithColour, 0);
}

// A "BGImage" line holds eight words: the three after the picture's path
// are passed, and nothing after them.
TEST(Scene3dBackground, BGImageLineTakesExactlyEightWords)
{
    struct Case {
        std::string lines;
        std::array<int, 3> colour;
    };
    // In the first case, 0 1 2 are the three passed words, and the next line's BackdropColor sets
    // blue. In the second case, the eighth word is BackdropColor itself, so it is passed as a
    // value, and the following "1 0 0" sets nothing, which leaves black.
    for (Case const& c : {Case{"BGImage a b c d Images/sky.iff 0 1 2\nBackdropColor 0 0 1\n", {0, 0, 255}},
                          Case{"BGImage a b c d Images/sky.iff 0 1 BackdropColor\n1 0 0\n", {0, 0, 0}}}) {
        Scene3dKit kit;
        writeSky(kit);
        kit.loadText("LWSC\n3\n\n" + c.lines);
        EXPECT_NE(kit.backgrounds.getObjectByName(String("data/backGroundPictures/sky.rgb")), nullptr) << c.lines;
        Scene3d const& s = *kit.scene;
        EXPECT_EQ((std::array<int, 3>{s.backgroundRed, s.backgroundGreen, s.backgroundBlue}), c.colour) << c.lines;
    }
}

TEST(Scene3dBackground, Version1PathsUseBackslashes)
{
    Scene3dKit kit;
    writeSky(kit);
    // The version-1 path is split at the backslash, so the same list key results.
    kit.loadText("LWSC\n1\n\nBGImage a b c d Images\\sky.iff\n");
    EXPECT_NE(kit.backgrounds.getObjectByName(String("data/backGroundPictures/sky.rgb")), nullptr);
}

TEST(Scene3dBackground, TooFewWordsLoadNothing)
{
    Scene3dKit kit;
    // The line ends before the picture's path: no picture is loaded, and colour clearing stays on.
    kit.loadText("LWSC\n3\n\nBGImage a b c");
    EXPECT_EQ(kit.backgrounds.getSize(), 0);
    EXPECT_EQ(kit.scene->clearWithColour, 1);
}

TEST(Scene3dBackground, SecondLoadSharesTheFirstPicture)
{
    Scene3dKit kit;
    writeSky(kit);
    String path("data/backGroundPictures/sky.rgb");
    SGI* first = kit.scene->loadBackgroundPicture(path);
    SGI* second = kit.scene->loadBackgroundPicture(path);
    EXPECT_NE(first, nullptr);
    // The second call returns the picture already listed under that path, so the list still holds
    // one entry.
    EXPECT_EQ(first, second);
    EXPECT_EQ(kit.backgrounds.getSize(), 1);
    EXPECT_EQ(kit.scene->clearWithColour, 0);
    // Another scene naming the same path shares it too.
    std::unique_ptr<Scene3d> other = kit.fresh();
    // kit.fresh() gives another scene over the same background list, so its lookup by path finds
    // the first picture.
    EXPECT_EQ(other->loadBackgroundPicture(path), first);
    EXPECT_EQ(kit.backgrounds.getSize(), 1);
}
