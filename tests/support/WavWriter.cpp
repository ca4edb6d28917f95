#include "WavWriter.h"

#include <filesystem>
#include <fstream>

namespace {

void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::string header(uint32_t dataBytes, int channels, int sampleRate, int bits) {
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    std::string out = "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<uint32_t>(channels));
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate) * blockAlign);
    put16(out, blockAlign);
    put16(out, static_cast<uint32_t>(bits));
    out += "data";
    put32(out, dataBytes);
    return out;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    const std::filesystem::path p(path);
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

std::string WavWriter::encode16(const std::vector<int16_t>& samples, int channels, int sampleRate) {
    std::string out = header(static_cast<uint32_t>(samples.size() * 2), channels, sampleRate, 16);
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
    return out;
}

std::string WavWriter::encode8(const std::vector<uint8_t>& samples, int channels, int sampleRate) {
    std::string out = header(static_cast<uint32_t>(samples.size()), channels, sampleRate, 8);
    out.append(samples.begin(), samples.end());
    if (samples.size() & 1) out += '\0';  // chunks are padded to an even size
    return out;
}

bool WavWriter::write16(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate) {
    return writeFile(path, encode16(samples, channels, sampleRate));
}

bool WavWriter::write8(const std::string& path, const std::vector<uint8_t>& samples, int channels, int sampleRate) {
    return writeFile(path, encode8(samples, channels, sampleRate));
}
