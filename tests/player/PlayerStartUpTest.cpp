// The player executable started headless where a new user or a server run
// lands first: nothing to play, no reachable display, settings that ask for
// too much, no music. Every run is bounded by `timeout`, so a start-up that
// hangs fails instead of stalling the suite.
#include <gtest/gtest.h>

#include "FakeXServer.h"
#include "PlayerRunKit.h"
#include "RequireComponent.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// ms per frame, fixed; the sample scene's 5.4 s then take frames at 0, 400,
// ..., 5,200 ms and the first one at or past its end, 5,600 ms.
constexpr int frameTime = 400;
constexpr int sampleFrames = 15;

// The player in the scratch folder, headless: the given assignments come
// after the defaults, so they win; the variables in unset are not passed.
RunOutcome runPlayer(ScratchDir const& dir, std::string const& environment, std::vector<std::string> const& unset = {},
                     std::string const& args = "-bpp16")
{
    std::string const defaults[][2] = {{"SDL_VIDEODRIVER", "dummy"},
                                       {"SDL_AUDIODRIVER", "dummy"},
                                       {"PLAYER_CONFIG_SCRIPT", "gadget 122"},
                                       {"PLAYER_FRAME_TIME", std::to_string(frameTime)},
                                       {"PLAYER_FRAME_DUMP", dir.path() + "/frames"}};
    std::string command = "env";
    for (std::string const& name : unset)
        command += " -u " + name;
    for (auto const& d : defaults)
        if (std::find(unset.begin(), unset.end(), d[0]) == unset.end())
            command += " '" + d[0] + "=" + d[1] + "'";
    command += " " + environment + " timeout 120 '" PLAYER_EXECUTABLE "' " + args;
    std::filesystem::create_directories(dir.path() + "/frames");
    return runIn(dir.path(), command);
}

size_t linesWith(std::string const& text, std::string const& part)
{
    auto const all = linesOf(text);
    return static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [&](std::string const& l) { return l.find(part) != std::string::npos; }));
}

int dumpedFrames(ScratchDir const& dir) { return dumpedFrameCount(dir.path() + "/frames"); }

void writeSample(ScratchDir const& dir)
{
    ASSERT_TRUE(SampleDataSet::write(dir.path() + "/data").empty());
}


struct NothingCase {
    const char* name;
    const char* sceneList;    // null: no data folder at all
    const char* defaults;     // null: the sample's default.txt
    const char* lastLine;     // what the run's last line on stderr says
};

void PrintTo(NothingCase const& c, std::ostream* os) { *os << c.name; }

class PlayerNothingToPlayTest : public ::testing::TestWithParam<NothingCase> {};

