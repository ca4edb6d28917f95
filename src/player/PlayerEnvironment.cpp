/*
 * Checks and reads the player's environment settings. setting() gives each variable's value, or
 * null when it is unset or empty. check() hands each present value to that variable's Problem
 * function, and report() turns a non-empty answer into one line on the error stream and a false
 * result. The getters read the variable again on every call. frameTime() reuses frameTimeProblem,
 * so a value check() would refuse reads as 0.
 */
#include "PlayerEnvironment.h"

#include "PrintableName.h"
#include "ScriptedGadgetWindow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char const* setting(char const* name)
{
    char const* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The folder a file path names its file in: "." for a bare name.
std::string folderOf(std::string const& path)
{
    size_t const slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // "/a" gives "/" rather than an empty folder, and "a/b/c" gives "a/b".
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool report(char const* name, char const* value, std::string const& problem)
{
    // An empty problem means the value is usable and nothing is printed.
    if (problem.empty())
        return true;
    std::fprintf(stderr, "%s=%s: %s\n", name, PrintableName::of(value).c_str(), problem.c_str());
    return false;
}

}  // namespace

std::string PlayerEnvironment::frameTimeProblem(char const* value)
{
    // Digits only, so "40ms", " 40" or "4e1" are not taken for something else;
    // leading zeros aside, the length bound keeps the sum below any overflow.
    size_t const length = std::strlen(value);
    size_t first = 0;
    // Leading zeros are skipped but the last character is always kept, so "0" and "000" still
    // leave one digit, read as 0 and refused. "0040" starts at index 2 and reads 40.
    while (first + 1 < length && value[first] == '0')
        ++first;
    // At most 9 significant digits keep ms at or below 999999999, which a uint32_t holds, so the
    // sum cannot wrap.
    bool digits = length > 0 && length - first <= 9;
    uint32_t ms = 0;
    for (size_t i = first; digits && i < length; ++i) {
        digits = value[i] >= '0' && value[i] <= '9';
        ms = ms * 10 + static_cast<uint32_t>(value[i] - '0');
    }
    if (digits && ms >= 1 && ms <= longestFrameTime)
        return {};
    return "not a whole number of milliseconds from 1 to 10000";
}

std::string PlayerEnvironment::frameDumpProblem(char const* value)
{
    struct stat info {};
    // stat follows links, so a link to a folder passes as a folder.
    if (stat(value, &info) != 0)
        return "no such folder (the player does not make it)";
    if (!S_ISDIR(info.st_mode))
        return "not a folder";
    // Write and search rights on the folder are both needed to make a new file in it.
    if (access(value, W_OK | X_OK) != 0)
        return "the folder cannot be written";
    return {};
}

std::string PlayerEnvironment::frameCopyProblem(char const* value)
{
    if (std::strcmp(value, "1") == 0 || std::strcmp(value, "0") == 0)
        return {};
    return "1 (copy every frame) or 0 wanted";
}

std::string PlayerEnvironment::readListProblem(char const* value)
{
    std::string const path = value;
    std::string const folder = folderOf(path);
    // A trailing slash is refused before the folder is looked at: "out/" would otherwise give the
    // folder "out".
    if (!path.empty() && path.back() == '/')
        return "names a folder, not a file";
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0)
        return "its folder " + PrintableName::of(folder) + " does not exist (the player does not make it)";
    if (!S_ISDIR(info.st_mode))
        return "its folder " + PrintableName::of(folder) + " is not a folder";
    // The list is written beside its name and renamed over it: the folder
    // must take a new file, and what stands at the name is replaced whatever
    // its own mode, a link too (even one to a folder). A folder is not.
    struct stat at {};
    if (lstat(value, &at) == 0 && S_ISDIR(at.st_mode))
        return "names a folder, not a file";
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "its folder " + PrintableName::of(folder) + " cannot be written";
    return {};
}

bool PlayerEnvironment::check()
{
    // Each check runs even after a failure, so one run prints a line for every bad setting.
    bool usable = true;
    if (char const* v = setting("PLAYER_FRAME_TIME"))
        usable &= report("PLAYER_FRAME_TIME", v, frameTimeProblem(v));
    if (char const* v = setting("PLAYER_FRAME_DUMP"))
        usable &= report("PLAYER_FRAME_DUMP", v, frameDumpProblem(v));
    if (char const* v = setting("PLAYER_FRAME_COPY"))
        usable &= report("PLAYER_FRAME_COPY", v, frameCopyProblem(v));
    if (char const* v = setting("PLAYER_READ_LIST"))
        usable &= report("PLAYER_READ_LIST", v, readListProblem(v));
    if (char const* v = setting("PLAYER_CONFIG_SCRIPT")) {
        // The script's check gives the first name it cannot read, reported in its own line format.
        std::string const unreadable = ScriptedGadgetWindow::firstUnreadable(v);
        if (!unreadable.empty()) {
            std::fprintf(stderr, "configuration script: cannot read \"%s\"\n", PrintableName::of(unreadable).c_str());
            usable = false;
        }
    }
    return usable;
}

uint32_t PlayerEnvironment::frameTime()
{
    char const* v = setting("PLAYER_FRAME_TIME");
    // strtoul only parses a value already accepted, so it reads plain decimal digits: "0040" gives
    // 40.
    return v && frameTimeProblem(v).empty() ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : 0;
}

char const* PlayerEnvironment::frameDumpFolder()
{
    return setting("PLAYER_FRAME_DUMP");
}

bool PlayerEnvironment::frameCopy()
{
    char const* v = setting("PLAYER_FRAME_COPY");
    // Only "1" turns copying on; "0" and any other value read as off.
    return v && std::strcmp(v, "1") == 0;
}

char const* PlayerEnvironment::readList()
{
    return setting("PLAYER_READ_LIST");
}

char const* PlayerEnvironment::configScript()
{
    return setting("PLAYER_CONFIG_SCRIPT");
}
