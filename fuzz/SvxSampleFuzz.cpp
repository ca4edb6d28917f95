// The 8SVX sample player's reader: FORM, VHDR and BODY found by name.
// fuzz-links: audio
#include "FuzzTarget.h"

#include "ReaderFuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz8SvxSample(data, size);
}

std::vector<std::string> fuzzSeeds()
{
    // FORM 8SVX with a VHDR of 8000 samples per second and a 12-byte BODY.
    std::string svx("FORM\0\0\0\x3C" "8SVXVHDR\0\0\0\x14", 20);
    std::string vhdr(20, '\0');
    vhdr[12] = 0x1F;
    vhdr[13] = 0x40;
    svx += vhdr;
    svx += std::string("BODY\0\0\0\x0C", 8) + std::string(12, '\x09');
    return {svx};
}
