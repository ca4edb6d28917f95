/*
 * Shared fuzz-target helpers: a per-process scratch directory entered once, file writes that
 * create their parent folders, removals that ignore errors, splitting of an input into a fixed
 * number of parts, and sinks that keep computed values alive.
 */
#include "FuzzTarget.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ScratchDir.h"

namespace fs = std::filesystem;

namespace fuzz {

void enterScratch()
{
    // The static pointer keeps the ScratchDir alive until static destruction, and it makes every
    // later call return at once.
    static std::unique_ptr<ScratchDir> scratch;
    if (scratch)
        return;
    scratch = std::make_unique<ScratchDir>();
    // If stdout cannot be redirected, the failure is only reported and the target runs on.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::perror("stdout");
}

void writeFile(std::string const& path, const uint8_t* data, size_t size)
{
    fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void writeFile(std::string const& path, std::string const& bytes)
{
    writeFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void removeFile(std::string const& path)
{
    std::error_code ec;
    // The error_code overload turns a missing file into a silent no-op instead of an exception.
    fs::remove(path, ec);
}

void makeDir(std::string const& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
}

std::vector<std::string> split(const uint8_t* data, size_t size, std::string const& separator, size_t parts)
{
    std::string rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> out;
    // Only parts - 1 cuts are made. For example, "a#b#c" split on "#" into 2 parts gives "a" and
    // "b#c". Split into 4 parts, "a#b" gives "a", "b", "", "": resize pads with empty strings.
    // With parts 0 the result is empty.
    while (out.size() + 1 < parts) {
        size_t at = rest.find(separator);
        if (at == std::string::npos)
            break;
        out.push_back(rest.substr(0, at));
        rest.erase(0, at + separator.size());
    }
    out.push_back(rest);
    out.resize(parts);
    return out;
}

std::string join(std::vector<std::string> const& parts, std::string const& separator)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

void keep(unsigned long long value)
{
    // volatile makes the compiler perform every store, so the values it accumulates cannot be
    // discarded.
    static volatile unsigned long long sink;
    sink = sink + value;
}

unsigned bits(float value)
{
    unsigned out = 0;
    // The float's bytes are copied, not converted, so NaNs and negative zero keep their distinct
    // bit patterns.
    std::memcpy(&out, &value, sizeof out);
    return out;
}

}  // namespace fuzz
