#pragma once
// playerMain with its switches given as one line ("-bpp16 -zbuffer"), the
// dialogue answered by windows.
#include "Motor.h"
#include "ScriptedGadgetWindow.h"

#include <string>
#include <vector>

inline int runPlayerMain(std::string const& switches, ScriptedGadgetWindow& windows)
{
    std::vector<std::string> words = {"player"};
    for (std::string rest = switches; !rest.empty();) {
        size_t const space = rest.find(' ');
        words.push_back(rest.substr(0, space));
        rest = space == std::string::npos ? "" : rest.substr(space + 1);
    }
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    return playerMain(static_cast<int>(argv.size()), argv.data(), &windows);
}
