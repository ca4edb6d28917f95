#include "WavWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Byte by byte: a range insert here trips GCC 12's overflow check in
// optimised builds (a false alarm).
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

bool writeFile(const std::string& path, const std::string& bytes) {
    const std::filesystem::path p(path);
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string asText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<uint8_t> makeWav(int channels, int bitsPerSample, int rate, const std::vector<int16_t>& samples) {
    uint32_t bytesPerSample = static_cast<uint32_t>(bitsPerSample / 8);
    uint32_t dataSize = static_cast<uint32_t>(samples.size()) * bytesPerSample;
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    put32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint32_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate) * static_cast<uint32_t>(channels) * bytesPerSample);
    put16(out, static_cast<uint32_t>(channels) * bytesPerSample);
    put16(out, static_cast<uint32_t>(bitsPerSample));
    putTag(out, "data");
    put32(out, dataSize);
    for (int16_t sample : samples) {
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
    return std::fclose(file) == 0 && written;
}

std::string WavWriter::encode16(const std::vector<int16_t>& samples, int channels, int sampleRate) {
    return asText(makeWav(channels, 16, sampleRate, samples));
}

std::string WavWriter::encode8(const std::vector<uint8_t>& samples, int channels, int sampleRate) {
    std::string out = asText(makeWav(channels, 8, sampleRate, std::vector<int16_t>(samples.begin(), samples.end())));
    if (samples.size() & 1) out += '\0';  // chunks are padded to an even size
    return out;
}

bool WavWriter::write16(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate) {
    return writeFile(path, encode16(samples, channels, sampleRate));
}

bool WavWriter::write8(const std::string& path, const std::vector<uint8_t>& samples, int channels, int sampleRate) {
    return writeFile(path, encode8(samples, channels, sampleRate));
}
