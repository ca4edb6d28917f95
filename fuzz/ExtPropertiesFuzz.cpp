// Rows of named elements: read from a file, every row's first pairs.
#include "FuzzTarget.h"

#include "ExtProperties.h"
#include "ExtPropertiesElement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    fuzz::writeFile("rows.txt", data, size);
    ExtProperties rows;
    rows.readFile("rows.txt");
    unsigned long long sink = 0;
    // rows can be null after readFile, and then count is 0.
    const int count = rows.rows ? rows.rows->getSize() : 0;
    // Rows run from -1 through count and pairs from -1 to 3, so indexes out of range are asked
    // too. Rows stop below 64.
    for (int r = -1; r <= count && r < 64; ++r)
        for (int p = -1; p < 4; ++p)
            sink += rows.getData(r, p) != nullptr;
    fuzz::keep(sink);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {"light colour 255 intensity 0.5\r\ncamera zoom 3.2 \"lens name\" wide\r\n", "one\r\r\ntwo a b\r\n"};
}
