#pragma once
// Shared pieces of the whole-stream tests: test signals made here, the
// reference decoder's raw output, and the sample-by-sample comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "MpegStreamDecode.h"

// A sweep, noise, a tone burst and clicks at about a quarter of full scale;
// the channels differ so that stereo coding has something to do.
inline std::vector<int16_t> mpegTestSignal(int rate, int channels, double seconds) {
    const int frames = static_cast<int>(rate * seconds);
    std::vector<int16_t> out;
    std::mt19937 random(static_cast<unsigned>(rate + channels));
    std::normal_distribution<double> noise(0.0, 1200.0);
    double phase = 0.0;
    for (int n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / rate;
        const double frequency = 60.0 * std::pow(rate / 2.0 / 60.0 * 0.9, t / seconds);
        phase += 2 * std::numbers::pi * frequency / rate;
        const double sweep = 5000.0 * std::sin(phase);
        const double burst = (n / (rate / 8)) % 2 ? 3000.0 * std::sin(2 * std::numbers::pi * 440.0 * t) : 0.0;
        const double click = n % (rate / 5) < 8 ? 7000.0 * ((n & 1) ? 1 : -1) : 0.0;
        const double left = sweep + noise(random) + burst + click;
        out.push_back(static_cast<int16_t>(std::lround(left)));
        if (channels == 2) out.push_back(static_cast<int16_t>(std::lround(0.6 * sweep - burst + noise(random) - click)));
    }
    return out;
}

inline std::vector<int16_t> readRaw16(const std::string& bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return out;
}

// Whether our sample may come from the same reconstructed value as the
// reference's: the reference rounds 32768 y, our output stage truncates
// 32767 y toward zero; one LSB more either way is allowed.
inline bool withinOutputStage(int ours, int theirs) {
    constexpr double scale = 32767.0 / 32768.0;
    const int lo = static_cast<int>((theirs - 0.5) * scale), hi = static_cast<int>((theirs + 0.5) * scale);
    return ours >= lo - 1 && ours <= hi + 1;
}

// Decodes the stream and expects the reference's sample count and every
// sample within one LSB beyond the output-stage difference.
inline void compareWithReference(const std::string& stream, const std::string& reference, int channels) {
    const std::vector<uint8_t> bytes(stream.begin(), stream.end());
    const DecodedMpeg ours = decodeMpegStream(bytes.data(), bytes.size());
    const std::vector<int16_t> theirs = readRaw16(reference);
    EXPECT_EQ(ours.endCode, 1);
    EXPECT_FALSE(ours.channelsChanged);
    ASSERT_EQ(ours.channels, channels);
    ASSERT_EQ(ours.pcm.size(), theirs.size());
    int loud = 0;
    for (size_t i = 0; i < theirs.size(); ++i) {
        if (!withinOutputStage(ours.pcm[i], theirs[i])) {
            ADD_FAILURE() << "sample " << i << " of " << theirs.size() << ": " << ours.pcm[i] << " vs " << theirs[i];
            return;
        }
        loud += std::abs(theirs[i]) > 1000;
    }
    EXPECT_GT(loud, static_cast<int>(theirs.size() / 10)) << "the stream should not be near silence";
}
