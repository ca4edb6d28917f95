// The player and datatool executables quoting names they read from data
// files: whatever bytes a name holds, what reaches the terminal is one short
// line per message with no control byte in it. Expected lines are written
// out by hand.
#include <gtest/gtest.h>

#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

RunOutcome playHeadless(ScratchDir const& dir)
{
    return runIn(dir.path(), "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAYER_CONFIG_SCRIPT='gadget 122' "
                             "PLAYER_FRAME_TIME=200 timeout 120 '" PLAYER_EXECUTABLE "' -bpp16");
}

constexpr size_t longestLine = 400;

// Why the line could upset a terminal, or "" when it cannot: a C0 control or
// DEL, a byte that is not well-formed UTF-8 (a lone 0x9B is CSI to some
// terminals), a C1 control written as UTF-8, or a length past longestLine.
std::string terminalFault(std::string const& line)
{
    if (line.size() > longestLine)
        return "longer than " + std::to_string(longestLine) + " bytes (" + std::to_string(line.size()) + ")";
    for (size_t i = 0; i < line.size();) {
        unsigned const c = static_cast<unsigned char>(line[i]);
        std::string const at = " at byte " + std::to_string(i);
        if (c < 0x20 || c == 0x7F)
            return "control byte" + at;
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t const n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        if (n == 0 || i + n > line.size())
            return "not UTF-8" + at;
        unsigned code = c & (n == 2 ? 0x1Fu : n == 3 ? 0x0Fu : 0x07u);
        for (size_t k = 1; k < n; ++k) {
            unsigned const b = static_cast<unsigned char>(line[i + k]);
            if ((b & 0xC0) != 0x80)
                return "not UTF-8" + at;
            code = (code << 6) | (b & 0x3F);
        }
        unsigned const least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return "not UTF-8" + at;
        if (code <= 0x9F)
            return "C1 control" + at;
        i += n;
    }
    return "";
}

void expectTerminalSafe(std::string const& err)
{
    EXPECT_TRUE(err.empty() || err.back() == '\n') << "the last line has no line end";
    for (std::string const& line : linesOf(err)) {
        std::string const fault = terminalFault(line);
        EXPECT_EQ(fault, "") << line.substr(0, 300);
    }
}

bool hasLine(std::string const& err, std::string const& line)
{
    std::vector<std::string> const lines = linesOf(err);
    return std::count(lines.begin(), lines.end(), line) == 1;
}

// The check itself must tell a raw byte from its escaped form.
TEST(PlayerQuotedNamesCheck, TellsRawBytesFromEscapedOnes)
{
    EXPECT_EQ(terminalFault("data/\\x1B[2J \xC3\xA5 \xE2\x82\xAC"), "");
    EXPECT_NE(terminalFault("a\x1b[2J"), "");
    EXPECT_NE(terminalFault("a\rb"), "");
    EXPECT_NE(terminalFault("a\x7f"), "");
    EXPECT_NE(terminalFault("a\x9b" "2J"), "");
    EXPECT_NE(terminalFault("a\xC2\x9B" "2J"), "");
    EXPECT_NE(terminalFault("\xC0\xAF"), "");
    EXPECT_NE(terminalFault(std::string(longestLine + 1, 'a')), "");
}

// A scene list of random bytes: one line for each name that is no scene, as
// before, but every line safe to show and short, and the run still ends
// with its one-line reason and status 1.
TEST(PlayerQuotedNames, AGarbageSceneListPrintsShortPlainLines)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    // The names stated by hand come first: a quote among the random bytes
    // may run to the end of the list.
    std::string list = "evil\x1b[2J\x9b" "31m\xc0\xaf\x7f\n" + std::string(5'000'000, 'A') + "\n";
    list += std::string("\x1b[H\r\0\x9b\xff\n", 8);
    std::mt19937 random(61);
    for (int i = 0; i < 4000; ++i)
        list += static_cast<char>(random() & 0xFF);
    list += "\n";
    dir.write("data/scene.txt", list);

    RunOutcome const run = playHeadless(dir);
    EXPECT_EQ(run.status, 1) << run.err.substr(0, 2000);
    EXPECT_LT(run.err.size(), 64u * 1024) << "a long name is printed whole";
    expectTerminalSafe(run.err);
    std::vector<std::string> const lines = linesOf(run.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Nothing to play: no scene of data/scene.txt could be read");
    EXPECT_GT(std::count_if(lines.begin(), lines.end(),
                            [](std::string const& l) { return l.rfind("Scene not loaded: ", 0) == 0; }),
              10);
    EXPECT_TRUE(hasLine(run.err, "Scene not loaded: data/Scene16/evil\\x1B[2J\\x9B31m\\xC0\\xAF\\x7F.lws: "
                                 "neither the scene file nor its side files can be read"))
        << run.err.substr(0, 2000);
    // "data/Scene16/", 13 bytes, then as many A's as make 200, then the length.
    EXPECT_TRUE(hasLine(run.err, "Scene not loaded: data/Scene16/" + std::string(187, 'A') +
                                     "... (5000017 bytes): neither the scene file nor its side files can be read"));
}

