// The HVL and AHX tune loaders, and a few frames of replay, since the
// replayer indexes by the file's numbers.
// fuzz-links: audio
#include "FuzzTarget.h"

#include "HvlWriter.h"
#include "ReaderFuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // At the player's 48 kHz nearly all the time went to mixing 960 samples
    // a frame, which reaches nothing more than 80 do; the 100 frames of
    // replay, which follow the file's numbers, stay.
    return fuzzHvlTuneAt(data, size, 4000);
}

std::vector<std::string> fuzzSeeds()
{
    std::vector<std::string> seeds;
    for (bool ahx : {false, true}) {
        HvlTuneSpec spec;
        spec.ahx = ahx;
        spec.subsongs = {1};
        spec.positions = {{{1, 0}, {2, 3}, {1, -2}, {2, 0}}, {{2, 0}, {1, 0}, {0, 0}, {1, 0}}};
        spec.tracks = {{}, {{25, 1, 0x3, 4}, {30, 1, 0xE, 0xC2}}, {{13, 1, 0x7, 0x40}, {}, {40, 1, 0xB, 0}}};
        HvlInstrumentSpec instrument;
        HvlPlistEntrySpec entry;
        entry.note = 1;
        entry.waveform = 3;
        instrument.plist = {entry, entry};
        spec.instruments = {instrument};
        std::vector<uint8_t> tune = makeHvl(spec);
        seeds.emplace_back(tune.begin(), tune.end());
    }
    return seeds;
}
