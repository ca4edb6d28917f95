/*
 * Feeds randomly damaged WAV, 8SVX and tune files to the reader entry points; a test passes when
 * every call returns without crashing. Each seed is a valid file built in memory, mutate derives
 * repeatable variants from it, and QuietStdout swallows the readers' refusal messages for the
 * whole test.
 */
#include <gtest/gtest.h>

#include "HvlWriter.h"
#include "ReaderFuzzEntries.h"
#include "WavWriter.h"

#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

// Mutations of a valid file: flipped bytes, and truncations.
template <typename Entry>
void mutate(const std::vector<uint8_t>& seed, Entry entry, int rounds) {
    // Fixed seed 7, so every run replays the same mutations and any crash reproduces.
    std::mt19937 random(7);
    for (int round = 0; round < rounds; ++round) {
        std::vector<uint8_t> bytes = seed;
        // Between 1 and 8 random positions get random values; the seed must be nonempty for the
        // modulo.
        int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        // One round in four also truncates to a random length below the size, possibly zero; each
        // round restarts from a fresh copy of the seed.
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        entry(bytes.data(), bytes.size());
    }
}

// The readers print their refusals; keep the log readable.
class QuietStdout {
public:
    // Capture starts in the constructor and is discarded in the destructor, so it spans exactly
    // the object's lifetime.
    QuietStdout() { testing::internal::CaptureStdout(); }
    ~QuietStdout() { testing::internal::GetCapturedStdout(); }
};

TEST(ReaderFuzzTest, MutatedSamplesAreReadSafely) {
    QuietStdout quiet;
    mutate(makeWav(2, 16, 22050, std::vector<int16_t>(64, 300)), fuzzWavSample, 3000);
    // A 60-byte 8SVX seed: a FORM header, a 20-byte VHDR chunk zeroed apart from the two bytes set
    // below, and a BODY chunk of 12 bytes of value 9.
    std::vector<uint8_t> svx = {'F', 'O', 'R', 'M', 0, 0, 0, 60, '8', 'S', 'V', 'X', 'V', 'H', 'D', 'R', 0, 0, 0, 20};
    svx.resize(svx.size() + 20, 0);
    svx[20 + 12] = 0x1F;
    svx[20 + 13] = 0x40;
    const uint8_t body[] = {'B', 'O', 'D', 'Y', 0, 0, 0, 12};
    svx.insert(svx.end(), body, body + 8);
    svx.resize(svx.size() + 12, 9);
    mutate(svx, fuzz8SvxSample, 3000);
}

TEST(ReaderFuzzTest, MutatedTunesLoadAndPlaySafely) {
    QuietStdout quiet;
    // The same tune layout is built in both formats selected by spec.ahx, with 150 mutations each.
    for (bool ahx : {false, true}) {
        HvlTuneSpec spec;
        spec.ahx = ahx;
        spec.trackLength = 4;
        spec.subsongs = {1};
        spec.positions = {{{1, 0}, {2, 3}, {1, -2}, {2, 0}}, {{2, 0}, {1, 0}, {0, 0}, {1, 0}}};
        spec.tracks = {{}, {{25, 1, 0x3, 4}, {30, 2, 0xE, 0xC2}, {0, 0, 0xD, 1}}, {{13, 2, 0x7, 0x40}, {}, {40, 1, 0xB, 0}}};
        HvlInstrumentSpec a, b;
        HvlPlistEntrySpec e;
        e.note = 1;
        e.waveform = 3;
        e.fx[0] = 4;
        e.fxParam[0] = 0x11;
        a.plist = {e, e};
        a.hardCutFrames = 2;
        a.hardCutRelease = 1;
        e.waveform = 4;
        e.fx[1] = 7;
        e.fxParam[1] = 0x85;
        b.plist = {e};
        b.vibratoDepth = 5;
        spec.instruments = {a, b};
        mutate(makeHvl(spec), fuzzHvlTune, 150);
    }
}

}  // namespace
