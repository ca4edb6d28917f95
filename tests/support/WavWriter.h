#pragma once
// Canonical 44-byte-header PCM WAV files for tests and tools.
// samples holds one value per channel per frame, interleaved. 16-bit files
// store each value little-endian; 8-bit files store the low byte of each
// value as it stands (8-bit WAV data is unsigned: pass 0..255).

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> makeWav(int channels, int bitsPerSample, int rate, const std::vector<int16_t>& samples);
// Writes makeWav's bytes to path; false when the file cannot be written.
bool writeWav(const std::string& path, int channels, int bitsPerSample, int rate,
              const std::vector<int16_t>& samples);