// Names inside the data set's own files, each read by a different loader:
// the object a scene loads, the texture an object names, a scene and its
// cache named by the list, a settings file's scene name, the music path.
TEST(PlayerQuotedNames, NamesInsideDataFilesAreEscaped)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());

    std::string scene = dir.read("data/Scene16/demo.lws");
    size_t const moon = scene.find("Objects/moon.lwo");
    ASSERT_NE(moon, std::string::npos);
    dir.write("data/Scene16/demo.lws", scene.replace(moon, 16, "Objects/\x1b]0;x\x07moon.lwo"));

    // Same length, so the object's chunk sizes still hold.
    std::string object = dir.read("data/object/demo.lwo");
    size_t const clip = object.find("Images/demo.iff");
    ASSERT_NE(clip, std::string::npos);
    dir.write("data/object/demo.lwo", object.replace(clip, 15, "Images/\x1b[2J.iff"));
    dir.write("data/texturer16/\x1b[2J.rgb", "");

    dir.write("data/scene.txt", "demo\nx\x1b[1m\n");
    dir.write("data/Scene16/x\x1b[1m.lws", "LWSC\n3\n\nFirstFrame 0\nLastFrame 10\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the cache is newer than its scene
    dir.write("data/Scene16/x\x1b[1m.bb", "\x02\x05LWSC garbage");

    dir.write("data/Config/sceneScaleResolution.txt", "demo\x1b[5m 0 0\n");
    dir.write("data/music.txt", "music 1\nformat 5\nsampleWAWPath data/\x1b[2Jmusic.wav\n");

    RunOutcome const run = playHeadless(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    expectTerminalSafe(run.err);
    const char* const expected[] = {
        "Object not loaded, no such file: data/object/\\x1B]0;x\\x07moon.lwo",
        "Image not loaded, empty or unreadable: data/texturer16/\\x1B[2J.rgb",
        "Damaged scene cache ignored, reading the scene text: data/Scene16/x\\x1B[1m.bb",
        "Scene without a camera, it shows one empty turn: data/Scene16/x\\x1B[1m.lws",
        "data/Config/sceneScaleResolution.txt: \"demo\\x1B[5m 0 0\" ignored, a size is 1 to 4096; the scene is "
        "drawn unscaled",
    };
    for (const char* line : expected)
        EXPECT_TRUE(hasLine(run.err, line)) << line << "\nnot in\n" << run.err;
    EXPECT_TRUE(hasLine(run.err, "Could not open data/\\x1B[2Jmusic.wav: No such file or directory; the music is off"))
        << run.err;
}

// Caches of an object go into the data folder's own cache folders, whatever
// the object is called: the folder line quotes no name from the scene.
TEST(PlayerQuotedNames, AnObjectWithoutCacheFoldersIsLoadedAndNoNameReachesTheLine)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    std::string scene = dir.read("data/Scene16/demo.lws");
    size_t const moon = scene.find("Objects/moon.lwo");
    ASSERT_NE(moon, std::string::npos);
    dir.write("data/Scene16/demo.lws", scene.replace(moon, 16, "Objects/m\x1b[8moon.lwo"));
    dir.write("data/object/m\x1b[8moon.lwo", dir.read("data/object/moon.lwo"));
    for (const char* folder : {"data/object/vertex", "data/object/vertexe", "data/object/vertbin"})
        fs::remove_all(dir.path() + "/" + folder);

    RunOutcome const run = playHeadless(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    expectTerminalSafe(run.err);
    EXPECT_TRUE(hasLine(run.err, "Cannot write the cache folder data/object/vertexe (No such file or "
                                 "directory); the run goes on without caches there"))
        << run.err;
    EXPECT_EQ(run.err.find("Object not loaded"), std::string::npos) << run.err;
}

// datatool pack quotes the names of a read list, which anyone may edit.
TEST(PlayerQuotedNames, DatatoolPackEscapesListedNames)
{
    ScratchDir dir;
    dir.makeDir("data");
    dir.write("reads.txt", "data/\x1b]0;t\x07x\ndata/y\ndata/\x1b]0;t\x07x\n");
    RunOutcome const listed = runIn(dir.path(), "'" DATATOOL_EXECUTABLE "' pack --list reads.txt");
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(linesOf(listed.err),
              (std::vector<std::string>{"datatool: list 1: data/\\x1B]0;t\\x07x is read again after a later file; "
                                        "the store serves it only the first time",
                                        "datatool: not packed: data/\\x1B]0;t\\x07x (No such file or directory)",
                                        "datatool: not packed: data/y (No such file or directory)"}));

    RunOutcome const named =
        runIn(dir.path(), "'" DATATOOL_EXECUTABLE "' pack 'data/\x1b[2J" + std::string(300, 'z') + "'");
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err, "datatool: not packed: data/\\x1B[2J" + std::string(188, 'z') +
                                 "... (309 bytes) (File name too long)\n");
}

}  // namespace
