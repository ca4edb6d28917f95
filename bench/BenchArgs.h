#pragma once
// Command-line words of the bench and dump programs: a word a program cannot
// use ends it with one line on stderr and status 1, rather than a run of
// something other than what was asked for.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

// The whole number in text, at least least; otherwise the line and exit 1.
inline int countArgument(char const* program, char const* what, char const* text, int least = 1)
{
    char* end = nullptr;
    errno = 0;
    long const value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < least || value > 1000000000L) {
        std::fprintf(stderr, "%s: %s must be a whole number of at least %d, not '%s'\n", program, what, least, text);
        std::exit(1);
    }
    return static_cast<int>(value);
}

// The usage line on stderr; the status to end with.
inline int usageError(char const* usage)
{
    std::fprintf(stderr, "usage: %s\n", usage);
    return 1;
}
