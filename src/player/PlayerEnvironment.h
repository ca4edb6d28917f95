#pragma once
// The player's own environment settings, each read where it is used:
//   PLAYER_FRAME_TIME     whole milliseconds 1..10000 that every frame lasts
//   PLAYER_FRAME_DUMP     an existing, writable folder for the frame dumps
//   PLAYER_FRAME_COPY     1 copies every frame; 0 does not (as unset)
//   PLAYER_READ_LIST      a file, in an existing folder, for the read list
//   PLAYER_CONFIG_SCRIPT  the dialogue's events (see ScriptedGadgetWindow.h)
// A setting that is unset or set to the empty text is absent.
//
// check() looks at all of them before the run draws or writes anything: for
// each value the player cannot use it writes one line on the error stream
// naming the variable, its value and what it takes, and returns false. It
// writes nothing to the disk. The getters read the variable each time;
// frameTime and frameCopy give the absent value for a value check() refuses,
// the paths come as they are.
// Main thread only.

#include <cstdint>
#include <string>

class PlayerEnvironment {
public:
    static bool check();

    // 0 when absent.
    static uint32_t frameTime();
    // null when absent.
    static char const* frameDumpFolder();
    static bool frameCopy();
    static char const* readList();
    static char const* configScript();

    // What is wrong with a value (the text after "NAME=VALUE: "); empty when
    // it can be used. value is never null here.
    static std::string frameTimeProblem(char const* value);
    static std::string frameDumpProblem(char const* value);
    static std::string frameCopyProblem(char const* value);
    static std::string readListProblem(char const* value);

    static constexpr uint32_t longestFrameTime = 10000;
};
