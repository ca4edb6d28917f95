/*
 * Builds the cosine and negated sine tables in 0.01-degree steps. Each value is stored as the four
 * bytes of its IEEE float, most significant first. Each payload is then wrapped in one Binary
 * record and written. Entry 9000 is 90 degrees, where cos.bin holds about 0 and sin.bin holds −1.
 */
#include "SinCosTables.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "Binary.h"
#include "DataFileWriter.h"

std::string sinCosTablePayload(bool sine) {
    std::string bytes;
    bytes.reserve(4 * SinCosTableEntries);
    for (int k = 0; k < SinCosTableEntries; ++k) {
        const double radians = (k / 100.0) * M_PI / 180.0;
        // + 0.0f: the first sine entry is 0, not -0.
        const float value = static_cast<float>(sine ? -std::sin(radians) : std::cos(radians)) + 0.0f;
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        // Bytes go from shift 24 down to 0, so 1.0f (0x3F800000) is stored as 3F 80 00 00.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
    return bytes;
}

bool writeSinCosTables(const std::string& dataDir) {
    // cos.bin is written first, and a failure on it leaves sin.bin unwritten.
    for (bool sine : {false, true}) {
        const std::string payload = sinCosTablePayload(sine);
        Binary table;
        table.addCharBuffer(payload.data(), static_cast<int>(payload.size()));
        const std::string name = dataDir + (sine ? "/sin.bin" : "/cos.bin");
        if (!DataFileWriter::write(name, std::string(table.getBuffer(), static_cast<size_t>(table.getSize()))))
            return false;
    }
    return true;
}
