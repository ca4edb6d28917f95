/*
 * Assembles a canonical PCM WAV in memory. makeWav emits the RIFF header, the 16-byte fmt chunk
 * and the data chunk using the little-endian helpers. The other functions only convert or write
 * that byte vector. encode8 and write8 widen unsigned bytes to int16, so makeWav's low-byte store
 * writes them back exactly.
 */
#include "WavWriter.h"

#include "DataFileWriter.h"


namespace {

// Little-endian, low byte first. put32 is two put16 calls with the low half first, so 0x12345678
// becomes 78 56 34 12.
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

// Copies byte for byte into the string form that DataFileWriter::write and the encoders use.
std::string asText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<uint8_t> makeWav(int channels, int bitsPerSample, int rate, const std::vector<int16_t>& samples) {
    uint32_t bytesPerSample = static_cast<uint32_t>(bitsPerSample / 8);
    // The sample count already covers every channel, since the samples are interleaved.
    uint32_t dataSize = static_cast<uint32_t>(samples.size()) * bytesPerSample;
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    // The size of everything after this field: 4 for WAVE, 24 for the fmt chunk and 8 for the data
    // header make 36, plus the data. For the sample music, 88200 samples × 2 bytes = 176400,
    // giving 176436.
    put32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint32_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    // For the sample music the byte rate is 22050 × 2 × 2 = 88200, and the next field, block
    // align, is 2 × 2 = 4.
    put32(out, static_cast<uint32_t>(rate) * static_cast<uint32_t>(channels) * bytesPerSample);
    put16(out, static_cast<uint32_t>(channels) * bytesPerSample);
    put16(out, static_cast<uint32_t>(bitsPerSample));
    putTag(out, "data");
    put32(out, dataSize);
    for (int16_t sample : samples) {
        // At 8 bits only the low byte is kept, so 0..255 survives as it is; for example 128 is
        // stored as 0x80.
        if (bytesPerSample == 1)
            out.push_back(static_cast<uint8_t>(sample));
        else
            put16(out, static_cast<uint16_t>(sample));
    }
    return out;
}

bool writeWav(const std::string& path, int channels, int bitsPerSample, int rate,
              const std::vector<int16_t>& samples) {
    return DataFileWriter::write(path, asText(makeWav(channels, bitsPerSample, rate, samples)));
}

std::string WavWriter::encode16(const std::vector<int16_t>& samples, int channels, int sampleRate) {
    return asText(makeWav(channels, 16, sampleRate, samples));
}

std::string WavWriter::encode8(const std::vector<uint8_t>& samples, int channels, int sampleRate) {
    // Widening uint8 to int16 keeps 0..255 unchanged, which makeWav's low-byte store then writes
    // back as the same bytes.
    std::string out = asText(makeWav(channels, 8, sampleRate, std::vector<int16_t>(samples.begin(), samples.end())));
    if (samples.size() & 1) out += '\0';  // chunks are padded to an even size
    return out;
}

bool WavWriter::write16(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate) {
    return DataFileWriter::write(path, encode16(samples, channels, sampleRate));
}

bool WavWriter::write8(const std::string& path, const std::vector<uint8_t>& samples, int channels, int sampleRate) {
    return DataFileWriter::write(path, encode8(samples, channels, sampleRate));
}
