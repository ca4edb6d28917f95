#pragma once
// Independent programs that tests and benchmarks run as subprocesses (an
// encoder making test input, a reference decoder). A missing program skips
// the test on a developer's machine but fails it under CI, where everything
// is installed and a skip would hide a lost check.
#include <string>

#include "RequireComponent.h"

class ExternalTool {
public:
    // Full path of the program found on PATH, or empty.
    static std::string find(const std::string& name);
    // Runs a command line through the shell; its exit status, -1 when it
    // could not run or did not exit normally.
    static int run(const std::string& commandLine);
};

// Inside a GoogleTest body: skip, or fail under CI, when a program is missing.
#define REQUIRE_EXTERNAL_TOOL(name) \
    PLAYER_REQUIRE_COMPONENT(!ExternalTool::find(name).empty(), "program not installed: " << (name))
