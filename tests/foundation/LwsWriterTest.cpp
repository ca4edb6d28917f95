// The scene-file fixture writer: exact text of both versions, line ends and
// number forms.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "LwsWriter.h"
#include "ScratchDir.h"

namespace {

// One object with a parented null, a bone, one light and a camera.
LwsScene smallScene(int version)
{
    LwsScene scene;
    scene.version = version;
    scene.previewLastFrame = 90;
    scene.headerLines = {"Plugin MasterHandler 1 Unknown", "EndPlugin"};

    LwsObject cube;
    // Version 1 loads with LoadObject and a backslash path, while version 3 uses LoadObjectLayer
    // and forward slashes; the expected texts show the writer adding layer number 1 in version 3.
    cube.kind = version == 1 ? LwsObject::Kind::LoadObject : LwsObject::Kind::LoadObjectLayer;
    cube.path = version == 1 ? "Objects\\Cube.lwo" : "Objects/Cube.lwo";
    cube.extraLines = {"ShowObject 6 7"};
    LwsMotion motion;
    LwsEnvelope& heading = motion.channel(3);
    // Key numbers are printed as given with no conversion, so each version gets its own values for
    // the same heading.
    heading.keys = {LwsKey{0.0, 0.0, 0}, LwsKey{version == 1 ? 90.0 : 1.5707963, version == 1 ? 30.0 : 1.0, 3}};
    // post shows up only in version 3, as the second number of "Behaviors 1 2"; the camera keeps
    // the default and writes "Behaviors 1 1".
    heading.post = 2;
    // Written as "NumChannels 4" in version 3 and as the bare "9" in version 1, where every key
    // then lists nine channel values.
    motion.channelCount = version == 1 ? 9 : 4;
    cube.motion = motion;
    LwsBone bone;
    bone.name = "Arm";
    bone.motion = LwsMotion();
    // A bone with no channels and no keys still writes its motion header, as "NumChannels 0" or as
    // two zero lines.
    bone.motion->channelCount = 0;
    bone.motion->keyCount = 0;
    cube.bones.push_back(bone);
    scene.objects.push_back(cube);

    LwsObject null;
    null.kind = LwsObject::Kind::Null;
    null.path = "Pivot";
    // Index 0 is the cube, written as "ParentObject 1" in version 1 and "ParentItem 10000000" in
    // version 3; the bone gets the same line without a parent set.
    null.parent = 0;
    scene.objects.push_back(null);

    scene.ambientColour = std::vector<double>{1, 1, 1};
    scene.ambientIntensity = 0.25;
    LwsLight light;
    light.motion = LwsMotion();
    light.motion.channelCount = 0;
    light.motion.keyCount = 0;
    // The colour is written as given, so version 1 prints 255 and version 3 prints 1.
    light.colour[0] = light.colour[1] = light.colour[2] = version == 1 ? 255 : 1;
    scene.lights.push_back(light);
    LwsCamera camera;
    camera.motion = LwsMotion();
    camera.motion.channelCount = 1;
    camera.motion.keyCount = 1;
    // Only the value is set; in version 1 it lands third of the nine numbers, with the last three
    // printed as 1 and the rest as 0.
    camera.motion.channel(2).keys = {LwsKey{-6.0}};
    scene.camera = camera;
    scene.backdropColour = std::vector<double>{0.05, 0.05, 0.2};
    return scene;
}

// Version 3 writes a Channel block only for channels with keys, so channel 3 alone appears of the
// four. Frame range, frame rate and the light and camera names come from the defaults.
TEST(LwsWriter, Version3LaysOutEveryEntryAsTheFormatDoes)
{
    const std::string expected =
        "LWSC\n3\n\n"
        "FirstFrame 1\nLastFrame 60\nFrameStep 1\nPreviewFirstFrame 0\nPreviewLastFrame 90\nPreviewFrameStep 1\n"
        "CurrentFrame 0\nFramesPerSecond 30\nPlugin MasterHandler 1 Unknown\nEndPlugin\n\n"
        "LoadObjectLayer 1 Objects/Cube.lwo\nShowObject 6 7\n"
        "ObjectMotion\nNumChannels 4\nChannel 3\n{ Envelope\n  2\n"
        "  Key 0 0 0 0 0 0 0 0 0\n  Key 1.5707963 1 3 0 0 0 0 0 0\n  Behaviors 1 2\n}\n\n"
        "AddBone\nBoneName Arm\nShowBone 1 -1\nBoneActive 1\nBoneRestPosition 0 0 0\nBoneRestDirection 0 0 0\n"
        "BoneRestLength 1\nScaleBoneStrength 1\nBoneStrength 1\nBoneMotion\nNumChannels 0\nParentItem 10000000\n\n"
        "AddNullObject Pivot\nParentItem 10000000\n\n"
        "AmbientColor 1 1 1\nAmbientIntensity 0.25\n\n"
        "AddLight\nLightName Light\nShowLight 0 5\nLightMotion\nNumChannels 0\n"
        "LightColor 1 1 1\nLightIntensity 1\nLightType 0\n\n"
        "AddCamera\nCameraName Camera\nShowCamera 1 2\nCameraMotion\nNumChannels 1\nChannel 2\n{ Envelope\n  1\n"
        "  Key -6 0 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\nZoomFactor 3.2\n\n"
        "BackdropColor 0.05 0.05 0.2\n";
    EXPECT_EQ(LwsWriter::text(smallScene(3)), expected);
}

// Version 1 omits CurrentFrame and the camera's Add and Name lines, uses the AmbIntensity and
// LgtIntensity spellings, and writes each key as a row of nine channel values and then a row of
// five numbers.
TEST(LwsWriter, Version1WritesNineValuesPerKeyAndDecimalParents)
{
    const std::string expected =
        "LWSC\n1\n\n"
        "FirstFrame 1\nLastFrame 60\nFrameStep 1\nPreviewFirstFrame 0\nPreviewLastFrame 90\nPreviewFrameStep 1\n"
        "FramesPerSecond 30\nPlugin MasterHandler 1 Unknown\nEndPlugin\n\n"
        "LoadObject Objects\\Cube.lwo\nShowObject 6 7\n"
        "ObjectMotion (unnamed)\n  9\n  2\n  0 0 0 0 0 0 1 1 1\n  0 0 0 0 0\n  0 0 0 90 0 0 1 1 1\n  30 1 0 0 0\n"
        "EndBehavior 1\n\n"
        "AddBone\nBoneName Arm\nShowBone 1 -1\nBoneActive 1\nBoneRestPosition 0 0 0\nBoneRestDirection 0 0 0\n"
        "BoneRestLength 1\nScaleBoneStrength 1\nBoneStrength 1\nBoneMotion (unnamed)\n  0\n  0\nEndBehavior 1\n"
        "ParentObject 1\n\n"
        "AddNullObject Pivot\nParentObject 1\n\n"
        "AmbientColor 1 1 1\nAmbIntensity 0.25\n\n"
        "AddLight\nLightName Light\nShowLight 0 5\nLightMotion (unnamed)\n  0\n  0\nEndBehavior 1\n"
        "LightColor 255 255 255\nLgtIntensity 1\nLightType 0\n\n"
        "ShowCamera 1 2\nCameraMotion (unnamed)\n  1\n  1\n  0 0 -6 0 0 0 1 1 1\n  0 0 0 0 0\nEndBehavior 1\n"
        "ZoomFactor 3.2\n\n"
        "BackdropColor 0.05 0.05 0.2\n";
    EXPECT_EQ(LwsWriter::text(smallScene(1)), expected);
}

// A version-1 block of two keys is the key count and then exactly 28 words.
TEST(LwsWriter, Version1BlockOfTwoKeysHoldsTwentyEightWordsAfterItsCount)
{
    LwsScene scene;
    scene.version = 1;
    LwsObject object;
    object.kind = LwsObject::Kind::LoadObject;
    object.path = "Objects\\A.lwo";
    // still(1, 2, 3) gives channels 1 and 2 one key each with values 2 and 3, and channel 0 gets a
    // second key at frame 40.
    object.motion = LwsMotion::still(1, 2, 3);
    object.motion->channel(0).keys.push_back(LwsKey{5.0, 40.0, 3, 0.5, -0.5, 0.25});
    // With -1, nothing follows the keys: the block must end after exactly 31 words, so no
    // EndBehavior line is written.
    object.motion->endBehavior = -1;
    scene.objects.push_back(object);
    std::istringstream words(LwsWriter::text(scene));
    std::string word;
    // Skips everything up to and including the ObjectMotion word.
    while (words >> word && word != "ObjectMotion") {
    }
    std::vector<std::string> block;
    while (words >> word)
        block.push_back(word);
    ASSERT_GE(block.size(), 3u);
    EXPECT_EQ(block[2], "2");  // name, channel count, key count
    // Each key row holds 9 channel values and 5 more numbers, which is 14 words per key and 28 for
    // two.
    ASSERT_EQ(block.size(), 3u + 28u);
    // Key 2: channel 0 moves, the others keep their only key.
    EXPECT_EQ(std::vector<std::string>(block.begin() + 17, block.end()),
              (std::vector<std::string>{"5", "2", "3", "0", "0", "0", "1", "1", "1", "40", "1", "0.5", "-0.5", "0.25"}));
}

// The crlf flag turns every line end, blank lines included, into CR LF; the expected text is built
// by putting a CR before each LF of the plain output.
TEST(LwsWriter, CrLfEndsEveryLine)
{
    LwsScene scene = smallScene(3);
    scene.crlf = true;
    const std::string text = LwsWriter::text(scene);
    std::string plain = LwsWriter::text(smallScene(3));
    std::string converted;
    for (char c : plain) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    EXPECT_EQ(text, converted);
}

TEST(LwsWriter, NumbersArePlainShortestDecimals)
{
    // Numbers never use exponent form (1e-5 becomes 0.00001 and 1e7 becomes 10000000), drop
    // trailing zeros, print negative zero as "0", and keep up to eight decimals.
    const std::pair<double, const char*> cases[] = {
        {0.25, "0.25"}, {900, "900"}, {6.2831853, "6.2831853"}, {-0.0, "0"}, {1e-5, "0.00001"},
        {-1.5, "-1.5"}, {1e7, "10000000"}, {0.03333334, "0.03333334"}};
    for (auto const& [value, text] : cases)
        EXPECT_EQ(LwsWriter::number(value), text) << value;
}

TEST(LwsWriter, OptionalEntriesAndOverridesAreWrittenAsGiven)
{
    LwsScene scene;
    // Resetting the optional frame rate drops its line entirely.
    scene.framesPerSecond.reset();
    LwsObject object;
    object.kind = LwsObject::Kind::LoadObject;
    object.path = "Objects/B.lwo";
    LwsMotion motion;
    motion.channelCount = 9;
    LwsEnvelope& x = motion.channel(0);
    // The written key count is the override 0, even though one key line follows it.
    x.keyCount = 0;
    x.keys = {LwsKey{2.5, 0.5, 1}};
    object.motion = motion;
    object.pivot = std::vector<double>{0.5, 0, 0};
    object.parentWord = "Arm";
    scene.objects.push_back(object);
    LwsLight light;
    light.schematicPosition = std::vector<double>{1, 2};
    scene.lights.push_back(light);
    scene.trailerLines = {"SolidBackdrop 1"};
    const std::string text = LwsWriter::text(scene);
    EXPECT_EQ(text.find("FramesPerSecond"), std::string::npos);
    EXPECT_NE(text.find("LoadObject Objects/B.lwo\nObjectMotion\nNumChannels 9\nChannel 0\n{ Envelope\n  0\n"
                        "  Key 2.5 0.5 1 0 0 0 0 0 0\n"),
              std::string::npos)
        << text;
    // The pivot and the parent text come after the envelope's closing brace, and parentWord
    // replaces the numeric ParentItem value.
    EXPECT_NE(text.find("}\nPivotPosition 0.5 0 0\nParentItem Arm\n"), std::string::npos) << text;
    // SchematicPosition goes right after ShowLight, and a light whose motion is left untouched
    // writes nine channels.
    EXPECT_NE(text.find("ShowLight 0 5\nSchematicPosition 1 2\nLightMotion\nNumChannels 9\nChannel 0\n"),
              std::string::npos)
        << text;
    // Trailer lines come last, and 16 is the length of "SolidBackdrop 1\n".
    EXPECT_EQ(text.substr(text.size() - 16), "SolidBackdrop 1\n");
}

TEST(LwsWriter, WriteCreatesTheFolders)
{
    ScratchDir dir;
    // write must create the missing data/Scene folders and store exactly the text that text()
    // returns.
    ASSERT_TRUE(LwsWriter::write("data/Scene/a.lws", smallScene(3)));
    EXPECT_EQ(dir.read("data/Scene/a.lws"), LwsWriter::text(smallScene(3)));
}

}  // namespace
