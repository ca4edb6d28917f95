// File-name patterns (typed by the user into the requester) against names:
// the input is a pattern and a name separated by a NUL.
#include "FuzzTarget.h"

#include "FilePattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> parts = fuzz::split(data, size, std::string(1, '\0'), 2);
    const std::string pattern = parts.empty() ? std::string() : parts[0].substr(0, 512);
    const std::string name = parts.size() > 1 ? parts[1].substr(0, 512) : std::string();
    FilePattern match(pattern);
    fuzz::keep(static_cast<unsigned long long>(match.matches(name)) + match.valid());
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {std::string("#?.(mpg|mpeg|mp3|mp2)\0song.MP3", 30), std::string("[~a-c]'?#(ab|%)\0d?abab", 22),
            std::string("~#?.info\0icon", 13)};
}
