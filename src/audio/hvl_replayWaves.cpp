// The shared waveform and pan tables.
#include "hvl_replay.h"

#include <algorithm>
#include <cmath>

// Holds the low-pass sets at i × hvlWaveSetSize, the high-pass sets from hvlHighPasses, and the
// unfiltered set at hvlUnfiltered; hvl_InitReplayer fills all of them.
int8_t waves[hvlWavesSize];
uint32_t panning_left[256];
uint32_t panning_right[256];

namespace {

bool tablesReady = false;

// Where the wave of 4 << n samples starts inside a triangle or sawtooth group.
constexpr int lengthOffsets[6] = {0, 4, 12, 28, 60, 124};

double held(double value) {
    // Each filter stage is held to the signed 8-bit range.
    return std::clamp(value, -128.0, 127.0);
}

int8_t stored(double value) {
    // std::trunc rounds toward zero, so 3.9 and -3.9 are stored as 3 and -3.
    return static_cast<int8_t>(std::trunc(value));
}

// One wave through the state-variable filter: a settling pass, then the
// output pass writing both the low-pass and the high-pass result.
void filterWave(const int8_t* source, int8_t* lowPass, int8_t* highPass, int length, double f) {
    double mid = 0.0, low = 0.0;
    // The first pass only settles mid and low over one period, so the stored pass starts as if the
    // wave had already been looping.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < length; ++i) {
            double high = held(source[i] - mid - low);
            mid = held(std::fma(high, f, mid));
            low = held(std::fma(mid, f, low));
            if (pass == 1) {
                lowPass[i] = stored(low);
                highPass[i] = stored(high);
            }
        }
    }
}

}  // namespace

void hvl_GenPanningTables() {
    // Single-precision constants, accumulated in double as the tables were made.
    const double a = 1.5707963705062866;  // pi / 2
    const double s = 0.00613592314453125;  // pi / 512
    double left = a, right = 0.0;
    // Left falls from sin(pi/2) while right rises from 0, each by pi/512 per step, giving a
    // quarter sine across the 256 pan positions.
    panning_left[0] = static_cast<uint32_t>(255.0 * std::sin(left));
    panning_right[0] = 0;
    for (int i = 1; i < 256; ++i) {
        left += s;
        right += s;
        panning_left[i] = static_cast<uint32_t>(255.0 * std::sin(left));
        panning_right[i] = static_cast<uint32_t>(255.0 * std::sin(right));
    }
    // The computed value here would be 1; forcing it to 0 makes the last pan position silent on
    // the left.
    panning_left[255] = 0;
}

void hvl_GenSawtooth(int8_t* buffer, uint32_t length) {
    // Example: length 4 gives a step of 85 and the samples -128, -43, 42, 127.
    int32_t step = 256 / static_cast<int32_t>(length - 1);
    int32_t value = -128;
    for (uint32_t i = 0; i < length; ++i) {
        buffer[i] = static_cast<int8_t>(value);
        value = static_cast<int8_t>(value + step);
    }
}

void hvl_GenTriangle(int8_t* buffer, uint32_t length) {
    // Example: length 8 gives quarter 2 and step 64, so 0, 64, 127, 64, followed by the negated
    // half 0, -64, -128, -64.
    int32_t quarter = static_cast<int32_t>(length / 4);
    int32_t step = 128 / quarter;
    int32_t half = static_cast<int32_t>(length / 2);
    int32_t n = 0;
    for (int32_t i = 0; i < quarter; ++i) buffer[n++] = static_cast<int8_t>(i * step);
    buffer[n++] = 127;
    for (int32_t i = 1; i < quarter; ++i) buffer[n++] = static_cast<int8_t>(128 - i * step);
    for (int32_t i = 0; i < half; ++i)
        buffer[half + i] = buffer[i] == 127 ? int8_t(-128) : static_cast<int8_t>(-buffer[i]);
}

void hvl_GenSquare(int8_t* buffer) {
    // 32 square waves of 128 samples each: wave k has 128 - 2k samples at -128, from 126 for k = 1
    // down to 64 for k = 32.
    for (int k = 1; k <= 32; ++k) {
        int low = 128 - 2 * k;
        for (int i = 0; i < 128; ++i) *buffer++ = i < low ? int8_t(-128) : int8_t(127);
    }
}

void hvl_GenWhiteNoise(int8_t* buffer, uint32_t length) {
    uint32_t seed = 0x41595321;
    auto ror = [](uint32_t v, int n) { return v >> n | v << (32 - n); };
    for (uint32_t i = 0; i < length; ++i) {
        // A sample is 127 when bit 8 of the seed is set, otherwise the seed's low byte; the fixed
        // seed gives the same table on every run.
        buffer[i] = (seed & 0x100) ? int8_t(127) : static_cast<int8_t>(seed & 0xFF);
        seed = ror(seed, 5);
        seed ^= 0x9A;
        uint32_t before = seed & 0xFFFF;
        uint32_t t = seed << 2 | seed >> 30;
        uint32_t tLow = t & 0xFFFF;
        t = (t & 0xFFFF0000u) | ((tLow ^ ((tLow + before) & 0xFFFF)) & 0xFFFF);
        seed = ror(t, 3);
    }
}

void hvl_GenFilterWaves() {
    const int8_t* set = waves + hvlUnfiltered;
    for (int i = 0; i < 31; ++i) {
        // Filter strengths rise from 0.1 at i = 0 to 1.225 at i = 30.
        double f = (8 + 3 * i) * 1.25 / 100.0;
        int8_t* lowSet = waves + i * hvlWaveSetSize;
        int8_t* highSet = waves + hvlHighPasses + i * hvlWaveSetSize;
        // The walk goes by lengths alone: 252 bytes of triangles, 252 of sawtooths, 32 squares of
        // 128, then 1920 of noise, and it expects them to sit one after another in that order.
        int offset = 0;
        // Six triangles, then six sawtooths, of 4 to 128 samples.
        for (int group = 0; group < 2; ++group)
            for (int n = 0; n < 6; ++n) {
                int length = 4 << n;
                filterWave(set + offset, lowSet + offset, highSet + offset, length, f);
                offset += length;
            }
        for (int k = 0; k < 32; ++k, offset += 128) filterWave(set + offset, lowSet + offset, highSet + offset, 128, f);
        filterWave(set + offset, lowSet + offset, highSet + offset, 1920, f);
    }
}

void hvl_InitReplayer() {
    // The tables are built once per process; later calls return at once.
    if (tablesReady) return;
    hvl_GenPanningTables();
    int8_t* set = waves + hvlUnfiltered;
    for (int n = 0; n < 6; ++n) {
        hvl_GenTriangle(set + hvlTriangles + lengthOffsets[n], 4u << n);
        hvl_GenSawtooth(set + hvlSawtooths + lengthOffsets[n], 4u << n);
    }
    hvl_GenSquare(set + hvlSquares);
    hvl_GenWhiteNoise(set + hvlNoise, 1920);
    // Runs last because it reads the unfiltered waves generated above.
    hvl_GenFilterWaves();
    tablesReady = true;
}
