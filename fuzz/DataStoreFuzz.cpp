// The packed data store: an index and a blob (split at "#BLOB#"), then every
// name the index lists read through the store, in order and out of order.
#include "FuzzTarget.h"

#include "Binary.h"
#include "DataStorePacker.h"
#include "FileTools.h"
#include "M.h"

#include <fstream>
#include <iterator>

namespace {

const std::string separator = "#BLOB#";

void readName(const char* name)
{
    FileTools tools;
    int size = 0;
    int memoryId = -1;
    if (tools.readStringFile(name, &size, &memoryId) == 1 && size > 0) {
        volatile char first = tools.buffer[0];
        volatile char last = tools.buffer[size - 1];
        (void)first;
        (void)last;
    }
    M::freex(tools.buffer, memoryId);
}

std::string slurp(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    std::vector<std::string> parts = fuzz::split(data, size, separator, 2);
    fuzz::writeFile("data/bIndex.bin", parts[0]);
    fuzz::writeFile("data/data.bin", parts[1]);
    FileTools::resetStore();

    Binary index;
    index.setBinary(parts[0].data(), static_cast<int>(parts[0].size()));
    std::vector<std::string> names;
    for (int more = index.resetInternIndexForString(); more && names.size() < 64;
         more = index.internIndexForwardForString())
        if (const char* name = index.getString())
            names.emplace_back(name);
    for (std::string const& name : names)
        readName(name.c_str());
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        readName(it->c_str());
    readName("data/not-listed");
    FileTools::resetStore();
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    fuzz::enterScratch();
    fuzz::writeFile("data/a.txt", "alpha");
    fuzz::writeFile("data/b.txt", "bravo!");
    fuzz::writeFile("data/c.bin", std::string("\0\1\2\3", 4));
    packDataStore({"data/a.txt", "data/b.txt", "data/c.bin"});
    std::string seed = slurp("data/bIndex.bin") + separator + slurp("data/data.bin");
    fuzz::removeFile("data/bIndex.bin");
    fuzz::removeFile("data/data.bin");
    return {seed};
}
