// Replays a fuzz target's seeds and kept inputs without libFuzzer, so every
// input that ever failed is run again by an ordinary test under the
// sanitizers. "--write-seeds DIR" writes the seeds as a starting corpus.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

void run(std::string const& bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string readAll(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) {
        fs::create_directories(argv[2]);
        std::vector<std::string> seeds = fuzzSeeds();
        for (size_t i = 0; i < seeds.size(); ++i) {
            std::ofstream out(fs::path(argv[2]) / ("seed-" + std::to_string(i)), std::ios::binary);
            out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
        }
        return 0;
    }
    // Absolute paths first: the target may change the current directory.
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        fs::path arg = fs::absolute(argv[i]);
        if (fs::is_directory(arg)) {
            for (auto const& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else if (fs::exists(arg)) {
            inputs.push_back(arg);
        }
    }
    std::sort(inputs.begin(), inputs.end());

    int count = 0;
    for (std::string const& seed : fuzzSeeds()) {
        run(seed);
        ++count;
    }
    for (fs::path const& input : inputs) {
        std::fprintf(stderr, "replaying %s\n", input.filename().c_str());
        run(readAll(input));
        ++count;
    }
    std::fprintf(stderr, "replayed %d inputs\n", count);
    return 0;
}
