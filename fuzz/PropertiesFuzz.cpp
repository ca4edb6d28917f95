// The key/value settings file: read from a file, every pair by position, a
// few keys by name.
#include "FuzzTarget.h"

#include "Properties.h"
#include "String.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    fuzz::writeFile("settings.txt", data, size);
    Properties properties;
    properties.readFile(String("settings.txt"));
    unsigned long long sink = 0;
    for (int i = -1; i <= properties.size() && i < 256; ++i)
        sink += (properties.getKey(i) != nullptr) + (properties.getData(i) != nullptr);
    for (const char* key : {"Width", "Height", "Music", "\"a b\""})
        sink += properties.getData(String(key)) != nullptr;
    fuzz::keep(sink);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {"Width 640\nHeight 480\nMusic \"data/music/a tune.wav\"\n", "Fullscreen 1 Depth"};
}
