#pragma once
// What every fuzz/<Name>Fuzz.cpp provides, and the helpers they share.
//
// A target file defines LLVMFuzzerTestOneInput (one input, any bytes) and
// fuzzSeeds() (a few well-formed inputs made by the test-support writers).
// The same file builds two programs: <Name>Fuzz, the libFuzzer binary (clang
// only), and <Name>Replay, which runs the seeds and every input kept under
// fuzz/regressions/<Name>/ as an ordinary test.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
std::vector<std::string> fuzzSeeds();

namespace fuzz {

// Makes a scratch folder of this process the current directory (once), so
// readers that take relative paths such as "data/x" stay inside it, and sends
// the readers' progress lines on stdout to /dev/null. Removed at exit.
void enterScratch();
// Writes bytes to a path relative to the current directory, making parent
// folders; removeFile ignores a missing file.
void writeFile(std::string const& path, const uint8_t* data, size_t size);
void writeFile(std::string const& path, std::string const& bytes);
void removeFile(std::string const& path);
void makeDir(std::string const& path);

// Splits an input into parts at the first occurrence of separator; the last
// part takes the rest. Lets one input carry several files.
std::vector<std::string> split(const uint8_t* data, size_t size, std::string const& separator, size_t parts);
std::string join(std::vector<std::string> const& parts, std::string const& separator);
// Keeps values the target computed from being optimised away.
void keep(unsigned long long value);
// A float's bits, to fold it into such a value without a conversion.
unsigned bits(float value);

}  // namespace fuzz
