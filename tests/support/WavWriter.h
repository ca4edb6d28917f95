#pragma once
// Writer of PCM WAV files for tests and data generators: a RIFF "WAVE" file
// with one "fmt " chunk (format 1, PCM) and one "data" chunk. Samples are
// interleaved frames (left, right for two channels); 8-bit samples are
// unsigned (128 is silence), 16-bit samples signed, stored little-endian.
#include <cstdint>
#include <string>
#include <vector>

class WavWriter {
public:
    static std::string encode16(const std::vector<int16_t>& samples, int channels, int sampleRate);
    static std::string encode8(const std::vector<uint8_t>& samples, int channels, int sampleRate);
    // Writes the encoded file to path, creating parent folders; true on success.
    static bool write16(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate);
    static bool write8(const std::string& path, const std::vector<uint8_t>& samples, int channels, int sampleRate);
};
