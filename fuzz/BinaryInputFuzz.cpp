// The sequential reader: reads chosen by the input's own bytes, in both byte
// orders, over the input itself.
#include "FuzzTarget.h"

#include <cstring>

#include "BinaryInput.h"
#include "M.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BinaryInput in;
    int memoryId = -1;
    char* copy = static_cast<char*>(M::mallocx(static_cast<unsigned>(size) + 1, &memoryId));
    if (copy == nullptr)
        return 0;
    std::memcpy(copy, data, size);
    in.setInternBuffer(copy, static_cast<int>(size), memoryId);
    unsigned long long sink = 0;
    // A second cursor walks the input for the operations to perform.
    for (size_t op = 0; op < size && op < 4096; ++op) {
        switch (data[op] % 10) {
        case 0: sink += in.getChar(); break;
        case 1: sink += in.getShort(); break;
        case 2: sink += in.getInt(); break;
        case 3: sink += fuzz::bits(in.getFloat()); break;
        case 4: sink += in.getShortButGoNotFoward(); break;
        case 5: sink += in.getWord() != nullptr; break;
        case 6: sink += in.getWord(data[op] / 10) != nullptr; break;
        case 7: sink += in.jumpForward(static_cast<int8_t>(data[op]) * 3); break;
        case 8: in.setInternBufferPosition(static_cast<int>(data[op]) - 16); break;
        case 9: in.setBigEndian(data[op] & 0x80); break;
        }
    }
    fuzz::keep(sink);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {std::string("\x01\x02\x05word\0\x06\x09\x03\x00\x00\x00\x01", 14), std::string("FORM\0\0\0\x04LWO2", 12)};
}
