#pragma once
// Canonical 44-byte-header PCM WAV files for tests and tools: one "fmt "
// chunk (format 1, PCM) and one "data" chunk. Samples are interleaved frames
// (left, right for two channels); 16-bit values are stored little-endian,
// 8-bit files store the low byte of each value as it stands (8-bit WAV data
// is unsigned: pass 0..255, 128 is silence).

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> makeWav(int channels, int bitsPerSample, int rate, const std::vector<int16_t>& samples);
// Writes makeWav's bytes to path; false when the file cannot be written.
bool writeWav(const std::string& path, int channels, int bitsPerSample, int rate,
              const std::vector<int16_t>& samples);

// The same files as text buffers, and written with their parent folders made.
class WavWriter {
public:
    static std::string encode16(const std::vector<int16_t>& samples, int channels, int sampleRate);
    // An odd-sized 8-bit data chunk gets its pad byte.
    static std::string encode8(const std::vector<uint8_t>& samples, int channels, int sampleRate);
    static bool write16(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate);
    static bool write8(const std::string& path, const std::vector<uint8_t>& samples, int channels, int sampleRate);
};
