/*
 * Finds programs by testing each PATH directory for an executable file, and runs shell commands,
 * turning the wait status into an exit code.
 */
#include "ExternalTool.h"

#include <cstdlib>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

std::string ExternalTool::find(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

int ExternalTool::run(const std::string& commandLine) {
    const int status = std::system(commandLine.c_str());
    // A status of -1 means the shell could not be started; a command ended by a signal also gives
    // -1.
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
