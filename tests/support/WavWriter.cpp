/*
 * Builds a 44-byte-header PCM WAV image in memory, using small helpers that append little-endian
 * fields; writeWav only adds file handling around makeWav's bytes.
 */
#include "WavWriter.h"

#include <cstdio>

namespace {

// Low byte first, as WAV is little-endian; only the low 16 bits of value are kept.
void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<uint8_t> makeWav(int channels, int bitsPerSample, int rate, const std::vector<int16_t>& samples) {
    uint32_t bytesPerSample = static_cast<uint32_t>(bitsPerSample / 8);
    uint32_t dataSize = static_cast<uint32_t>(samples.size()) * bytesPerSample;
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (24) and the
    // data header (8) make 36. For example, 100 16-bit samples give dataSize 200, a field of 236
    // and a 244-byte file.
    put32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint32_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    // Byte rate is rate × channels × bytes per sample: 44100 Hz stereo 16-bit gives 176400, and
    // the next field, block align, gives 4.
    put32(out, static_cast<uint32_t>(rate) * static_cast<uint32_t>(channels) * bytesPerSample);
    put16(out, static_cast<uint32_t>(channels) * bytesPerSample);
    put16(out, static_cast<uint32_t>(bitsPerSample));
    putTag(out, "data");
    put32(out, dataSize);
    for (int16_t sample : samples) {
        // With 8 bits only the low byte of each value is stored.
        if (bytesPerSample == 1)
            out.push_back(static_cast<uint8_t>(sample));
        else
            put16(out, static_cast<uint16_t>(sample));
    }
    return out;
}

bool writeWav(const std::string& path, int channels, int bitsPerSample, int rate,
              const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes = makeWav(channels, bitsPerSample, rate, samples);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even after a short fwrite, so the handle is always released, and an error fclose
    // reports also turns the result false.
    return std::fclose(file) == 0 && written;
}
