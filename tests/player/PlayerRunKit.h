#pragma once
// What the tests that run the player and datatool programs share: a command
// run in a folder with its streams kept, the lines of what it wrote, and the
// frames a run dumped (PLAYER_FRAME_DUMP).
#include "BmpFrame.h"
#include "ScratchDir.h"

#include <string>
#include <vector>

struct RunOutcome {
    int status = -1;  // -1: no normal exit (a crash); 124: `timeout` ended it
    std::string out;
    std::string err;
};

// Runs command through the shell in folder, its standard input empty, its
// output streams kept in folder/out.log and folder/err.log.
RunOutcome runIn(std::string const& folder, std::string const& command);

// The lines of text without their line ends; a last line needs none.
std::vector<std::string> linesOf(std::string const& text);
std::vector<std::string> linesStartingWith(std::string const& text, std::string const& prefix);

// The name of dumped frame n, counted from 0: "frame00000.bmp".
std::string frameName(int n);
// How many frames lie in folder, counted up to the first one missing.
int dumpedFrameCount(std::string const& folder);
// Those frames, read back in order.
std::vector<Frame> loadDumpedFrames(std::string const& folder);

// Two runs that must look alike: the reference has at least two frames, and
// both have as many and the same pixels in each.
void expectSameFrames(std::vector<Frame> const& frames, std::vector<Frame> const& reference);
// Two runs as long as each other, one of whose frames differs.
void expectOtherFrames(std::vector<Frame> const& frames, std::vector<Frame> const& reference);

struct DumpedRun {
    int status = -1;     // -1: no normal exit (a crash)
    std::string errors;  // standard error
    std::vector<Frame> frames;
};

// The player in dir on its data folder, headless, the dialogue answered by
// "gadget 122", with the given switches; a fixed frame time, every frame
// dumped into an emptied dir/frames. A run still going after 300 s is ended
// (status 124).
DumpedRun playDumpingFrames(ScratchDir const& dir, std::string const& switches, int frameMs);