// Without a scene the frame loop would wait forever: one line naming the
// file and what it lacks, status 1, and no frame.
TEST_P(PlayerNothingToPlayTest, SaysWhatIsMissingAndEndsWithOne)
{
    NothingCase const& c = GetParam();
    ScratchDir dir;
    if (c.sceneList) {
        writeSample(dir);
        dir.write("data/scene.txt", c.sceneList);
    }
    if (c.defaults)
        dir.write("data/default.txt", c.defaults);
    RunOutcome const run = runPlayer(dir, "");
    EXPECT_EQ(run.status, 1) << run.err;
    ASSERT_FALSE(linesOf(run.err).empty());
    EXPECT_EQ(linesOf(run.err).back(), c.lastLine) << run.err;
    EXPECT_EQ(linesWith(run.err, "Nothing to play"), 1u) << run.err;
    EXPECT_EQ(dumpedFrames(dir), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerNothingToPlayTest,
    ::testing::Values(
        NothingCase{"NoDataFolder", nullptr, nullptr,
                    "Nothing to play: data/scene.txt is missing or empty (the player reads data/ in the current folder)"},
        NothingCase{"EmptySceneList", "", nullptr,
                    "Nothing to play: data/scene.txt is missing or empty (the player reads data/ in the current folder)"},
        NothingCase{"BlankSceneList", "\n \n", nullptr,
                    "Nothing to play: data/scene.txt names no scene (a name counts only with a line end after it)"},
        NothingCase{"NameWithoutLineEnd", "demo", nullptr,
                    "Nothing to play: data/scene.txt names no scene (a name counts only with a line end after it)"},
        NothingCase{"NoSceneFile", "nosuch\n", nullptr, "Nothing to play: no scene of data/scene.txt could be read"},
        NothingCase{"SceneplayerZero", "demo\n", "width 320\nheight 240\nbpp 16\nsplit 1\nsceneplayer 0\n",
                    "Nothing to play: data/default.txt has no \"sceneplayer 1\", which plays the scene list"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(PlayerStartUpTest, AMissingSceneFileIsNamedBeforeTheEnd)
{
    ScratchDir dir;
    writeSample(dir);
    dir.write("data/scene.txt", "nosuch\n");
    RunOutcome const run = runPlayer(dir, "");
    EXPECT_EQ(linesWith(run.err, "data/Scene16/nosuch.lws"), 1u) << run.err;
}

// DISPLAY names a server that is not there and SDL_VIDEODRIVER is unset:
// SDL would fall back to drawing on the terminal. Scripted or with the real
// dialogue, the run says so at once in one line naming the display, writing
// nothing to the terminal.
TEST(PlayerStartUpTest, ADeadDisplayEndsWithOneAndWritesNothingToTheTerminal)
{
    ScratchDir dir;
    writeSample(dir);
    FakeXServer none(FakeXServer::Where::Local, FakeXServer::Behaviour::Nothing);
    ASSERT_TRUE(none.ready()) << none.error();
    std::string const display = "DISPLAY=" + none.display();
    for (bool const scripted : {true, false}) {
        std::vector<std::string> unset = {"SDL_VIDEODRIVER"};
        if (!scripted)
            unset.push_back("PLAYER_CONFIG_SCRIPT");
        RunOutcome const run = runPlayer(dir, display, unset);
        std::string const dialogue = scripted ? "scripted dialogue" : "real dialogue";
        PLAYER_REQUIRE_COMPONENT(run.err.find("Couldn't initialize SDL") == std::string::npos,
                                 "SDL has no text-mode fall-back here: " << run.err);
        EXPECT_EQ(run.status, 1) << dialogue << "\n" << run.err;
        EXPECT_EQ(linesWith(run.err, "No display: " + display + " could not be opened (no X server there: connecting to " +
                                         none.shown() + ": No such file or directory); "),
                  1u)
            << dialogue << "\n" << run.err;
        // The one line is all: the dialogue adds no window failure of its own.
        EXPECT_EQ(linesOf(run.err).size(), 1u) << dialogue << "\n" << run.err;
        EXPECT_EQ(run.out.find("failed to create window!"), std::string::npos) << dialogue;
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << dialogue;
        EXPECT_LT(run.out.size(), 100u) << dialogue;
        EXPECT_EQ(dumpedFrames(dir), 0);
    }
}

// SDL's dummy video driver shows no window, so only a script can answer the
// dialogue: without one the run would wait forever. One line, status 1.
TEST(PlayerStartUpTest, TheDummyDriverWithoutAScriptEndsWithOneAndOneLine)
{
    ScratchDir dir;
    writeSample(dir);
    RunOutcome const run = runPlayer(dir, "", {"PLAYER_CONFIG_SCRIPT"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(linesOf(run.err), std::vector<std::string>{"SDL_VIDEODRIVER=dummy shows no window, so nothing can answer the "
                                                       "dialogue: set PLAYER_CONFIG_SCRIPT too (for example "
                                                       "PLAYER_CONFIG_SCRIPT='gadget 122')"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dumpedFrames(dir), 0);
}

// At a depth other than 8 or 16, "start" waits for a resolution; a script
// that runs out there has started nothing: one line says why "start" did
// nothing, one what the window held, and the run ends with status 1.
TEST(PlayerStartUpTest, AStartRefusedForWantOfAResolutionSaysWhy)
{
    struct {
        const char* script;
        const char* held;
    } const cases[] = {
        {"gadget 16; gadget 122", "117 \"Screen resolution\", 118 \"ZBuffer\", 119 \"FPS\", 120 \"FullScreen\", "
                                  "121 \"Music\", 122 \"start\", 2120 \"Repeat\""},
        {"gadget 17; gadget 221",
         "217 \"Screen resolution\", 218 \"FPS\", 219 \"FullScreen\", 220 \"Music\", 221 \"start\", 2120 \"Repeat\""},
    };
    for (auto const& c : cases) {
        ScratchDir dir;
        writeSample(dir);
        dir.write("data/default.txt", "bpp 24\nsceneplayer 1\n");
        RunOutcome const run = runPlayer(dir, std::string("'PLAYER_CONFIG_SCRIPT=") + c.script + "'");
        EXPECT_EQ(run.status, 1) << c.script << "\n" << run.err;
        EXPECT_EQ(linesOf(run.err),
                  (std::vector<std::string>{
                      "\"start\" needs a screen resolution first: choose one with \"Screen resolution\"",
                      std::string("configuration script: ran out before \"start\"; the window holds ") + c.held}))
            << c.script;
        EXPECT_EQ(dumpedFrames(dir), 0) << c.script;
    }
}

struct ScriptCase {
    const char* name;
    const char* defaults;  // data/default.txt
    const char* script;
    const char* line;      // the one line on the error stream
};

void PrintTo(ScriptCase const& c, std::ostream* os) { *os << c.name; }

class PlayerScriptNotStartingTest : public ::testing::TestWithParam<ScriptCase> {};

const char* const choiceWindow =
    "configuration script: the window has no gadget 122; it holds 16 \"Software rendering\", 17 \"OpenGL rendering\"";

// A script that cannot start the sequence is a failure, not a close: status
// 1, nothing drawn, and one line with what the window held and, where the
// settings file left a depth no dialogue starts at, what it gave.
TEST_P(PlayerScriptNotStartingTest, EndsWithOneAndSaysWhatTheWindowHeld)
{
    ScriptCase const& c = GetParam();
    ScratchDir dir;
    writeSample(dir);
    dir.write("data/default.txt", c.defaults);
    RunOutcome const run = runPlayer(dir, std::string("'PLAYER_CONFIG_SCRIPT=") + c.script + "'");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(linesOf(run.err), std::vector<std::string>{c.line});
    EXPECT_EQ(dumpedFrames(dir), 0);
    EXPECT_FALSE(dir.exists("data/fileCounter.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerScriptNotStartingTest,
    ::testing::Values(
        ScriptCase{"EmptyDefaults", "", "gadget 122",
                   "configuration script: the window has no gadget 122; it holds 16 \"Software rendering\", 17 "
                   "\"OpenGL rendering\"; data/default.txt gives no bpp (depth 0), and the dialogue starts only at "
                   "depth 8, 16 or 24"},
        ScriptCase{"GarbageDefaults", "\x01\x02garbage \xff\n\n", "gadget 122",
                   "configuration script: the window has no gadget 122; it holds 16 \"Software rendering\", 17 "
                   "\"OpenGL rendering\"; data/default.txt gives no bpp (depth 0), and the dialogue starts only at "
                   "depth 8, 16 or 24"},
        ScriptCase{"BppTwelve", "bpp 12\nsceneplayer 1\n", "gadget 122",
                   "configuration script: the window has no gadget 122; it holds 16 \"Software rendering\", 17 "
                   "\"OpenGL rendering\"; data/default.txt gives bpp 12, and the dialogue starts only at depth 8, 16 "
                   "or 24"},
        ScriptCase{"BppNotANumber", "bpp \x1b[31m\nsceneplayer 1\n", "gadget 122",
                   "configuration script: the window has no gadget 122; it holds 16 \"Software rendering\", 17 "
                   "\"OpenGL rendering\"; data/default.txt gives bpp \"\\x1B[31m\", not a number (depth 0), and the "
                   "dialogue starts only at depth 8, 16 or 24"},
        // No screen mode has depth 32, so the chooser has none to give and
        // "start" could never be taken.
        ScriptCase{"BppThirtyTwo", "bpp 32\nsceneplayer 1\n", "gadget 16; gadget 117; mode 320x240x32",
                   "configuration script: ran out before \"start\"; the window holds 117 \"Screen resolution\", 118 "
                   "\"ZBuffer\", 119 \"FPS\", 120 \"FullScreen\", 121 \"Music\", 122 \"start\", 2120 \"Repeat\"; "
                   "data/default.txt gives bpp 32, and the dialogue starts only at depth 8, 16 or 24"},
        // A depth the dialogue starts at: the script alone is wrong.
        ScriptCase{"BppTwentyFour", "bpp 24\nsceneplayer 1\n", "gadget 122", choiceWindow},
        ScriptCase{"OpenGLInDefaults", "bpp 12\nOpenGL 1\nsceneplayer 1\n", "gadget 122", choiceWindow},
        // The rest of a script meant for another window is not played.
        ScriptCase{"GadgetOfAnotherDepth", "bpp 16\nsceneplayer 1\n", "gadget 118; gadget 122",
                   "configuration script: the window has no gadget 118; it holds 117 \"Screen resolution\", 119 "
                   "\"FPS\", 2120 \"Repeat\", 121 \"Music\", 122 \"start\""},
        ScriptCase{"RanOutAtTheChoice", "bpp 24\nsceneplayer 1\n", ";",
                   "configuration script: ran out before \"start\"; the window holds 16 \"Software rendering\", 17 "
                   "\"OpenGL rendering\""}),
    [](auto const& info) { return std::string(info.param.name); });

// Where closing starts playback (depths 8 and 16) a script that runs out
// starts it; where it does not, the script's own "close" ends the run as a
// user's close does: status 0 and no line.
TEST(PlayerStartUpTest, AScriptThatClosesOrRunsOutWhereThatStartsIsNoFailure)
{
    ScratchDir dir;
    writeSample(dir);
    RunOutcome const ranOut = runPlayer(dir, "'PLAYER_CONFIG_SCRIPT=gadget 119'");
    EXPECT_EQ(ranOut.status, 0) << ranOut.err;
    EXPECT_EQ(ranOut.err, "");
    EXPECT_EQ(dumpedFrames(dir), sampleFrames);

    ScratchDir closedDir;
    writeSample(closedDir);
    closedDir.write("data/default.txt", "bpp 24\nsceneplayer 1\n");
    RunOutcome const closed = runPlayer(closedDir, "'PLAYER_CONFIG_SCRIPT=gadget 16; gadget 120; close'");
    EXPECT_EQ(closed.status, 0) << closed.err;
    EXPECT_EQ(closed.err, "");
    EXPECT_EQ(dumpedFrames(closedDir), 0);
}

// Asked for by name, the text-mode driver is used (its output kept off the
// terminal here by libcaca's null driver).
TEST(PlayerStartUpTest, ATextModeDriverNamedInSdlVideodriverIsUsed)
{
    ScratchDir dir;
    writeSample(dir);
    RunOutcome const run = runPlayer(dir, "SDL_VIDEODRIVER=caca CACA_DRIVER=null");
    PLAYER_REQUIRE_COMPONENT(run.err.find("Couldn't initialize SDL") == std::string::npos,
                             "SDL has no caca driver here: " << run.err);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("No display"), std::string::npos) << run.err;
    EXPECT_EQ(dumpedFrames(dir), sampleFrames);
}

// The unscaled run of the sample: the frames the runs below must show.
std::vector<Frame> referenceFrames()
{
    ScratchDir dir;
    writeSample(dir);
    RunOutcome const run = runPlayer(dir, "");
    EXPECT_EQ(run.status, 0) << run.err;
    return loadDumpedFrames(dir.path() + "/frames");
}

void expectFrames(ScratchDir const& dir, std::vector<Frame> const& expected)
{
    ASSERT_EQ(dumpedFrames(dir), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        Frame const p = loadFrame(dir.path() + "/frames/" + frameName(static_cast<int>(i)));
        ASSERT_EQ(p.width, 320) << "frame " << i;
        ASSERT_EQ(p.height, 240) << "frame " << i;
        EXPECT_TRUE(p.pixels == expected[i].pixels) << "frame " << i;
    }
}

// An argument with no switch text in it is named, once; the run plays as
// without it. An argument that holds a switch among other characters is one.
TEST(PlayerStartUpTest, ArgumentsWithoutASwitchAreNamedAndIgnored)
{
    std::vector<Frame> const expected = referenceFrames();
    ASSERT_EQ(static_cast<int>(expected.size()), sampleFrames);
    ScratchDir dir;
    writeSample(dir);
    RunOutcome const run = runPlayer(dir, "", {}, "-bpp16 --bogus -bpp12 -resolution99 -h nonsense x-bpp16y");
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* ignored : {"--bogus", "-bpp12", "-resolution99", "-h", "nonsense"})
        EXPECT_EQ(linesWith(run.err, std::string("Ignored \"") + ignored + "\": it holds no switch the player knows (-full, "),
                  1u)
            << ignored << "\n" << run.err;
    EXPECT_EQ(linesOf(run.err).size(), 5u) << run.err;
    expectFrames(dir, expected);
}

// A size in data/default.txt (taken when the dialogue chooses none) far
// beyond any screen: one warning, then the default 320 x 240 picture. Past
// nine digits a number reads as 0, which must not hide it.
TEST(PlayerStartUpTest, AHugeSizeInDefaultTxtFallsBackToTheDefaultSize)
{
    std::vector<Frame> const expected = referenceFrames();
    ASSERT_EQ(static_cast<int>(expected.size()), sampleFrames);
    std::string const bound = " is larger than the player draws (4096 x 4096 at most); playing at 320 x 240";
    std::string const longest(250, '9');
    struct {
        std::string sizes;
        std::string line;
    } const cases[] = {
        {"width 30000\nheight 30000\n", "data/default.txt: 30000 x 30000" + bound},
        {"width 320\nheight 4097\n", "data/default.txt: 320 x 4097" + bound},
        {"width 4097\nheight 240\n", "data/default.txt: 4097 x 240" + bound},
        {"width 04097\nheight 240\n", "data/default.txt: 04097 x 240" + bound},
        {"width 2147483647\nheight 240\n", "data/default.txt: 2147483647 x 240" + bound},
        {"width 320\nheight 99999999999\n", "data/default.txt: 320 x 99999999999" + bound},
        // Cut short, with its length.
        {"width " + longest + "\nheight 240\n", "... (250 bytes) x 240" + bound},
    };
    for (auto const& c : cases) {
        ScratchDir dir;
        writeSample(dir);
        dir.write("data/default.txt", c.sizes + "bpp 16\nsplit 1\nsceneplayer 1\n");
        RunOutcome const run = runPlayer(dir, "");
        EXPECT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
        std::string const line = linesOf(run.err)[0];
        if (c.line.rfind("data/", 0) == 0) {
            EXPECT_EQ(line, c.line);
        } else {
            EXPECT_EQ(line.rfind("data/default.txt: 9999", 0), 0u) << line;
            EXPECT_TRUE(line.ends_with(c.line)) << line;
            EXPECT_LT(line.size(), 400u);
        }
        expectFrames(dir, expected);
    }
}

// The largest size still accepted plays at that size.
TEST(PlayerStartUpTest, TheLargestAcceptedSizeIsKept)
{
    ScratchDir dir;
    writeSample(dir);
    dir.write("data/default.txt", "width 4096\nheight 8\nbpp 16\nsplit 1\nsceneplayer 1\n");
    RunOutcome const run = runPlayer(dir, "PLAYER_FRAME_TIME=5400");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("data/default.txt"), std::string::npos) << run.err;
    Frame const first = loadFrame(dir.path() + "/frames/" + frameName(0));
    EXPECT_EQ(first.width, 4096);
    EXPECT_EQ(first.height, 8);
}

// A scale-resolution record with a size that is not positive would leave the
// scene drawing nothing, one beyond the largest size stall it: it is ignored
// (reported once, at start-up) and the scene plays as it does without it.
TEST(PlayerStartUpTest, AScaleRecordWithoutAPositiveSizeIsIgnoredAndReportedOnce)
{
    std::vector<Frame> const expected = referenceFrames();
    ASSERT_EQ(static_cast<int>(expected.size()), sampleFrames);
    ScratchDir dir;
    writeSample(dir);
    dir.write("data/Config/sceneScaleResolution.txt",
              "demo 0 0\ndemo -5 7\ndemo 160 0\ndemo 0 120\ndemo 4097 240\ndemo 160 4097\n");
    RunOutcome const run = runPlayer(dir, "");
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* record :
         {"\"demo 0 0\" ignored", "\"demo -5 7\" ignored", "\"demo 160 0\" ignored", "\"demo 0 120\" ignored",
          "\"demo 4097 240\" ignored", "\"demo 160 4097\" ignored"})
        EXPECT_EQ(linesWith(run.err, record), 1u) << record << "\n" << run.err;
    expectFrames(dir, expected);
}

struct MusicCase {
    const char* name;
    const char* environment;
    const char* wav;  // null: the sample's WAV
    const char* says;
};

void PrintTo(MusicCase const& c, std::ostream* os) { *os << c.name; }

class PlayerMusicOffTest : public ::testing::TestWithParam<MusicCase> {};

// Music that cannot play is one line on the error stream; the run goes on.
TEST_P(PlayerMusicOffTest, OneLineSaysTheMusicIsOff)
{
    MusicCase const& c = GetParam();
    ScratchDir dir;
    writeSample(dir);
    if (c.wav)
        dir.write("data/music.wav", c.wav);
    RunOutcome const run = runPlayer(dir, c.environment);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesWith(run.err, "the music is off"), 1u) << run.err;
    EXPECT_EQ(linesWith(run.err, c.says), 1u) << run.err;
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_EQ(dumpedFrames(dir), sampleFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerMusicOffTest,
    ::testing::Values(MusicCase{"NoSoundDevice", "SDL_AUDIODRIVER=no-such-driver", nullptr, "No sound device"},
                      // alsa-lib's own lines about the device it cannot open are not shown.
                      MusicCase{"NoAlsaDevice", "SDL_AUDIODRIVER=alsa AUDIODEV=no-such-device", nullptr,
                                "No sound device"},
                      MusicCase{"CorruptWav", "", "RIFF0000WAVEfmt garbage",
                                "Could not open data/music.wav: Error reading from datastream; the music is off"},
                      MusicCase{"EmptyWavFile", "", "",
                                "Could not open data/music.wav: Unrecognized file type (not WAVE); the music is off"}),
    [](auto const& info) { return std::string(info.param.name); });

// SDL left to find a sound device itself, as a user runs it: on a machine
// without one, alsa-lib's lines about the cards it cannot find stay unseen.
TEST(PlayerStartUpTest, SdlSearchingForASoundDeviceWritesAtMostTheOneLine)
{
    ScratchDir dir;
    writeSample(dir);
    RunOutcome const run = runPlayer(dir, "PLAYER_FRAME_TIME=2000", {"SDL_AUDIODRIVER"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesWith(run.err, "ALSA"), 0u) << run.err;
    EXPECT_LE(linesOf(run.err).size(), 1u) << run.err;
}

TEST(PlayerStartUpTest, PlayingMusicSaysNothing)
{
    ScratchDir dir;
    writeSample(dir);
    RunOutcome const run = runPlayer(dir, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("music"), std::string::npos) << run.err;
}

}  // namespace
