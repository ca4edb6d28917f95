// The WAV sample player's reader: chunks found by name, format checks.
// fuzz-links: audio
#include "FuzzTarget.h"

#include "ReaderFuzzEntries.h"
#include "WavWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzWavSample(data, size);
}

std::vector<std::string> fuzzSeeds()
{
    std::vector<std::string> seeds;
    for (int bits : {8, 16}) {
        std::vector<uint8_t> wav = makeWav(bits == 8 ? 1 : 2, bits, 22050, std::vector<int16_t>(64, 100));
        seeds.emplace_back(wav.begin(), wav.end());
    }
    return seeds;
}
