#pragma once
// HVL and AHX tracker modules for tests, built from a plain description.
// Byte layouts are those the loader reads (big-endian). Values are written as
// given, without checks, so tests can also make broken files; patch the
// returned bytes for header fields out of a description's reach.

#include <cstdint>
#include <string>
#include <vector>

struct HvlStepSpec {
    uint8_t note = 0, instrument = 0, fx = 0, fxParam = 0, fxb = 0, fxbParam = 0;
};

// fx values are written as the file stores them (AHX: 3 bits each).
struct HvlPlistEntrySpec {
    uint8_t note = 0, waveform = 0, fixed = 0;
    uint8_t fx[2] = {0, 0};
    uint8_t fxParam[2] = {0, 0};
};

struct HvlInstrumentSpec {
    std::string name = "i";
    uint8_t volume = 64, waveLength = 3;
    uint8_t filterSpeed = 0, filterLower = 0, filterUpper = 0;
    uint8_t squareLower = 0, squareUpper = 0, squareSpeed = 0;
    uint8_t vibratoDelay = 0, vibratoSpeed = 0, vibratoDepth = 0;
    uint8_t hardCutRelease = 0, hardCutFrames = 0;
    // attack frames, attack volume, decay frames, decay volume, sustain
    // frames, release frames, release volume
    uint8_t envelope[7] = {1, 64, 1, 64, 1, 1, 64};
    uint8_t plistSpeed = 1;
    std::vector<HvlPlistEntrySpec> plist;
};

struct HvlTuneSpec {
    bool ahx = false;
    uint8_t version = 0;
    std::string title = "tune";
    int channels = 4;  // HVL only; AHX always has 4
    int restart = 0;
    int speedMultiplier = 1;
    int trackLength = 4;
    bool track0Stored = true;
    int mixGain = 100;  // HVL only
    int stereo = 0;     // HVL only
    std::vector<uint16_t> subsongs;
    // Per position, per channel: track number and transpose.
    std::vector<std::vector<std::pair<uint8_t, int8_t>>> positions;
    // Tracks 0 to the highest; track 0 is skipped when not stored. Missing
    // rows are empty.
    std::vector<std::vector<HvlStepSpec>> tracks;
    std::vector<HvlInstrumentSpec> instruments;  // numbers 1..n
    // HVL: write empty steps as the one-byte form.
    bool shortEmptySteps = true;
};

std::vector<uint8_t> makeHvl(const HvlTuneSpec& spec);
bool writeHvl(const std::string& path, const HvlTuneSpec& spec);
