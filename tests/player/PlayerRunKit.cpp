/*
 * Runs a command through the shell in a folder and keeps its status and both output streams. Also
 * cuts text into lines and finds and reads the numbered BMP frames a player run dumps.
 * playDumpingFrames ties these together: it empties the dump folder, starts the player with a
 * fixed frame time and loads the frames, which expectSameFrames or expectOtherFrames then compare.
 */
#include "PlayerRunKit.h"

#include "ExternalTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string contents(std::string const& path)
{
    // Read in binary so line ends reach the caller unchanged; a log the command never wrote reads
    // as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

RunOutcome runIn(std::string const& folder, std::string const& command)
{
    RunOutcome run;
    // Standard input from /dev/null makes any read by the command see end of file at once instead
    // of waiting; each run in the same folder overwrites both logs.
    run.status = ExternalTool::run("cd '" + folder + "' && " + command + " > out.log 2> err.log < /dev/null");
    run.out = contents(folder + "/out.log");
    run.err = contents(folder + "/err.log");
    return run;
}

std::vector<std::string> linesOf(std::string const& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        // Stepping past the line end means "a\nb" gives "a" and "b", while "a\n" stops at its size
        // and adds no empty last line; a carriage return stays in its line.
        at = end + 1;
    }
    return lines;
}

std::vector<std::string> linesStartingWith(std::string const& text, std::string const& prefix)
{
    std::vector<std::string> found;
    for (std::string const& line : linesOf(text))
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

std::string frameName(int n)
{
    char name[32];
    // Five digits, zero-padded: n = 7 gives "frame00007.bmp".
    std::snprintf(name, sizeof name, "frame%05d.bmp", n);
    return name;
}

int dumpedFrameCount(std::string const& folder)
{
    int n = 0;
    // Counting stops at the first gap: with frames 0, 1 and 3 present the count is 2.
    while (std::filesystem::exists(folder + "/" + frameName(n)))
        ++n;
    return n;
}

std::vector<Frame> loadDumpedFrames(std::string const& folder)
{
    std::vector<Frame> frames;
    for (int n = 0; std::filesystem::exists(folder + "/" + frameName(n)); ++n)
        frames.push_back(loadFrame(folder + "/" + frameName(n)));
    return frames;
}

void expectSameFrames(std::vector<Frame> const& frames, std::vector<Frame> const& reference)
{
    // A failed ASSERT here returns only from this function, so the calling test goes on after it.
    ASSERT_GE(reference.size(), 2u);
    ASSERT_EQ(frames.size(), reference.size());
    for (size_t n = 0; n < frames.size(); ++n)
        EXPECT_TRUE(frames[n].pixels == reference[n].pixels) << "frame " << n + 1;
}

void expectOtherFrames(std::vector<Frame> const& frames, std::vector<Frame> const& reference)
{
    ASSERT_GE(reference.size(), 2u);
    ASSERT_EQ(frames.size(), reference.size());
    bool other = false;
    for (size_t n = 0; n < frames.size(); ++n)
        other = other || frames[n].pixels != reference[n].pixels;
    EXPECT_TRUE(other) << "every frame as in the reference";
}

DumpedRun playDumpingFrames(ScratchDir const& dir, std::string const& switches, int frameMs)
{
    std::string const frames = dir.path() + "/frames";
    // Emptied first because loading reads up to the first missing name, so frames left by an
    // earlier run in dir would otherwise be counted.
    std::filesystem::remove_all(frames);
    std::filesystem::create_directories(frames);
    RunOutcome const outcome =
        runIn(dir.path(), "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAYER_CONFIG_SCRIPT='gadget 122' "
                          "PLAYER_FRAME_TIME=" + std::to_string(frameMs) + " PLAYER_FRAME_DUMP='" + frames +
                          "' timeout 300 '" PLAYER_EXECUTABLE "' " + switches);
    DumpedRun run;
    run.status = outcome.status;
    run.errors = outcome.err;
    run.frames = loadDumpedFrames(frames);
    return run;
}
