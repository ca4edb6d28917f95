// The block settings file: read from a file, every block and pair by
// position, named blocks and keys.
#include "FuzzTarget.h"

#include "ConfigInput.h"
#include "String.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    fuzz::writeFile("config.txt", data, size);
    ConfigInput config;
    config.readFile(String("config.txt"));
    unsigned long long sink = 0;
    for (int b = -1; b <= config.getSize() && b < 32; ++b) {
        sink += config.getKey(b) != nullptr;
        for (int i = 0; i < 8; ++i)
            sink += config.getData(b, i) != nullptr;
    }
    for (const char* name : {"a", "screen", "b"}) {
        sink += config.getStructSize(String(name));
        sink += config.getData(String(name), 1) != nullptr;
        sink += config.getData(String(name), String("k1")) != nullptr;
    }
    sink += config.getKeyStructure(1) + (config.getType(0) != nullptr);
    fuzz::keep(sink);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {"a {\n  k1 v1\n  k2 \"v 2\"\n};\nb {\n  k3 v3\n};\na {\n  k4 v4\n};\n", "screen { width 640 };"};
}
