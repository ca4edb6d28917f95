// The block settings file: read from a file, every block and pair by
// position, named blocks and keys. Every query runs twice, on indexed jumps
// and on a recording scanner that never jumps; any difference in answer,
// work texts or scanner position is a fault.
#include "FuzzTarget.h"

#include "ConfigInput.h"
#include "String.h"
#include "StringInput.h"

#include <cstdlib>
#include <cstring>

namespace {

// Two Strings are the same when both are null, when both hold null text, or when their texts match
// by strcmp. A null String never matches a non-null one.
bool same(String const* a, String const* b)
{
    if (!a || !b)
        return a == b;
    const char* x = a->getString();
    const char* y = b->getString();
    return x && y ? std::strcmp(x, y) == 0 : x == y;
}

// A query passes only if both readers return the same answer and are left in the same state: key,
// value, name, block index and saved input position. Matching answers alone are not enough.
void check(ConfigInput& fast, ConfigInput& scan, bool sameResult)
{
    if (!sameResult || !same(fast.key, scan.key) || !same(fast.value, scan.value) || !same(fast.name, scan.name) ||
        fast.blockIndex != scan.blockIndex || !(fast.input->savePosition() == scan.input->savePosition()))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    fuzz::writeFile("config.txt", data, size);
    ConfigInput config;
    config.readFile(String("config.txt"));
    ConfigInput scan;
    scan.readFile(String("config.txt"));
    // Only the second reader is switched this way. Both read the same file, so any difference
    // between them comes from this switch.
    scan.input->setTempString(true);
    unsigned long long sink = 0;
    // b runs from -1 to getSize() inclusive, capped below 32, so one index before the blocks and
    // one past them are asked too.
    for (int b = -1; b <= config.getSize() && b < 32; ++b) {
        String* got = config.getKey(b);
        check(config, scan, same(got, scan.getKey(b)));
        sink += got != nullptr;
        // Pair positions 0 to 7 go past the pair counts of the small seeds.
        for (int i = 0; i < 8; ++i) {
            got = config.getData(b, i);
            check(config, scan, same(got, scan.getData(b, i)));
            sink += got != nullptr;
        }
    }
    // In the first seed, "a" names two blocks and "b" names one; "screen" appears only in the
    // second seed. Every name is therefore missing from some seed.
    for (const char* name : {"a", "screen", "b"}) {
        int size = config.getStructSize(String(name));
        check(config, scan, size == scan.getStructSize(String(name)));
        sink += size;
        String* got = config.getData(String(name), 1);
        check(config, scan, same(got, scan.getData(String(name), 1)));
        sink += got != nullptr;
        got = config.getData(String(name), String("k1"));
        check(config, scan, same(got, scan.getData(String(name), String("k1"))));
        sink += got != nullptr;
    }
    // Every query runs on config first, then on scan, and both are checked after each pair of
    // calls.
    int found = config.getKeyStructure(1);
    check(config, scan, found == scan.getKeyStructure(1));
    String* got = config.getType(0);
    check(config, scan, same(got, scan.getType(0)));
    sink += found + (got != nullptr);
    fuzz::keep(sink);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {"a {\n  k1 v1\n  k2 \"v 2\"\n};\nb {\n  k3 v3\n};\na {\n  k4 v4\n};\n", "screen { width 640 };"};
}
